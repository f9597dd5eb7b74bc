#pragma once

#include "platform/flex_grid/flex_grid_model.h"

#include <QTableView>

#include <vector>

// A flex grid: a text matrix with one fixed header row, set up by a format string, with column
// widths in twips (width 0 hides a column), a current cell with its back colour, a selected row
// range and redraw control. Cells live in FlexGridModel; the view holds no object per cell.
class FlexGrid : public QTableView {
    Q_OBJECT
public:
    explicit FlexGrid(QWidget *parent = nullptr);

    // "|"-separated column headers; a leading "^", "<" or ">" centres, left- or right-aligns the
    // column. Sets Cols, the header row and every column's width from its header text.
    QString FormatString() const { return formatString_; }
    void SetFormatString(const QString &format);

    int Rows() const { return model_->Rows(); }
    void SetRows(int rows);
    void ReserveRows(int rows) { model_->ReserveRows(rows); }
    int Cols() const { return model_->Cols(); }
    void SetCols(int cols);
    int FixedCols() const { return model_->FixedCols(); }
    void SetFixedCols(int fixedCols) { model_->SetFixedCols(fixedCols); }

    // One more row at the end, holding the texts (moved out of the list).
    void AddRow(QStringList &texts) { model_->AddRow(texts); }

    QString TextMatrix(int row, int col) const { return model_->TextMatrix(row, col); }
    void SetTextMatrix(int row, int col, const QString &text) {
        model_->SetTextMatrix(row, col, text);
    }

    // Widths in twips.
    int ColWidth(int col) const;
    void SetColWidth(int col, int widthTwips);
    Qt::Alignment ColAlignment(int col) const { return model_->ColAlignment(col); }
    // After a fill: widens every shown column whose widest text as shown needs more room than the
    // column has, so no value is cut; never narrows one. Only the few texts that take the most
    // half-width cells are measured in the grid's font.
    void FitColumnsToTexts();
    // The width in pixels a cell needs to show the text whole.
    int CellWidthFor(const QString &text) const;

    // The current cell and the other end of the selected range (grid rows: 0 is the header).
    int Row() const { return row_; }
    void SetRow(int row);
    int Col() const { return col_; }
    void SetCol(int col);
    int RowSel() const { return rowSel_; }
    void SetRowSel(int row);
    int ColSel() const { return colSel_; }

    // The back colour of the current cell; invalid when it has none of its own.
    QColor CellBackColor() const { return model_->CellBackColor(row_, col_); }
    void SetCellBackColor(const QColor &color) { model_->SetCellBackColor(row_, col_, color); }

    bool Redraw() const { return redraw_; }
    void SetRedraw(bool redraw);
    void Refresh();

    FlexGridModel *GridModel() const { return model_; }

signals:
    // A mouse button released after a press on one of the grid's cells (a click or the end of a
    // drag), with the position in pixels. A press beside the cells or on the header sends none.
    void MouseUp(Qt::MouseButton button, Qt::KeyboardModifiers modifiers, QPoint position);

protected:
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void applyColumnWidth(int col);
    void applyColumnWidths();
    void updateFrozen();
    void syncCurrentIndex();
    int gridRowAt(const QPoint &position) const;
    void notePress(const QPoint &position);
    int headerTextWidthTwips(const QString &text) const;

    FlexGridModel *model_;
    QString formatString_;
    std::vector<int> colWidths_; // twips
    int row_ = 0;
    int col_ = 0;
    int rowSel_ = 0;
    int colSel_ = 0;
    bool redraw_ = true;
    bool shown_ = false;
    bool applyingWidths_ = false; // our own changes are not the user's
    bool pressedOnCell_ = false;
};
