#include "platform/remote/row_set_wire.h"
#include "tests/support/row_sets.h"

#include <QDate>
#include <QTest>

#include <cmath>
#include <cstring>

using namespace Qt::Literals::StringLiterals;

namespace {

// Equal in type and value; numbers bit for bit, so -0.0 and NaN count as themselves.
bool SameValue(const QVariant &a, const QVariant &b) {
    if (a.metaType() != b.metaType())
        return false;
    if (a.typeId() == QMetaType::Double) {
        const double x = a.toDouble();
        const double y = b.toDouble();
        return std::memcmp(&x, &y, sizeof x) == 0;
    }
    return a == b;
}

QString Describe(const QVariant &value) {
    return u"%1(%2)"_s.arg(QString::fromLatin1(value.metaType().name()), value.toString());
}

// Reads the decoded row set through its four operations and compares with what was sent.
void CompareRead(ResultSet &rows, int columns, const QVector<QVariant> &sent) {
    QCOMPARE(rows.RecordCount(), long(sent.size() / columns));
    qsizetype at = 0;
    for (; !rows.Eof(); rows.MoveNext()) {
        for (int c = 0; c < columns; ++c, ++at) {
            const QVariant got = rows.Value(c);
            QVERIFY2(SameValue(got, sent.at(at)),
                     qPrintable(u"value %1: got %2, sent %3"_s.arg(at).arg(Describe(got),
                                                                           Describe(sent.at(at)))));
        }
    }
    QCOMPARE(at, sent.size());
}

} // namespace

// The row set's transfer between the remote data service and its client: every value comes back
// with its type, repeats and all, and damaged bytes are refused, never misread.
class TestRowSetWire : public QObject {
    Q_OBJECT
private slots:
    void valuesComeBackAsSent_data() {
        QTest::addColumn<QVector<QVariant>>("values");
        QTest::addColumn<QVector<QVariant>>("expected");
        const QByteArray raw("\x00\xff\x01", 3);
        const QList<QVariant> kinds = {
            QVariant(),
            QVariant(qlonglong(0)),
            QVariant(qlonglong(-128)),
            QVariant(qlonglong(127)),
            QVariant(qlonglong(-32769)),
            QVariant(qlonglong(65535)),
            QVariant(qlonglong(2147483648LL)),
            QVariant(std::numeric_limits<qlonglong>::min()),
            QVariant(std::numeric_limits<qlonglong>::max()),
            QVariant(int(-7)),
            QVariant(18000.5),
            QVariant(-0.0),
            QVariant(std::nan("")),
            QVariant(u""_s),
            QVariant(u"B1"_s),
            QVariant(u"王小明"_s),
            QVariant(u"a😀b"_s),
            QVariant(true),
            QVariant(raw),
        };
        for (const QVariant &kind : kinds) {
            // Each kind alone, then after itself (a repeat), then after a null.
            const QVector<QVariant> values = {kind, kind, QVariant(), kind};
            QTest::newRow(qPrintable(Describe(kind))) << values << values;
        }
        QTest::newRow("date as its text")
            << QVector<QVariant>{QVariant(QDate(2024, 6, 15))}
            << QVector<QVariant>{QVariant(QVariant(QDate(2024, 6, 15)).toString())};
        // A lone surrogate goes the way QString's own conversion to UTF-8 and back takes it.
        const QString lone = u"x"_s + QChar(0xd800) + u"y"_s;
        QTest::newRow("lone surrogate")
            << QVector<QVariant>{QVariant(lone), QVariant(QString(lone))}
            << QVector<QVariant>{QVariant(QString::fromUtf8(lone.toUtf8())),
                                 QVariant(QString::fromUtf8(lone.toUtf8()))};
    }
    void valuesComeBackAsSent() {
        QFETCH(QVector<QVariant>, values);
        QFETCH(QVector<QVariant>, expected);
        const std::string bytes = remotewire::EncodeRowSet(RowSetOfValues(1, values));
        std::unique_ptr<StaticRowSet> rows = remotewire::DecodeRowSet(bytes);
        CompareRead(*rows, 1, expected);
        QCOMPARE(rows->AllCells().size(), size_t(expected.size()));
    }

    // Texts repeat down a column as shared strings, as equal strings of their own, after other
    // texts and in other columns; a column of more distinct texts than its dictionary holds
    // still comes back whole.
    void repeatsComeBackInPlace() {
        const int columns = 3;
        QVector<QVariant> values;
        const QString shared = u"112B001"_s;
        for (int row = 0; row < 140000; ++row) {
            values.append(QVariant(row % 3 ? shared : QString(u"112B00"_s + u'1'))); // same text
            values.append(QVariant(u"S%1"_s.arg(row % 2 ? row : row % 97))); // many distinct
            values.append(row % 5 ? QVariant(qlonglong(row % 4)) : QVariant(u"%1"_s.arg(row % 4)));
        }
        values.append(QVariant(u"S5"_s)); // an early text after the dictionary is full
        values.append(QVariant(u"S139999"_s));
        values.append(QVariant(qlonglong(3)));
        const std::string bytes = remotewire::EncodeRowSet(RowSetOfValues(columns, values));
        std::unique_ptr<StaticRowSet> rows = remotewire::DecodeRowSet(bytes);
        CompareRead(*rows, columns, values);
    }

    void emptyRowSets_data() {
        QTest::addColumn<int>("columns");
        QTest::newRow("no rows") << 8;
        QTest::newRow("no columns") << 0;
    }
    void emptyRowSets() {
        QFETCH(int, columns);
        std::unique_ptr<StaticRowSet> rows =
            remotewire::DecodeRowSet(remotewire::EncodeRowSet(RowSetOfValues(columns, {})));
        QCOMPARE(rows->RecordCount(), 0L);
        QVERIFY(rows->Eof());
        QCOMPARE(rows->ColumnCount(), columns);
    }

    // A received row set answers outside its rows and columns as any row set does.
    void readingOutsideTheRowSet() {
        const QVector<QVariant> values = {QVariant(qlonglong(1)), QVariant(u"a"_s)};
        std::unique_ptr<StaticRowSet> rows =
            remotewire::DecodeRowSet(remotewire::EncodeRowSet(RowSetOfValues(2, values)));
        QVERIFY_THROWS_EXCEPTION(DbError, rows->Value(2));
        QVERIFY_THROWS_EXCEPTION(DbError, rows->Value(-1));
        rows->MoveNext();
        QVERIFY(rows->Eof());
        QVERIFY_THROWS_EXCEPTION(DbError, rows->Value(0));
        rows->MoveNext();
        QCOMPARE(rows->RecordCount(), 1L);
    }

    // Every cut of a complete transfer, and a complete one with a byte too many, is refused.
    void damagedBytesAreRefused() {
        QVector<QVariant> values;
        for (int row = 0; row < 4; ++row)
            values << QVariant(u"B1"_s) << QVariant(u"王%1"_s.arg(row % 2)) << QVariant()
                   << QVariant(qlonglong(row * 1000)) << QVariant(0.5) << QVariant(int(row))
                   << QVariant(QByteArray("xy"));
        const std::string bytes = remotewire::EncodeRowSet(RowSetOfValues(7, values));
        for (size_t size = 0; size < bytes.size(); ++size)
            QVERIFY_THROWS_EXCEPTION(DbError, remotewire::DecodeRowSet(bytes.substr(0, size)));
        QVERIFY_THROWS_EXCEPTION(DbError, remotewire::DecodeRowSet(bytes + '\0'));
        CompareRead(*remotewire::DecodeRowSet(bytes), 7, values);
    }

    // A repeat or a dictionary entry that points nowhere is refused. The sent column is "a",
    // the same string again, "b", and "a" of its own: a text (tag, length, byte), a repeat (tag),
    // a text, and a dictionary entry (tag, index). Each reference alone, in a row set of one
    // row, points nowhere.
    void referencesToNothingAreRefused() {
        const QString a = u"a"_s;
        const std::string sent = remotewire::EncodeRowSet(RowSetOfValues(
            1, {QVariant(a), QVariant(a), QVariant(u"b"_s), QVariant(QString::fromLatin1("a"))}));
        QCOMPARE(sent.size(), size_t(12 + 6 + 1 + 6 + 3));
        const std::string oneRow = sent.substr(0, 8) + std::string("\x01\x00\x00\x00", 4);
        const std::string repeat = sent.substr(12 + 6, 1);
        const std::string entry = sent.substr(12 + 6 + 1 + 6);
        QVERIFY_THROWS_EXCEPTION(DbError, remotewire::DecodeRowSet(oneRow + repeat));
        QVERIFY_THROWS_EXCEPTION(DbError, remotewire::DecodeRowSet(oneRow + entry));
        QCOMPARE(remotewire::DecodeRowSet(sent)->AllCells().size(), size_t(4));
    }

    void argumentsComeBackAsSent() {
        const QStringList arguments = {u"1234567890select 1"_s, QString(), u"王小明"_s};
        QCOMPARE(remotewire::DecodeArguments(remotewire::EncodeArguments(arguments)), arguments);
    }
};

QTEST_GUILESS_MAIN(TestRowSetWire)
#include "tst_row_set_wire.moc"
