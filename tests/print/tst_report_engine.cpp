#include "platform/desktop_db/database.h"
#include "platform/report_engine/report_body.h"
#include "platform/report_engine/report_control.h"
#include "platform/report_engine/report_error.h"
#include "platform/report_engine/report_template.h"
#include "tests/print/print_checks.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace report_engine;

namespace {

const QString kHead = u"[report]\ndatabase = C:\\d.mdb\ntable = T\n"_s;

// The text of the ReportError that the call raises, or "" when it raises none.
template <typename Call> QString FailureOf(Call call) {
    try {
        call();
    } catch (const ReportError &error) {
        return error.Text();
    }
    return QString();
}

// The body lines as letters: H header, D detail, F footer, G gap, T total.
QString Letters(const ReportBody &body, const PageSpan &span) {
    static const QString letters = u"HDFTG"_s;
    QString text = span.continuedGroup >= 0 ? u"h"_s : QString();
    for (int i = span.first; i < span.end; ++i)
        text += letters.at(body.Lines()[size_t(i)].kind);
    return text;
}

} // namespace

// The report control and its template format: reading a template, cutting a body into pages,
// and a report of many pages rendered to PDF from its own work database.
class TestReportEngine : public QObject {
    Q_OBJECT
    QTemporaryDir drive_;

private slots:
    void initTestCase() {
        QVERIFY(drive_.isValid());
        qputenv("RV40613_DRIVE_C", drive_.path().toUtf8());
    }

    void templateMistakesNameTheirLine_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("failure");
        QTest::newRow("unknown section")
            << kHead + u"[colum]\n"_s << u"報表檔 't.Rpt' 第 4 行：無法辨認的段落 '[colum]'。"_s;
        QTest::newRow("unknown key")
            << kHead + u"[column]\ntitel = x\n"_s
            << u"報表檔 't.Rpt' 第 5 行：段落 [column] 沒有設定 'titel'。"_s;
        QTest::newRow("line outside a section")
            << u"title = x\n"_s << u"報表檔 't.Rpt' 第 1 行：無法辨認的一行 'title = x'。"_s;
        QTest::newRow("width not a number")
            << kHead + u"[column]\ntext = {A}\nwidth = wide\n"_s
            << u"報表檔 't.Rpt' 第 6 行：設定 'width' 的值 'wide' 無效。"_s;
        QTest::newRow("number not a sum of fields")
            << kHead + u"[column]\nnumber = A * B\n"_s
            << u"報表檔 't.Rpt' 第 5 行：設定 'number' 的值 'A * B' 無效。"_s;
        QTest::newRow("no table") << u"[report]\ndatabase = x\n[column]\ntext = {A}\n"_s
                                  << u"報表檔 't.Rpt' 缺少設定：table。"_s;
        QTest::newRow("column without a value")
            << kHead + u"[column]\ntitle = A\n"_s
            << u"報表檔 't.Rpt' 的欄 'A' 須有 text 或 number 其中之一。"_s;
        QTest::newRow("a good one")
            << kHead + u"# note\r\n[column]\r\nnumber = A + B - C\r\n"_s << QString();
    }
    void templateMistakesNameTheirLine() {
        QFETCH(QString, text);
        QFETCH(QString, failure);
        QCOMPARE(FailureOf([&] { ParseReportTemplate(text, u"t.Rpt"_s); }), failure);
    }

    // groups: the records of each group in order; pages: each page's lines as letters, "h" for
    // a repeated group header.
    void bodyCutIntoPages_data() {
        QTest::addColumn<QList<int>>("groups");
        QTest::addColumn<int>("linesPerPage");
        QTest::addColumn<QStringList>("pages");
        QTest::newRow("all on one page") << QList<int>{2, 1} << 20 << QStringList{u"HDDFGHDFGT"_s};
        QTest::newRow("a group goes on with its header repeated")
            << QList<int>{5} << 4 << QStringList{u"HDDD"_s, u"hDDF"_s, u"T"_s};
        QTest::newRow("a header never ends a page, a gap never starts one")
            << QList<int>{3, 2} << 4 << QStringList{u"HDDD"_s, u"hFG"_s, u"HDDF"_s, u"T"_s};
        QTest::newRow("no records") << QList<int>{} << 4 << QStringList{u"T"_s};
    }
    void bodyCutIntoPages() {
        QFETCH(QList<int>, groups);
        QFETCH(int, linesPerPage);
        QFETCH(QStringList, pages);
        const ReportTemplate t =
            ParseReportTemplate(kHead + u"[group]\nkey = K\n[column]\nnumber = N\n"_s, u"t.Rpt"_s);
        ReportData data;
        data.fields = {u"K"_s, u"N"_s};
        for (int group = 0; group < groups.size(); ++group) {
            for (int i = 0; i < groups[group]; ++i)
                data.records.push_back({QVariant(u"G%1"_s.arg(group)), QVariant(qlonglong(i))});
        }
        const ReportBody body(t, data);
        QStringList found;
        for (const PageSpan &span : body.Paginate(linesPerPage))
            found << Letters(body, span);
        QCOMPARE(found, pages);
    }

    void numbersWithSeparators_data() {
        QTest::addColumn<qlonglong>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("zero") << 0LL << u"0"_s;
        QTest::newRow("three digits") << 999LL << u"999"_s;
        QTest::newRow("four digits") << 1000LL << u"1,000"_s;
        QTest::newRow("negative") << -1234567LL << u"-1,234,567"_s;
        QTest::newRow("32-bit bottom") << -2147483648LL << u"-2,147,483,648"_s;
    }
    void numbersWithSeparators() {
        QFETCH(qlonglong, value);
        QFETCH(QString, text);
        QCOMPARE(GroupedNumber(value), text);
    }

    // A report of many pages from the class template over a work database of its own.
    void manyPagesFromTheWorkDatabase() {
        QDir(drive_.path()).mkpath(u"raredirez"_s);
        desktop_db::Database db =
            desktop_db::CreateDatabase(u"C:\\raredirez\\Data.Mdb"_s, QString(), 32);
        desktop_db::TableDef def = db.CreateTableDef(u"WK_RV40613_1"_s);
        def.Fields().Append(def.CreateField(u"SORT_NO"_s, desktop_db::dbInteger));
        for (const QString &name : {u"BRANCH_DESC"_s, u"CLASS_NO"_s, u"CLASS_NAME_CHI"_s,
                                    u"CLASS_YEAR"_s, u"CLASS_TERM"_s, u"CLASS_KIND"_s, u"PAY_YM"_s,
                                    u"FEE_WAY"_s, u"STUD_NO"_s, u"NAME_CHI"_s, u"PAY_DATE"_s})
            def.Fields().Append(def.CreateField(name, desktop_db::dbText, 50));
        for (const QString &name : {u"AMT_1"_s, u"AMT_2"_s, u"AMT_3"_s, u"TOT_CNT"_s})
            def.Fields().Append(def.CreateField(name, desktop_db::dbLong));
        db.TableDefs().Append(def);
        desktop_db::Recordset rs = db.OpenRecordset(u"WK_RV40613_1"_s);
        // 150 records of two classes, stored in reverse: the report follows SORT_NO.
        const QString longName = u"歐陽長長長長長長長長名字"_s;
        for (int sortNo = 150; sortNo >= 1; --sortNo) {
            const bool first = sortNo <= 100;
            rs.AddNew();
            rs.SetValue(u"SORT_NO"_s, sortNo);
            rs.SetValue(u"BRANCH_DESC"_s, u"台北校 113/01~113/12"_s);
            rs.SetValue(u"CLASS_NO"_s, first ? u"C1"_s : u"C2"_s);
            rs.SetValue(u"CLASS_NAME_CHI"_s, first ? u"甲班"_s : u"乙班"_s);
            rs.SetValue(u"NAME_CHI"_s, sortNo == 7 ? longName : u"王小明"_s);
            rs.SetValue(u"STUD_NO"_s, u"S%1"_s.arg(sortNo, 3, 10, QChar(u'0')));
            rs.SetValue(u"AMT_1"_s, 1000);
            rs.SetValue(u"AMT_2"_s, -10);
            rs.SetValue(u"AMT_3"_s, sortNo % 2 ? 990 : 0);
            rs.SetValue(u"TOT_CNT"_s, first ? 100 : 50);
            rs.Update();
        }
        rs.Close();
        db.Close();

        const QString pdf = drive_.filePath(u"many.pdf"_s);
        qputenv("RV40613_REPORT_PDF", pdf.toUtf8());
        ReportControl control(nullptr);
        control.SetReportFileName(QStringLiteral(RV40613_REPORT_TEMPLATES "/RV40613_1.Rpt"));
        control.SetAction(1);
        qunsetenv("RV40613_REPORT_PDF");
        const QString text = PdfText(pdf);
        if (text.isNull())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QStringList pages = text.split(u'\f', Qt::SkipEmptyParts);
        const int count = control.LastPageCount();
        QVERIFY(count >= 3);
        QCOMPARE(pages.size(), count);
        for (int page = 0; page < count; ++page) {
            const QStringList lines = SquashedLines(pages[page]);
            QCOMPARE(lines.value(0), u"學生費用表-依班級"_s);
            QCOMPARE(lines.value(1), u"台北校 113/01~113/12"_s);
            QVERIFY(lines.value(2).startsWith(u"月份 期/月收 學生編號"_s));
            QCOMPARE(lines.last(), u"第 %1 頁 / 共 %2 頁"_s.arg(page + 1).arg(count));
        }
        const QStringList all = SquashedLines(text);
        // The class goes on over the second page under its header, marked as continued.
        QCOMPARE(SquashedLines(pages[1]).value(3), u"班級：甲班 （續）"_s);
        QVERIFY(all.contains(u"小計：甲班 共 100 筆 100,000 -1,000 99,000 49,500 49,500"_s));
        QVERIFY(all.contains(u"小計：乙班 共 50 筆 50,000 -500 49,500 24,750 24,750"_s));
        QVERIFY(all.contains(u"總計：共 150 筆 150,000 -1,500 148,500 74,250 74,250"_s));
        // Records in SORT_NO order; the long name narrowed into its column, not cut.
        QCOMPARE(all.indexOf(QRegularExpression(u"^S001 .*"_s)) + 1,
                 all.indexOf(QRegularExpression(u"^S002 .*"_s)));
        QVERIFY(all.filter(u"S007 "_s).value(0).contains(longName));
    }

    void reportFailures_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QString>("failure");
        QTest::newRow("no template named") << QString() << u"沒有指定報表檔。"_s;
        QTest::newRow("template missing")
            << drive_.filePath(u"none.Rpt"_s)
            << u"找不到報表檔 '%1'。"_s.arg(drive_.filePath(u"none.Rpt"_s));
        QTest::newRow("table missing")
            << u"missing table"_s << u"報表無法讀取資料：找不到輸入資料表或查詢 'NONE'。"_s;
        QTest::newRow("field not in the table")
            << u"missing field"_s
            << u"報表檔 '%1' 使用的欄位 'NO_FIELD' 不在資料表 'WK_RV40613_1' 中。"_s;
    }
    void reportFailures() {
        QFETCH(QString, fileName);
        QFETCH(QString, failure);
        if (fileName == u"missing table"_s || fileName == u"missing field"_s) {
            const bool table = fileName == u"missing table"_s;
            fileName = drive_.filePath(u"t.Rpt"_s);
            QFile file(fileName);
            QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
            file.write(table ? "[report]\ndatabase = C:\\raredirez\\Data.Mdb\ntable = NONE\n"
                               "[column]\ntext = {A}\n"
                             : "[report]\ndatabase = C:\\raredirez\\Data.Mdb\n"
                               "table = WK_RV40613_1\n[column]\ntext = {NO_FIELD}\n");
            failure = failure.contains(u"%1"_s) ? failure.arg(fileName) : failure;
        }
        const QString pdf = drive_.filePath(u"failed.pdf"_s);
        qputenv("RV40613_REPORT_PDF", pdf.toUtf8());
        ReportControl control(nullptr);
        control.SetReportFileName(fileName);
        QCOMPARE(FailureOf([&] { control.SetAction(1); }), failure);
        qunsetenv("RV40613_REPORT_PDF");
        QVERIFY(!QFile::exists(pdf));
    }
};

QTEST_MAIN(TestReportEngine)
#include "tst_report_engine.moc"
