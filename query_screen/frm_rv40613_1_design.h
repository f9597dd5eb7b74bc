#pragma once

class FlexGrid;
class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMenu;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QTimer;
class QToolBar;
class QWidget;
namespace report_engine {
class ReportControl;
}

// The window's controls as designed: names, captions, positions in twips, colours, states and
// the tab order. It knows nothing of what the controls do; the window connects them.
struct frmRV40613_1Design {
    // Builds every control on the window, sized to the designed client area.
    void createControls(QMainWindow *window);
    // The status bar keeps to the bottom of the client area across its whole width.
    void placeStatusBar();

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
    report_engine::ReportControl *CrystalReport1 = nullptr;

    QMenu *mnuFile = nullptr;
    QAction *mnuHome = nullptr;
    QAction *mnuEnd = nullptr;
    QMenu *mnuData = nullptr;
    QAction *mnuClear = nullptr;
    QAction *mnuQuery = nullptr;
    QAction *mnuPrint = nullptr;
    QMenu *mnuHelpx = nullptr;
    QAction *mnuExample = nullptr;
    QAction *mnuHelp = nullptr;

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

private:
    void createToolbars(QWidget *client);
    void createMenus(QMainWindow *window);
    void createCriteria(QGroupBox *frame);
    void createBusyFrame(QWidget *parent);
    void createClassPicker(QWidget *client);
    void createStatusBar(QWidget *client);
    void createTabOrder();
};
