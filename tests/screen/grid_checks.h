#pragma once

#include "platform/flex_grid/flex_grid.h"

#include <QList>
#include <QString>

// Whether every shown cell of the grid fits its column: the room the view's own delegate asks for
// the text as shown, with the grid line, is no wider than the column. Names the first cell that
// does not fit; empty when all do.
inline QString FirstCutCell(const FlexGrid *grid) {
    const int gridLine = grid->showGrid() ? 1 : 0;
    for (int col = 0; col < grid->Cols(); ++col) {
        if (grid->ColWidth(col) == 0)
            continue;
        for (int row = 1; row < grid->Rows(); ++row) {
            const QModelIndex index = grid->GridModel()->index(row - 1, col);
            if (grid->sizeHintForIndex(index).width() + gridLine > grid->columnWidth(col))
                return QStringLiteral("row %1 col %2 \"%3\"")
                    .arg(row)
                    .arg(col)
                    .arg(grid->TextMatrix(row, col));
        }
    }
    return QString();
}

// The column widths a format string alone gives in the font of a grid.
inline QList<int> HeaderWidths(const FlexGrid *shown, const QString &format) {
    FlexGrid grid;
    grid.setFont(shown->font());
    grid.SetFormatString(format);
    QList<int> widths;
    for (int col = 0; col < grid.Cols(); ++col)
        widths << grid.ColWidth(col);
    return widths;
}
