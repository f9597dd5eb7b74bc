/*
 * Tests FileExistsYN, EnsureWorkDatabase and MakeFolderPath with Windows-style paths that lead
 * into a temporary folder. initTestCase points drive C at that folder through the environment, and
 * init empties it before each data row, so a row finds just what its own test function puts there.
 * The tests set up files through onDrive, call the function with the Windows path, and look at the
 * result, on disk or by opening the database where that matters.
 */
#include "data_access/work_files.h"
#include "platform/desktop_db/database.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// The work files' folder helpers on a drive C of their own (RV40613_DRIVE_C in a scratch
// folder); drive D is not mapped, so it does not exist.
class TestWorkFiles : public QObject {
    Q_OBJECT
    QTemporaryDir drive_;

    QString onDrive(const QString &relative) const { return drive_.filePath(relative); }

private slots:
    void initTestCase() {
        QVERIFY(drive_.isValid());
        qputenv("RV40613_DRIVE_C", drive_.path().toUtf8());
        // Cleared in case the surrounding environment maps drive D, since the rows for a drive
        // that does not exist need it absent.
        qunsetenv("RV40613_DRIVE_D");
    }
    void init() {
        // removeRecursively deletes the top folder as well, so it is made again at the same path,
        // the one RV40613_DRIVE_C holds.
        QDir(drive_.path()).removeRecursively();
        QDir().mkpath(drive_.path());
    }

    void fileExists_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("a folder") << u"C:\\QEL_wk"_s << u"Y"_s;
        QTest::newRow("a file") << u"C:\\QEL_wk\\rn40613_1.txt"_s << u"Y"_s;
        QTest::newRow("the drive") << u"C:"_s << u"Y"_s;
        QTest::newRow("missing") << u"C:\\raredirez\\Data.Mdb"_s << u"N"_s;
        QTest::newRow("empty path") << QString() << u"N"_s;
        QTest::newRow("drive that does not exist") << u"D:\\QEL_wk"_s << u"N"_s;
    }
    void fileExists() {
        QFETCH(QString, path);
        QFETCH(QString, expected);
        // Made for each row, also those that expect N, so an N comes from the path asked about and
        // not from an empty drive.
        QDir().mkpath(onDrive(u"QEL_wk"_s));
        QFile file(onDrive(u"QEL_wk/rn40613_1.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(FileExistsYN(path), expected);
    }

    // before: what stands at C:\\w\\Data.Mdb first ("missing", "empty", "text", "database" with a
    // table T, "folder"); opens: the path opens as a database afterwards; kept: T is still there.
    void ensureWorkDatabase_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("result");
        QTest::addColumn<bool>("opens");
        QTest::addColumn<bool>("kept");
        const QString file = u"C:\\w\\Data.Mdb"_s;
        QTest::newRow("missing file created") << u"missing"_s << file << u"Y"_s << true << false;
        QTest::newRow("empty file made anew") << u"empty"_s << file << u"Y"_s << true << false;
        QTest::newRow("text file made anew") << u"text"_s << file << u"Y"_s << true << false;
        QTest::newRow("database left as it is") << u"database"_s << file << u"Y"_s << true << true;
        QTest::newRow("a path naming a folder") << u"folder"_s << file << u"N"_s << false << false;
        QTest::newRow("folder of the path missing")
            << u"missing"_s << u"C:\\none\\Data.Mdb"_s << u"N"_s << false << false;
        QTest::newRow("drive that does not exist")
            << u"missing"_s << u"D:\\w\\Data.Mdb"_s << u"N"_s << false << false;
    }
    void ensureWorkDatabase() {
        QFETCH(QString, before);
        QFETCH(QString, path);
        QFETCH(QString, result);
        QFETCH(bool, opens);
        QFETCH(bool, kept);
        QDir().mkpath(onDrive(u"w"_s));
        const QString native = onDrive(u"w/Data.Mdb"_s);
        // A folder takes the database's own name here, so the path exists but cannot be a database
        // file.
        if (before == u"folder"_s)
            QDir().mkpath(native);
        if (before == u"empty"_s || before == u"text"_s) {
            QFile damaged(native);
            QVERIFY(damaged.open(QIODevice::WriteOnly));
            // In the empty case, opening for writing has already created the file with zero bytes.
            // The block ends before EnsureWorkDatabase runs, so damaged is closed and its text
            // written out by then.
            damaged.write(before == u"text"_s ? "not a database\r\n" : "");
        }
        if (before == u"database"_s) {
            // Made with an empty locale and options 0, and with table T as the mark that shows
            // whether the file was replaced.
            desktop_db::Database db = desktop_db::CreateDatabase(u"C:\\w\\Data.Mdb"_s, {}, 0);
            desktop_db::TableDef def = db.CreateTableDef(u"T"_s);
            def.Fields().Append(def.CreateField(u"F"_s, desktop_db::dbLong));
            db.TableDefs().Append(def);
        }
        QCOMPARE(EnsureWorkDatabase(path), result);
        bool opened = false;
        QStringList tables;
        // OpenDatabase throws for a path that cannot be opened; opened then stays false and tables
        // empty, which is what the rows with opens false expect.
        try {
            desktop_db::Database db = desktop_db::OpenDatabase(path);
            opened = true;
            tables = db.TableDefs().Names();
            if (!kept) { // made by EnsureWorkDatabase, with the work database's settings
                QCOMPARE(db.Locale(), u";LANGID=0x0409;CP=1252;COUNTRY=0"_s);
                QCOMPARE(db.Options(), 32);
            }
        } catch (const desktop_db::Error &) {
        }
        QCOMPARE(opened, opens);
        QCOMPARE(tables, kept ? QStringList{u"T"_s} : QStringList());
        QVERIFY(!QFileInfo::exists(onDrive(u"none"_s))); // no folder is made
        if (before == u"folder"_s)
            QVERIFY(QFileInfo(native).isDir());
    }

    // made: the folders (below drive C) that exist afterwards, top down.
    void makeFolderPath_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("made");
        QTest::newRow("one missing folder") << u"C:\\QEL_wk"_s << true << QStringList{u"QEL_wk"_s};
        QTest::newRow("three deep, only the drive exists")
            << u"C:\\a\\b\\c"_s << true << QStringList{u"a"_s, u"a/b"_s, u"a/b/c"_s};
        QTest::newRow("one trailing backslash dropped")
            << u"C:\\QEL_wk\\"_s << true << QStringList{u"QEL_wk"_s};
        QTest::newRow("the drive alone") << u"C:"_s << true << QStringList();
        QTest::newRow("drive that does not exist") << u"D:\\QEL_wk"_s << false << QStringList();
        QTest::newRow("empty path") << QString() << false << QStringList();
        QTest::newRow("below a plain file") << u"C:\\file\\sub"_s << false << QStringList();
        QTest::newRow("a plain file counts as the folder")
            << u"C:\\file"_s << true << QStringList();
    }
    void makeFolderPath() {
        QFETCH(QString, path);
        QFETCH(bool, result);
        QFETCH(QStringList, made);
        // Stands on the drive in each row: C:\file\sub must fail because of it, and C:\file itself
        // must succeed.
        QFile file(onDrive(u"file"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(MakeFolderPath(path), result);
        QStringList found;
        QDir root(drive_.path());
        // Lists top-level folders only, so the plain file is left out; the two deeper levels are
        // asked for by name below. For C:\a\b\c the listing gives a, then a/b and a/b/c follow, in
        // the order made has them.
        for (const QString &entry : root.entryList(QDir::Dirs | QDir::NoDotAndDotDot))
            found << entry;
        for (const QString &deeper : {u"a/b"_s, u"a/b/c"_s})
            if (root.exists(deeper))
                found << deeper;
        QCOMPARE(found, made);
        QCOMPARE(MakeFolderPath(path), result); // a second call changes nothing
    }
};

QTEST_GUILESS_MAIN(TestWorkFiles)
#include "tst_work_files.moc"
