/*
 * Holds the grid's texts, alignments and back colours and presents grid rows 1 and up to Qt views
 * as model rows 0 and up. A write changes the stored data at once; what the views hear depends on
 * freezing. Unfrozen, row and cell changes are signalled as they happen; frozen, they set a flag,
 * and rowCount keeps answering with the count the views last heard of until thaw settles the
 * difference. A change of the column count is the exception: it resets the model even while
 * frozen.
 */
#include "platform/flex_grid/flex_grid_model.h"

#include <QBrush>
#include <QGuiApplication>
#include <QPalette>

#include <algorithm>

FlexGridModel::FlexGridModel(QObject *parent) : QAbstractTableModel(parent) {
    cells_.resize(size_t(rows_) * size_t(cols_));
    alignments_.assign(size_t(cols_), Qt::AlignLeft | Qt::AlignVCenter);
    backColors_.resize(size_t(cols_));
}

bool FlexGridModel::validCell(int row, int col) const {
    return row >= 0 && row < rows_ && col >= 0 && col < cols_;
}

// A new last row takes lastRowTexts, moved in as the row is made, so no cell is written twice.
void FlexGridModel::resizeRows(int rows, QStringList *lastRowTexts) {
    // The end of cells_ is where the new row begins, so the texts are appended there and the
    // resize below adds the rest: 3 texts in 5 columns leave 2 empty cells.
    if (lastRowTexts && rows == rows_ + 1) {
        const qsizetype count = std::min(lastRowTexts->size(), qsizetype(cols_));
        QString *texts = lastRowTexts->data();
        cells_.insert(cells_.end(), std::make_move_iterator(texts),
                      std::make_move_iterator(texts + count));
    }
    rows_ = rows;
    cells_.resize(size_t(rows_) * size_t(cols_));
    // A column with colours must keep one entry per row, as CellBackColor indexes it by row; new
    // rows start without a colour.
    for (std::vector<QRgb> &colors : backColors_) {
        if (!colors.empty())
            colors.resize(size_t(rows_), 0);
    }
}

void FlexGridModel::SetRows(int rows) {
    changeRows(rows, nullptr);
}

void FlexGridModel::changeRows(int rows, QStringList *lastRowTexts) {
    rows = std::max(rows, 1); // the header row always stays
    if (rows == rows_)
        return;
    const int oldRows = rows_;
    if (frozen_) {
        resizeRows(rows, lastRowTexts);
        changedWhileFrozen_ = true;
        return;
    }
    if (rows < oldRows) {
        // View rows are numbered one less than grid rows: going from 6 rows to 4 removes view rows
        // 3 to 4. The count changes between begin and end, as Qt requires.
        beginRemoveRows(QModelIndex(), rows - 1, oldRows - 2);
        resizeRows(rows, nullptr);
        shownDataRows_ = rows_ - 1;
        endRemoveRows();
    } else {
        beginInsertRows(QModelIndex(), oldRows - 1, rows - 2);
        resizeRows(rows, lastRowTexts);
        shownDataRows_ = rows_ - 1;
        endInsertRows();
    }
}

void FlexGridModel::ReserveRows(int rows) {
    // Only capacity grows; a later change of the column count builds a new vector and loses it, so
    // reserve after the columns are set.
    if (rows > rows_)
        cells_.reserve(size_t(rows) * size_t(cols_));
}

void FlexGridModel::AddRow(QStringList &texts) {
    changeRows(rows_ + 1, &texts);
}

void FlexGridModel::SetCols(int cols) {
    cols = std::max(cols, 0);
    if (cols == cols_)
        return;
    beginResetModel();
    // A new column count shifts the cells of every row after the first: cell (1, 0) sits at index
    // 2 with two columns and at 3 with three, so texts are moved one by one into a new vector.
    std::vector<QString> cells(size_t(rows_) * size_t(cols));
    const int kept = std::min(cols, cols_);
    for (int r = 0; r < rows_; ++r) {
        for (int c = 0; c < kept; ++c)
            cells[size_t(r) * size_t(cols) + size_t(c)] = std::move(cells_[cellIndex(r, c)]);
    }
    cells_ = std::move(cells);
    backColors_.resize(size_t(cols));
    alignments_.resize(size_t(cols), Qt::AlignLeft | Qt::AlignVCenter);
    cols_ = cols;
    fixedCols_ = std::min(fixedCols_, cols_);
    // The reset makes views read everything again, so nothing from a frozen spell is left to
    // report.
    shownDataRows_ = rows_ - 1;
    changedWhileFrozen_ = false;
    endResetModel();
}

QString FlexGridModel::TextMatrix(int row, int col) const {
    return validCell(row, col) ? cells_[cellIndex(row, col)] : QString();
}

void FlexGridModel::SetTextMatrix(int row, int col, const QString &text) {
    if (!validCell(row, col))
        return;
    cells_[cellIndex(row, col)] = text;
    publishCellChange(row, col);
}

Qt::Alignment FlexGridModel::ColAlignment(int col) const {
    return col >= 0 && col < cols_ ? alignments_[size_t(col)] : Qt::Alignment();
}

void FlexGridModel::SetColAlignment(int col, Qt::Alignment alignment) {
    if (col < 0 || col >= cols_)
        return;
    alignments_[size_t(col)] = alignment;
    if (frozen_) {
        changedWhileFrozen_ = true;
        return;
    }
    emit headerDataChanged(Qt::Horizontal, col, col);
    if (shownDataRows_ > 0)
        emit dataChanged(index(0, col), index(shownDataRows_ - 1, col), {Qt::TextAlignmentRole});
}

QColor FlexGridModel::CellBackColor(int row, int col) const {
    if (!validCell(row, col) || backColors_[size_t(col)].empty())
        return QColor();
    const QRgb rgb = backColors_[size_t(col)][size_t(row)];
    return rgb ? QColor::fromRgba(rgb) : QColor();
}

void FlexGridModel::SetCellBackColor(int row, int col, const QColor &color) {
    if (!validCell(row, col))
        return;
    std::vector<QRgb> &colors = backColors_[size_t(col)];
    if (colors.empty()) {
        if (!color.isValid())
            return;
        colors.assign(size_t(rows_), 0);
    }
    // A stored 0 means no colour, so full alpha is forced in: a transparent black, 0x00000000, is
    // kept as 0xFF000000.
    colors[size_t(row)] = color.isValid() ? (color.rgba() | 0xFF000000u) : 0;
    publishCellChange(row, col);
}

void FlexGridModel::SetFixedCols(int fixedCols) {
    fixedCols_ = std::clamp(fixedCols, 0, cols_);
    // All columns are announced, since moving the boundary either way changes the default
    // background of the columns it passes.
    if (!frozen_ && shownDataRows_ > 0 && cols_ > 0)
        emit dataChanged(index(0, 0), index(shownDataRows_ - 1, cols_ - 1));
    else
        changedWhileFrozen_ = true;
}

void FlexGridModel::publishCellChange(int row, int col) {
    if (row == 0) {
        if (frozen_)
            changedWhileFrozen_ = true;
        else
            emit headerDataChanged(Qt::Horizontal, col, col);
        return;
    }
    // The views must not get an index past the rows they know.
    if (frozen_ || row - 1 >= shownDataRows_) {
        changedWhileFrozen_ = true;
        return;
    }
    const QModelIndex cell = index(row - 1, col);
    emit dataChanged(cell, cell);
}

void FlexGridModel::SetFrozen(bool frozen) {
    if (frozen == frozen_)
        return;
    frozen_ = frozen;
    if (!frozen_)
        thaw();
}

// Tells the views in at most three signals what changed while frozen.
void FlexGridModel::thaw() {
    // With 5 rows shown and 9 now held, rows 5 to 8 are inserted and rows 0 to 4 marked changed;
    // with 2 held, rows 2 to 4 are removed and rows 0 to 1 marked.
    const int dataRows = rows_ - 1;
    if (dataRows < shownDataRows_) {
        beginRemoveRows(QModelIndex(), dataRows, shownDataRows_ - 1);
        shownDataRows_ = dataRows;
        endRemoveRows();
    }
    // Taken before the insert, because inserted rows are read afresh and need no dataChanged.
    const int unchangedRows = shownDataRows_;
    if (dataRows > shownDataRows_) {
        beginInsertRows(QModelIndex(), shownDataRows_, dataRows - 1);
        shownDataRows_ = dataRows;
        endInsertRows();
    }
    if (changedWhileFrozen_) {
        changedWhileFrozen_ = false;
        if (cols_ > 0)
            emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
        if (unchangedRows > 0 && cols_ > 0)
            emit dataChanged(index(0, 0), index(unchangedRows - 1, cols_ - 1));
    }
}

int FlexGridModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : shownDataRows_;
}

int FlexGridModel::columnCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : cols_;
}

QVariant FlexGridModel::data(const QModelIndex &index, int role) const {
    const int row = index.row() + 1;
    const int col = index.column();
    // While frozen, rowCount may still count rows already removed, so a view can ask for a cell
    // that no longer exists.
    if (!index.isValid() || !validCell(row, col))
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return ShownText(cells_[cellIndex(row, col)]);
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignments_[size_t(col)]);
    case Qt::BackgroundRole: {
        const QColor color = CellBackColor(row, col);
        if (color.isValid())
            return QBrush(color);
        if (col < fixedCols_)
            return QGuiApplication::palette().button();
        return QVariant();
    }
    default:
        return QVariant();
    }
}

QVariant FlexGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= cols_)
        return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
    case Qt::DisplayRole:
        return cells_[cellIndex(0, section)];
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(alignments_[size_t(section)]);
    default:
        return QVariant();
    }
}

namespace {

bool isLineBreak(QChar c) {
    return c == u'\r' || c == u'\n';
}

} // namespace

QString FlexGridModel::ShownText(const QString &text) {
    if (std::none_of(text.cbegin(), text.cend(), isLineBreak))
        return text;
    QString shown;
    shown.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // Only a CR directly before an LF is dropped; CR CR LF gives two blanks.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n')
            continue; // CR LF is one break
        shown += isLineBreak(c) ? QChar(u' ') : c;
    }
    return shown;
}

// Counts without building the shown string. A CR counts one and an LF right after it nothing, so
// the pair takes one cell as in ShownText: ab, CR LF, c gives 4. UTF-16 units are counted, so a
// character stored as a surrogate pair takes 4.
int FlexGridModel::ShownCells(const QString &text) {
    const QChar *chars = text.constData();
    const qsizetype size = text.size();
    int cells = 0;
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = chars[i].unicode();
        if (c >= 0x80)
            cells += 2;
        else if (!(c == u'\n' && i > 0 && chars[i - 1] == u'\r'))
            cells += 1;
    }
    return cells;
}

std::vector<QStringList> FlexGridModel::WidestTexts(const std::vector<bool> &columns,
                                                    int limit) const {
    std::vector<QStringList> widest(static_cast<size_t>(cols_));
    std::vector<int> most(static_cast<size_t>(cols_), 0);
    std::vector<int> asked;
    for (int col = 0; col < cols_ && col < int(columns.size()); ++col) {
        if (columns[size_t(col)])
            asked.push_back(col);
    }
    for (int row = 1; row < rows_; ++row) {
        const QString *rowCells = &cells_[cellIndex(row, 0)];
        for (int col : asked) {
            const QString &text = rowCells[col];
            const int cells = ShownCells(text);
            int &best = most[size_t(col)];
            QStringList &texts = widest[size_t(col)];
            // A wider text throws out the ties so far. With abc, de, fgh, abc and a limit of 8 the
            // list becomes abc, fgh: de is narrower and the second abc a duplicate. Empty texts
            // never enter, as best starts at 0.
            if (cells > best) {
                best = cells;
                texts.clear();
                texts << text;
            } else if (cells == best && cells > 0 && texts.size() < limit &&
                       !texts.contains(text)) {
                texts << text;
            }
        }
    }
    return widest;
}
