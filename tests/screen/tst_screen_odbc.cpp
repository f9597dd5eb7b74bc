/*
 * Compares what the window shows over ODBC with what it shows over the database's direct
 * connection. A test fills one database, runs the same clicks twice with a different connect file
 * each time, and compares the grids as text. The direct run comes first and gives the expected
 * result, so no figures are written down here. Global data rows supply the engine and the form of
 * the ODBC text, and each test runs once for every such row.
 */
#include "tests/screen/screen_harness.h"

#include "tests/support/odbc_sources.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

using namespace Qt::Literals::StringLiterals;

namespace {

// Every cell of the grid, a row to a line.
QStringList Cells(const FlexGrid *grid) {
    // Starts at row 0, so the header titles are compared along with the values.
    QStringList rows;
    for (int row = 0; row < grid->Rows(); ++row) {
        QStringList cells;
        for (int col = 0; col < grid->Cols(); ++col)
            cells << grid->TextMatrix(row, col);
        rows << cells.join(u'|');
    }
    return rows;
}

void Click(QObject *window, const char *button) {
    // QAbstractButton covers push buttons and radio buttons alike, so one helper serves both.
    QTest::mouseClick(Control<QAbstractButton>(window, button), Qt::LeftButton);
}

// The grids one use of the window leaves, the window started on connectionText.
QList<QStringList> Run(ScreenHarness &harness, const QString &connectionText,
                       const std::function<QList<QStringList>(frmRV40613_1 *)> &use) {
    // The connect file must be written before the window starts, so that each run uses its own
    // connection text.
    harness.writeConnectFile(connectionText + u",direct"_s);
    auto window = harness.start();
    // The empty list makes the caller's size check fail, so a window that did not start is not
    // taken for an equal result.
    if (!window)
        return {};
    // The grids come back as plain strings, so they outlive the window, which is destroyed when
    // this function returns.
    return use(window.get());
}

// Both groupings over the whole month range, a name criterion among them.
QList<QStringList> QueryBothWays(frmRV40613_1 *window) {
    Control<QComboBox>(window, "cboFEE_YM_ST")->setEditText(QString());
    Control<QComboBox>(window, "cboFEE_YM_END")->setEditText(QString());
    QList<QStringList> grids;
    for (const char *option : {"optTYPE_1", "optTYPE_2"}) {
        Click(window, option);
        Click(window, "cmdQuery");
        grids << Cells(Control<FlexGrid>(window, "grdRV40613"));
    }
    // The by-student option is still chosen from the loop's last round, so the third grid is by
    // student, narrowed by name.
    Control<QLineEdit>(window, "txtNAME_CHI")->setText(u"小"_s);
    Click(window, "cmdQuery");
    grids << Cells(Control<FlexGrid>(window, "grdRV40613"));
    return grids;
}

QList<QStringList> PickerList(frmRV40613_1 *window) {
    Click(window, "cmdSELECT");
    return {Cells(Control<FlexGrid>(window, "grdBrn"))};
}

} // namespace

// The window on Debian's SQLite and PostgreSQL ODBC drivers shows what it shows on the
// databases' own roads.
class TestScreenOdbc : public QObject {
    Q_OBJECT
private slots:
    void initTestCase_data();
    void sameGridAsTheDirectRoad();
    void samePickerListAsTheDirectRoad();
};

void TestScreenOdbc::initTestCase_data() {
    // Makes the global rows from which the tests read engine and form with QFETCH_GLOBAL.
    odbctest::AddDriverRows();
}

void TestScreenOdbc::sameGridAsTheDirectRoad() {
    QFETCH_GLOBAL(int, engine);
    QFETCH_GLOBAL(int, form);
    ScreenHarness harness{SuiteFixture::Engine(engine)};
    // An engine that cannot be used here skips its row with the reason and does not fail it.
    if (!harness.fixture.isReady())
        QSKIP(qPrintable(harness.fixture.reason()));
    harness.addSchoolRows();
    // Cents, a discount that rounds, and a group paid in part.
    harness.fixture.exec({
        u"INSERT INTO RVT08 VALUES ('B1', 'C2', 'B100002', '202403', '2', 'F2', 100.4, -0.5)"_s,
        u"INSERT INTO RVM05 VALUES ('B1', 'B100002', 'C2', '202403', '2', 50.25)"_s,
        u"INSERT INTO RVT09 VALUES ('B1', 'B100002', 'C2', '202403', '2', '20240311', 50.25)"_s,
    });
    const QString direct = harness.fixture.connectionText();
    const QString odbc = odbctest::OdbcText(direct, odbctest::Form(form));

    const QList<QStringList> expected = Run(harness, direct, QueryBothWays);
    // Three grids, and more than a header and two rows in the first: without this, two equally
    // empty results would pass.
    QCOMPARE(expected.size(), 3);
    QVERIFY(expected[0].size() > 3);
    const QList<QStringList> actual = Run(harness, odbc, QueryBothWays);
    QCOMPARE(actual.size(), expected.size());
    for (qsizetype grid = 0; grid < expected.size(); ++grid) {
        // The row counts must match before rows are compared by index; comparing row by row makes
        // a failure show the row that differs.
        QCOMPARE(actual[grid].size(), expected[grid].size());
        for (qsizetype row = 0; row < expected[grid].size(); ++row)
            QCOMPARE(actual[grid][row], expected[grid][row]);
    }
    // Covers both runs, since they share the harness and its recorder.
    QVERIFY(harness.recorder.shown.isEmpty());
}

void TestScreenOdbc::samePickerListAsTheDirectRoad() {
    QFETCH_GLOBAL(int, engine);
    QFETCH_GLOBAL(int, form);
    ScreenHarness harness{SuiteFixture::Engine(engine)};
    if (!harness.fixture.isReady())
        QSKIP(qPrintable(harness.fixture.reason()));
    harness.addSchoolRows();
    const QString direct = harness.fixture.connectionText();
    const QString odbc = odbctest::OdbcText(direct, odbctest::Form(form));

    const QList<QStringList> expected = Run(harness, direct, PickerList);
    // value(0) turns a failed start into a size of 0, so the comparison fails in an orderly way.
    QCOMPARE(expected.value(0).size(), 3); // the header and both classes
    QCOMPARE(Run(harness, odbc, PickerList), expected);
    QVERIFY(harness.recorder.shown.isEmpty());
}

QTEST_MAIN(TestScreenOdbc)
#include "tst_screen_odbc.moc"
