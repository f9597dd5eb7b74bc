#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <QString>
#include <QStringList>

#include <vector>

// The cells of a flex grid: row 0 is the fixed header row, rows 1 to Rows - 1 the data rows, all
// held in one contiguous vector of rows x cols texts, with no object per cell; back colours only
// for the columns that have any. Views see the data
// rows; the header row is the horizontal header.
//
// While frozen (the grid hidden or not redrawing) no per-row signal is sent: views keep seeing the
// rows they last saw, and thawing tells them of every change at once.
class FlexGridModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit FlexGridModel(QObject *parent = nullptr);

    int Rows() const { return rows_; }
    int Cols() const { return cols_; }
    void SetRows(int rows);
    void SetCols(int cols);
    // Room for this many rows, so that growing to them one row at a time moves no cell.
    void ReserveRows(int rows);

    // Appends one data row holding the texts, moved out of the list; texts past the last column
    // are left where they are, columns without a text stay empty.
    void AddRow(QStringList &texts);

    QString TextMatrix(int row, int col) const;
    void SetTextMatrix(int row, int col, const QString &text);

    Qt::Alignment ColAlignment(int col) const;
    void SetColAlignment(int col, Qt::Alignment alignment);

    // An invalid colour means the cell has no back colour of its own.
    QColor CellBackColor(int row, int col) const;
    void SetCellBackColor(int row, int col, const QColor &color);

    int FixedCols() const { return fixedCols_; }
    void SetFixedCols(int fixedCols);

    bool IsFrozen() const { return frozen_; }
    void SetFrozen(bool frozen);

    // The text as a cell shows it: each line break (CR LF, CR or LF) one blank, so a text read
    // with a break stays on its one line.
    static QString ShownText(const QString &text);
    // The room a text takes as shown, in half-width cells of a fixed-pitch CJK font: one for an
    // ASCII character, two for any other.
    static int ShownCells(const QString &text);
    // For each column asked for, the distinct texts of the data rows that take the most cells as
    // shown, at most limit of them; empty for the other columns. One pass over the cells.
    std::vector<QStringList> WidestTexts(const std::vector<bool> &columns, int limit) const;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    bool validCell(int row, int col) const;
    size_t cellIndex(int row, int col) const { return size_t(row) * size_t(cols_) + size_t(col); }
    void changeRows(int rows, QStringList *lastRowTexts);
    void resizeRows(int rows, QStringList *lastRowTexts);
    void publishRowChange(int oldRows);
    void publishCellChange(int row, int col);
    void thaw();

    int rows_ = 1;
    int cols_ = 2;
    int fixedCols_ = 0;
    std::vector<QString> cells_;
    // Per column, one colour per row; a column stays empty until one of its cells gets a colour.
    // 0 means none.
    std::vector<std::vector<QRgb>> backColors_;
    std::vector<Qt::Alignment> alignments_;
    bool frozen_ = false;
    bool changedWhileFrozen_ = false;
    int shownDataRows_ = 0; // the data rows the views know of
};
