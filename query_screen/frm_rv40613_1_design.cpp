// The window's controls as designed: names, captions, positions in twips, colours, states.
#include "query_screen/frm_rv40613_1_design.h"

#include "data_access/receivables/result_grid_layout.h"
#include "platform/flex_grid/flex_grid.h"
#include "platform/report_engine/report_control.h"
#include "platform/widgets/twips.h"
#include "platform/widgets/ui_fonts.h"
#include "query_screen/criteria_keys.h"
#include "query_screen/toolbar_pictures.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// Sizes are in twips, 1440 to the inch. At 96 dpi 15 twips make a pixel, so the client area is 710
// by 561 pixels.
constexpr int kClientWidth = 10650;
constexpr int kClientHeight = 8415;
// The colours are written blue, green, red from the high byte down, as FromBgr reads them:
// 0x00C0FFFF is a pale yellow and 0x000000FF is pure red.
constexpr unsigned kWindowBack = 0x00E0E0E0;
constexpr unsigned kBusyBack = 0x00C0FFFF;
constexpr unsigned kBusyText = 0x000000FF;
constexpr unsigned kPickerBack = 0x00FFC0FF;
constexpr unsigned kPickerButtonBack = 0x00FFFFC0;
constexpr int kStatusHeight = 255;

// Hands back the pointer with its own type, so a control can be created, named and assigned in one
// expression.
template <typename T> T *named(T *control, const QString &name) {
    control->setObjectName(name);
    return control;
}

// Sets both roles so that it works for panels (Window) and push buttons (Button). Without the
// auto-fill a child widget would let its parent's background show through. Widgets placed inside
// inherit these roles.
void setBackColor(QWidget *control, unsigned bgr) {
    QPalette palette = control->palette();
    palette.setColor(QPalette::Window, twips::FromBgr(bgr));
    palette.setColor(QPalette::Button, twips::FromBgr(bgr));
    control->setPalette(palette);
    control->setAutoFillBackground(true);
}

QLabel *addLabel(QWidget *parent, const QString &name, const QString &text, int left, int top,
                 int width, int height) {
    auto *label = named(new QLabel(text, parent), name);
    twips::Place(label, left, top, width, height);
    return label;
}

QComboBox *addMonthList(QWidget *parent, const QString &name) {
    auto *list = named(new QComboBox(parent), name);
    list->setEditable(true);
    // A month typed by hand stays in the edit field and is not added to the list.
    list->setInsertPolicy(QComboBox::NoInsert);
    // Matches the fifteen months FillMonthList puts in, so the open list needs no scrolling.
    list->setMaxVisibleItems(15);
    return list;
}

QLineEdit *addTextBox(QWidget *parent, const QString &name, int maxLength) {
    auto *box = named(new QLineEdit(parent), name);
    // Longer text is cut, also when code sets it. The joined class keys therefore go into a box
    // created with 32767, which is QLineEdit's own default limit.
    box->setMaxLength(maxLength);
    return box;
}

} // namespace

// The order matters: fonts before the widgets that use them, parents before children, and all the
// controls before createTabOrder and placeStatusBar, which use their pointers. The widgets belong
// to their parents, which delete them.
void frmRV40613_1Design::createControls(QMainWindow *window) {
    ui_fonts::InstallFontSubstitutions();
    // Set on the window before its children exist; they inherit it unless they are given a font of
    // their own.
    window->setFont(ui_fonts::MingLiU(9));
    window->setWindowIcon(ToolbarPicture(u"Query"_s));

    // Everything below the menu bar, toolbars and status bar included, is placed on this widget by
    // coordinates. No layout moves these controls when the window changes size.
    client_ = named(new QWidget(window), u"frmRV40613_1_client"_s);
    setBackColor(client_, kWindowBack);
    window->setCentralWidget(client_);

    createToolbars(client_);

    Frame1 = named(new QFrame(client_), u"Frame1"_s);
    Frame1->setFrameShape(QFrame::NoFrame);
    setBackColor(Frame1, kWindowBack);
    twips::Place(Frame1, 30, 750, 10560, 7440);

    Frame3 = named(new QGroupBox(u"選擇報表種類"_s, Frame1), u"Frame3"_s);
    twips::Place(Frame3, 150, 15, 10365, 615);
    // Positions count from the parent's corner. This button's top lies 750 + 15 + 240 = 1005 twips
    // below the top of the client area, through Frame1 and Frame3.
    optTYPE_1 = named(new QRadioButton(u"學生費用表-依班級"_s, Frame3), u"optTYPE_1"_s);
    twips::Place(optTYPE_1, 360, 240, 2700, 330);
    optTYPE_2 = named(new QRadioButton(u"學生費用表-依學生"_s, Frame3), u"optTYPE_2"_s);
    twips::Place(optTYPE_2, 3360, 240, 2700, 330);
    // Radio buttons with the same parent exclude each other, so setting one here means that a
    // report kind is chosen from the start.
    optTYPE_1->setChecked(true);

    Frame2 = named(new QGroupBox(u"查詢條件.."_s, Frame1), u"Frame2"_s);
    twips::Place(Frame2, 120, 660, 10395, 1425);
    createCriteria(Frame2);

    grdRV40613 = named(new FlexGrid(Frame1), u"grdRV40613"_s);
    twips::Place(grdRV40613, 120, 2190, 10395, 5160);
    // Stands until the first query, which puts in the format of the chosen report kind.
    grdRV40613->SetFormatString(DesignGridFormat());
    // The header and one blank row, the same idle state that mnuClear_Click and an empty query
    // leave behind.
    grdRV40613->SetRows(2);

    cmdSel_All = named(new QPushButton(u"全選"_s, Frame1), u"cmdSel_All"_s);
    twips::Place(cmdSel_All, 120, 7080, 850, 330);
    // Shown, the button would cover the lower edge of the grid: it spans 7080 to 7410, and the
    // grid ends at 2190 + 5160 = 7350.
    cmdSel_All->hide();
    cmdSel_None = named(new QPushButton(u"全不選"_s, Frame1), u"cmdSel_None"_s);
    twips::Place(cmdSel_None, 1020, 7080, 850, 330);
    cmdSel_None->hide();

    // Created after the grid, so the busy frame lies above it among the children of Frame1.
    createBusyFrame(Frame1);
    createClassPicker(client_);
    createStatusBar(client_);
    createMenus(window);
    createTabOrder();
    // The client area below the menu bar is the designed size.
    window->resize(twips::ToPixelsX(kClientWidth),
                   twips::ToPixelsY(kClientHeight) + window->menuBar()->sizeHint().height());
    // Gives client_ its real size now. Layouts otherwise wait until the window is shown, and
    // placeStatusBar would work from a stale height and width.
    window->layout()->activate();
    placeStatusBar();

    Timer1 = named(new QTimer(window), u"Timer1"_s);
    // The timer is not started here. At 100 ms a tick and one step per tick, the bar needs ten
    // seconds to run from 0 to 100.
    Timer1->setInterval(100);

    CrystalReport1 = new report_engine::ReportControl(window);
}

void frmRV40613_1Design::createCriteria(QGroupBox *frame) {
    addLabel(frame, u"lblFEE_YM"_s, u"月份："_s, 120, 330, 660, 300);
    cboFEE_YM_ST = addMonthList(frame, u"cboFEE_YM_ST"_s);
    twips::Place(cboFEE_YM_ST, 780, 300, 1260, 330);
    addLabel(frame, u"lblFEE_YM_TO"_s, u"～"_s, 2070, 330, 300, 300);
    cboFEE_YM_END = addMonthList(frame, u"cboFEE_YM_END"_s);
    twips::Place(cboFEE_YM_END, 2370, 300, 1260, 330);

    addLabel(frame, u"lblSTUD_NO"_s, u"學生編號："_s, 3870, 330, 1020, 300);
    txtSTUD_NO = addTextBox(frame, u"txtSTUD_NO"_s, 20);
    twips::Place(txtSTUD_NO, 4890, 300, 1560, 330);
    addLabel(frame, u"lblNAME_CHI"_s, u"姓名："_s, 6630, 330, 660, 300);
    txtNAME_CHI = addTextBox(frame, u"txtNAME_CHI"_s, 20);
    twips::Place(txtNAME_CHI, 7290, 300, 1560, 330);

    addLabel(frame, u"lblCLASS"_s, u"班級："_s, 120, 780, 660, 300);
    txtCLASS_NAME_CHI = named(new QPlainTextEdit(frame), u"txtCLASS_NAME_CHI"_s);
    // The names are filled in by cmdOk_Click together with the keys in txtCLASS_KEY. Typing here
    // would let the two drift apart.
    txtCLASS_NAME_CHI->setReadOnly(true);
    txtCLASS_NAME_CHI->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    twips::Place(txtCLASS_NAME_CHI, 780, 750, 5670, 555);
    cmdSELECT = named(new QPushButton(u"..."_s, frame), u"cmdSELECT"_s);
    twips::Place(cmdSELECT, 6480, 750, 420, 330);
    chkUnPayOnly = named(new QCheckBox(u"只顯示未收款"_s, frame), u"chkUnPayOnly"_s);
    twips::Place(chkUnPayOnly, 7290, 780, 1560, 330);

    cmdQuery = named(new QPushButton(u"查詢"_s, frame), u"cmdQuery"_s);
    twips::Place(cmdQuery, 9060, 300, 1155, 1005);

    // Hidden in the design: kept for the commands that empty every text box.
    txtCLASS_KEY = addTextBox(frame, u"txtCLASS_KEY"_s, 32767);
    txtFEE_YM_ST = addTextBox(frame, u"txtFEE_YM_ST"_s, 10);
    txtFEE_YM_END = addTextBox(frame, u"txtFEE_YM_END"_s, 10);
    Text2 = addTextBox(frame, u"Text2"_s, 32767);
    chkON_DUTY = named(new QCheckBox(u"在籍"_s, frame), u"chkON_DUTY"_s);
    chkOFF_DUTY = named(new QCheckBox(u"未在籍"_s, frame), u"chkOFF_DUTY"_s);
    // These controls get no position. Because they are hidden explicitly, showing the window does
    // not bring them up with the other children.
    for (QWidget *hidden : std::initializer_list<QWidget *>{
             txtCLASS_KEY, txtFEE_YM_ST, txtFEE_YM_END, Text2, chkON_DUTY, chkOFF_DUTY})
        hidden->hide();
}

void frmRV40613_1Design::createToolbars(QWidget *client) {
    struct Button {
        const char16_t *caption;
        const char16_t *key;
    };
    const auto makeToolbar = [client](const QString &name, std::initializer_list<Button> buttons) {
        auto *toolbar = named(new QToolBar(client), name);
        toolbar->setMovable(false);
        toolbar->setFloatable(false);
        toolbar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        toolbar->setIconSize(QSize(20, 20));
        // Narrow buttons, so each toolbar holds all of its buttons at its designed width.
        toolbar->setStyleSheet(u"QToolBar { spacing: 0px; padding: 0px; border: none; }"
                               " QToolButton { padding: 1px; margin: 0px; }"_s);
        for (const Button &button : buttons) {
            // The key serves as picture name, object name and action data. Toolbar1_ButtonClick
            // and Toolbar2_ButtonClick compare it literally, so a changed key has to be changed
            // there too.
            const QString key = QString::fromUtf16(button.key);
            QAction *action =
                toolbar->addAction(ToolbarPicture(key), QString::fromUtf16(button.caption));
            action->setObjectName(key);
            action->setData(key);
        }
        return toolbar;
    };
    Toolbar1 = makeToolbar(u"Toolbar1"_s, {{u"回前頁", u"Home"},
                                           {u"清畫面", u"Clear"},
                                           {u"查詢", u"Query"},
                                           {u"列印", u"Print"},
                                           {u"轉Excel", u"ToExcel"},
                                           {u"含明細", u"ToExcelDetail"}});
    twips::Place(Toolbar1, 15, 0, 9225, 690);
    Toolbar2 =
        makeToolbar(u"Toolbar2"_s, {{u"範例", u"Example"}, {u"說明", u"Help"}, {u"離開", u"End"}});
    // The right toolbar keeps its right edge; it grows to the left when the installed font needs
    // more room than the design gave its three buttons.
    const int toolbar2Width = std::max(1470, int(twips::FromPixelsX(Toolbar2->sizeHint().width())));
    // The right edge stays at 9240 + 1470 = 10710. A needed width of 1800 moves the left edge to
    // 8910; a needed 1200 keeps the designed 1470 at 9240. When it grows it lies over the end of
    // Toolbar1, which was created earlier.
    twips::Place(Toolbar2, 9240 + 1470 - toolbar2Width, 0, toolbar2Width, 690);
}

void frmRV40613_1Design::createMenus(QMainWindow *window) {
    const auto addEntry = [](QMenu *menu, const QString &name, const QString &caption) {
        QAction *entry = menu->addAction(caption);
        entry->setObjectName(name);
        return entry;
    };
    mnuFile = named(window->menuBar()->addMenu(u"檔案(&F)"_s), u"mnuFile"_s);
    mnuHome = addEntry(mnuFile, u"mnuHome"_s, u"首頁"_s);
    mnuEnd = addEntry(mnuFile, u"mnuEnd"_s, u"離開"_s);

    mnuData = named(window->menuBar()->addMenu(u"資料(&D)"_s), u"mnuData"_s);
    mnuClear = addEntry(mnuData, u"mnuClear"_s, u"清畫面"_s);
    mnuQuery = addEntry(mnuData, u"mnuQuery"_s, u"查詢"_s);
    // Hidden from the menu only: the toolbar's Query button calls mnuQuery_Click directly and does
    // not go through this entry.
    mnuQuery->setVisible(false);
    mnuPrint = addEntry(mnuData, u"mnuPrint"_s, u"列印"_s);

    mnuHelpx = named(window->menuBar()->addMenu(u"說明(&H)"_s), u"mnuHelpx"_s);
    mnuExample = addEntry(mnuHelpx, u"mnuExample"_s, u"範例"_s);
    mnuHelp = addEntry(mnuHelpx, u"mnuHelp"_s, u"說明"_s);
    // The menu and its entry in the menu bar are two objects, so the entry needs a name of its
    // own.
    mnuHelpx->menuAction()->setObjectName(u"mnuHelpx_entry"_s);
    // Hiding the entry takes the whole menu out of the bar. The commands for 範例 and 說明 remain on
    // Toolbar2.
    mnuHelpx->menuAction()->setVisible(false);
    mnuHelpx->menuAction()->setEnabled(false);
}

void frmRV40613_1Design::createBusyFrame(QWidget *parent) {
    fraProg = named(new QFrame(parent), u"fraProg"_s);
    fraProg->setFrameShape(QFrame::NoFrame);
    setBackColor(fraProg, kBusyBack);
    twips::Place(fraProg, 2175, 3120, 6150, 1110);
    Label8 = named(new QLabel(u"查詢中..請稍待..."_s, fraProg), u"Label8"_s);
    Label8->setAlignment(Qt::AlignCenter);
    Label8->setFont(ui_fonts::MingLiU(14.25, true));
    QPalette palette = Label8->palette();
    palette.setColor(QPalette::WindowText, twips::FromBgr(kBusyText));
    Label8->setPalette(palette);
    twips::Place(Label8, 180, 120, 5670, 420);
    ProgressBar1 = named(new QProgressBar(fraProg), u"ProgressBar1"_s);
    // Timer1_Timer compares with this maximum to know when to start over.
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setTextVisible(false);
    twips::Place(ProgressBar1, 180, 480, 5670, 465);
    // Hidden on its own as well as with the frame, so whoever shows the busy indicator must show
    // both.
    ProgressBar1->hide();
    fraProg->hide();
}

void frmRV40613_1Design::createClassPicker(QWidget *client) {
    picBrn = named(new QFrame(client), u"picBrn"_s);
    picBrn->setFrameShape(QFrame::Box);
    setBackColor(picBrn, kPickerBack);
    twips::Place(picBrn, 3720, 2520, 5880, 4440);
    grdBrn = named(new FlexGrid(picBrn), u"grdBrn"_s);
    // The grid's header keeps the colours of fixed cells, not the panel's.
    QPalette gridPalette = grdBrn->palette();
    // picBrn has already been given the picker colour in these two roles, and the grid would
    // inherit it; the application's own colours are put back.
    for (QPalette::ColorRole role : {QPalette::Window, QPalette::Button})
        gridPalette.setColor(role, QGuiApplication::palette().color(role));
    grdBrn->setPalette(gridPalette);
    twips::Place(grdBrn, 75, 45, 5700, 3840);
    // The three columns must stay in the order of ClassPickerColumn: mark, key, name.
    grdBrn->SetFormatString(u"^  選擇  |<代碼　　　　|<說明　　　　　                    　"_s);
    grdBrn->SetFixedCols(1);
    // Holds the addresses of the member pointers, so one loop can create the buttons and also set
    // cmdAll, cmdNo, cmdOk and cmdCANCEL.
    const struct {
        QPushButton **control;
        const char16_t *name;
        const char16_t *caption;
        int left;
    } buttons[] = {{&cmdAll, u"cmdAll", u"全選", 195},
                   {&cmdNo, u"cmdNo", u"全不選", 1095},
                   {&cmdOk, u"cmdOk", u"確定", 2640},
                   {&cmdCANCEL, u"cmdCANCEL", u"取消", 3570}};
    for (const auto &button : buttons) {
        auto *control = named(new QPushButton(QString::fromUtf16(button.caption), picBrn),
                              QString::fromUtf16(button.name));
        setBackColor(control, kPickerButtonBack);
        control->setCursor(Qt::PointingHandCursor);
        // The buttons fit below the grid: it ends at 45 + 3840 = 3885, they span 3945 to 4320, and
        // the panel is 4440 high.
        twips::Place(control, button.left, 3945, 850, 375);
        *button.control = control;
    }
    picBrn->hide();
}

void frmRV40613_1Design::createStatusBar(QWidget *client) {
    stbStatus = named(new QStatusBar(client), u"stbStatus"_s);
    stbStatus->setSizeGripEnabled(false);
    const QString texts[3] = {u"請先輸入條件."_s, u"CAPS"_s, u"NUM"_s};
    for (int i = 0; i < 3; ++i) {
        statusPanels_[i] =
            named(new QLabel(texts[i], stbStatus), u"stbStatus_Panel%1"_s.arg(i + 1));
        statusPanels_[i]->setFrameShape(QFrame::Panel);
        statusPanels_[i]->setFrameShadow(QFrame::Sunken);
        if (i == 0) {
            // The stretch of 1 gives the message panel all the width that the two narrow panels
            // leave.
            stbStatus->addWidget(statusPanels_[i], 1);
        } else {
            statusPanels_[i]->setAlignment(Qt::AlignCenter);
            statusPanels_[i]->setMinimumWidth(twips::ToPixelsX(900));
            // Permanent widgets sit at the right end, 900 twips wide at least, which is 60 pixels
            // at 96 dpi.
            stbStatus->addPermanentWidget(statusPanels_[i]);
        }
    }
}

// The tab order of the window's design. The result grid is no tab stop; the picker's controls are
// reached only while it is shown.
void frmRV40613_1Design::createTabOrder() {
    grdRV40613->setFocusPolicy(Qt::ClickFocus);
    // The locked class names are read, not typed: Tab moves on from them.
    txtCLASS_NAME_CHI->setTabChangesFocus(true);
    // Enter presses the button that has the focus.
    for (QPushButton *button : {cmdSELECT, cmdQuery, cmdCANCEL, cmdOk, cmdNo, cmdAll})
        button->setAutoDefault(true);
    // optTYPE_1 is already checked, so it starts as the one reached by Tab; a later choice hands
    // this over.
    TabToChosenOption({optTYPE_2, optTYPE_1});
    // From txtNAME_CHI, Tab goes to txtSTUD_NO, cmdSELECT, cmdQuery and the class names, then to
    // the chosen report kind, the two month lists and chkUnPayOnly, and round to txtNAME_CHI
    // again. The hidden boxes, the result grid and the closed picker are passed over.
    SetTabOrder(
        {txtFEE_YM_ST, txtFEE_YM_END, txtNAME_CHI,  txtSTUD_NO,    cmdSELECT,   grdRV40613,
         cmdSel_All,   cmdSel_None,   cmdQuery,     chkON_DUTY,    chkOFF_DUTY, txtCLASS_NAME_CHI,
         cmdCANCEL,    cmdOk,         cmdNo,        cmdAll,        grdBrn,      txtCLASS_KEY,
         optTYPE_2,    optTYPE_1,     cboFEE_YM_ST, cboFEE_YM_END, Text2,       chkUnPayOnly});
    // The window opens with the focus on the first control of the order that takes it.
    txtNAME_CHI->setFocus();
}

// Called once while the controls are built and again on each resize. Needs client_ at its current
// size.
void frmRV40613_1Design::placeStatusBar() {
    // At least as tall as its text in the installed font.
    const int height =
        std::max(twips::ToPixelsY(kStatusHeight), stbStatus->fontMetrics().height() + 6);
    // With a client area 561 pixels high and a font height of 12, the bar is max(17, 12 + 6) = 18
    // pixels tall and starts at 543.
    stbStatus->setGeometry(0, client_->height() - height, client_->width(), height);
}
