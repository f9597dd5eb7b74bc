/*
 * Fills a grid with a branch's classes, lets rows be marked, and gathers the marked ones into a
 * choice. Row 0 is left out of loading and gathering, and a row counts as chosen when its mark
 * cell is not blank. The comma-separated keys that MarkedClasses builds have the form
 * MarkChosenClasses reads to restore marks.
 */
#include "query_screen/class_picker.h"

#include "data_access/query.h"
#include "data_access/tokenizer.h"
#include "platform/flex_grid/flex_grid.h"

#include <QHash>
#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kMark = u"v"_s;

} // namespace

QString ClassListStatement(const QString &branch) {
    return u"SELECT CLASS_KEY, CLASS_NAME_CHI, '' FROM RVM02 WHERE 1 = 1 AND STATUS_CODE = '1'"
           " AND BRANCH = "_s +
           SqlLiteral(branch) + u" ORDER BY CLASS_YEAR DESC, CLASS_NO"_s;
}

void LoadClassList(FlexGrid &grid, const QString &branch) {
    grid.SetRows(1);
    QString sql = ClassListStatement(branch);
    try {
        OpenQuery(sql);
        if (gRecordset->RecordCount() > 0) {
            QStringList cells;
            while (!gRecordset->Eof()) {
                // Starts each row with three empty cells, so a null key or name stays empty and
                // the row begins unmarked.
                cells = QStringList(3);
                for (int i = 0; i < 2; ++i) {
                    const QVariant value = gRecordset->Value(i);
                    if (!value.isNull())
                        cells[PickerKey + i] = TrimValue(value);
                }
                grid.AddRow(cells);
                gRecordset->MoveNext();
            }
        }
    } catch (...) {
        // The data objects are released on failure too, before the exception goes on to the
        // caller.
        ReleaseDataObjects();
        throw;
    }
    ReleaseDataObjects();
}

void MarkChosenClasses(FlexGrid &grid, const QString &keyText) {
    if (keyText.isEmpty())
        return;
    // The first row of each trimmed key; a later row with the same key is never marked again.
    QHash<QString, int> firstRow;
    // Runs from the bottom up because insert replaces an earlier entry: with the same key in rows
    // 5 and 2, row 2 is stored last and wins.
    for (int row = grid.Rows() - 1; row >= 1; --row)
        firstRow.insert(grid.TextMatrix(row, PickerKey).trimmed(), row);
    for (const QString &piece : keyText.split(u',')) {
        const auto found = firstRow.constFind(piece.trimmed());
        if (found != firstRow.cend())
            grid.SetTextMatrix(found.value(), PickerMark, kMark);
    }
}

// A single selected row toggles its mark, while a selection of several rows only sets marks. A
// negative keyCol turns off the check that keeps a single row without a key unmarked.
void MarkSelectedRows(FlexGrid &grid, int markCol, int keyCol) {
    // The selection may have been drawn upwards, so the smaller of its two ends becomes the start.
    const int start = std::min(grid.Row(), grid.RowSel());
    const int end = std::max(grid.Row(), grid.RowSel());
    if (start == end) {
        if (start == 0)
            return;
        const bool keyless = keyCol >= 0 && grid.TextMatrix(start, keyCol).isEmpty();
        if (!keyless) {
            const bool marked = !grid.TextMatrix(start, markCol).isEmpty();
            grid.SetTextMatrix(start, markCol, marked ? QString() : kMark);
        }
    } else {
        for (int row = start; row <= end; ++row)
            grid.SetTextMatrix(row, markCol, kMark);
    }
    grid.Refresh();
}

void SetEveryMark(FlexGrid &grid, const QString &mark) {
    for (int row = 1; row < grid.Rows(); ++row)
        grid.SetTextMatrix(row, PickerMark, mark);
    grid.Refresh();
}

ClassChoice MarkedClasses(const FlexGrid &grid) {
    ClassChoice choice;
    int count = 0;
    for (int row = 1; row < grid.Rows(); ++row) {
        if (grid.TextMatrix(row, PickerMark).trimmed().isEmpty())
            continue;
        // Separators go before every marked row but the first: keys 3 and 8 give "3,8", and their
        // names are joined with " , ".
        if (++count > 1) {
            choice.keys += u',';
            choice.names += u" , "_s;
        }
        choice.keys += grid.TextMatrix(row, PickerKey);
        choice.names += grid.TextMatrix(row, PickerName);
    }
    return choice;
}
