#pragma once

#include "data_access/receivables/receivables_statement.h"

#include "platform/db_client/result_set.h"

#include <QString>
#include <QStringList>

#include <vector>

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
