/*
 * Shows a text grid in a table view and keeps column widths, current cell and selection ends in
 * grid coordinates, where row 0 is the header and model row r is grid row r + 1. Widths are stored
 * in twips and pushed to the header in pixels; a section dragged by the user flows back into the
 * stored twips. The model stays frozen while the grid is hidden or redraw is off, and catches up
 * once neither holds. Mouse presses on cells move the current cell, and the release that follows
 * is passed on as a signal.
 */
#include "platform/flex_grid/flex_grid.h"

#include "platform/widgets/twips.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

constexpr int kDefaultColWidthTwips = 960;
// Texts measured per column when fitting: those that tie for the most half-width cells.
constexpr int kMeasuredTextsPerColumn = 8;

Qt::Alignment alignmentFor(QChar mark) {
    if (mark == u'^')
        return Qt::AlignHCenter | Qt::AlignVCenter;
    if (mark == u'>')
        return Qt::AlignRight | Qt::AlignVCenter;
    return Qt::AlignLeft | Qt::AlignVCenter;
}

bool isAlignmentMark(QChar c) {
    return c == u'^' || c == u'<' || c == u'>';
}

} // namespace

FlexGrid::FlexGrid(QWidget *parent) : QTableView(parent), model_(new FlexGridModel(this)) {
    setModel(model_);
    colWidths_.assign(size_t(model_->Cols()), kDefaultColWidthTwips);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Tab moves on to the next control, as in the other controls of a window.
    setTabKeyNavigation(false);
    setWordWrap(false);
    setTextElideMode(Qt::ElideNone);
    verticalHeader()->hide();
    // Every row has the same height; nothing is measured per row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setTextElideMode(Qt::ElideNone);
    horizontalHeader()->setHighlightSections(false);
    // The header row is fixed: a click on it selects nothing.
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setMinimumSectionSize(0);
    connect(model_, &QAbstractItemModel::modelReset, this, &FlexGrid::applyColumnWidths);
    connect(horizontalHeader(), &QHeaderView::sectionResized, this,
            [this](int col, int, int newSize) {
                // Only resizes from outside applyColumnWidth are stored. Writing our own back
                // would replace the exact twips with a value derived from whole pixels, and a size
                // of 0 must not overwrite a stored width, where 0 means hidden.
                if (!applyingWidths_ && col >= 0 && col < int(colWidths_.size()) && newSize > 0)
                    colWidths_[size_t(col)] = int(twips::FromPixelsX(newSize));
            });
    applyColumnWidths();
    updateFrozen();
}

int FlexGrid::headerTextWidthTwips(const QString &text) const {
    // The header text plus the margins the header draws on either side of it.
    const int margin = style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader());
    const int pixels = horizontalHeader()->fontMetrics().horizontalAdvance(text) + 2 * margin;
    return int(twips::FromPixelsX(pixels));
}

void FlexGrid::SetFormatString(const QString &format) {
    formatString_ = format;
    const QStringList fields = format.split(u'|');
    // The columns must exist first, since the setters below ignore a column out of range. The
    // format "Name|>Amount|^" makes three: Name to the left, Amount to the right, and a centred
    // one with an empty header. An empty format still splits into one empty field, so one column
    // remains.
    SetCols(int(fields.size()));
    for (int col = 0; col < int(fields.size()); ++col) {
        QString text = fields[col];
        Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
        if (!text.isEmpty() && isAlignmentMark(text.front())) {
            alignment = alignmentFor(text.front());
            text.remove(0, 1);
        }
        model_->SetColAlignment(col, alignment);
        model_->SetTextMatrix(0, col, text);
        SetColWidth(col, headerTextWidthTwips(text));
    }
}

void FlexGrid::SetRows(int rows) {
    model_->SetRows(rows);
    // Rows never falls below 1, so these stay at 0 or above; shrinking from 10 rows to 4 moves a
    // current row 8 to 3.
    row_ = std::min(row_, model_->Rows() - 1);
    rowSel_ = std::min(rowSel_, model_->Rows() - 1);
}

void FlexGrid::SetCols(int cols) {
    model_->SetCols(cols);
    colWidths_.resize(size_t(model_->Cols()), kDefaultColWidthTwips);
    // With no columns the upper bound would be -1, below the lower one, which std::clamp does not
    // allow; max keeps it at 0.
    col_ = std::clamp(col_, 0, std::max(model_->Cols() - 1, 0));
    colSel_ = std::clamp(colSel_, 0, std::max(model_->Cols() - 1, 0));
    applyColumnWidths();
}

int FlexGrid::ColWidth(int col) const {
    return col >= 0 && col < int(colWidths_.size()) ? colWidths_[size_t(col)] : 0;
}

void FlexGrid::SetColWidth(int col, int widthTwips) {
    if (col < 0 || col >= int(colWidths_.size()))
        return;
    colWidths_[size_t(col)] = std::max(widthTwips, 0);
    applyColumnWidth(col);
}

int FlexGrid::CellWidthFor(const QString &text) const {
    // The text plus the margins the cell draws beside it and the grid line at its right edge.
    const int margin = style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, this) + 1;
    // With a focus margin of 2 and the grid shown, a text 100 pixels wide needs 100 + 2 * 3 + 1 =
    // 107.
    const int gridLine = showGrid() ? 1 : 0;
    return fontMetrics().horizontalAdvance(FlexGridModel::ShownText(text)) + 2 * margin + gridLine;
}

void FlexGrid::FitColumnsToTexts() {
    std::vector<bool> shownColumns(colWidths_.size());
    // Columns of width 0 are hidden and left out: they get no texts, so the loop below keeps them
    // at 0.
    for (size_t col = 0; col < colWidths_.size(); ++col)
        shownColumns[col] = colWidths_[col] > 0;
    const std::vector<QStringList> widest =
        model_->WidestTexts(shownColumns, kMeasuredTextsPerColumn);
    for (int col = 0; col < int(widest.size()); ++col) {
        int pixels = 0;
        for (const QString &text : widest[size_t(col)])
            pixels = std::max(pixels, CellWidthFor(text));
        if (pixels <= twips::ToPixelsX(colWidths_[size_t(col)]))
            continue;
        // Converting back to pixels may round down, so the width grows until it covers the pixels
        // measured.
        int widthTwips = int(std::ceil(twips::FromPixelsX(pixels)));
        while (twips::ToPixelsX(widthTwips) < pixels)
            ++widthTwips;
        SetColWidth(col, widthTwips);
    }
}

void FlexGrid::applyColumnWidth(int col) {
    const int width = colWidths_[size_t(col)];
    applyingWidths_ = true;
    setColumnHidden(col, width == 0);
    // A very small twip width could come out as 0 pixels; at least 1 keeps a shown column visible.
    if (width > 0)
        horizontalHeader()->resizeSection(col, std::max(twips::ToPixelsX(width), 1));
    applyingWidths_ = false;
}

void FlexGrid::applyColumnWidths() {
    for (int col = 0; col < int(colWidths_.size()); ++col)
        applyColumnWidth(col);
}

// Also collapses the range to this row, so RowSel is set after Row: SetRow(3) then SetRowSel(7)
// spans 3 to 7, the other order ends with 3 to 3.
void FlexGrid::SetRow(int row) {
    row_ = std::clamp(row, 0, model_->Rows() - 1);
    rowSel_ = row_;
    syncCurrentIndex();
}

void FlexGrid::SetCol(int col) {
    col_ = std::clamp(col, 0, std::max(model_->Cols() - 1, 0));
    colSel_ = col_;
    syncCurrentIndex();
}

void FlexGrid::SetRowSel(int row) {
    rowSel_ = std::clamp(row, 0, model_->Rows() - 1);
}

void FlexGrid::syncCurrentIndex() {
    // While frozen the view may know of fewer or more rows than the model holds, and the header
    // row has no model index.
    if (model_->IsFrozen() || row_ < 1)
        return;
    const QModelIndex current = model_->index(row_ - 1, col_);
    if (current.isValid())
        selectionModel()->setCurrentIndex(current, QItemSelectionModel::NoUpdate);
}

void FlexGrid::SetRedraw(bool redraw) {
    redraw_ = redraw;
    updateFrozen();
    if (redraw_)
        viewport()->update();
}

void FlexGrid::Refresh() {
    updateFrozen();
    viewport()->update();
    horizontalHeader()->viewport()->update();
}

void FlexGrid::updateFrozen() {
    model_->SetFrozen(!redraw_ || !shown_);
}

void FlexGrid::showEvent(QShowEvent *event) {
    shown_ = true;
    updateFrozen();
    // The model has just thawed if redraw is on, so a row set while hidden can now become current.
    syncCurrentIndex();
    QTableView::showEvent(event);
}

void FlexGrid::hideEvent(QHideEvent *event) {
    shown_ = false;
    updateFrozen();
    QTableView::hideEvent(event);
}

int FlexGrid::gridRowAt(const QPoint &position) const {
    const int row = rowAt(position.y());
    return row < 0 ? -1 : row + 1;
}

void FlexGrid::notePress(const QPoint &position) {
    const int row = gridRowAt(position);
    const int col = columnAt(position.x());
    pressedOnCell_ = row > 0 && col >= 0;
    if (pressedOnCell_) {
        row_ = rowSel_ = row;
        col_ = colSel_ = col;
    }
}

void FlexGrid::mousePressEvent(QMouseEvent *event) {
    // Recorded before the base class acts, so handlers of its selection signals already see the
    // new Row and Col.
    notePress(event->position().toPoint());
    QTableView::mousePressEvent(event);
}

// The second press of a double click is a press like the first: its release is a MouseUp too.
void FlexGrid::mouseDoubleClickEvent(QMouseEvent *event) {
    notePress(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
}

void FlexGrid::mouseMoveEvent(QMouseEvent *event) {
    if (event->buttons() != Qt::NoButton) {
        const int row = gridRowAt(event->position().toPoint());
        const int col = columnAt(event->position().toPoint().x());
        if (row > 0)
            rowSel_ = row;
        if (col >= 0)
            colSel_ = col;
    }
    QTableView::mouseMoveEvent(event);
}

void FlexGrid::mouseReleaseEvent(QMouseEvent *event) {
    QTableView::mouseReleaseEvent(event);
    if (!pressedOnCell_)
        return;
    // With two buttons down the flag outlasts the first release, so each release sends MouseUp;
    // the last one clears it, before handlers run.
    if (event->buttons() == Qt::NoButton)
        pressedOnCell_ = false;
    emit MouseUp(event->button(), event->modifiers(), event->position().toPoint());
}
