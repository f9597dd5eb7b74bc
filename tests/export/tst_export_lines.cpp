/*
 * Feeds hand-written record texts to the export code and compares the lines that come out, without
 * a database. Input records and expected lines are single strings with their fields parted by "|":
 * TextsFrom() splits the one kind and join() builds the other. A summary record is completed,
 * checked for an owing amount and then turned into its line, one at a time. Detail rows go in as a
 * whole list, because a group's line with its totals stands above the fee lines that make them up.
 * The text file is tested by its bytes on disk.
 */
#include "report_output/detail_lines.h"
#include "report_output/export_column.h"
#include "report_output/export_error.h"
#include "report_output/export_files.h"
#include "report_output/summary_lines.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// Record texts from "text 1|text 2|...".
template <typename Texts> Texts TextsFrom(const QString &fields) {
    // value() gives an empty text past the end of the list, so a record may leave out its last
    // fields. Fields beyond the record's size are dropped.
    const QStringList parts = fields.split(u'|');
    // The size is read from a fresh value, so Texts must be a type of fixed size, such as
    // DetailRow or SummaryTexts.
    Texts texts;
    for (int i = 0; i < int(texts.size()); ++i)
        texts[size_t(i)] = parts.value(i);
    return texts;
}

QStringList DetailLines(const QStringList &rowTexts, bool unpaidOnly,
                        QStringList *groupStarts = nullptr) {
    // Runs the rows through WriteDetailGroups() and gathers what its two callbacks receive: the
    // finished lines, and for each new group a row whose field 2, the student number, is kept if
    // the caller asked for it.
    std::vector<DetailRow> rows;
    for (const QString &text : rowTexts)
        rows.push_back(TextsFrom<DetailRow>(text));
    QStringList lines;
    WriteDetailGroups(
        rows, unpaidOnly, [&](const QStringList &line) { lines << line.join(u'|'); },
        [&](const DetailRow &row) {
            if (groupStarts)
                *groupStarts << row[2];
        });
    return lines;
}

} // namespace

// The export lines built from a record's texts, and the export text file's bytes.
class TestExportLines : public QObject {
    Q_OBJECT
private slots:
    void typeCodes_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("formatted");
        QTest::newRow("text") << u"T"_s << u"00123"_s << u"00123"_s;
        QTest::newRow("number") << u"N"_s << u"1234567"_s << u"1,234,567"_s;
        QTest::newRow("number half away from zero") << u"C"_s << u"-345.5"_s << u"-346"_s;
        QTest::newRow("empty number") << u"N"_s << QString() << QString();
        // Years are counted from 1911: 2011 becomes 100 and 2010 becomes 99, with no leading zero.
        QTest::newRow("date") << u"D"_s << u"20110105"_s << u"100/01/05"_s;
        QTest::newRow("month") << u"M"_s << u"201101"_s << u"100/01"_s;
        QTest::newRow("month of 2010") << u"M"_s << u"201012"_s << u"99/12"_s;
        // Without digits for the month the result is empty, not the text as it came.
        QTest::newRow("month that does not convert") << u"M"_s << u"2011"_s << QString();
        // An unknown code passes the text through unchanged, so "n" sets no thousands separator.
        QTest::newRow("lower case is no code") << u"n"_s << u"1234"_s << u"1234"_s;
    }
    void typeCodes() {
        QFETCH(QString, code);
        QFETCH(QString, text);
        QFETCH(QString, formatted);
        QCOMPARE(FormatByTypeCode(text, code), formatted);
    }

    void summaryLines_data() {
        QTest::addColumn<QString>("texts");
        QTest::addColumn<bool>("unpaidOnly");
        QTest::addColumn<QString>("line"); // "" when the record is left out
        // The 0 in the due and owing fields is replaced: 12345 - 345 = 12000 due, and 12000 - 2000
        // = 10000 owing. Way 1 reads 期收.
        QTest::newRow("paid in part")
            << u"C1|甲班|B100001|王小明|202403|1|20240310|12345|-345|0|2000|0"_s << false
            << u"C1|甲班|B100001|王小明|113/03|期收|113/03/10|12,345|-345|12,000|2,000|10,000"_s;
        // An empty payment counts as nothing paid but stays empty in the line. With 800 owing, the
        // record is kept although only unpaid ones are wanted.
        QTest::newRow("no payment, other way")
            << u"C1|甲班|B100002|李小華|202403|2||1000|-200|0||0"_s << true
            << u"C1|甲班|B100002|李小華|113/03|月收||1,000|-200|800||800"_s;
        QTest::newRow("empty way, line break in the name")
            << u"C2|乙班|B100003|陳\r\n大文|202402|||300|0|0||0"_s << false
            << u"C2|乙班|B100003|陳大文|113/02|月收||300|0|300||300"_s;
        // By student the name is text 2: a line break there would cut the line in two.
        QTest::newRow("line break in text 2")
            << u"B100003|陳\r\n大文|C2|乙\r\n班|202402|||300|0|0||0"_s << false
            << u"B100003|陳大文|C2|乙班|113/02|月收||300|0|300||300"_s;
        QTest::newRow("January 2011") << u"S1|王|C1|甲|201101|1|20110105|10|0|0|5|0"_s << false
                                      << u"S1|王|C1|甲|100/01|期收|100/01/05|10|0|10|5|5"_s;
        QTest::newRow("December 2010") << u"S1|王|C1|甲|201012|1|20101231|10|0|0||0"_s << false
                                       << u"S1|王|C1|甲|99/12|期收|99/12/31|10|0|10||10"_s;
        QTest::newRow("paid in full, unpaid only")
            << u"C2|乙班|B100001|王小明|202403|1|20240305|500|0|0|500|0"_s << true << QString();
        // The same record as above, now written because paid ones are wanted too.
        QTest::newRow("paid in full")
            << u"C2|乙班|B100001|王小明|202403|1|20240305|500|0|0|500|0"_s << false
            << u"C2|乙班|B100001|王小明|113/03|期收|113/03/05|500|0|500|500|0"_s;
        // The owing amount comes from the rounded figures: 100.4 is 100 due, 0 owing.
        QTest::newRow("rounded to nothing owing, unpaid only")
            << u"C1|甲班|B1|王|202403|1|20240301|100.4|0|0|100|0"_s << true << QString();
        // The reduction carries its own sign and is added: 100 + (-10) = 90 due. With 120 paid the
        // owing amount goes below zero and is shown as -30.
        QTest::newRow("overpaid") << u"C1|甲班|B1|王|202403|1|20240301|100|-10|0|120|0"_s << false
                                  << u"C1|甲班|B1|王|113/03|期收|113/03/01|100|-10|90|120|-30"_s;
    }
    void summaryLines() {
        QFETCH(QString, texts);
        QFETCH(bool, unpaidOnly);
        QFETCH(QString, line);
        SummaryTexts record = TextsFrom<SummaryTexts>(texts);
        // This must come before OwesNothing(), because the input carries 0 as its owing amount.
        // The by-class table serves the rows in student order as well: the two kinds of report
        // differ only in their first four titles.
        CompleteSummaryTexts(record, SummaryColumnTable(ReportByClass));
        const bool written = !(unpaidOnly && OwesNothing(record));
        // A record left out is compared as an empty string, which a written line with its
        // separators cannot equal.
        QCOMPARE(written ? SummaryRecordLine(record).join(u'|') : QString(), line);
    }

    void columnTitles_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("titles");
        QTest::newRow("by class")
            << int(ReportByClass)
            << u"班級編號|班級|學生編號|學生姓名|月份|期/月收|繳費日期|原應收款|折讓|應收款|實收款|欠款"_s;
        // Class and student change places as pairs, number and name together. The eight titles
        // after them stay the same.
        QTest::newRow("by student")
            << int(ReportByStudent)
            << u"學生編號|學生姓名|班級編號|班級|月份|期/月收|繳費日期|原應收款|折讓|應收款|實收款|欠款"_s;
    }
    void columnTitles() {
        QFETCH(int, kind);
        QFETCH(QString, titles);
        QCOMPARE(ColumnTitles(SummaryColumnTable(ReportKind(kind))).join(u'|'), titles);
    }

    // A row holds the class, student, month, way and date, then the original amount, reduction,
    // due, paid and owing, and last the fee's code and name. In "halves" the group's 0.5 + 0.5
    // stays 0, as each half rounds down to the even 0, while 1.5 + 1.5 goes to 2 and then from 3.5
    // to 4. The fee lines round on their own and show 0.5 as 1.
    void detailLines_data() {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("unpaidOnly");
        QTest::addColumn<QStringList>("lines");
        const QString a1 = u"C1|甲班|B1|王小明|202403|1|20240310|10000|0|10000|2000|0|F1|學費"_s;
        const QString a2 = u"C1|甲班|B1|王小明|202403|1|20240310|2345|-345|2000|2000|0|F2|材料費"_s;
        // The payment of 2000 stands in both rows but belongs to the group and counts once: 10000
        // + 2000 = 12000 due, less 2000 is 10000 owing. Only the first fee line carries the
        // heading 費用明細.
        const QStringList groupA = {
            u"C1|甲班|B1|王小明|113/03|期收|113/03/10|12,345|-345|12,000|2,000|10,000"_s,
            u"||費用明細||F1|學費||10,000|0|10,000"_s,
            u"||||F2|材料費||2,345|-345|2,000"_s,
        };
        QTest::newRow("one group of two fee lines") << QStringList{a1, a2} << false << groupA;
        // Another month, another way: each its own group; the payment-less one has no date.
        const QString b = u"C1|甲班|B1|王小明|202404|1||500|0|500||0|F1|學費"_s;
        // The due field is empty here and counts as 0. It is not worked out from the 300 beside
        // it, so the group's due and owing amounts are 0 too.
        const QString c = u"C1|甲班|B1|王小明|202404|2||300|||||F1|學費"_s;
        QTest::newRow("month and way part groups")
            << QStringList{a1, a2, b, c} << false
            << groupA + QStringList{u"C1|甲班|B1|王小明|113/04|期收||500|0|500||500"_s,
                                    u"||費用明細||F1|學費||500|0|500"_s,
                                    u"C1|甲班|B1|王小明|113/04|月收||300|0|0||0"_s,
                                    u"||費用明細||F1|學費||300|0|0"_s};
        // 800 due and 900 paid give -100. Line breaks are taken out of the fee's name as well as
        // the student's.
        const QString paid =
            u"C2|乙班|B2|陳\r\n大文|202403||20240301|800|0|800|900|0|F1|學\r\n費"_s;
        QTest::newRow("overpaid, empty way, line breaks")
            << QStringList{paid} << false
            << QStringList{u"C2|乙班|B2|陳大文|113/03|月收|113/03/01|800|0|800|900|-100"_s,
                           u"||費用明細||F1|學費||800|0|800"_s};
        // An owing amount of -100 counts as nothing owing, so the group's line and its fee line
        // are both left out.
        QTest::newRow("unpaid only leaves out the whole group")
            << QStringList{a1, a2, paid} << true << groupA;
        // Sums round halves to even after each addition; a fee line's figure rounds away.
        QTest::newRow("halves") << QStringList{u"C1|甲|B1|王|202403|1||0.5|1.5|2|||F1|學費"_s,
                                               u"C1|甲|B1|王|202403|1||0.5|1.5|2|||F2|雜費"_s}
                                << false
                                << QStringList{u"C1|甲|B1|王|113/03|期收||0|4|4||4"_s,
                                               u"||費用明細||F1|學費||1|2|2"_s,
                                               u"||||F2|雜費||1|2|2"_s};
    }
    void detailLines() {
        QFETCH(QStringList, rows);
        QFETCH(bool, unpaidOnly);
        QFETCH(QStringList, lines);
        QCOMPARE(DetailLines(rows, unpaidOnly), lines);
    }

    void detailGroupStarts() {
        // Four rows make three groups: the first two differ only in the fee, which does not part
        // groups.
        QStringList starts;
        DetailLines({u"C1||S1||202403|1|||||||F1|"_s, u"C1||S1||202403|1|||||||F2|"_s,
                     u"C1||S2||202403|1|||||||F1|"_s, u"c1||S2||202403|1|||||||F1|"_s},
                    false, &starts);
        // Keys compare exactly: "c1" is another class than "C1".
        QCOMPARE(starts, (QStringList{u"S1"_s, u"S2"_s, u"S2"_s}));
    }

    void detailSumLimits_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<bool>("fits");
        // The sums keep to the signed 32-bit range: 2147483000 + 647 is its largest value, and 648
        // must raise an error instead of wrapping around.
        QTest::newRow("largest") << u"2147483000"_s << u"647"_s << true;
        QTest::newRow("one above") << u"2147483000"_s << u"648"_s << false;
        // The range reaches one further below zero: -2147483000 - 648 = -2147483648 still fits.
        QTest::newRow("smallest") << u"-2147483000"_s << u"-648"_s << true;
        QTest::newRow("one below") << u"-2147483000"_s << u"-649"_s << false;
    }
    void detailSumLimits() {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(bool, fits);
        GroupSums sums;
        DetailRow row;
        row[7] = first;
        // The first value fits in all four cases, so this call stands outside the try block, where
        // an ExportError would fail the test.
        AddToSums(sums, row);
        row[7] = second;
        // Throwing is right in two of the cases and wrong in the other two, so the outcome is
        // noted and compared afterwards.
        bool thrown = false;
        try {
            AddToSums(sums, row);
        } catch (const ExportError &) {
            thrown = true;
        }
        QCOMPARE(thrown, !fits);
    }

    void textFileBytes() {
        QTemporaryDir folder;
        ExportTextFile file(folder.filePath(u"rn40613_1.txt"_s));
        file.Create();
        file.WriteLine({u"班級A"_s, QString(), u"x"_s});
        file.WriteLine({u"b"_s});
        // Closed before it is read back, so that nothing is still waiting in a buffer.
        file.Close();
        QFile written(file.NativePath());
        QVERIFY(written.open(QIODevice::ReadOnly));
        // 班級 takes two bytes a character, the empty field leaves two tabs side by side, and lines
        // end in CR LF. The literal is split before the A because C++ would otherwise read it as
        // one more hex digit of \xc5.
        QCOMPARE(written.readAll(), QByteArray("\xaf\x5a\xaf\xc5"
                                               "A\t\tx\r\nb\r\n"));
        file.Remove();
        QVERIFY(!QFile::exists(file.NativePath()));
    }

    void textFileFailures() {
        QTemporaryDir folder;
        // Create() makes no folders, so the missing one is an error. WasCreated() then stays
        // false, and there is no file to clean up.
        ExportTextFile missing(folder.filePath(u"no folder/rn40613_1.txt"_s));
        QVERIFY_THROWS_EXCEPTION(ExportError, missing.Create());
        QVERIFY(!missing.WasCreated());
        // The failure handler's road: closed and deleted, half-written or not.
        ExportTextFile half(folder.filePath(u"rn40613_1D.txt"_s));
        half.Create();
        half.WriteLine({u"a"_s});
        // Called on a file that is still open and holds a line: Discard() needs no Close() before
        // it.
        half.Discard();
        QVERIFY(!QFile::exists(half.NativePath()));
    }
};

QTEST_GUILESS_MAIN(TestExportLines)
#include "tst_export_lines.moc"
