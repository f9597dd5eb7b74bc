#pragma once

#include "data_access/receivables/receivables_statement.h"

#include <QString>

class FlexGrid;
namespace report_engine {
class ReportControl;
}

// What printing, the exports and the help document need of the program's window. The window
// implements it with a host of its own; the report output reaches the window through nothing
// else.
class ReportHost {
public:
    virtual ~ReportHost() = default;

    // The status line: shows msg; an unchanged text costs nothing.
    virtual void ReportStatus(const QString &msg) = 0;
    // The busy indicator's show and hide sequences (hourglass, frame, timer).
    virtual void BusyIndicatorShow() = 0;
    virtual void BusyIndicatorHide() = 0;
    // The screen's mouse pointer: the hourglass while busy, else the default one.
    virtual void SetBusyPointer(bool busy) = 0;
    // The whole window takes input, or takes none.
    virtual void SetWindowEnabled(bool enabled) = 0;

    // The result grid as the last query (or Clear) left it.
    virtual const FlexGrid &ResultGrid() const = 0;
    // The criteria and the grouping as they stand on the screen now.
    virtual QueryCriteria CurrentCriteria() const = 0;
    virtual ReportKind CurrentReportKind() const = 0;
    // The program's folder, with one trailing "/".
    virtual QString ProgramFolder() const = 0;
    // The window's report control, which runs the report templates.
    virtual report_engine::ReportControl &CrystalReport1() = 0;
};
