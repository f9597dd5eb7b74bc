/*
 * Builds one run of the program over the fixture's database and offers the steps the screen tests
 * share. The constructor points process-wide state (program folder, environment variables, the
 * screen's date, an application event filter) at the fixture's folder, and the destructor resets
 * it, so two harnesses must not live at once. Tests put in rows or change the connection file
 * first and then call start, which runs the start-up on what it finds. The free functions then
 * click the window and read its grids.
 */
#include "tests/screen/screen_harness.h"

#include "data_access/form_resize.h"
#include "data_access/launch.h"
#include "platform/system/code_page.h"
#include "platform/system/native_paths.h"
#include "query_screen/program_start.h"
#include "query_screen/screen_clock.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

using namespace Qt::Literals::StringLiterals;

namespace {

// Nothing in a test may wait for a person: a dialog that shows ends the test there and then.
class DialogGuard : public QObject {
public:
    // Installed on the application, the filter sees the events of every widget, so no test has to
    // watch for dialogs itself.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (event->type() == QEvent::Show && qobject_cast<QDialog *>(watched))
            qFatal("a dialog opened in a test: %s \"%s\"", watched->metaObject()->className(),
                   qPrintable(static_cast<QDialog *>(watched)->windowTitle()));
        // False passes the event on to its target; true would swallow every event of the
        // application.
        return false;
    }
};

void CopyReportTemplates(const QString &reportFolder) {
    // QFile::copy makes no folders and never overwrites, so the folder has to stand first.
    QDir().mkpath(reportFolder);
    for (const QString &name : {u"RV40613_1.Rpt"_s, u"RV40613_2.Rpt"_s})
        QFile::copy(QStringLiteral(RV40613_REPORT_TEMPLATES) + u'/' + name,
                    reportFolder + u'/' + name);
}

} // namespace

// With a fixture that is not ready, nothing below runs and dialogGuard_ stays null; the destructor
// still runs its resets, which do no harm then.
ScreenHarness::ScreenHarness(SuiteFixture::Engine engine) : fixture(engine) {
    if (!fixture.isReady())
        return; // the caller skips: fixture.reason() says why
    programFolder = fixture.folder() + u"/RV40613_1"_s;
    QDir().mkpath(programFolder);
    paths::SetProgramFolder(programFolder);
    CopyReportTemplates(fixture.folder() + u"/Report"_s);
    driveC = fixture.folder() + u"/C"_s;
    QDir().mkpath(driveC);
    qputenv("RV40613_DRIVE_C", driveC.toUtf8());
    reportPdf = fixture.folder() + u"/report.pdf"_s;
    qputenv("RV40613_REPORT_PDF", reportPdf.toUtf8());
    // A destroyed QObject drops out of the filters by itself, so the destructor has nothing to
    // remove.
    dialogGuard_ = std::make_unique<DialogGuard>();
    if (qApp)
        qApp->installEventFilter(dialogGuard_.get());
    SetScreenToday(QDate(2024, 3, 15));
    // Needs the program folder made above.
    writeConnectFile(fixture.connectionText() + u",direct"_s);
    fixture.exec(u"INSERT INTO RYM00 (BRANCH, BRANCH_DESC) VALUES ('B1', '本校')"_s);
    fixture.grantRight(u"u1"_s);
}

// The body runs before the members go, so the fixture still exists here. A window from start
// belongs to the caller; declared after the harness, it is destroyed before it.
ScreenHarness::~ScreenHarness() {
    qunsetenv("RV40613_REPORT_PDF");
    qunsetenv("RV40613_DRIVE_C");
    ResetLaunchState();
    ResetFormResizeState();
    SetScreenToday(QDate());
    paths::SetProgramFolder(QString());
}

// Replaces the whole file, so a test's own line takes the place of the constructor's. It must be
// written before start.
void ScreenHarness::writeConnectFile(const QString &firstLine) {
    QFile file(programFolder + u"/connect.TXT"_s);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        qFatal("cannot write the connection file");
    file.write(codepage::Encode(firstLine + u"\r\n"_s));
}

void ScreenHarness::removeConnectFile() {
    QFile::remove(programFolder + u"/connect.TXT"_s);
}

// StartProgram takes no arguments, so the command text has to be set first.
std::unique_ptr<frmRV40613_1> ScreenHarness::start(const QString &commandLine) {
    SetCommandArgText(commandLine);
    return StartProgram();
}

// Values go in by position, so they must follow the tables' column order. C1 carries three of the
// fee lines and C2 one, which lets a class condition show in the result.
void ScreenHarness::addSchoolRows() {
    fixture.exec(QStringList{
        u"INSERT INTO RVC02 VALUES ('K1', '才藝')"_s,
        u"INSERT INTO RVM02 VALUES ('B1', 'C1', 'C1', '甲班', '113', 'A', 'K1', '1')"_s,
        u"INSERT INTO RVM02 VALUES ('B1', 'C2', 'C2', '乙班', '113', 'B', 'K1', '1')"_s,
        u"INSERT INTO RVM01 VALUES ('B1', 'B100001', '王小明', 'Ming')"_s,
        u"INSERT INTO RVM01 VALUES ('B1', 'B100002', '李小華', 'Hua')"_s,
        // Another branch's student under the same number.
        u"INSERT INTO RVM01 VALUES ('B2', 'B100002', '王大同', 'Tong')"_s,
        u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100002', '202403', '1', 'F1', 1000, -100)"_s,
        u"INSERT INTO RVT08 VALUES ('B1', 'C2', 'B100001', '202403', '2', 'F1', 500, 0)"_s,
        u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100001', '202403', '1', 'F1', 800, 0)"_s,
        u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100001', '202402', '1', 'F1', 300, 0)"_s,
        u"INSERT INTO RVT09 VALUES ('B1', 'B100001', 'C1', '202403', '1', '20240310', 800)"_s,
        u"INSERT INTO RVM05 VALUES ('B1', 'B100001', 'C1', '202403', '1', 800)"_s,
    });
}

// False when the window does not become active in time, so callers check the result.
bool ActivateWindow(QWidget *window) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    return QTest::qWaitForWindowActive(window);
}

// The key is the action's object name; the click goes to the button the toolbar made for that
// action.
void ClickToolbar(QObject *window, const char *toolbar, const char *key) {
    auto *bar = Control<QToolBar>(window, toolbar);
    QAction *action = bar->findChild<QAction *>(QString::fromLatin1(key));
    if (!action)
        qFatal("no toolbar key %s", key);
    auto *button = qobject_cast<QToolButton *>(bar->widgetForAction(action));
    if (!button)
        qFatal("no button for %s", key);
    QTest::mouseClick(button, Qt::LeftButton);
}

QStringList GridColumn(const FlexGrid *grid, int col) {
    QStringList texts;
    // Row 0 is the header; a grid with no data rows gives an empty list.
    for (int row = 1; row < grid->Rows(); ++row)
        texts << grid->TextMatrix(row, col);
    return texts;
}

QStringList GridKeys(const FlexGrid *grid) {
    QStringList keys;
    // Column 5 is taken before column 4, so the key does not follow the grid's column order.
    for (int row = 1; row < grid->Rows(); ++row)
        keys << grid->TextMatrix(row, 2) + u'|' + grid->TextMatrix(row, 5) + u'|' +
                    grid->TextMatrix(row, 4);
    return keys;
}
