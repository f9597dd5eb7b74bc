#pragma once

#include <QString>
#include <QStringList>

#include <vector>

// A report template: a plain UTF-8 text of sections ("[report]", "[group]", "[total]", one
// "[column]" per column in order) holding "key = value" lines; "#" starts a comment line. Texts
// may name fields as {FIELD}, and {PAGE}, {PAGES}, {RECORDS} (the records of the group, or of
// the report in the total). The README describes every key.
namespace report_engine {

struct TemplateColumn {
    enum Align { Left, Center, Right };
    QString title;
    // A text column shows its pattern; a number column the sum of its terms, with thousands
    // separators, and is summed in the group footers and the total.
    QString pattern;
    struct Term {
        QString field;
        int sign = 1;
    };
    std::vector<Term> terms;
    bool IsNumber() const { return !terms.empty(); }
    int width = 10; // in half-width characters
    Align align = Left;
};

struct ReportTemplate {
    QString fileName; // as the control was given it, for messages
    QString title;
    QString subtitle;
    QString database;
    QString table;
    QString order;
    QString paper = QStringLiteral("A4");
    bool landscape = false;
    double margins[4] = {12, 12, 12, 12}; // left, top, right, bottom, millimetres
    QString font = QStringLiteral("細明體");
    double size = 9; // points
    QString pageFooter;
    QString groupKey;
    QString groupHeader;
    QString groupFooter;
    QString totalLabel;
    std::vector<TemplateColumn> columns;

    // Every field name the template uses, each once.
    QStringList Fields() const;
};

// Reads a template's text; a wrong line raises ReportError naming the file and the line.
ReportTemplate ParseReportTemplate(const QString &text, const QString &fileName);
// Reads the template file; a missing or unreadable file raises ReportError.
ReportTemplate LoadReportTemplate(const QString &nativePath, const QString &shownName);

// The {NAME} placeholders of a pattern, in order.
QStringList PatternNames(const QString &pattern);

} // namespace report_engine
