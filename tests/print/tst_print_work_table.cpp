/*
 * Starts the program's window on drives prepared in different states and checks what becomes of
 * the print work table. Each row of startUp sets up drive C, starts the window, then compares the
 * messages shown and the table's layout and rows as print_checks reads them. A last test fills the
 * table's text fields with empty texts. The harness supplies the drive folder and records the
 * messages, so it has to exist before anything is written.
 */
#include "platform/desktop_db/database.h"
#include "tests/print/print_checks.h"
#include "tests/screen/screen_harness.h"

#include <QDir>
#include <QFile>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kDatabase = u"C:\\raredirez\\Data.Mdb"_s;
const QString kTable = u"WK_RV40613_1"_s;

// In the form WorkTableLayout gives: name, type, size and zero-length flag in field order, then
// the index. "BRANCH_DESC 10 50 zero-length" is a text of 50 that takes the empty text. A change
// to the table's definition has to be repeated here, order included.
const QStringList kLayout = {
    u"SORT_NO 3 2 zero-length"_s,      u"BRANCH_DESC 10 50 zero-length"_s,
    u"CLASS_NO 10 20 zero-length"_s,   u"CLASS_NAME_CHI 10 30 zero-length"_s,
    u"GIVE_DATE 10 10 zero-length"_s,  u"CLASS_YEAR 10 10 zero-length"_s,
    u"CLASS_TERM 10 10 zero-length"_s, u"CLASS_KIND 10 20 zero-length"_s,
    u"PAY_YM 10 10 zero-length"_s,     u"FEE_WAY 10 4 zero-length"_s,
    u"STUD_NO 10 20 zero-length"_s,    u"NAME_CHI 10 20 zero-length"_s,
    u"PAY_DATE 10 10 zero-length"_s,   u"AMT_1 4 4 zero-length"_s,
    u"AMT_2 4 4 zero-length"_s,        u"AMT_3 4 4 zero-length"_s,
    u"STUD_CNT 4 4 zero-length"_s,     u"TOT_CNT 4 4 zero-length"_s,
    u"SORT_NO: SORT_NO primary"_s,
};

// An old work database: its WK_RV40613_1 of another layout with rows, and a table of its own.
void WriteOldDatabase() {
    desktop_db::Database db = desktop_db::CreateDatabase(kDatabase, QString(), 0);
    // Both tables get the same field and rows, so the test can tell that one is replaced while
    // OTHER is kept.
    for (const QString &name : {kTable, u"OTHER"_s}) {
        desktop_db::TableDef def = db.CreateTableDef(name);
        def.Fields().Append(def.CreateField(u"X"_s, desktop_db::dbText, 5));
        db.TableDefs().Append(def);
        desktop_db::Recordset rs = db.OpenRecordset(name);
        for (const QString &value : {u"a"_s, u"b"_s}) {
            rs.AddNew();
            rs.SetValue(u"X"_s, value);
            rs.Update();
        }
    }
}

} // namespace

// The print work table at the window's load: the work folder, the file and the empty table of
// the one layout, whatever the drive held before.
class TestPrintWorkTable : public QObject {
    Q_OBJECT
private slots:
    // before: what drive C holds at start; message: the one message shown ("" none); made: the
    // table exists afterwards with the layout.
    void startUp_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("made");
        // The engine's own description follows this heading after the carriage return, so these
        // rows depend on the exact wording of both.
        const QString failure = u"起始暫存檔時發生錯誤：\r"_s;
        QTest::newRow("first run on a machine") << u"nothing"_s << QString() << true;
        QTest::newRow("folder present, file missing") << u"folder"_s << QString() << true;
        QTest::newRow("valid file without the table") << u"empty database"_s << QString() << true;
        QTest::newRow("old table with rows and another layout")
            << u"old table"_s << QString() << true;
        QTest::newRow("damaged file is not made anew")
            << u"damaged"_s << failure + u"無法辨認的資料庫格式 'C:\\raredirez\\Data.Mdb'。"_s
            << false;
        QTest::newRow("a folder in the file's place")
            << u"folder named Data.Mdb"_s
            << failure + u"無法辨認的資料庫格式 'C:\\raredirez\\Data.Mdb'。"_s << false;
        // With a file of that name in the way the folder cannot exist, so the error is a missing
        // file, not an unknown format.
        QTest::newRow("a plain file in the folder's place")
            << u"file named raredirez"_s << failure + u"找不到檔案 'C:\\raredirez\\Data.Mdb'。"_s
            << false;
    }
    void startUp() {
        QFETCH(QString, before);
        QFETCH(QString, message);
        QFETCH(bool, made);
        ScreenHarness harness;
        const QString folder = harness.driveC + u"/raredirez"_s;
        const QString file = folder + u"/Data.Mdb"_s;
        // In these two states the folder must not exist beforehand. For "folder" this is the whole
        // preparation.
        if (before != u"nothing"_s && before != u"file named raredirez"_s)
            QDir().mkpath(folder);
        // Closed at once, so the window finds a finished file that nobody holds open.
        if (before == u"empty database"_s)
            desktop_db::CreateDatabase(kDatabase, QString(), 0).Close();
        if (before == u"old table"_s)
            WriteOldDatabase();
        if (before == u"folder named Data.Mdb"_s)
            QDir().mkpath(file);
        QByteArray damaged = "garbage, not a database\r\n";
        // The same bytes go either in place of the database or in place of its folder; other
        // states write no plain file.
        const QString plainFile = before == u"damaged"_s                ? file
                                  : before == u"file named raredirez"_s ? folder
                                                                        : QString();
        if (!plainFile.isEmpty()) {
            QFile write(plainFile);
            QVERIFY(write.open(QIODevice::WriteOnly));
            write.write(damaged);
        }

        const auto window = harness.start();
        QVERIFY(window); // the program goes on in every case
        // A wait cursor set during the start must be taken back on the failing path as well.
        QVERIFY(!QApplication::overrideCursor());
        // Checked before shown[0] is read, as QCOMPARE leaves the test when it fails.
        QCOMPARE(harness.recorder.shown.size(), message.isEmpty() ? 0 : 1);
        if (!message.isEmpty()) {
            QCOMPARE(harness.recorder.shown[0].text, message);
            QCOMPARE(harness.recorder.shown[0].caption, u"RV40613_1"_s);
            QCOMPARE(harness.recorder.shown[0].style, int(seam::OkOnly));
        }
        // WorkTableLayout gives an empty list when the database or table does not open, which is
        // what the failing rows expect.
        QCOMPARE(WorkTableLayout(kDatabase, kTable), made ? kLayout : QStringList());
        // WorkTableRows does not catch engine errors, so it is called only where the table exists.
        // The old rows must be gone.
        if (made)
            QCOMPARE(WorkTableRows(kDatabase, kTable), QStringList());
        // Only the work table is replaced; the other table keeps its rows.
        if (before == u"old table"_s)
            QCOMPARE(WorkTableRows(kDatabase, u"OTHER"_s), (QStringList{u"a"_s, u"b"_s}));
        if (before == u"damaged"_s) {
            QFile read(file);
            QVERIFY(read.open(QIODevice::ReadOnly));
            QCOMPARE(read.readAll(), damaged); // left as it was
        }
    }

    void everyTextFieldTakesTheEmptyText() {
        ScreenHarness harness;
        // The start creates the table that this test then opens by itself.
        const auto window = harness.start();
        QVERIFY(window);
        desktop_db::Database db = desktop_db::OpenDatabase(kDatabase);
        desktop_db::Recordset rs = db.OpenRecordset(kTable);
        rs.AddNew();
        // The primary key may not be Null, so it is set by hand; the other number fields stay
        // Null.
        rs.SetValue(u"SORT_NO"_s, 1);
        for (const desktop_db::Field &field : rs.Fields()) {
            if (field.Type() == desktop_db::dbText)
                rs.SetValue(field.Name(), QString(u""_s));
        }
        // A text field that refused the empty text would raise an error, which nothing here
        // catches, and so fail the test.
        rs.Update();
        QCOMPARE(rs.RecordCount(), 1L);
    }
};

// The window needs a QApplication, which the guiless main does not create.
QTEST_MAIN(TestPrintWorkTable)
#include "tst_print_work_table.moc"
