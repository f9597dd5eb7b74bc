#pragma once

#include <QString>

class FlexGrid;

// The class picker's list on its grid (grdBrn): row 0 the header, then one row per class of the
// branch with the mark, the class key and the class name. The window's picker handlers
// (cmdSELECT_Click, grdBrn_MouseUp, cmdAll_Click, cmdNo_Click, cmdOk_Click, ToggleGridMark) work
// through these.
enum ClassPickerColumn { PickerMark = 0, PickerKey = 1, PickerName = 2 };

// The classes of the branch that are in use, newest class year first.
QString ClassListStatement(const QString &branch);

// Loads the list anew: the header row stays, then one row per class, keys and names trimmed and
// empty for Null. A failing statement throws DbError; the result set is released either way.
void LoadClassList(FlexGrid &grid, const QString &branch);

// Marks the rows of a confirmed key text again: for each piece between the commas (empty pieces
// too), the first row whose trimmed key equals the trimmed piece. Unlisted pieces are passed over;
// an empty key text marks nothing.
void MarkChosenClasses(FlexGrid &grid, const QString &keyText);

// The marking rule of a mouse release, on the rows from Row to RowSel: one row toggles its mark
// (a row whose key cell is empty keeps it, when keyCol is given; the header row never changes),
// a range of rows is marked whole. Repaints the grid unless nothing could change.
void MarkSelectedRows(FlexGrid &grid, int markCol, int keyCol = -1);

// Writes the mark into every data row, then repaints.
void SetEveryMark(FlexGrid &grid, const QString &mark);

// The marked rows' keys joined by "," and names joined by " , ", in grid order, as they stand in
// the grid; both empty when nothing is marked.
struct ClassChoice {
    QString keys;
    QString names;
};
ClassChoice MarkedClasses(const FlexGrid &grid);
