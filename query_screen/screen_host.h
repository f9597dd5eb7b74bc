#pragma once

#include "report_output/report_host.h"

#include <QElapsedTimer>
#include <QString>

struct frmRV40613_1Design;
class QWidget;

// What printing, the exports and the help document get of the window: its status line, busy
// indicator, pointer, criteria, result grid and report control, worked on the designed controls
// alone. The window owns one and uses it for its own status line and busy indicator too.
class ScreenHost : public ReportHost {
public:
    ScreenHost(frmRV40613_1Design &design, QWidget &window);
    ~ScreenHost() override;

    void ReportStatus(const QString &msg) override;
    void BusyIndicatorShow() override;
    void BusyIndicatorHide() override;
    void SetBusyPointer(bool busy) override;
    void SetWindowEnabled(bool enabled) override;
    const FlexGrid &ResultGrid() const override;
    QueryCriteria CurrentCriteria() const override;
    ReportKind CurrentReportKind() const override;
    QString ProgramFolder() const override;
    report_engine::ReportControl &CrystalReport1() override;

    // The status line's text as it stands.
    QString StatusText() const;

private:
    frmRV40613_1Design &design_;
    QWidget &window_;
    QElapsedTimer statusPainted_; // since the status bar was last painted at once
    int busyCursors_ = 0;
};
