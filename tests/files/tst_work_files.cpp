#include "data_access/work_files.h"

#include <QDir>
#include <QFile>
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
        qunsetenv("RV40613_DRIVE_D");
    }
    void init() {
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
        QDir().mkpath(onDrive(u"QEL_wk"_s));
        QFile file(onDrive(u"QEL_wk/rn40613_1.txt"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(FileExistsYN(path), expected);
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
        QFile file(onDrive(u"file"_s));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QCOMPARE(MakeFolderPath(path), result);
        QStringList found;
        QDir root(drive_.path());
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
