#include "tests/screen/screen_harness.h"

#include "platform/system/code_page.h"
#include "tools/sample_db/sample_db_command.h"
#include "tools/sample_db/sample_names.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTest>
#include <QTextStream>

using namespace Qt::Literals::StringLiterals;

namespace {

// The character of two code page 950 bytes (a user-defined one comes back from the private use
// area, as the code page gives it).
QString Big5(quint8 upper, quint8 lower) {
    QByteArray bytes;
    bytes.append(char(upper));
    bytes.append(char(lower));
    return codepage::Decode(bytes);
}

void StoreTitle(SuiteFixture &fixture, const QVariant &stored) {
    QSqlQuery insert(fixture.database());
    QVERIFY(insert.prepare(u"INSERT INTO RYM00 (BRANCH, BRANCH_DESC) VALUES ('AA', ?)"_s));
    insert.addBindValue(stored);
    QVERIFY(insert.exec());
}

const QString kUntouched = u"untouched"_s;

} // namespace

// GetDecodedBranchDesc on the real window: the suite's row "AA" restored through Text2.
class TestBranchTitle : public QObject {
    Q_OBJECT
private slots:
    void restoredFromTheStoredRow_data();
    void restoredFromTheStoredRow();
    void noRowGivesEmptyTitle();
    void sampleDatabaseHoldsARealTitle();
};

void TestBranchTitle::restoredFromTheStoredRow_data() {
    QTest::addColumn<QVariant>("stored");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("text2"); // what Text2 holds afterwards

    QTest::newRow("single-byte only") << QVariant(u"L@G"_s) << u"QEL"_s << kUntouched;
    // 班 is AF 5A; its upper byte is stored three lower.
    QTest::newRow("double-byte") << QVariant(Big5(0xAC, 0x5A)) << u"班"_s << u"班"_s;
    // A3 C0 is no character: the box gives "?", so the upper byte steps once more, to A6 C0.
    QTest::newRow("first candidate not held") << QVariant(Big5(0xA0, 0xC0)) << u"池"_s << u"池"_s;
    // From FE the step wraps round to 02 and climbs through bytes that are no lead bytes (the
    // box holds two single-byte characters) up to 83, a user-defined character.
    QTest::newRow("candidates across the single-byte codes")
        << QVariant(Big5(0xFE, 0x40)) << Big5(0x83, 0x40) << Big5(0x83, 0x40);
    QTest::newRow("mixed") << QVariant(u"L@G"_s + Big5(0xAC, 0x5A) + u"*"_s) << u"QEL班/"_s
                           << u"班"_s;
    QTest::newRow("empty") << QVariant(QString()) << QString() << kUntouched;
    QTest::newRow("null") << QVariant() << QString() << kUntouched;
}

void TestBranchTitle::restoredFromTheStoredRow() {
    QFETCH(QVariant, stored);
    QFETCH(QString, title);
    QFETCH(QString, text2);

    ScreenHarness harness;
    StoreTitle(harness.fixture, stored);
    auto window = harness.start();
    QVERIFY(window);
    auto *box = Control<QLineEdit>(window.get(), "Text2");
    box->setText(kUntouched);

    QCOMPARE(window->GetDecodedBranchDesc(), title);
    QCOMPARE(box->text(), text2);
    QVERIFY(harness.recorder.shown.isEmpty());
}

void TestBranchTitle::noRowGivesEmptyTitle() {
    ScreenHarness harness;
    auto window = harness.start();
    QVERIFY(window);
    QCOMPARE(window->GetDecodedBranchDesc(), QString());
}

void TestBranchTitle::sampleDatabaseHoldsARealTitle() {
    ScreenHarness harness;
    const QString file = harness.fixture.folder() + u"/sample.sqlite"_s;
    QString out;
    QTextStream stream(&out);
    QCOMPARE(RunSampleDb({u"--sqlite"_s, file}, QDate(2024, 3, 15), stream, stream), 0);
    harness.writeConnectFile(u"Provider=SQLite;Data Source="_s + file);
    auto window = harness.start(u"admin x B1 台北校"_s);
    QVERIFY(window);

    QCOMPARE(window->GetDecodedBranchDesc(), samplenames::SuiteTitle());
}

QTEST_MAIN(TestBranchTitle)
#include "tst_branch_title.moc"
