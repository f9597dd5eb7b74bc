#include "query_screen/screen_host.h"

#include "data_access/launch.h"
#include "platform/flex_grid/flex_grid.h"
#include "platform/system/busy_pointer.h"
#include "query_screen/frm_rv40613_1_design.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

namespace {

// A text shown in the status line is painted at once unless the last one was painted less than
// this long ago; then it is painted with the next update, so a long walk of rows stays fast.
constexpr qint64 kStatusPaintIntervalMs = 40;

} // namespace

ScreenHost::ScreenHost(frmRV40613_1Design &design, QWidget &window)
    : design_(design), window_(window) {}

ScreenHost::~ScreenHost() {
    while (busyCursors_ > 0) {
        pointer::SetBusy(false);
        --busyCursors_;
    }
}

// ---- Status line and busy indicator ----

void ScreenHost::ReportStatus(const QString &msg) {
    QLabel *panel = design_.statusPanels_[0];
    if (panel->text() == msg)
        return;
    // The label asks for its own update; the status bar is painted at once only now and then.
    panel->setText(msg);
    if (!statusPainted_.isValid() || statusPainted_.elapsed() >= kStatusPaintIntervalMs) {
        design_.stbStatus->repaint();
        statusPainted_.start();
    }
}

QString ScreenHost::StatusText() const {
    return design_.statusPanels_[0]->text();
}

void ScreenHost::BusyIndicatorShow() {
    SetBusyPointer(true);
    design_.ProgressBar1->setValue(0);
    design_.Timer1->start();
    design_.fraProg->setVisible(true);
    design_.fraProg->raise();
    // The one pass of the message pump that paints the frame; input waits until the command ends,
    // so a second click cannot start a command inside this one.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void ScreenHost::BusyIndicatorHide() {
    design_.Timer1->stop();
    design_.fraProg->setVisible(false);
    SetBusyPointer(false);
}

void ScreenHost::SetBusyPointer(bool busy) {
    if (busy) {
        pointer::SetBusy(true);
        ++busyCursors_;
    } else if (busyCursors_ > 0) {
        pointer::SetBusy(false);
        --busyCursors_;
    }
}

void ScreenHost::SetWindowEnabled(bool enabled) {
    window_.setEnabled(enabled);
}

// ---- What the outputs read ----

const FlexGrid &ScreenHost::ResultGrid() const {
    return *design_.grdRV40613;
}

ReportKind ScreenHost::CurrentReportKind() const {
    return design_.optTYPE_1->isChecked() ? ReportByClass : ReportByStudent;
}

QueryCriteria ScreenHost::CurrentCriteria() const {
    QueryCriteria criteria;
    criteria.feeYmStart = design_.cboFEE_YM_ST->currentText();
    criteria.feeYmEnd = design_.cboFEE_YM_END->currentText();
    criteria.classKeys = design_.txtCLASS_KEY->text();
    criteria.studentNo = design_.txtSTUD_NO->text();
    criteria.nameChi = design_.txtNAME_CHI->text();
    criteria.unpaidOnly = design_.chkUnPayOnly->isChecked();
    return criteria;
}

QString ScreenHost::ProgramFolder() const {
    return gAppPath;
}

report_engine::ReportControl &ScreenHost::CrystalReport1() {
    return *design_.CrystalReport1;
}
