/*
 * Checks the spreadsheet layer that the exports drive, from text import to the finished file. Text
 * or single values go into a worksheet, formatting calls act on the current selection, and SaveAs
 * writes the BIFF8 workbook; its bytes are then inspected as records or read back through xlrd,
 * gnumeric and, where installed, LibreOffice. Later tests cover refusals, reported as
 * SpreadsheetError, and the handing of workbooks to the desktop. The tests share one temporary
 * folder but use file names of their own, so none depends on another.
 */
#include "platform/spreadsheet/biff8_workbook.h"
#include "platform/spreadsheet/open_workbooks.h"
#include "platform/spreadsheet/spreadsheet_application.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/system/code_page.h"
#include "tests/export/workbook_readers.h"
#include "tests/support/recording_seams.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

using namespace Qt::Literals::StringLiterals;
using namespace spreadsheet;

namespace {

// Ends the whole run on a failed or short write, since a test on a damaged input file would prove
// nothing.
void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

QByteArray ReadBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// An export-like text: CP950, TAB between fields, CR LF after each line.
QByteArray ExportText(const QList<QStringList> &lines) {
    QByteArray bytes;
    for (const QStringList &line : lines)
        bytes += codepage::Encode(line.join(u'\t') + u"\r\n"_s);
    return bytes;
}

// Columns 1 to 7 come in as text, so 00123 and 113/03/10 stay as written; 8 to 12 are General, so
// 12,345 becomes a number. fieldInfo counts columns from 1.
TextImportOptions ExportImport(const QString &fileName) {
    TextImportOptions options;
    options.fileName = fileName;
    for (int column = 1; column <= 12; ++column)
        options.fieldInfo.append({column, column <= 7 ? xlTextFormat : xlGeneralFormat});
    return options;
}

// The exports' sequence on an opened or added workbook.
void FormatAsExports(SpreadsheetApplication &excel) {
    // Each Select replaces the selection, so the order matters: the colour goes to row 1 because
    // that row was selected last, and the closing A1 leaves a single cell selected. An active
    // workbook has to exist.
    excel.Cells().Select();
    excel.Cells().EntireColumn().AutoFit();
    excel.Rows(u"1:1"_s).Select();
    excel.Selection().Interior().SetColorIndex(8);
    excel.Range(u"A1"_s).Select();
}

// A cell of a sheet as "kind:shown".
QString Described(const Worksheet &sheet, int row, int column) {
    // A cell that was never written may have no entry at all, so null and the Empty kind read
    // alike. Numbers appear as shown, which lets 12345 come out as number:12,345.
    const Cell *cell = sheet.CellAt(row, column);
    if (!cell || cell->kind == CellKind::Empty)
        return u"empty"_s;
    const QString kind = cell->kind == CellKind::Text ? u"text"_s : u"number"_s;
    return kind + u':' + sheet.ShownText(*cell);
}

// One record of a workbook stream: a 16-bit id and a 16-bit length, both little-endian, then that
// many bytes, kept here in data.
struct Record {
    quint16 id;
    QByteArray data;
};

QList<Record> Records(const QByteArray &stream) {
    QList<Record> records;
    // Goes on while a full four-byte header remains, so fewer trailing bytes are ignored. The
    // header counts in each step: a record of length 0 still moves on by 4.
    for (qsizetype at = 0; at + 4 <= stream.size();) {
        const quint16 id = qFromLittleEndian<quint16>(stream.constData() + at);
        const quint16 length = qFromLittleEndian<quint16>(stream.constData() + at + 2);
        records.append({id, stream.mid(at + 4, length)});
        at += 4 + length;
    }
    return records;
}

// Gives the first missing reader, or an empty string when both are there. LibreOffice is left out
// because the tests using it can do without it.
QString SkipReason() {
    const QString missing = XlrdMissing();
    return missing.isEmpty() ? GnumericMissing() : missing;
}

} // namespace

// The spreadsheet application the exports drive: the text import, the formatting operations,
// the saved Excel 97-2003 workbook as other programs read it, and showing workbooks.
class TestSpreadsheetApplication : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;

private slots:
    void generalAndTextColumns_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("cell");
        // In General a field becomes a number only when it reads as one as a whole: 1,234,567
        // does, 12,34 with its group of two does not. A text column takes over even 12,345
        // unchanged.
        QTest::newRow("thousands") << u"12,345"_s << int(xlGeneralFormat) << u"number:12,345"_s;
        QTest::newRow("negative") << u"-345"_s << int(xlGeneralFormat) << u"number:-345"_s;
        QTest::newRow("millions") << u"1,234,567"_s << int(xlGeneralFormat)
                                  << u"number:1,234,567"_s;
        QTest::newRow("fraction") << u"1.5"_s << int(xlGeneralFormat) << u"number:1.5"_s;
        QTest::newRow("spaces around") << u" 12 "_s << int(xlGeneralFormat) << u"number:12"_s;
        QTest::newRow("broken groups") << u"12,34"_s << int(xlGeneralFormat) << u"text:12,34"_s;
        QTest::newRow("a name") << u"王小明"_s << int(xlGeneralFormat) << u"text:王小明"_s;
        QTest::newRow("leading zeros as text")
            << u"00123"_s << int(xlTextFormat) << u"text:00123"_s;
        QTest::newRow("amount as text") << u"12,345"_s << int(xlTextFormat) << u"text:12,345"_s;
        QTest::newRow("leading zeros in General")
            << u"00123"_s << int(xlGeneralFormat) << u"number:123"_s;
    }
    void generalAndTextColumns() {
        QFETCH(QString, field);
        QFETCH(int, type);
        QFETCH(QString, cell);
        Worksheet sheet(u"s"_s);
        TextImportOptions options;
        options.fieldInfo = {{1, type}};
        ImportText(codepage::Encode(field + u"\r\n"_s), options, sheet);
        QCOMPARE(Described(sheet, 1, 1), cell);
    }

    void importLines() {
        Worksheet sheet(u"s"_s);
        TextImportOptions options;
        options.startRow = 2;
        options.fieldInfo = {{1, xlTextFormat}, {2, xlTextFormat}, {3, xlTextFormat}};
        // CR LF, LF and CR each end a line; an empty field leaves its cell empty.
        ImportText("skipped\r\na\t\tc\nd\re\t\t\r\n", options, sheet);
        // CR LF counts as one ending and the last one opens no further row, so a, d and e make
        // three rows.
        QCOMPARE(sheet.UsedRows(), 3);
        QCOMPARE(Described(sheet, 1, 1), u"text:a"_s);
        QCOMPARE(Described(sheet, 1, 2), u"empty"_s);
        QCOMPARE(Described(sheet, 1, 3), u"text:c"_s);
        QCOMPARE(Described(sheet, 2, 1), u"text:d"_s);
        QCOMPARE(Described(sheet, 3, 1), u"text:e"_s);
        Worksheet merged(u"s"_s);
        // The options are used again, so the skipping has to be switched off. Two TABs then count
        // as one delimiter and c moves from column 3 to column 2.
        options.startRow = 1;
        options.consecutiveDelimiter = true;
        ImportText("a\t\tc\r\n", options, merged);
        QCOMPARE(Described(merged, 1, 2), u"text:c"_s);
    }

    void importBeyondTheSheet_data() {
        QTest::addColumn<QByteArray>("text");
        // One past each limit of the format: 65,536 rows, 256 columns and 32,767 characters in a
        // cell.
        QTest::newRow("65,537 lines") << QByteArray("1\r\n").repeated(65537);
        QTest::newRow("257 fields") << QByteArray("x\t").repeated(256) + "x\r\n";
        QTest::newRow("a text too long for a cell") << QByteArray(32768, 'a');
    }
    void importBeyondTheSheet() {
        QFETCH(QByteArray, text);
        Worksheet sheet(u"s"_s);
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, ImportText(text, TextImportOptions(), sheet));
    }

    void autoFit() {
        auto excel = SpreadsheetApplication::Create(u"Excel.application"_s);
        excel->Workbooks().Add();
        excel->Cells(1, 1).SetValue(u"原應收款"_s); // 4 wide characters: 8
        excel->Cells(2, 1).SetValue(u"12,345"_s);
        excel->Cells(1, 2).SetValue(u"B100001"_s);  // 7
        excel->Cells(2, 2).SetValue(u"王\r\nab"_s); // widest line: 2
        excel->Cells(2, 4).SetValue(u"x"_s);
        Worksheet &sheet = excel->ActiveWorkbook().ActiveSheet();
        sheet.SetNumber(3, 4, 1234567, true); // shown 1,234,567: 9
        FormatAsExports(*excel);
        // Widths count in 1/256 of a character, with one character added to the widest text: 8 + 1
        // for the title in column 1, where a wide character counts as two.
        QCOMPARE(sheet.ColumnWidth(1), 9 * 256);
        QCOMPARE(sheet.ColumnWidth(2), 8 * 256);
        QCOMPARE(sheet.ColumnWidth(3), 0); // nothing in it: the default width
        QCOMPARE(sheet.ColumnWidth(4), 10 * 256);
        QCOMPARE(sheet.Selection().lastColumn, 1);
        QCOMPARE(sheet.ActiveRow(), 1);
    }

    // The exports' workbook as xlrd, gnumeric and LibreOffice read it; small enough for the
    // container's mini stream.
    void savedWorkbook() {
        const QString reason = SkipReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        const QString text = dir_.filePath(u"rn40613_1.txt"_s);
        const QList<QStringList> lines = {
            {u"班級編號"_s, u"班級"_s, u"學生編號"_s, u"學生姓名"_s, u"月份"_s, u"期/月收"_s,
             u"繳費日期"_s, u"原應收款"_s, u"折讓"_s, u"應收款"_s, u"實收款"_s, u"欠款"_s},
            {u"C1"_s, u"甲班"_s, u"00123"_s, u"王小明"_s, u"113/03"_s, u"期收"_s, u"113/03/10"_s,
             u"12,345"_s, u"-345"_s, u"12,000"_s, u"2,000"_s, u"10,000"_s},
            {u"C1"_s, u"甲班"_s, u"B100002"_s, u"李小華"_s, u"113/03"_s, u"月收"_s, QString(),
             u"1,000"_s, u"-200"_s, u"800"_s, QString(), u"800"_s},
        };
        WriteBytes(text, ExportText(lines));
        auto excel = SpreadsheetApplication::Create(u"Excel.application"_s);
        excel->SetVisible(false);
        Workbook &book = excel->Workbooks().OpenText(ExportImport(text));
        FormatAsExports(*excel);
        // Compound files keep streams below 4,096 bytes in the mini stream, so this makes sure the
        // small case is the one tested; sharedStringsAcrossRecords() and largestExport() go past
        // it.
        QVERIFY(Biff8WorkbookStream(book.ActiveSheet()).size() < 4096);
        const QString saved = dir_.filePath(u"rn40613_1.xls"_s);
        book.SaveAs(saved, xlWorkbookNormal);
        QCOMPARE(book.FullName(), saved);

        const QJsonObject read = ReadWithXlrd(saved);
        // The sheet takes its name from the text file, without the extension.
        QCOMPARE(read.value(u"sheets"_s).toArray().at(0).toObject().value(u"name"_s).toString(),
                 u"rn40613_1"_s);
        QCOMPARE(XlrdTexts(read), WithoutSeparators(lines, 8));
        QCOMPARE(ExportSheetBreach(read, 8), QString());
        // One more than the widest entry: 班級編號 is 4 wide characters, 8 + 1 = 9; 113/03/10 is 9 + 1
        // = 10.
        QCOMPARE(ColumnWidth(read, 0), 9 * 256);  // "班級編號"
        QCOMPARE(ColumnWidth(read, 1), 5 * 256);  // "班級", "甲班"
        QCOMPARE(ColumnWidth(read, 6), 10 * 256); // "113/03/10"
        QCOMPARE(ShownByGnumeric(saved), lines);
        if (LibreOfficeMissing().isEmpty())
            QCOMPARE(ShownByLibreOffice(saved), lines);
    }

    // More strings than one record holds: one 8-bit and one 16-bit string cut across CONTINUE
    // records, then many short strings of both widths over several records.
    void sharedStringsAcrossRecords() {
        const QString reason = SkipReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        QStringList strings;
        // 8 + 3 + 9000 bytes: 8213 characters in the SST record, the rest continued.
        strings << QString(9000, u'a');
        // 7433 bytes left after its header in the first CONTINUE: 3716 characters there.
        strings << QString(5000, QChar(0x738B));
        // A fixed seed gives the same strings, and so the same record borders, on each run.
        QRandomGenerator random(40613);
        for (int i = 0; i < 3000; ++i) {
            QString text;
            const int length = 1 + int(random.bounded(40));
            for (int k = 0; k < length; ++k)
                text += random.bounded(2) ? QChar(u'A' + random.bounded(26))
                                          : QChar(0x4E00 + random.bounded(500));
            // The running number makes each string distinct, as the random part has no digits; the
            // shared table therefore cannot merge two of them.
            strings << text + QString::number(i);
        }
        auto excel = SpreadsheetApplication::Create(u"Excel.application"_s);
        Workbook &book = excel->Workbooks().Add();
        for (int i = 0; i < strings.size(); ++i)
            excel->Cells(i + 1, 1).SetValue(strings.at(i));

        const QList<Record> records = Records(Biff8WorkbookStream(book.ActiveSheet()));
        // Stays -1 when the stream has no SST record, id 0x00FC; 0x003C below is CONTINUE.
        qsizetype sst = -1;
        for (qsizetype i = 0; i < records.size(); ++i) {
            if (records[i].id == 0x00FC)
                sst = i;
        }
        QVERIFY(sst >= 0);
        // 8,224 bytes is the most a record holds. The 787 characters left of the first string and
        // their width byte take 788 bytes of the next record, the second string's header 3 more:
        // 8,224 - 791 = 7,433.
        QCOMPARE(records[sst].data.size(), 8224);
        QCOMPARE(records[sst + 1].id, quint16(0x003C));
        // A string cut in its characters repeats the width byte at the start of the continuing
        // record: 0 for 8-bit, 1 for 16-bit.
        QCOMPARE(quint8(records[sst + 1].data.at(0)), quint8(0x00)); // the 8-bit string goes on
        QCOMPARE(records[sst + 2].id, quint16(0x003C));
        QCOMPARE(quint8(records[sst + 2].data.at(0)), quint8(0x01)); // the 16-bit one goes on
        QVERIFY(records[sst + 5].id == 0x003C);

        const QString saved = dir_.filePath(u"strings.xls"_s);
        book.SaveAs(saved, xlWorkbookNormal);
        QStringList read;
        for (const QStringList &row : XlrdTexts(ReadWithXlrd(saved)))
            read << row.value(0);
        QCOMPARE(read, strings);
        QStringList shown;
        for (const QStringList &row : ShownByGnumeric(saved))
            shown << row.value(0);
        QCOMPARE(shown, strings);
    }

    void largestExport() {
        const QString reason = SkipReason();
        if (!reason.isEmpty())
            QSKIP(qPrintable(reason));
        QList<QStringList> lines;
        for (int i = 1; i <= 32767; ++i)
            lines << QStringList{u"C%1"_s.arg(i % 50),
                                 u"班級%1"_s.arg(i % 50),
                                 u"B1%1"_s.arg(i, 5, 10, QChar(u'0')),
                                 u"學生%1"_s.arg(i),
                                 u"113/03"_s,
                                 u"期收"_s,
                                 u"113/03/10"_s,
                                 u"12,345"_s,
                                 u"-345"_s,
                                 u"12,000"_s,
                                 QString::number(i),
                                 u"%1"_s.arg(12000 - i)};
        const QString text = dir_.filePath(u"large.txt"_s);
        WriteBytes(text, ExportText(lines));
        auto excel = SpreadsheetApplication::Create(u"Excel.application"_s);
        Workbook &book = excel->Workbooks().OpenText(ExportImport(text));
        FormatAsExports(*excel);
        const QString saved = dir_.filePath(u"large.xls"_s);
        book.SaveAs(saved, xlWorkbookNormal);
        // Of this large sheet just the size and two cells of the last row are compared here.
        const QJsonObject size =
            ReadWithXlrd(saved, true).value(u"sheets"_s).toArray().at(0).toObject();
        QCOMPARE(size.value(u"rows"_s).toInt(), 32767);
        QCOMPARE(size.value(u"cols"_s).toInt(), 12);
        const QJsonArray last = size.value(u"last"_s).toArray();
        QCOMPARE(last.at(3).toObject().value(u"value"_s).toString(), u"學生32767"_s);
        // The last debt is 12000 - 32767 = -20767, which shows that a negative amount arrives as a
        // number at the end of the sheet.
        QCOMPARE(last.at(11).toObject().value(u"value"_s).toDouble(), -20767.0);
        // LibreOffice converts a sheet this size faster than gnumeric does.
        const QList<QStringList> shown =
            LibreOfficeMissing().isEmpty() ? ShownByLibreOffice(saved) : ShownByGnumeric(saved);
        QCOMPARE(shown.size(), 32767);
        QCOMPARE(shown.last().value(11), u"-20,767"_s);
    }

    // A text typed over two lines is shown on two: wrapped, in a row twice as high.
    void lineBreaksWrap() {
        if (!XlrdMissing().isEmpty())
            QSKIP(qPrintable(XlrdMissing()));
        auto excel = SpreadsheetApplication::Create(u"Excel.application"_s);
        Workbook &book = excel->Workbooks().Add();
        excel->Cells(1, 1).SetValue(u"學生姓名"_s);
        excel->Cells(2, 1).SetValue(u"陳\r\n大文"_s);
        excel->Cells(3, 1).SetValue(u"王小明"_s);
        const QString saved = dir_.filePath(u"lines.xls"_s);
        book.SaveAs(saved, xlWorkbookNormal);
        const QJsonObject sheet = ReadWithXlrd(saved).value(u"sheets"_s).toArray().at(0).toObject();
        const QJsonArray cells = sheet.value(u"cells"_s).toArray();
        QCOMPARE(cells.at(1).toArray().at(0).toObject().value(u"value"_s).toString(),
                 u"陳\r\n大文"_s);
        QList<int> wrapped;
        for (const QJsonValue &row : cells)
            wrapped << row.toArray().at(0).toObject().value(u"wrap"_s).toInt();
        QCOMPARE(wrapped, (QList<int>{0, 1, 0}));
        const QJsonObject heights = sheet.value(u"heights"_s).toObject();
        // Heights are keyed by row counted from 0, so "1" is the row with the break. Its neighbour
        // serves as the measure, which keeps a font's actual height out of the test.
        QCOMPARE(heights.value(u"1"_s).toInt(), 2 * heights.value(u"2"_s).toInt());
    }

    void saveAsRules() {
        auto excel = SpreadsheetApplication::Create(u"Excel.application"_s);
        Workbook &book = excel->Workbooks().Add();
        excel->Cells(1, 1).SetValue(u"新"_s);
        const QString path = dir_.filePath(u"open.xls"_s);
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, book.SaveAs(path, 51)); // not this format
        WriteBytes(path, "the workbook the user has open");
        // While this file lies beside the workbook it counts as open: SaveAs and KillWorkbook both
        // throw and its bytes stay as they were.
        WriteBytes(LockFilePath(path), ",user,host,26.12.2024 09:00,file:///home/user;");
        QCOMPARE(LockFilePath(path), dir_.filePath(u".~lock.open.xls#"_s));
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, book.SaveAs(path, xlWorkbookNormal));
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, KillWorkbook(path));
        QCOMPARE(ReadBytes(path), QByteArray("the workbook the user has open"));
        // Without the lock file the same call deletes the workbook; a second call throws because
        // there is nothing left to delete.
        QFile::remove(LockFilePath(path)); // the spreadsheet program closed it
        KillWorkbook(path);
        QVERIFY(!QFile::exists(path));
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, KillWorkbook(path));
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError,
                                 SpreadsheetApplication::Create(u"Word.application"_s));
    }

    void addressesAndBounds() {
        // The name is matched without regard to case: the other tests ask for Excel.application.
        // saveAsRules() shows another program refused.
        auto excel = SpreadsheetApplication::Create(u"excel.Application"_s);
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, excel->Cells(1, 1)); // no workbook yet
        excel->Workbooks().Add();
        excel->Range(u"B2:C3"_s).Select();
        const CellArea area = excel->Selection().Area();
        // Rows and columns count from 1 and both ends belong to the area: B2:C3 is rows 2 to 3,
        // columns 2 to 3.
        QCOMPARE((QList<int>{area.firstRow, area.lastRow, area.firstColumn, area.lastColumn}),
                 (QList<int>{2, 3, 2, 3}));
        QCOMPARE(excel->Rows(u"2:5"_s).Area().lastColumn, kMaxColumns);
        // Row 0, column 257, corners in the wrong order and a row with no column. IW is 9 x 26 +
        // 23 = 257, one past the last column IV.
        for (const QString &bad : {u"A0"_s, u"IW1"_s, u"C3:B2"_s, u"1"_s})
            QVERIFY_THROWS_EXCEPTION(SpreadsheetError, excel->Range(bad));
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, excel->Rows(u"0:1"_s));
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, excel->Cells(65537, 1));
    }

    // Shown saved from its file, unsaved from a copy of its own in a temporary folder; a
    // workbook is shown once.
    void visibleShowsWorkbooks() {
        desktop::RecordingLauncher launcher;
        QTemporaryDir temp;
        // Qt takes the temporary folder from TMPDIR, so the copy lands where this test can find it
        // and is removed with temp. It must be set before SetVisible(true) and is dropped right
        // after, as later tests share the environment.
        qputenv("TMPDIR", temp.path().toUtf8());
        auto excel = SpreadsheetApplication::Create(u"Excel.application"_s);
        excel->SetVisible(false);
        Workbook &saved = excel->Workbooks().Add();
        excel->Cells(1, 1).SetValue(u"已存"_s);
        saved.SaveAs(dir_.filePath(u"shown.xls"_s), xlWorkbookNormal);
        // Add makes the new workbook the active one, so the next Cells call writes into it. The
        // reference saved is used again later and has to stay valid past this call.
        Workbook &unsaved = excel->Workbooks().Add();
        excel->Cells(1, 1).SetValue(u"未存"_s);
        QVERIFY(launcher.opened.isEmpty());
        excel->SetVisible(true);
        excel->SetVisible(true);
        qunsetenv("TMPDIR");
        QCOMPARE(launcher.opened.size(), 2);
        QCOMPARE(launcher.opened.at(0), saved.FullName());
        const QFileInfo copy(launcher.opened.at(1));
        QCOMPARE(copy.fileName(), u"Book2.xls"_s);
        QVERIFY(copy.absoluteFilePath().startsWith(temp.path() + u"/RV40613_1-"_s));
        QVERIFY(unsaved.FullName().isEmpty());
        if (XlrdMissing().isEmpty())
            QCOMPARE(XlrdTexts(ReadWithXlrd(copy.absoluteFilePath())),
                     (QList<QStringList>{{u"未存"_s}}));

        // A new application is needed because the workbooks of the first have been shown already
        // and would not be opened again.
        launcher.answer = false; // no spreadsheet program could be started
        auto another = SpreadsheetApplication::Create(u"Excel.application"_s);
        another->Workbooks().Add();
        QVERIFY_THROWS_EXCEPTION(SpreadsheetError, another->SetVisible(true));
    }
};

// No widgets here, so a QCoreApplication is enough and the tests run without a display.
QTEST_GUILESS_MAIN(TestSpreadsheetApplication)
#include "tst_spreadsheet_application.moc"
