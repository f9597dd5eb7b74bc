/*
 * Keeps a sheet's cells in rows that grow only as far as they are used. A cell holds its value or
 * a string id, and a format id; equal texts and equal formats are stored once and shared. Changing
 * a cell's look therefore means copying its format, altering the copy and asking FormatId for its
 * id, since altering the stored entry would change every cell that uses it. Writing goes through
 * Slot, which makes missing cells, while CellAt only looks. Column widths are kept apart from the
 * cells and change only when set or fitted.
 */
#include "platform/spreadsheet/worksheet.h"

#include "platform/spreadsheet/cell_text.h"
#include "platform/spreadsheet/spreadsheet_error.h"

#include <algorithm>
#include <cmath>

namespace spreadsheet {
namespace {

// The widest column a sheet allows, in 1/256 of the digit's width.
constexpr int kMaxColumnWidth = 255 * 256;
// Room beside the widest text of a fitted column: one digit's width.
constexpr int kFitPadding = 256;

} // namespace

void CheckCell(int row, int column) {
    if (row < 1 || row > kMaxRows || column < 1 || column > kMaxColumns)
        throw SpreadsheetError(
            QStringLiteral("儲存格超出工作表範圍：第 %1 列第 %2 欄").arg(row).arg(column));
}

Worksheet::Worksheet(QString name) : name_(std::move(name)) {}

// Makes the rows up to this one as well. The callers have checked the number, and the reference is
// good only until rows_ grows again.
Worksheet::Row &Worksheet::RowAt(int row) {
    if (rows_.size() < size_t(row))
        rows_.resize(size_t(row));
    return rows_[size_t(row - 1)];
}

// Makes the cell and those before it in the row when they are missing. The reference does not
// survive a later growth of the row or of rows_.
Cell &Worksheet::Slot(int row, int column) {
    CheckCell(row, column);
    Row &line = RowAt(row);
    if (line.cells.size() < size_t(column)) {
        const size_t before = line.cells.size();
        line.cells.resize(size_t(column));
        // A cell made in a formatted row takes the row's format, as a typed one would.
        for (size_t i = before; i < line.cells.size(); ++i)
            line.cells[i].format = line.format;
    }
    return line.cells[size_t(column - 1)];
}

// Null means that the cell was never made; a made cell can still be empty.
const Cell *Worksheet::CellAt(int row, int column) const {
    if (row < 1 || size_t(row) > rows_.size() || column < 1)
        return nullptr;
    const std::vector<Cell> &cells = rows_[size_t(row - 1)].cells;
    return size_t(column) <= cells.size() ? &cells[size_t(column - 1)] : nullptr;
}

// Keeps textCells_ equal to the number of cells of kind Text, so it must run before a new kind is
// set. The format stays, so a fill survives a change of value.
void Worksheet::ClearValue(Cell &cell) {
    if (cell.kind == CellKind::Text)
        --textCells_;
    cell.kind = CellKind::Empty;
}

void Worksheet::SetText(int row, int column, QStringView text) {
    // Checked before Slot, so a text that is too long leaves the cell as it was.
    if (text.size() > kMaxCellText)
        throw SpreadsheetError(QStringLiteral("儲存格文字超過 %1 字").arg(kMaxCellText));
    Cell &cell = Slot(row, column);
    ClearValue(cell);
    if (text.isEmpty())
        return;
    cell.text = StringId(text);
    cell.kind = CellKind::Text;
    ++textCells_;
    // Wrapping follows the text: a line break turns it on, and a later text without one turns it
    // off again.
    const bool lines = text.contains(QLatin1Char('\n'));
    if (formats_[cell.format].wrap != lines) {
        CellFormat format = formats_[cell.format];
        format.wrap = lines;
        cell.format = FormatId(format);
    }
}

// The value is checked first, so a refused one changes nothing. Only the thousands flag of the
// format is replaced; fill and wrapping remain.
void Worksheet::SetNumber(int row, int column, double value, bool thousands) {
    if (!std::isfinite(value))
        throw SpreadsheetError(QStringLiteral("儲存格的數值無效"));
    Cell &cell = Slot(row, column);
    ClearValue(cell);
    CellFormat format = formats_[cell.format];
    format.thousands = thousands;
    cell.format = FormatId(format);
    cell.number = value;
    cell.kind = CellKind::Number;
}

QString Worksheet::ShownText(const Cell &cell) const {
    switch (cell.kind) {
    case CellKind::Text:
        return strings_.at(cell.text);
    case CellKind::Number:
        return ShownNumber(cell.number, formats_[cell.format].thousands);
    case CellKind::Empty:
        break;
    }
    return QString();
}

// An id is a position in formats_, so entries may be appended but not moved or removed.
quint16 Worksheet::FormatId(const CellFormat &format) {
    const auto found = std::find(formats_.begin(), formats_.end(), format);
    if (found != formats_.end())
        return quint16(found - formats_.begin());
    formats_.push_back(format);
    return quint16(formats_.size() - 1);
}

quint32 Worksheet::StringId(QStringView text) {
    const auto found = stringIds_.find(text);
    if (found != stringIds_.end())
        return found->second;
    const quint32 id = quint32(strings_.size());
    strings_.append(text.toString());
    // The key views the characters of the stored string, not the caller's text, which may be gone
    // later. Those characters stay in place when the list grows, but a stored string must not be
    // altered.
    stringIds_.emplace(QStringView(strings_.constLast()), id);
    return id;
}

void Worksheet::SetFill(const CellArea &area, int colorIndex) {
    CheckCell(area.firstRow, area.firstColumn);
    CheckCell(area.lastRow, area.lastColumn);
    // Maps each format to its twin with the new fill, so cells that differ in number format or
    // wrapping keep that difference.
    const auto filled = [&](quint16 id) {
        CellFormat format = formats_[id];
        format.fillColorIndex = colorIndex;
        return FormatId(format);
    };
    for (int row = area.firstRow; row <= area.lastRow; ++row) {
        if (area.SpansAllColumns()) {
            // The fill is kept on the row for cells made later, and given to those already there;
            // no cells are made just to carry it.
            Row &line = RowAt(row);
            line.format = filled(line.format);
            for (Cell &cell : line.cells)
                cell.format = filled(cell.format);
            continue;
        }
        for (int column = area.firstColumn; column <= area.lastColumn; ++column) {
            // In a partial row each cell is made, so that empty ones carry the fill too.
            Cell &cell = Slot(row, column);
            cell.format = filled(cell.format);
        }
    }
}

// Zero stands both for a column beyond the table and for one passed over when the table grew.
int Worksheet::ColumnWidth(int column) const {
    return size_t(column) <= columnWidths_.size() && column >= 1 ? columnWidths_[size_t(column - 1)]
                                                                 : 0;
}

void Worksheet::SetColumnWidth(int column, int width256) {
    CheckCell(1, column);
    if (columnWidths_.size() < size_t(column))
        columnWidths_.resize(size_t(column), 0);
    // Widths are in 1/256 of a digit's width and are held to the range instead of refused.
    columnWidths_[size_t(column - 1)] = std::clamp(width256, 0, kMaxColumnWidth);
}

void Worksheet::AutoFitColumns(int firstColumn, int lastColumn) {
    CheckCell(1, firstColumn);
    CheckCell(1, lastColumn);
    // -1 marks a column in which no value has been found.
    std::vector<int> widest(size_t(lastColumn - firstColumn + 1), -1);
    std::vector<int> textUnits(size_t(strings_.size()), -1); // each text measured once
    for (const Row &line : rows_) {
        // Rows may be shorter than the fitted range; there is nothing to measure past their end.
        const int last = std::min(lastColumn, int(line.cells.size()));
        for (int column = firstColumn; column <= last; ++column) {
            const Cell &cell = line.cells[size_t(column - 1)];
            int units = -1;
            if (cell.kind == CellKind::Text) {
                // Cells with the same string id share this entry, so a repeated text costs one
                // measurement.
                int &known = textUnits[cell.text];
                if (known < 0)
                    known = DisplayUnits(strings_.at(cell.text));
                units = known;
            } else if (cell.kind == CellKind::Number) {
                units = ShownNumberUnits(cell.number, formats_[cell.format].thousands);
            }
            int &widestSoFar = widest[size_t(column - firstColumn)];
            widestSoFar = std::max(widestSoFar, units);
        }
    }
    for (int column = firstColumn; column <= lastColumn; ++column) {
        const int units = widest[size_t(column - firstColumn)];
        // Columns without any value keep their width. A widest text of 8 units gives 8 * 256 + 256
        // = 2304, the width of nine digits.
        if (units >= 0)
            SetColumnWidth(column, units * 256 + kFitPadding);
    }
}

// All checks come before the first assignment, so a refused selection leaves the earlier one
// whole.
void Worksheet::Select(const CellArea &area, int activeRow, int activeColumn) {
    CheckCell(area.firstRow, area.firstColumn);
    CheckCell(area.lastRow, area.lastColumn);
    CheckCell(activeRow, activeColumn);
    selection_ = area;
    activeRow_ = activeRow;
    activeColumn_ = activeColumn;
}

} // namespace spreadsheet
