/*
 * Drives the three spreadsheet exports through the window and judges them by what they leave
 * behind: the messages recorded, the workbooks handed to the launcher and the files in the export
 * folder. Each data-driven test prepares a harness with database rows and a folder, starts the
 * window, sets its criteria and calls RunExport before checking. Finished workbooks are read back
 * twice, as stored values by xlrd and as displayed by gnumeric. The record limit rows share one
 * large database, so they clear the recorders and remove their workbooks between runs.
 */
#include "report_output/spreadsheet_exports.h"
#include "tests/export/export_harness.h"
#include "tests/export/workbook_readers.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QJsonArray>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>
#include <QTest>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <memory>

using namespace Qt::Literals::StringLiterals;

namespace {

enum Export { Summary, Detail, Cells };

const QString kNoRecords = u"無符合條件之資料"_s;
// One text stands for each failure tested here: missing folder, workbook held open, read-only
// folder and too many records.
const QString kFailure = u"請先關閉 Excel 後，再重新執行！"_s;

QString TextFileName(int which) {
    return which == Detail ? u"rn40613_1D.txt"_s : u"rn40613_1.txt"_s;
}

QString WorkbookName(int which) {
    return which == Detail ? u"rn40613_1D.xls"_s : u"rn40613_1.xls"_s;
}

// Summary and Detail go through the toolbar, so the window's own command handling is tested too;
// any other value calls the cell-by-cell export directly on the window's host.
void RunExport(frmRV40613_1 *window, int which) {
    if (which == Summary)
        ClickToolbar(window, "Toolbar1", "ToExcel");
    else if (which == Detail)
        ClickToolbar(window, "Toolbar1", "ToExcelDetail");
    else
        ExportSummaryToExcelCells(window->Host()); // no command of the window reaches it
}

// Types the month range in the years the window shows, so 113/03 selects the stored 202403 (2024 -
// 1911 = 113). An empty text leaves that end of the range open: workbooks() clears both and
// expects February and March alike.
void SetMonths(frmRV40613_1 *window, const QString &start, const QString &end) {
    Control<QComboBox>(window, "cboFEE_YM_ST")->setEditText(start);
    Control<QComboBox>(window, "cboFEE_YM_END")->setEditText(end);
}

// QVERIFY and QCOMPARE return from this helper alone when they fail; the calling test is marked as
// failed but runs on.
void VerifyIdle(frmRV40613_1 *window) {
    QVERIFY(!Control<QFrame>(window, "fraProg")->isVisible());
    QVERIFY(!QApplication::overrideCursor());
    QCOMPARE(window->Host().StatusText(), QString());
}

// The export showed this one message, with no caption of its own, showed no workbook and left
// the window idle.
void VerifyEndedWith(const ExportHarness &harness, frmRV40613_1 *window, const QString &text,
                     int style) {
    const QList<seam::ShownMessage> &shown = harness.screen.recorder.shown;
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).text, text);
    QCOMPARE(shown.at(0).style, style);
    QCOMPARE(shown.at(0).caption, seam::ProgramTitle());
    QVERIFY(harness.launcher.opened.isEmpty());
    VerifyIdle(window);
}

// Fills a row up to the twelve columns of the sheet. A fee line such as fa2 has ten fields and
// gains two empty ones; a longer row stays as it is.
QStringList Padded(QStringList row) {
    while (row.size() < 12)
        row << QString();
    return row;
}

// split keeps empty parts, so two bars in a row hold the place of an empty field, such as the
// missing payment date in "月收||1,000".
QStringList Row(const QString &fields) {
    return Padded(fields.split(u'|'));
}

QList<QStringList> Rows(const QStringList &lines) {
    QList<QStringList> rows;
    for (const QString &line : lines)
        rows << Row(line);
    return rows;
}

// Works on its own copy and brings CR LF down to LF. workbooks() applies it to both sides of the
// gnumeric comparison, so the kind of line break is left to the xlrd comparison.
QList<QStringList> Normalized(QList<QStringList> rows) {
    for (QStringList &row : rows) {
        for (QString &field : row)
            field.replace(u"\r\n"_s, u"\n"_s);
    }
    return rows;
}

const QString kTitlesByClass =
    u"班級編號|班級|學生編號|學生姓名|月份|期/月收|繳費日期|原應收款|折讓|應收款|實收款|欠款"_s;
const QString kTitlesByStudent =
    u"學生編號|學生姓名|班級編號|班級|月份|期/月收|繳費日期|原應收款|折讓|應收款|實收款|欠款"_s;

// A folder nothing may be written into, also for root (immutable); undone on destruction.
class ReadOnlyFolder {
public:
    // Takes the write permission away first, which is enough for an ordinary user. Root ignores
    // permission bits, so the probe still succeeds and the immutable flag is tried as well.
    // Neither may work, so ask Holds() before relying on the folder.
    explicit ReadOnlyFolder(const QString &path) : path_(path) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
        if (!Writable())
            return;
        immutable_ = SetImmutable(true);
    }
    // The flag has to go first: an immutable folder refuses a change of its permissions. The
    // owner's write permission must then return, or the files in the folder could not be removed.
    ~ReadOnlyFolder() {
        if (immutable_)
            SetImmutable(false);
        QFile::setPermissions(path_, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Writing into it fails here.
    bool Holds() const { return !Writable(); }

private:
    // Tries it by creating a file, since permission bits say nothing about root or the immutable
    // flag.
    bool Writable() const {
        QFile probe(path_ + u"/probe"_s);
        if (!probe.open(QIODevice::WriteOnly))
            return false;
        probe.close();
        probe.remove();
        return true;
    }
    // Needs a file system with inode flags and the privilege to set this one; otherwise it returns
    // false and changes nothing.
    bool SetImmutable(bool on) {
        const int fd = ::open(QFile::encodeName(path_).constData(), O_RDONLY | O_DIRECTORY);
        if (fd < 0)
            return false;
        int flags = 0;
        // Reads the flags and changes one bit, so the folder's other flags survive. When the read
        // fails, done is false and && keeps the second ioctl from writing flags built on 0.
        bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        done = done && ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        ::close(fd);
        return done;
    }

    QString path_;
    bool immutable_ = false;
};

} // namespace

// The three spreadsheet exports run from the window over small suite databases: the workbooks
// they save and show, an empty result, the failures and the record limits.
class TestExports : public QObject {
    Q_OBJECT

    std::unique_ptr<ExportHarness> large_; // 32,768 groups of one fee line each

    // Fills the database that the rows of recordLimits() share. A start month alone picks the
    // count: from 113/03 there are 32,766 lines, from 113/02 32,767, and with no start 32,768.
    void fillLarge() {
        large_ = std::make_unique<ExportHarness>();
        QSqlDatabase &db = large_->screen.fixture.database();
        db.transaction();
        QSqlQuery insert(db);
        insert.prepare(u"INSERT INTO RVT08 VALUES ('B1', 'C1', ?, ?, '1', 'F1', 100, 0)"_s);
        // 32,766 lines in March, one in February, one in January.
        for (int i = 1; i <= 32768; ++i) {
            // Five digits with leading zeros, S00001 to S32768, give each line a student and so a
            // group of its own. addBindValue starts at the first placeholder again after each
            // exec.
            insert.addBindValue(u"S%1"_s.arg(i, 5, 10, QChar(u'0')));
            insert.addBindValue(i <= 32766 ? u"202403"_s : i == 32767 ? u"202402"_s : u"202401"_s);
            if (!insert.exec())
                qFatal("cannot fill the large fixture");
        }
        db.commit();
        QDir().mkpath(large_->ExportFolder());
    }

private slots:
    void workbooks_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("byStudent");
        QTest::addColumn<bool>("unpaidOnly");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("postgres");
        // The amounts run original, discount, due, paid, owed: 12,345 - 345 = 12,000, less 2,000
        // paid leaves 10,000. Row d is paid in full, so the unpaid-only summary and detail drop
        // it.
        const QString a =
            u"C1|甲班|B100001|王小明|113/03|期收|113/03/10|12,345|-345|12,000|2,000|10,000"_s;
        const QString b = u"C1|甲班|B100002|李小華|113/03|月收||1,000|-200|800||800"_s;
        const QString c = u"C2|乙班|B100003|陳大文|113/02|月收||300|0|300||300"_s;
        const QString d = u"C2|乙班|B100001|王小明|113/03|期收|113/03/05|500|0|500|500|0"_s;
        // Within class C2 the February line c comes before the March line d, although d has the
        // lower student number.
        QTest::newRow("summary by class")
            << int(Summary) << false << false << QStringList{kTitlesByClass, a, b, c, d} << false;
        QTest::newRow("summary by student")
            << int(Summary) << true << false
            << QStringList{kTitlesByStudent,
                           u"B100001|王小明|C1|甲班|113/03|期收|113/03/10|12,345|-345|12,000|2,000|10,000"_s,
                           u"B100001|王小明|C2|乙班|113/03|期收|113/03/05|500|0|500|500|0"_s,
                           u"B100002|李小華|C1|甲班|113/03|月收||1,000|-200|800||800"_s,
                           u"B100003|陳大文|C2|乙班|113/02|月收||300|0|300||300"_s}
            << false;
        QTest::newRow("summary, unpaid only")
            << int(Summary) << false << true << QStringList{kTitlesByClass, a, b, c} << false;

        // Fee lines follow the line they belong to and add up to it: 10,000 + 2,345 gives the
        // 12,345 of row a. The label stands on the first fee line of a group and is left empty on
        // the next.
        const QString fa1 = u"||費用明細||F1|學費||10,000|0|10,000"_s;
        const QString fa2 = u"||||F2|材料費||2,345|-345|2,000"_s;
        const QString fb = u"||費用明細||F1|學費||1,000|-200|800"_s;
        const QString fc = u"||費用明細||F1|學費||300|0|300"_s;
        const QString fd = u"||費用明細||F1|學費||500|0|500"_s;
        QTest::newRow("detail by class")
            << int(Detail) << false << false
            << QStringList{kTitlesByClass, a, fa1, fa2, b, fb, c, fc, d, fd} << false;
        QTest::newRow("detail by student")
            << int(Detail) << true << false
            << QStringList{kTitlesByStudent,
                           u"B100001|王小明|C1|甲班|113/03|期收|113/03/10|12,345|-345|12,000|2,000|10,000"_s,
                           fa1,
                           fa2,
                           u"B100001|王小明|C2|乙班|113/03|期收|113/03/05|500|0|500|500|0"_s,
                           fd,
                           u"B100002|李小華|C1|甲班|113/03|月收||1,000|-200|800||800"_s,
                           fb,
                           u"B100003|陳大文|C2|乙班|113/02|月收||300|0|300||300"_s,
                           fc}
            << false;
        QTest::newRow("detail, unpaid only")
            << int(Detail) << false << true
            << QStringList{kTitlesByClass, a, fa1, fa2, b, fb, c, fc} << false;
        // Months and dates as stored, the line break kept, every record written, all as text.
        QTest::newRow("cell by cell, unpaid only")
            << int(Cells) << false << true
            << QStringList{kTitlesByClass,
                           u"C1|甲班|B100001|王小明|202403|期收|20240310|12,345|-345|12,000|2,000|10,000"_s,
                           u"C1|甲班|B100002|李小華|202403|月收||1,000|-200|800||800"_s,
                           u"C2|乙班|B100003|陳\r\n大文|202402|月收||300|0|300||300"_s,
                           u"C2|乙班|B100001|王小明|202403|期收|20240305|500|0|500|500|0"_s}
            << false;
        QTest::newRow("cell by cell by student")
            << int(Cells) << true << false
            << QStringList{kTitlesByStudent,
                           u"B100001|王小明|C1|甲班|202403|期收|20240310|12,345|-345|12,000|2,000|10,000"_s,
                           u"B100001|王小明|C2|乙班|202403|期收|20240305|500|0|500|500|0"_s,
                           u"B100002|李小華|C1|甲班|202403|月收||1,000|-200|800||800"_s,
                           u"B100003|陳\r\n大文|C2|乙班|202402|月收||300|0|300||300"_s}
            << false;
        // The exports' statements on the other database of the suite.
        QTest::newRow("summary by class on PostgreSQL")
            << int(Summary) << false << false << QStringList{kTitlesByClass, a, b, c, d} << true;
        QTest::newRow("detail by class on PostgreSQL")
            << int(Detail) << false << false
            << QStringList{kTitlesByClass, a, fa1, fa2, b, fb, c, fc, d, fd} << true;
    }
    void workbooks() {
        QFETCH(int, which);
        QFETCH(bool, byStudent);
        QFETCH(bool, unpaidOnly);
        QFETCH(QStringList, shown);
        QFETCH(bool, postgres);
        for (const QString &missing : {XlrdMissing(), GnumericMissing()}) {
            if (!missing.isEmpty())
                QSKIP(qPrintable(missing));
        }
        ExportHarness harness(postgres ? SuiteFixture::Engine::PostgreSQL
                                       : SuiteFixture::Engine::SQLite);
        if (!harness.screen.fixture.isReady())
            QSKIP(qPrintable(harness.screen.fixture.reason()));
        harness.AddExportRows();
        if (which == Summary) // the summary export never makes the folder
            QDir().mkpath(harness.ExportFolder());
        const auto window = harness.screen.start();
        QVERIFY(window);
        SetMonths(window.get(), QString(), QString());
        if (byStudent)
            QTest::mouseClick(Control<QRadioButton>(window.get(), "optTYPE_2"), Qt::LeftButton);
        Control<QCheckBox>(window.get(), "chkUnPayOnly")->setChecked(unpaidOnly);
        RunExport(window.get(), which);

        QVERIFY(harness.screen.recorder.shown.isEmpty());
        VerifyIdle(window.get());
        QCOMPARE(harness.launcher.opened.size(), 1);
        const QString workbook = harness.launcher.opened.at(0);
        if (which == Cells) {
            // Shown unsaved, from a copy of its own outside the export folder.
            QVERIFY(workbook.startsWith(harness.TempFolder() + u"/RV40613_1-"_s));
            QVERIFY(!QFileInfo::exists(harness.ExportFolder()));
        } else {
            QCOMPARE(workbook, harness.ExportFile(WorkbookName(which)));
            // The exact list also shows that no text file is left beside the workbook.
            QCOMPARE(QDir(harness.ExportFolder()).entryList(QDir::Files),
                     QStringList{WorkbookName(which)});
        }
        const QList<QStringList> expected = Rows(shown);
        const QJsonObject read = ReadWithXlrd(workbook);
        // Column, counted from 1, where numbers begin: the amounts start at 8, while 13 lies past
        // the twelve columns, so the cell-by-cell sheet must hold text throughout.
        const int firstNumberColumn = which == Cells ? 13 : 8;
        // xlrd gives stored values and gnumeric what a user sees, so an amount of 12,345 is
        // compared as 12345 here and with its separator below.
        QCOMPARE(XlrdTexts(read), WithoutSeparators(expected, firstNumberColumn));
        QCOMPARE(ExportSheetBreach(read, firstNumberColumn), QString());
        QCOMPARE(Normalized(ShownByGnumeric(workbook)), Normalized(expected));
    }

    void emptyResult_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<bool>("folderExists");
        QTest::addColumn<QString>("studentNo");
        QTest::addColumn<QString>("commandLine");
        const QString launch = u"u1 x B1 本校"_s;
        QTest::newRow("summary") << int(Summary) << true << u"NOBODY"_s << launch;
        QTest::newRow("detail") << int(Detail) << true << u"NOBODY"_s << launch;
        QTest::newRow("detail makes no folder") << int(Detail) << false << u"NOBODY"_s << launch;
        QTest::newRow("cell by cell") << int(Cells) << false << u"NOBODY"_s << launch;
        // Unlike the Query command the exports run without any criterion or branch code.
        QTest::newRow("summary without a branch code")
            << int(Summary) << true << QString() << u"u1 x"_s;
    }
    void emptyResult() {
        QFETCH(int, which);
        QFETCH(bool, folderExists);
        QFETCH(QString, studentNo);
        QFETCH(QString, commandLine);
        ExportHarness harness;
        harness.AddExportRows();
        // For Cells this is the summary's name, but its row asks for no folder, so the file is
        // neither written nor compared.
        const QString earlier = harness.ExportFile(WorkbookName(which));
        if (folderExists) {
            QDir().mkpath(harness.ExportFolder());
            WriteFile(earlier, "an earlier export");
        }
        const auto window = harness.screen.start(commandLine);
        QVERIFY(window);
        Control<QLineEdit>(window.get(), "txtSTUD_NO")->setText(studentNo);
        RunExport(window.get(), which);

        VerifyEndedWith(harness, window.get(), kNoRecords, seam::OkOnly);
        // Cuts both ways: a folder made beforehand must stay, and one that was missing must not
        // have been created.
        QCOMPARE(QFileInfo::exists(harness.ExportFolder()), folderExists);
        if (folderExists) {
            QCOMPARE(FileBytes(earlier), QByteArray("an earlier export"));
            QVERIFY(!QFileInfo::exists(harness.ExportFile(TextFileName(which))));
        }
    }

    void failures_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("setting");
        QTest::newRow("summary without the export folder") << int(Summary) << u"no folder"_s;
        QTest::newRow("summary, workbook open") << int(Summary) << u"open"_s;
        QTest::newRow("detail, workbook open") << int(Detail) << u"open"_s;
        QTest::newRow("summary, read-only folder") << int(Summary) << u"read-only"_s;
        QTest::newRow("detail, read-only folder") << int(Detail) << u"read-only"_s;
    }
    void failures() {
        QFETCH(int, which);
        QFETCH(QString, setting);
        ExportHarness harness;
        harness.AddExportRows();
        const QString folder = harness.ExportFolder();
        const QString workbook = harness.ExportFile(WorkbookName(which));
        // LibreOffice marks an open document by a file of this name beside it, here
        // .~lock.rn40613_1.xls# for the summary.
        const QString lock = harness.ExportFile(u".~lock."_s + WorkbookName(which) + u'#');
        // Declared after the harness, so it is destroyed first and the folder is writable again
        // when the harness goes.
        std::unique_ptr<ReadOnlyFolder> readOnly;
        if (setting != u"no folder"_s) {
            QDir().mkpath(folder);
            WriteFile(workbook, "the workbook the user has open");
        }
        if (setting == u"open"_s)
            WriteFile(lock, ",user,host,26.12.2024 09:00,file:///home/user;");
        if (setting == u"read-only"_s) {
            readOnly = std::make_unique<ReadOnlyFolder>(folder);
            if (!readOnly->Holds())
                QSKIP("no way to make a folder read-only for this user here");
        }
        const auto window = harness.screen.start();
        QVERIFY(window);
        RunExport(window.get(), which);

        VerifyEndedWith(harness, window.get(), kFailure, seam::IconCritical);
        QVERIFY(!QFileInfo::exists(harness.ExportFile(TextFileName(which))));
        if (setting == u"no folder"_s)
            QVERIFY(!QFileInfo::exists(folder));
        else
            QCOMPARE(FileBytes(workbook), QByteArray("the workbook the user has open"));
    }

    // The 16-bit counters: the summary and the detail export take 32,767 records or rows and
    // fail at the 32,768th, the cell-by-cell export takes 32,766.
    void recordLimits_data() {
        QTest::addColumn<int>("which");
        QTest::addColumn<QString>("startMonth");
        QTest::addColumn<int>("sheetRows"); // 0: the export fails
        // Records plus the title row: 32,767 + 1 = 32,768.
        QTest::newRow("summary of 32,767") << int(Summary) << u"113/02"_s << 32768;
        QTest::newRow("summary of 32,768") << int(Summary) << QString() << 0;
        // Each record takes two rows, its own and one fee line: 2 x 32,767 + 1 = 65,535, just
        // under the 65,536 rows of the format.
        QTest::newRow("detail of 32,767") << int(Detail) << u"113/02"_s << 65535;
        QTest::newRow("detail of 32,768") << int(Detail) << QString() << 0;
        QTest::newRow("cell by cell of 32,766") << int(Cells) << u"113/03"_s << 32767;
        QTest::newRow("cell by cell of 32,767") << int(Cells) << u"113/02"_s << 0;
    }
    void recordLimits() {
        QFETCH(int, which);
        QFETCH(QString, startMonth);
        QFETCH(int, sheetRows);
        if (!XlrdMissing().isEmpty())
            QSKIP(qPrintable(XlrdMissing()));
        // Filled by the first row that gets here and kept for the rest, so running one row alone
        // works too.
        if (!large_)
            fillLarge();
        // The shared harness still holds what the row before recorded; without this the size
        // checks below would count it.
        large_->screen.recorder.shown.clear();
        large_->launcher.opened.clear();
        const auto window = large_->screen.start();
        QVERIFY(window);
        SetMonths(window.get(), startMonth, QString());
        RunExport(window.get(), which);

        VerifyIdle(window.get());
        QVERIFY(!QFileInfo::exists(large_->ExportFile(TextFileName(which))));
        if (sheetRows == 0) {
            QCOMPARE(large_->screen.recorder.shown.size(), 1);
            QCOMPARE(large_->screen.recorder.shown.at(0).text, kFailure);
            QVERIFY(large_->launcher.opened.isEmpty());
            QVERIFY(!QFileInfo::exists(large_->ExportFile(WorkbookName(which))));
            return;
        }
        QVERIFY(large_->screen.recorder.shown.isEmpty());
        QCOMPARE(large_->launcher.opened.size(), 1);
        const QString workbook = large_->launcher.opened.at(0);
        const QJsonObject sheet =
            ReadWithXlrd(workbook, true).value(u"sheets"_s).toArray().at(0).toObject();
        QCOMPARE(sheet.value(u"rows"_s).toInt(), sheetRows);
        // The next row may expect this very file to be absent: "summary of 32,768" checks for
        // rn40613_1.xls right after "summary of 32,767" saved it. The cell-by-cell workbook lies
        // outside the export folder.
        if (which != Cells)
            QFile::remove(workbook);
    }

    void cleanupTestCase() { large_.reset(); }
};

// Makes a QApplication, which the window's widgets need; the moc include below is required because
// the Q_OBJECT class lives in a .cpp file.
QTEST_MAIN(TestExports)
#include "tst_exports.moc"
