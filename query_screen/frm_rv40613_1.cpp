/*
 * Runs the query window: start-up, the receivables query into the result grid, the class picker,
 * and the menu and toolbar commands. The constructor only builds and wires the controls;
 * Form_Initialize and then Form_Load do the rest of the start-up before the window is shown. A
 * query takes its kind and criteria from host_, opens the shared gRecordset and turns its records
 * into grid rows, after which the grid is put back into its idle state whether or not the
 * statement failed. The picker hands its choice over through txtCLASS_KEY and txtCLASS_NAME_CHI.
 * Toolbar buttons call the same handlers as the menu entries, and closing the window ends the
 * program through mnuEnd_Click.
 */
#include "query_screen/frm_rv40613_1.h"

#include "data_access/conversions.h"
#include "data_access/form_layout.h"
#include "data_access/form_resize.h"
#include "data_access/launch.h"
#include "data_access/program_names.h"
#include "data_access/query.h"
#include "data_access/receivables/result_grid_layout.h"
#include "platform/flex_grid/flex_grid.h"
#include "platform/system/message_seam.h"
#include "query_screen/class_picker.h"
#include "query_screen/criteria_keys.h"
#include "query_screen/screen_clock.h"
#include "report_output/help_document.h"
#include "report_output/print_work_table.h"
#include "report_output/report_printing.h"
#include "report_output/spreadsheet_exports.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <climits>

using namespace Qt::Literals::StringLiterals;

frmRV40613_1::frmRV40613_1(QWidget *parent) : QMainWindow(parent), host_(*this, *this) {
    setObjectName(u"frmRV40613_1"_s);
    setWindowTitle(u"Wendrel"_s);
    // Must come first: the two calls after it use the control pointers that are set here.
    createControls(this);
    connectControls();
    createKeyboardHandling();
}

void frmRV40613_1::connectControls() {
    connect(grdRV40613, &FlexGrid::MouseUp, this, &frmRV40613_1::grdRV40613_MouseUp);
    connect(cmdSel_All, &QPushButton::clicked, this, &frmRV40613_1::cmdSel_All_Click);
    connect(cmdSel_None, &QPushButton::clicked, this, &frmRV40613_1::cmdSel_None_Click);
    connect(cmdSELECT, &QPushButton::clicked, this, &frmRV40613_1::cmdSELECT_Click);
    connect(cmdQuery, &QPushButton::clicked, this, &frmRV40613_1::cmdQuery_Click);

    // One connection serves the whole toolbar: createToolbars stored each button's key as its
    // action's data, and the handler chooses the command by that key.
    connect(Toolbar1, &QToolBar::actionTriggered, this,
            [this](QAction *action) { Toolbar1_ButtonClick(action->data().toString()); });
    connect(Toolbar2, &QToolBar::actionTriggered, this,
            [this](QAction *action) { Toolbar2_ButtonClick(action->data().toString()); });
    connect(mnuHome, &QAction::triggered, this, &frmRV40613_1::mnuHome_Click);
    connect(mnuEnd, &QAction::triggered, this, &frmRV40613_1::mnuEnd_Click);
    connect(mnuClear, &QAction::triggered, this, &frmRV40613_1::mnuClear_Click);
    connect(mnuQuery, &QAction::triggered, this, &frmRV40613_1::mnuQuery_Click);
    connect(mnuPrint, &QAction::triggered, this, &frmRV40613_1::mnuPrint_Click);
    connect(mnuExample, &QAction::triggered, this, &frmRV40613_1::mnuExample_Click);

    connect(cmdAll, &QPushButton::clicked, this, &frmRV40613_1::cmdAll_Click);
    connect(cmdNo, &QPushButton::clicked, this, &frmRV40613_1::cmdNo_Click);
    connect(cmdOk, &QPushButton::clicked, this, &frmRV40613_1::cmdOk_Click);
    connect(cmdCANCEL, &QPushButton::clicked, this, &frmRV40613_1::cmdCANCEL_Click);
    connect(grdBrn, &FlexGrid::MouseUp, this, &frmRV40613_1::grdBrn_MouseUp);

    connect(Timer1, &QTimer::timeout, this, &frmRV40613_1::Timer1_Timer);
}

// The criteria boxes' keys; every key clears the status line.
void frmRV40613_1::createKeyboardHandling() {
    // The window is the parent and so deletes the object; the pointer kept here does not own it.
    criteriaKeys_ = new CriteriaKeys([this](const QString &msg) { host_.ReportStatus(msg); }, this);
    criteriaKeys_->AttachMonthBox(txtFEE_YM_ST);
    criteriaKeys_->AttachMonthBox(txtFEE_YM_END);
    criteriaKeys_->AttachTextBox(txtNAME_CHI);
    criteriaKeys_->AttachTextBox(txtSTUD_NO);
}

// ---- Start-up ----

void frmRV40613_1::Form_Initialize() {
    // gUserID is tested right after the arguments are read, so a start without a user ends before
    // a connection is tried. The return after EndProgram keeps start-up from running on.
    GetCommandArgs();
    if (gUserID.isEmpty()) {
        seam::EndProgram();
        return;
    }
    if (!OpenConnection()) {
        seam::EndProgram();
        return;
    }
    if (!CheckProgramPermission(ProgramID))
        return; // it has ended the program
}

void frmRV40613_1::Form_Load() {
    CenterForm(this);
    gScaleToolbars = 1;
    FillMonthLists();
    HideResultColumns();
    RememberFormSize(this);
    Make_Print_Work_Table();
}

// The leading :: picks the free function of the same name; without it the method would call itself
// without end.
void frmRV40613_1::Make_Print_Work_Table() {
    ::Make_Print_Work_Table(host_);
}

void frmRV40613_1::FillMonthLists() {
    FillMonthList(cboFEE_YM_ST);
    FillMonthList(cboFEE_YM_END);
}

// Fifteen months, from seven before the current month to seven after it; the current one chosen.
void frmRV40613_1::FillMonthList(QComboBox *list) {
    const QDate today = ScreenToday();
    // The months are counted from the first day of the current one. With today 2024-03-31 this is
    // 2024-03-01, so offset -7 gives 202308, offset 0 gives 202403 and offset 7 gives 202410.
    const QDate firstOfMonth(today.year(), today.month(), 1);
    list->clear();
    for (int offset = -7; offset <= 7; ++offset) {
        const QString western = firstOfMonth.addMonths(offset).toString(u"yyyyMM"_s);
        list->addItem(FormatRocYearMonth(ToRocYearMonth(western)));
    }
    list->update();
    // The loop starts at -7, so the entry for offset 0 stands at index 7.
    list->setCurrentIndex(7);
}

// Width 0 hides a column while its cells stay in the grid. Runs at load and again in
// cmdQuery_Click after a new format string has been set.
void frmRV40613_1::HideResultColumns() {
    for (int col : kHiddenResultColumns)
        grdRV40613->SetColWidth(col, 0);
}

// ---- Window events ----

void frmRV40613_1::resizeEvent(QResizeEvent *event) {
    QMainWindow::resizeEvent(event);
    // The status bar lies in no layout, so each resize has to move it back to the lower edge of
    // the client area.
    placeStatusBar();
    Form_Resize();
}

void frmRV40613_1::Form_Resize() {
    gToolbarFitMode = 1;
    ResizeFormControls(this);
}

void frmRV40613_1::closeEvent(QCloseEvent *event) {
    Form_Unload();
    event->accept();
}

// Closing the window takes the same way out as the 離開 command: connection first, then the program.
void frmRV40613_1::Form_Unload() {
    mnuEnd_Click();
}

// ---- Busy indicator ----

void frmRV40613_1::Timer1_Timer() {
    // At the maximum the bar drops to 0 and then still takes its step, so 100 is followed by 1 and
    // the bar runs round for as long as the timer ticks.
    if (ProgressBar1->value() == ProgressBar1->maximum())
        ProgressBar1->setValue(0);
    ProgressBar1->setValue(ProgressBar1->value() + 1);
}

// ---- The query ----

void frmRV40613_1::cmdQuery_Click() {
    // One of branch, class keys, student number or name is enough. The months and the unpaid box
    // do not count, and a set gBranch lets the query through with every box empty.
    if (gBranch.isEmpty() && txtCLASS_KEY->text().isEmpty() && txtSTUD_NO->text().isEmpty() &&
        txtNAME_CHI->text().isEmpty()) {
        seam::ShowMessage(u"請先輸入查詢條件！"_s, seam::IconExclamation, windowTitle());
        return;
    }
    if (busy_)
        return;
    // A second call arriving during a run is dropped, because both would work on the same
    // gRecordset and grid.
    busy_ = true;
    host_.BusyIndicatorShow();

    // Read once before the grid is touched, so the format, the statement and the row filter of one
    // run all follow the same settings.
    const ReportKind kind = host_.CurrentReportKind();
    const QueryCriteria criteria = host_.CurrentCriteria();
    grdRV40613->SetFormatString(ResultGridFormat(kind));
    HideResultColumns();
    // Leaves just the header, so rows of the previous query do not mix with the new ones.
    grdRV40613->SetRows(1);

    bool failed = false;
    QString failure;
    try {
        QString sql = ReceivablesStatement(criteria, kind, gBranch, CurrentConcatOperator());
        OpenQuery(sql);
        if (gRecordset->RecordCount() > 0) {
            // Hidden while the rows are added; RestoreIdleGrid shows it again, after a failure
            // too.
            grdRV40613->setVisible(false);
            const long rows = gRecordset->RecordCount();
            // One more than the records, for the header: 250 records reserve 251 rows. The cap at
            // INT_MAX - 1 keeps the addition within int.
            grdRV40613->ReserveRows(int(std::min<long>(rows, INT_MAX - 1)) + 1);
            ResultRowFormatter formatter(kind, rows);
            QStringList cells;
            while (!gRecordset->Eof()) {
                AddResultRow(formatter, cells, criteria.unpaidOnly);
                gRecordset->MoveNext();
            }
        }
        ReleaseDataObjects();
    } catch (const DbError &error) {
        ReleaseDataObjects();
        failed = true;
        // Kept for later: the message appears once the grid is back, the indicator gone and busy_
        // reset.
        failure = error.text();
        // Drops the rows read before the failure, so part of a result is not taken for the whole.
        grdRV40613->SetRows(1);
    }

    RestoreIdleGrid();
    host_.ReportStatus(QString());
    host_.BusyIndicatorHide();
    busy_ = false;
    if (failed)
        ShowQueryFailure(failure);
}

void frmRV40613_1::ShowQueryFailure(const QString &reason) {
    seam::ShowMessage(u"查詢失敗！"_s + u'\n' + reason, seam::IconExclamation, windowTitle());
}

// One row of the result: added, filled, dropped again when only unpaid items are wanted.
// The cells move into the grid; the formatter fills them afresh for the next row. The status
// text is made in one piece: it changes with nearly every row.
void frmRV40613_1::AddResultRow(ResultRowFormatter &formatter, QStringList &cells,
                                bool unpaidOnly) {
    formatter.Fill(*gRecordset, cells);
    // OwesNothing has to look at the cells before AddRow moves them into the grid.
    if (!(unpaidOnly && OwesNothing(cells)))
        grdRV40613->AddRow(cells);
    // The names are read back from the grid because the cells have moved there. For a row left out
    // this is the last row kept, or the header while there is none.
    const int last = grdRV40613->Rows() - 1;
    const QString first = grdRV40613->TextMatrix(last, ResultGridLayout::GroupName);
    const QString second = grdRV40613->TextMatrix(last, ResultGridLayout::OtherName);
    // The length must match what is written, as the buffer starts uninitialized: names of 4 and 3
    // characters need 4 + 2 + 3 = 9.
    QString status(first.size() + 2 + second.size(), Qt::Uninitialized);
    QChar *out = std::copy(first.begin(), first.end(), status.data());
    *out++ = u' ';
    *out++ = u' ';
    std::copy(second.begin(), second.end(), out);
    host_.ReportStatus(status);
}

// The mark column in the window background, one blank row when nothing is left, row 1 current,
// the grid shown again.
void frmRV40613_1::RestoreIdleGrid() {
    const QColor windowBackground = grdRV40613->palette().color(QPalette::Base);
    for (int row = 1; row < grdRV40613->Rows(); ++row) {
        // The colour applies to the current cell, so row and column are set first. This moves the
        // current row, which is why row 1 is chosen again at the end.
        grdRV40613->SetRow(row);
        grdRV40613->SetCol(ResultGridLayout::Mark);
        grdRV40613->SetCellBackColor(windowBackground);
    }
    if (grdRV40613->Rows() == 1)
        grdRV40613->SetRows(2);
    grdRV40613->FitColumnsToTexts();
    grdRV40613->SetRow(1);
    grdRV40613->setVisible(true);
    grdRV40613->Refresh();
}

// Starts at 1 to spare the header; the blank row of an empty grid gets the mark as well.
void frmRV40613_1::cmdSel_All_Click() {
    for (int row = 1; row < grdRV40613->Rows(); ++row)
        grdRV40613->SetTextMatrix(row, ResultGridLayout::Mark, u"v"_s);
}

void frmRV40613_1::cmdSel_None_Click() {
    for (int row = 1; row < grdRV40613->Rows(); ++row)
        grdRV40613->SetTextMatrix(row, ResultGridLayout::Mark, QString());
}

void frmRV40613_1::grdRV40613_MouseUp() {}

// ---- The class picker ----

// Opens the picker on the branch's classes as they are now, the confirmed choice marked again.
// When the list cannot be read the picker stays closed and the choice as it was.
void frmRV40613_1::cmdSELECT_Click() {
    const QString chosenKeys = txtCLASS_KEY->text();
    try {
        LoadClassList(*grdBrn, gBranch);
    } catch (const DbError &error) {
        ShowQueryFailure(error.text());
        return;
    }
    grdBrn->FitColumnsToTexts();
    host_.SetBusyPointer(true);
    MarkChosenClasses(*grdBrn, chosenKeys);
    host_.SetBusyPointer(false);
    // Locks the criteria and the result grid while the picker is open. picBrn is a child of the
    // client area, not of Frame1, and so stays usable; CloseClassPicker must enable the frame
    // again.
    Frame1->setEnabled(false);
    picBrn->show();
    picBrn->raise();
    grdBrn->Refresh();
    grdBrn->setFocus();
}

void frmRV40613_1::grdBrn_MouseUp() {
    MarkSelectedRows(*grdBrn, PickerMark, PickerKey);
}

void frmRV40613_1::ToggleGridMark(FlexGrid &grid, qint16 &markCol) {
    MarkSelectedRows(grid, markCol);
}

void frmRV40613_1::cmdAll_Click() {
    SetEveryMark(*grdBrn, u"v"_s);
}

void frmRV40613_1::cmdNo_Click() {
    SetEveryMark(*grdBrn, QString());
}

void frmRV40613_1::cmdOk_Click() {
    // With nothing marked both texts are empty, so confirming then removes the class criterion.
    // The comma-joined keys are what MarkChosenClasses takes apart when the picker is next opened.
    const ClassChoice choice = MarkedClasses(*grdBrn);
    txtCLASS_KEY->setText(choice.keys);
    txtCLASS_NAME_CHI->setPlainText(choice.names);
    CloseClassPicker();
}

// The marks need no undoing: cmdSELECT_Click loads the list anew and marks it from txtCLASS_KEY,
// which is unchanged here.
void frmRV40613_1::cmdCANCEL_Click() {
    CloseClassPicker();
}

// The focus goes back to the "..." button the picker was opened from.
void frmRV40613_1::CloseClassPicker() {
    picBrn->hide();
    // Enabled before setFocus, since a control inside a disabled frame cannot take the focus.
    Frame1->setEnabled(true);
    cmdSELECT->setFocus();
}

// ---- Commands ----

void frmRV40613_1::Toolbar1_ButtonClick(const QString &key) {
    // The keys must match those given in createToolbars; an unknown key does nothing.
    if (key == u"Home"_s)
        mnuHome_Click();
    else if (key == u"Print"_s)
        mnuPrint_Click();
    else if (key == u"Query"_s)
        mnuQuery_Click();
    else if (key == u"Clear"_s)
        mnuClear_Click();
    else if (key == u"ToExcel"_s)
        ExportSummaryToExcel();
    else if (key == u"ToExcelDetail"_s)
        ExportDetailToExcel();
}

void frmRV40613_1::Toolbar2_ButtonClick(const QString &key) {
    if (key == u"Example"_s)
        mnuExample_Click();
    else if (key == u"Help"_s)
        OpenHelpDocument();
    else if (key == u"End"_s)
        mnuEnd_Click();
}

void frmRV40613_1::mnuQuery_Click() {
    cmdQuery_Click();
}

void frmRV40613_1::mnuClear_Click() {
    host_.SetBusyPointer(true);
    // The month lists, the report kind and the unpaid box keep their settings.
    for (QLineEdit *box :
         {txtSTUD_NO, txtNAME_CHI, txtCLASS_KEY, txtFEE_YM_ST, txtFEE_YM_END, Text2})
        box->clear();
    txtCLASS_NAME_CHI->clear();
    // Going down to the header first discards the old texts; setting 2 rows directly would keep
    // the contents of row 1.
    grdRV40613->SetRows(1);
    grdRV40613->SetRows(2);
    host_.SetBusyPointer(false);
}

void frmRV40613_1::mnuHome_Click() {
    mnuEnd_Click();
}

void frmRV40613_1::mnuEnd_Click() {
    // Closed before EndProgram, as nothing after that call can be counted on to run.
    CloseDirectConnection();
    seam::EndProgram();
}

void frmRV40613_1::mnuExample_Click() {}

void frmRV40613_1::mnuPrint_Click() {
    PrintResultGrid(host_);
}

void frmRV40613_1::OpenHelpDocument() {
    ShowHelpDocument(host_);
}

// The two exports of the toolbar; the cell-by-cell one is reached by no command.
void frmRV40613_1::ExportSummaryToExcel() {
    ::ExportSummaryToExcel(host_);
}

void frmRV40613_1::ExportDetailToExcel() {
    ::ExportDetailToExcel(host_);
}

void frmRV40613_1::PlaceholderProc() {}

void frmRV40613_1::CallPlaceholderProc() {
    PlaceholderProc();
}
