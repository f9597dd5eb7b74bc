#pragma once

#include "data_access/receivables/receivables_statement.h"

#include <QString>

#include <vector>

class FlexGrid;

// The records that printing writes into the print work table: one per data row of the result
// grid, in grid order, mapped by the grouping of the grid.
struct PrintWorkRecord {
    int sortNo = 0;
    QString branchDesc;
    QString classNo;
    QString classNameChi;
    QString classYear;
    QString classTerm;
    QString classKind;
    QString payYm;
    QString feeWay;
    QString studNo;
    QString nameChi;
    QString payDate;
    double amt1 = 0;
    double amt2 = 0;
    double amt3 = 0;
    int totCnt = 0; // rows of the same print with the same class (or student) number
};

// "上學期" for "A", "下學期" for "B", any other code as it is.
QString ClassTermText(const QString &code);

// The records of the grid's data rows 1 to Rows - 1. branchDesc is the text of BRANCH_DESC:
// the branch description, a blank, the first month, "~", the last month. TOT_CNT counts each
// key once, so the whole takes time linear in the rows.
std::vector<PrintWorkRecord> PrintWorkRecords(const FlexGrid &grid, ReportKind kind,
                                              const QString &branchDesc);

// The text cut to a field's size in characters, never inside a surrogate pair.
QString FitToField(const QString &text, int size);
