#pragma once

#include "platform/db_client/result_set.h"

#include <QString>
#include <QStringList>

#include <array>
#include <vector>

// How the list is grouped: read from the option buttons each time a query, print or export runs.
enum ReportKind { ReportByClass = 1, ReportByStudent = 2 };

// The screen's criteria, each text exactly as it stands in its control.
struct QueryCriteria {
    QString feeYmStart;      // cboFEE_YM_ST: first fee month, ROC display form; "" no bound
    QString feeYmEnd;        // cboFEE_YM_END: last fee month; "" no bound
    QString classKeys;       // txtCLASS_KEY: chosen class keys joined by ","; "" all classes
    QString studentNo;       // txtSTUD_NO
    QString nameChi;         // txtNAME_CHI: part of a Chinese or English name
    bool unpaidOnly = false; // chkUnPayOnly ticked
};

// The condition part over RVT08 shared by the query and the exports: the branch condition and
// each non-empty criterion, joined with AND; every value enters as a quoted text literal.
QString ReceivablesFilter(const QueryCriteria &criteria, const QString &branch);

// The receivables statement: twelve columns, grouped and ordered by kind. concatOperator is the
// database's text concatenation operator ("||" or "+").
QString ReceivablesStatement(const QueryCriteria &criteria, ReportKind kind, const QString &branch,
                             const QString &concatOperator);

// The 17 columns of the result grid.
namespace ResultGridLayout {
enum Column {
    Serial = 0,
    Mark = 1,
    ClassNo = 2,
    Column3 = 3, // by class: class name; by student: student name
    FeeYm = 4,
    StudNo = 5,
    Column6 = 6, // by class: student name; by student: class name
    FeeWay = 7,
    FeeAmt = 8,
    DiscAmt = 9,
    DueAmt = 10,
    PayDate = 11,
    PaidAmt = 12,
    OwingAmt = 13,
    ClassYear = 14,
    ClassTerm = 15,
    ClassKind = 16,
    ColumnCount = 17,
};
} // namespace ResultGridLayout

// The grid's format string for a kind, and the one it shows before the first query.
QString ResultGridFormat(ReportKind kind);
QString DesignGridFormat();
// The columns kept hidden (width 0), in the order they are hidden.
constexpr std::array<int, 7> kHiddenResultColumns = {0, 1, 2, 5, 14, 15, 16};

// The 17 cells of the grid row made from the current row of the receivables statement's result:
// values copied and converted for display, amounts computed from the rounded texts shown, the
// class text cut into its four pieces.
QStringList ResultRowCells(const ResultSet &row, ReportKind kind);

// The same cells for the rows of one result, one row after another. Months, dates, amounts and
// class texts already seen take the texts made from them then, so a long result converts each
// value about once and its rows share those texts.
class ResultRowFormatter {
public:
    // rows: about how many rows it will make; its tables are no larger than that needs.
    explicit ResultRowFormatter(ReportKind kind, long rows = 1);
    // Fills cells (sized to the column count) from the current row.
    void Fill(const ResultSet &row, QStringList &cells);

private:
    struct ShownText {
        QString from;
        QString shown;
        bool valid = false;
    };
    struct ShownAmount {
        double from = 0;
        QString shown;
        double number = 0; // what the shown text reads as again
        bool valid = false;
    };
    struct ClassPieces {
        QString from;
        QString pieces[4]; // name, year, term, kind
        bool valid = false;
    };
    using Conversion = QString (*)(const QString &);
    static const QString &Shown(std::vector<ShownText> &seen, const QString &text,
                                Conversion convert);
    const ShownAmount &Amount(double value);
    void CutClassText(const QString &text, QStringList &cells, int classColumn);

    ReportKind kind_;
    std::vector<ShownText> months_, payDates_; // slots chosen by the text's hash
    std::vector<ShownAmount> amounts_;         // slots chosen by the number's bits
    std::vector<ClassPieces> classTexts_;      // slots chosen by the text's hash
};

// True when the row owes nothing (owing amount shown 0 or less): the unpaid-only choice drops it.
bool OwesNothing(const QStringList &cells);
