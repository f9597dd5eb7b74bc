#pragma once

#include "data_access/receivables/result_rows.h"
#include "report_output/report_host.h"

#include <QElapsedTimer>
#include <QMainWindow>
#include <QString>

class CriteriaKeys;
class FlexGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;
class QToolBar;

// The program's one window: criteria, result grid, commands, status line and busy indicator.
// StartProgram (program_start.h) runs its start-up; closing it ends the program.
class frmRV40613_1 : public QMainWindow, public ReportHost {
    Q_OBJECT
public:
    explicit frmRV40613_1(QWidget *parent = nullptr);
    ~frmRV40613_1() override;

    // Start-up, in this order, before the window is shown.
    void Form_Initialize();
    void Form_Load();

    // What printing and the exports use of the window.
    void ReportStatus(const QString &msg) override;
    void BusyIndicatorShow() override;
    void BusyIndicatorHide() override;
    void SetBusyPointer(bool busy) override;
    void SetWindowEnabled(bool enabled) override;
    const FlexGrid &ResultGrid() const override { return *grdRV40613; }
    QueryCriteria CurrentCriteria() const override;
    ReportKind CurrentReportKind() const override;
    QString ProgramFolder() const override;
    report_engine::ReportControl &CrystalReport1() override { return *CrystalReport1_; }

    QString StatusText() const;

    // Re-creates the print work table at load.
    void Make_Print_Work_Table();

public slots:
    void cmdQuery_Click();
    void cmdSel_All_Click();
    void cmdSel_None_Click();
    void cmdSELECT_Click();

    // The class picker.
    void grdBrn_MouseUp();
    void cmdAll_Click();
    void cmdNo_Click();
    void cmdOk_Click();
    void cmdCANCEL_Click();
    // The picker's marking rule for any grid and mark column; a single row toggles whether or not
    // it has a key. No event or command calls it.
    void ToggleGridMark(FlexGrid &grid, qint16 &markCol);

    void Toolbar1_ButtonClick(const QString &key);
    void Toolbar2_ButtonClick(const QString &key);
    void mnuQuery_Click();
    void mnuClear_Click();
    void mnuHome_Click();
    void mnuEnd_Click();
    void mnuPrint_Click();
    void mnuExample_Click();
    void ExportSummaryToExcel();
    void ExportDetailToExcel();
    void OpenHelpDocument();

    void PlaceholderProc();
    void CallPlaceholderProc();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private slots:
    void Timer1_Timer();
    void grdRV40613_MouseUp();

private:
    // Building the controls as the window was designed.
    void createControls();
    void createToolbars(QWidget *client);
    void createMenus();
    void createCriteria(QGroupBox *frame);
    void createBusyFrame(QWidget *parent);
    void createClassPicker(QWidget *client);
    void createStatusBar(QWidget *client);
    void placeStatusBar();
    void createKeyboardHandling();

    void CloseClassPicker();
    void ShowQueryFailure(const QString &reason);

    void FillMonthLists();
    void FillMonthList(QComboBox *list);
    void Form_Resize();
    void Form_Unload();

    void HideResultColumns();
    void AddResultRow(ResultRowFormatter &formatter, QStringList &cells, bool unpaidOnly);
    void RestoreIdleGrid();

    QWidget *client_ = nullptr;
    QToolBar *Toolbar1 = nullptr;
    QToolBar *Toolbar2 = nullptr;
    QFrame *Frame1 = nullptr;
    QGroupBox *Frame2 = nullptr;
    QGroupBox *Frame3 = nullptr;
    FlexGrid *grdRV40613 = nullptr;
    QFrame *fraProg = nullptr;
    QLabel *Label8 = nullptr;
    QProgressBar *ProgressBar1 = nullptr;
    QFrame *picBrn = nullptr;
    FlexGrid *grdBrn = nullptr;
    QPushButton *cmdAll = nullptr;
    QPushButton *cmdNo = nullptr;
    QPushButton *cmdOk = nullptr;
    QPushButton *cmdCANCEL = nullptr;
    QStatusBar *stbStatus = nullptr;
    QLabel *statusPanels_[3] = {nullptr, nullptr, nullptr};
    QTimer *Timer1 = nullptr;
    report_engine::ReportControl *CrystalReport1_ = nullptr;

    QComboBox *cboFEE_YM_ST = nullptr;
    QComboBox *cboFEE_YM_END = nullptr;
    QLineEdit *txtCLASS_KEY = nullptr;
    QPlainTextEdit *txtCLASS_NAME_CHI = nullptr;
    QPushButton *cmdSELECT = nullptr;
    QLineEdit *txtSTUD_NO = nullptr;
    QLineEdit *txtNAME_CHI = nullptr;
    QCheckBox *chkUnPayOnly = nullptr;
    QRadioButton *optTYPE_1 = nullptr;
    QRadioButton *optTYPE_2 = nullptr;
    QPushButton *cmdQuery = nullptr;
    QPushButton *cmdSel_All = nullptr;
    QPushButton *cmdSel_None = nullptr;
    QCheckBox *chkON_DUTY = nullptr;
    QCheckBox *chkOFF_DUTY = nullptr;
    QLineEdit *txtFEE_YM_ST = nullptr;
    QLineEdit *txtFEE_YM_END = nullptr;
    QLineEdit *Text2 = nullptr;
    CriteriaKeys *criteriaKeys_ = nullptr;

    QElapsedTimer statusPainted_; // since the status bar was last painted at once
    bool busy_ = false;
    int busyCursors_ = 0;
};
