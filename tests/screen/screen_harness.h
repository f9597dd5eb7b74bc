#pragma once

#include "platform/flex_grid/flex_grid.h"
#include "query_screen/frm_rv40613_1.h"
#include "tests/support/recording_seams.h"
#include "tests/support/suite_fixture.h"

#include <QStringList>

#include <memory>

// One program run over a small suite database: the program folder with its connection file
// under the fixture's folder, messages and the program's end recorded, "today" fixed at
// 15 March 2024. The branch B1 exists and the user u1 holds the right to the program.
// Drive C is a folder of the run's own, the report templates stand in Report/ beside the
// program's folder, and a report goes to reportPdf instead of a preview; a dialog that opens
// ends the test at once.
class ScreenHarness {
public:
    // For PostgreSQL a test server in RV40613_TEST_PG; without one nothing is set up and
    // fixture.isReady() tells.
    explicit ScreenHarness(SuiteFixture::Engine engine = SuiteFixture::Engine::SQLite);
    ~ScreenHarness();

    void writeConnectFile(const QString &firstLine);
    void removeConnectFile();
    // Sets the command line and runs the start-up; null when the start-up ended the program.
    std::unique_ptr<frmRV40613_1>
    start(const QString &commandLine = QStringLiteral("u1 x B1 本校"));

    // The three classes, three students (one of another branch) and four fee lines of the
    // grouping and criteria tests.
    void addSchoolRows();

    SuiteFixture fixture;
    seam::RecordingBackend recorder;
    QString programFolder;
    QString driveC;    // the native folder of drive C
    QString reportPdf; // where a report is written

private:
    std::unique_ptr<QObject> dialogGuard_;
};

template <typename T> T *Control(QObject *window, const char *name) {
    T *control = window->findChild<T *>(QString::fromLatin1(name));
    if (!control)
        qFatal("no control %s", name);
    return control;
}

// Makes the window the active one, as a user's window is, so the focus moves as for a user.
bool ActivateWindow(QWidget *window);
// Clicks the toolbar button with the key.
void ClickToolbar(QObject *window, const char *toolbar, const char *key);
// The texts of one column over the data rows.
QStringList GridColumn(const FlexGrid *grid, int col);
// "class|student|month" of every data row.
QStringList GridKeys(const FlexGrid *grid);
