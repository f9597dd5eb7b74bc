/*
 * Turns the plain text of a report template into a ReportTemplate, one line at a time. A section
 * header swaps in a map of setters bound to the template or to the newest column, and each "key =
 * value" line is handed to the setter of that key. The first line that does not fit ends the parse
 * with a ReportError, and a check for missing settings runs only after the last line. Loading from
 * disk decodes the bytes and goes through the same parser, while the finished template can list
 * the field names it refers to.
 */
#include "platform/report_engine/report_template.h"

#include "platform/report_engine/report_error.h"

#include <QFile>
#include <QRegularExpression>
#include <QStringDecoder>

#include <functional>
#include <map>

using namespace Qt::Literals::StringLiterals;

namespace report_engine {

namespace {

// Placeholders that Fields() leaves out of its list. The comparison is case-sensitive, so {page}
// counts as an ordinary field.
const QStringList kSpecialNames = {u"PAGE"_s, u"PAGES"_s, u"RECORDS"_s};

// Takes the line number counted from 1; callers add 1 to their loop index.
[[noreturn]] void LineError(const QString &fileName, int line, const QString &what) {
    throw ReportError(u"報表檔 '%1' 第 %2 行：%3"_s.arg(fileName).arg(line).arg(what));
}

// Reads a sum of fields: "A + B - C" gives A with sign 1, B with 1 and C with -1. An empty
// expression, or one ending in an operator such as "A +", leaves ok false.
std::vector<TemplateColumn::Term> ParseTerms(const QString &expression, bool &ok) {
    static const QRegularExpression term(u"\\s*([+-]?)\\s*([A-Za-z_][A-Za-z0-9_]*)\\s*"_s);
    std::vector<TemplateColumn::Term> terms;
    qsizetype at = 0;
    ok = false;
    while (at < expression.size()) {
        // The match must start exactly at the current offset; unanchored, it would skip stray
        // characters and accept "A ? + B".
        const QRegularExpressionMatch match =
            term.match(expression, at, QRegularExpression::NormalMatch,
                       QRegularExpression::AnchorAtOffsetMatchOption);
        // Only the first term may go without a sign, so "A B" is refused.
        if (!match.hasMatch() || (match.captured(1).isEmpty() && !terms.empty()))
            return {};
        terms.push_back({match.captured(2), match.captured(1) == u"-"_s ? -1 : 1});
        at = match.capturedEnd();
    }
    ok = !terms.empty();
    return terms;
}

// Wants exactly four numbers and refuses those below 0 or above 60. Values are stored while they
// are checked, so a false result can leave the array partly overwritten; the parser then throws
// and drops the template.
bool ParseMargins(const QString &value, double (&margins)[4]) {
    const QStringList parts = value.split(u' ', Qt::SkipEmptyParts);
    if (parts.size() != 4)
        return false;
    for (int i = 0; i < 4; ++i) {
        bool ok = false;
        margins[i] = parts[i].toDouble(&ok);
        if (!ok || margins[i] < 0 || margins[i] > 60)
            return false;
    }
    return true;
}

// Applies one "key = value" of a section; false when the key is not one of the section's or
// the value does not fit it.
using Setter = std::function<bool(const QString &)>;

// The setter keeps a reference, so the target must outlive it. It accepts every value, an empty
// one included, and a repeated key overwrites the earlier value.
Setter Text(QString &target) {
    return [&target](const QString &value) {
        target = value;
        return true;
    };
}

// The setters write straight into t, so keys that the text leaves out keep the defaults of
// ReportTemplate.
std::map<QString, Setter> ReportKeys(ReportTemplate &t) {
    return {
        {u"title"_s, Text(t.title)},
        {u"subtitle"_s, Text(t.subtitle)},
        {u"database"_s, Text(t.database)},
        {u"table"_s, Text(t.table)},
        {u"order"_s, Text(t.order)},
        {u"paper"_s,
         [&t](const QString &v) {
             // Upper case is what gets stored, so "a4" passes as "A4".
             t.paper = v.toUpper();
             return t.paper == u"A4"_s || t.paper == u"A3"_s || t.paper == u"B4"_s ||
                    t.paper == u"LETTER"_s;
         }},
        {u"orientation"_s,
         [&t](const QString &v) {
             // Unlike the paper, the orientation must be written in lower case: for "Landscape"
             // both comparisons fail and the line is refused.
             t.landscape = v == u"landscape"_s;
             return t.landscape || v == u"portrait"_s;
         }},
        {u"margins"_s, [&t](const QString &v) { return ParseMargins(v, t.margins); }},
        {u"font"_s, Text(t.font)},
        {u"size"_s,
         [&t](const QString &v) {
             bool ok = false;
             t.size = v.toDouble(&ok);
             return ok && t.size >= 4 && t.size <= 30;
         }},
        {u"page footer"_s, Text(t.pageFooter)},
    };
}

std::map<QString, Setter> GroupKeys(ReportTemplate &t) {
    return {{u"key"_s, Text(t.groupKey)},
            {u"header"_s, Text(t.groupHeader)},
            {u"footer"_s, Text(t.groupFooter)}};
}

std::map<QString, Setter> TotalKeys(ReportTemplate &t) {
    return {{u"label"_s, Text(t.totalLabel)}};
}

std::map<QString, Setter> ColumnKeys(TemplateColumn &c) {
    return {
        {u"title"_s, Text(c.title)},
        {u"text"_s, Text(c.pattern)},
        {u"number"_s,
         [&c](const QString &v) {
             bool ok = false;
             c.terms = ParseTerms(v, ok);
             // Numbers go to the right unless a later align line says otherwise.
             c.align = TemplateColumn::Right;
             return ok;
         }},
        {u"width"_s,
         [&c](const QString &v) {
             bool ok = false;
             c.width = v.toInt(&ok);
             return ok && c.width >= 1 && c.width <= 200;
         }},
        {u"align"_s,
         [&c](const QString &v) {
             // The order of the names must match the Align enum, because the index is cast to it:
             // "center" is at 1, which is Center.
             static const QStringList names = {u"left"_s, u"center"_s, u"right"_s};
             const int align = int(names.indexOf(v));
             // An unknown name has index -1; it is raised to 0 to keep the enum value valid, and
             // the return below still refuses it.
             c.align = TemplateColumn::Align(std::max(align, 0));
             return align >= 0;
         }},
    };
}

// Can run only once the whole text is read, since sections may come in any order. Everything
// missing is named in one message.
void CheckComplete(const ReportTemplate &t) {
    QStringList missing;
    if (t.database.isEmpty())
        missing << u"database"_s;
    if (t.table.isEmpty())
        missing << u"table"_s;
    if (t.columns.empty())
        missing << u"[column]"_s;
    if (!missing.isEmpty())
        throw ReportError(u"報表檔 '%1' 缺少設定：%2。"_s.arg(t.fileName, missing.join(u"、"_s)));
    for (const TemplateColumn &column : t.columns) {
        // Both sides differ when a column has both a text and a number, or neither, compared as
        // "has text" against "is number": equal to exactly one being set, which is the valid case.
        if (!column.pattern.isEmpty() != column.IsNumber())
            continue;
        throw ReportError(u"報表檔 '%1' 的欄 '%2' 須有 text 或 number 其中之一。"_s.arg(
            t.fileName, column.title));
    }
}

} // namespace

// Repeats are kept: "{A}-{B}-{A}" gives A, B, A. Braces around anything but a plain ASCII
// identifier, such as {1B}, are passed over.
QStringList PatternNames(const QString &pattern) {
    static const QRegularExpression name(u"\\{([A-Za-z_][A-Za-z0-9_]*)\\}"_s);
    QStringList names;
    for (const QRegularExpressionMatch &match : name.globalMatch(pattern))
        names << match.captured(1);
    return names;
}

QStringList ReportTemplate::Fields() const {
    QStringList fields;
    auto add = [&fields](const QString &name) {
        if (!name.isEmpty() && !kSpecialNames.contains(name) && !fields.contains(name))
            fields << name;
    };
    for (const QString &pattern :
         {title, subtitle, pageFooter, groupHeader, groupFooter, totalLabel})
        for (const QString &name : PatternNames(pattern))
            add(name);
    // These two hold a bare field name, not a pattern, so they are added as they stand; add()
    // drops them when empty.
    add(order);
    add(groupKey);
    for (const TemplateColumn &column : columns) {
        for (const QString &name : PatternNames(column.pattern))
            add(name);
        for (const TemplateColumn::Term &term : column.terms)
            add(term.field);
    }
    return fields;
}

ReportTemplate ParseReportTemplate(const QString &text, const QString &fileName) {
    ReportTemplate t;
    t.fileName = fileName;
    // Empty until the first section header, which is how a setting above all sections is caught.
    // Column setters refer into t.columns, whose growth may move the earlier columns; replacing
    // the whole map at each header keeps old references from being used.
    std::map<QString, Setter> keys;
    QString section;
    const QStringList lines = text.split(u'\n');
    for (int i = 0; i < lines.size(); ++i) {
        // Trimming also removes the carriage return of Windows line ends. A "#" further along a
        // line is part of the value.
        const QString line = lines[i].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            section = line.mid(1, line.size() - 2).trimmed();
            // A second [report], [group] or [total] reopens the same settings, whereas each
            // [column] appends a new column.
            if (section == u"report"_s)
                keys = ReportKeys(t);
            else if (section == u"group"_s)
                keys = GroupKeys(t);
            else if (section == u"total"_s)
                keys = TotalKeys(t);
            else if (section == u"column"_s)
                keys = ColumnKeys(t.columns.emplace_back());
            else
                LineError(fileName, i + 1, u"無法辨認的段落 '%1'。"_s.arg(line));
            continue;
        }
        // Splits at the first equals sign, so the value may contain others.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || keys.empty())
            LineError(fileName, i + 1, u"無法辨認的一行 '%1'。"_s.arg(line));
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        const auto setter = keys.find(key);
        if (setter == keys.end())
            LineError(fileName, i + 1, u"段落 [%1] 沒有設定 '%2'。"_s.arg(section, key));
        if (!setter->second(value))
            LineError(fileName, i + 1, u"設定 '%1' 的值 '%2' 無效。"_s.arg(key, value));
    }
    CheckComplete(t);
    return t;
}

// nativePath is only used to open the file; shownName is what messages and the template's fileName
// carry.
ReportTemplate LoadReportTemplate(const QString &nativePath, const QString &shownName) {
    QFile file(nativePath);
    if (nativePath.isEmpty() || !file.exists())
        throw ReportError(u"找不到報表檔 '%1'。"_s.arg(shownName));
    if (!file.open(QIODevice::ReadOnly))
        throw ReportError(u"無法讀取報表檔 '%1'：%2"_s.arg(shownName, file.errorString()));
    // Stateless makes a character cut off at the end of the data an error instead of keeping it
    // for a next call.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // Decoding happens on the conversion to QString, so hasError() means something only after this
    // line.
    const QString text = utf8.decode(file.readAll());
    if (utf8.hasError())
        throw ReportError(u"報表檔 '%1' 不是 UTF-8 文字檔。"_s.arg(shownName));
    return ParseReportTemplate(text, shownName);
}

} // namespace report_engine
