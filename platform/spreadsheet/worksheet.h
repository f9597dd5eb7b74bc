#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <unordered_map>

#include <vector>

namespace spreadsheet {

// The bounds of an Excel 97-2003 sheet, and the longest text one of its cells holds.
constexpr int kMaxRows = 65536;
constexpr int kMaxColumns = 256;
constexpr int kMaxCellText = 32767;

// A rectangle of cells; rows and columns count from 1, both ends included.
struct CellArea {
    int firstRow = 1;
    int lastRow = 1;
    int firstColumn = 1;
    int lastColumn = 1;

    static CellArea WholeSheet() { return {1, kMaxRows, 1, kMaxColumns}; }
    bool SpansAllColumns() const { return firstColumn == 1 && lastColumn == kMaxColumns; }
};

// Throws SpreadsheetError for a cell outside the sheet.
void CheckCell(int row, int column);

// How a cell shows its value: the number format and the interior's colour.
struct CellFormat {
    bool thousands = false; // "#,##0"; otherwise General
    int fillColorIndex = 0; // a ColorIndex of the default palette (1 to 56); 0 for none
    bool wrap = false;      // a text of several lines shown on as many lines

    bool operator==(const CellFormat &other) const {
        return thousands == other.thousands && fillColorIndex == other.fillColorIndex &&
               wrap == other.wrap;
    }
};

enum class CellKind : quint8 { Empty, Text, Number };

struct Cell {
    double number = 0;  // a Number cell's value
    quint32 text = 0;   // a Text cell's index into the sheet's strings
    quint16 format = 0; // index into the sheet's formats; 0 is the default format
    CellKind kind = CellKind::Empty;
};

// One sheet: its cells, formats, column widths and selection. Texts are kept once each, in the
// order they first appear, as the workbook's shared strings.
class Worksheet {
public:
    explicit Worksheet(QString name);

    const QString &Name() const { return name_; }

    // An empty text leaves the cell without a value (its format stays); a text with line
    // breaks is wrapped on as many lines. Throws SpreadsheetError for a cell outside the sheet
    // or a text longer than a cell holds.
    void SetText(int row, int column, QStringView text);
    void SetNumber(int row, int column, double value, bool thousands);

    // The cell, or null when none was ever written there.
    const Cell *CellAt(int row, int column) const;
    const QString &Text(const Cell &cell) const { return strings_.at(cell.text); }
    // The value as the cell shows it: a text as it stands, a number by its format.
    QString ShownText(const Cell &cell) const;

    // The last row that holds a cell or a row format; 0 for an empty sheet.
    int UsedRows() const { return int(rows_.size()); }
    // The cells of a row, columns 1 to the last one written.
    const std::vector<Cell> &RowCells(int row) const { return rows_.at(row - 1).cells; }
    // The format of a whole row (0: none), as a row's interior gets one.
    quint16 RowFormat(int row) const { return rows_.at(row - 1).format; }

    const CellFormat &Format(quint16 id) const { return formats_.at(id); }
    int FormatCount() const { return int(formats_.size()); }

    // Fills the area's interior: whole rows when the area spans every column, else its cells.
    void SetFill(const CellArea &area, int colorIndex);

    // Column widths in 1/256 of the width of the digit "0"; 0 stands for the default width.
    int ColumnWidth(int column) const;
    void SetColumnWidth(int column, int width256);
    // Every column of the range that holds a value gets the width of its widest shown text.
    void AutoFitColumns(int firstColumn, int lastColumn);

    void Select(const CellArea &area, int activeRow, int activeColumn);
    const CellArea &Selection() const { return selection_; }
    int ActiveRow() const { return activeRow_; }
    int ActiveColumn() const { return activeColumn_; }

    const QStringList &Strings() const { return strings_; }
    int TextCellCount() const { return textCells_; }

private:
    struct Row {
        std::vector<Cell> cells;
        quint16 format = 0;
    };

    Cell &Slot(int row, int column);
    Row &RowAt(int row);
    quint16 FormatId(const CellFormat &format);
    quint32 StringId(QStringView text);
    void ClearValue(Cell &cell);

    QString name_;
    std::vector<Row> rows_;
    std::vector<CellFormat> formats_{CellFormat()};
    struct ViewHash {
        size_t operator()(QStringView text) const { return qHash(text); }
    };
    QStringList strings_;
    // Views of the texts in strings_, whose characters stay where they are.
    std::unordered_map<QStringView, quint32, ViewHash> stringIds_;
    int textCells_ = 0;
    std::vector<int> columnWidths_;
    CellArea selection_;
    int activeRow_ = 1;
    int activeColumn_ = 1;
};

} // namespace spreadsheet
