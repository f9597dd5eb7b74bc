/*
 * Pins down how the desktop_db engine behaves towards its callers: files, table definitions,
 * values, keys, moving through records, transactions and closed objects. Before each test a fresh
 * database with one sample table is created below a temporary folder that stands for drive C, and
 * it is closed afterwards. Refusals are checked by their error number through ErrorOf. Results are
 * often read back through a newly opened recordset or database, so that they come from what was
 * stored and not from the object that wrote it.
 */
#include "platform/desktop_db/database.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;
using namespace desktop_db;

namespace {

// The file that init() creates anew for each test; its folder C:\work is the "work" folder below
// drive_.
const QString kPath = u"C:\\work\\test.mdb"_s;
const QString kLocale = u";LANGID=0x0409;CP=1252;COUNTRY=0"_s;

// The number of the engine error that the call raises, 0 when it raises none.
template <typename Call> int ErrorOf(Call call) {
    try {
        call();
    } catch (const Error &error) {
        // An error without a description gives -1, which matches no expected number, so each
        // refusal checked here must also carry a text.
        return error.Description().isEmpty() ? -1 : error.Number();
    }
    return 0;
}

// A table of every kind of field: a 16-bit key (primary), a 32-bit number, a text of 5 that
// takes the empty text and one of 3 that does not.
TableDef SampleTable(const Database &db) {
    // The definition belongs to no database until the caller appends it to TableDefs, which lets
    // the tests append it a second time or after a delete.
    TableDef def = db.CreateTableDef(u"T"_s);
    def.Fields().Append(def.CreateField(u"KEY"_s, dbInteger));
    def.Fields().Append(def.CreateField(u"AMT"_s, dbLong));
    Field text = def.CreateField(u"TXT"_s, dbText, 5);
    // Set before the field is appended, so the definition takes it in with the setting. STRICT is
    // left at the default, which refuses the empty text.
    text.SetAllowZeroLength(true);
    def.Fields().Append(text);
    def.Fields().Append(def.CreateField(u"STRICT"_s, dbText, 3));
    Index index = def.CreateIndex(u"KEY"_s);
    index.Fields().Append(index.CreateField(u"KEY"_s, dbInteger));
    index.SetPrimary(true);
    def.Indexes().Append(index);
    return def;
}

// When Update raises, the new record stays pending, and the caller has to call CancelUpdate before
// going on with the same recordset.
void AddRecord(Recordset &rs, int key, const QVariant &amount = QVariant()) {
    rs.AddNew();
    rs.SetValue(u"KEY"_s, key);
    rs.SetValue(u"AMT"_s, amount);
    rs.Update();
}

// The keys in the order the recordset walks them, which lets a test check both content and order
// at once.
QList<qlonglong> Keys(Recordset rs) {
    QList<qlonglong> keys;
    // MoveFirst raises ErrNoCurrentRecord on an empty table; with no records the list is simply
    // empty.
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext())
        keys << rs.Value(u"KEY"_s).toLongLong();
    return keys;
}

} // namespace

// The engine's contract as the work database relies on it, on files below a drive C of its own.
class TestDesktopDb : public QObject {
    Q_OBJECT
    QTemporaryDir drive_;
    // Open at the start of each test. A test may close it or put a reopened database in its place,
    // and cleanup() closes whatever it then holds.
    Database db_;

    QString native(const QString &relative) const { return drive_.filePath(relative); }

private slots:
    void initTestCase() {
        QVERIFY(drive_.isValid());
        // Has to come before the first CreateDatabase, since the paths on C: are resolved through
        // it.
        qputenv("RV40613_DRIVE_C", drive_.path().toUtf8());
        // A drive D set in the surrounding environment would break the row that expects D: not to
        // exist.
        qunsetenv("RV40613_DRIVE_D");
    }
    void init() {
        // Runs before each data row too. CreateDatabase refuses a file that exists, so the one
        // from the test before must go; mkpath then makes the drive folder again along with
        // "work".
        QDir(drive_.path()).removeRecursively();
        QDir().mkpath(native(u"work"_s));
        db_ = CreateDatabase(kPath, kLocale, 32);
        db_.TableDefs().Append(SampleTable(db_));
    }
    // Also runs after tests that closed db_ themselves, so closing twice must raise nothing.
    void cleanup() { db_.Close(); }

    void createdDatabaseKeepsItsSettingsAndTables() {
        // Closed first, so that the settings below are read from the file.
        db_.Close();
        Database again = OpenDatabase(kPath);
        QCOMPARE(again.Locale(), kLocale);
        QCOMPARE(again.Options(), 32);
        QCOMPARE(again.TableDefs().Names(), QStringList{u"T"_s});
        // An existing file is refused, not overwritten.
        QCOMPARE(ErrorOf([] { CreateDatabase(kPath, kLocale, 32); }), int(ErrDatabaseExists));
        // No folder is made for a new file.
        QCOMPARE(ErrorOf([] { CreateDatabase(u"C:\\missing\\x.mdb"_s, kLocale, 32); }),
                 int(ErrInvalidPath));
        QVERIFY(!QFileInfo::exists(native(u"missing"_s)));
    }

    void openRefusesWhatIsNoDatabaseOfOurs_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("content"); // written to the file first, unless "-"
        QTest::addColumn<int>("error");
        QTest::newRow("missing file") << u"C:\\work\\none.mdb"_s << "-"_ba << int(ErrFileNotFound);
        QTest::newRow("empty file") << u"C:\\work\\x.mdb"_s << ""_ba << int(ErrUnrecognizedFormat);
        QTest::newRow("text file")
            << u"C:\\work\\x.mdb"_s << "hello\r\n"_ba << int(ErrUnrecognizedFormat);
        QTest::newRow("a folder") << u"C:\\work"_s << "-"_ba << int(ErrUnrecognizedFormat);
        QTest::newRow("drive that does not exist")
            << u"D:\\x.mdb"_s << "-"_ba << int(ErrInvalidPath);
    }
    void openRefusesWhatIsNoDatabaseOfOurs() {
        QFETCH(QString, path);
        QFETCH(QByteArray, content);
        QFETCH(int, error);
        // "-" leaves the drive alone, while empty content still creates a file of zero bytes. The
        // rows with content all name x.mdb, the file written here.
        if (content != "-") {
            QFile file(native(u"work/x.mdb"_s));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QCOMPARE(ErrorOf([&] { OpenDatabase(path); }), error);
    }

    // A sound SQLite file is not enough: one that another program made is refused like any unknown
    // format, even with a table of a familiar name.
    void openRefusesAnotherProgramsSqliteFile() {
        {
            QSqlDatabase other = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"other"_s);
            other.setDatabaseName(native(u"work/other.db"_s));
            QVERIFY(other.open());
            QVERIFY(QSqlQuery(other).exec(u"CREATE TABLE WK_RV40613_1 (SORT_NO INTEGER)"_s));
            other.close();
        }
        // Qt wants no QSqlDatabase object of a connection alive when it is removed, hence the
        // inner block that ends "other" first.
        QSqlDatabase::removeDatabase(u"other"_s);
        QCOMPARE(ErrorOf([] { OpenDatabase(u"C:\\work\\other.db"_s); }),
                 int(ErrUnrecognizedFormat));
    }

    void deletingAMissingTableRaisesItemNotFound() {
        QCOMPARE(ErrorOf([&] { db_.TableDefs().Delete(u"NONE"_s); }), int(ErrItemNotFound));
        db_.TableDefs().Delete(u"t"_s); // names without regard to case
        QCOMPARE(ErrorOf([&] { db_.TableDefs().Delete(u"T"_s); }), int(ErrItemNotFound));
        // The same missing table has two numbers: ErrItemNotFound when deleted from the
        // collection, ErrTableNotFound when opened.
        QCOMPARE(ErrorOf([&] { db_.OpenRecordset(u"T"_s); }), int(ErrTableNotFound));
        db_.TableDefs().Append(SampleTable(db_)); // the name is free again
    }

    void tableDefinitionIsStoredAsDefined() {
        const TableDef stored = db_.TableDefs().Item(u"T"_s);
        QStringList layout;
        for (const Field &field : stored.Fields())
            layout << u"%1 %2 %3 %4"_s.arg(field.Name())
                          .arg(field.Type())
                          .arg(field.Size())
                          .arg(field.AllowZeroLength());
        // Name, type, size and the zero-length flag as 0 or 1: "KEY 3 2 0" is a dbInteger of two
        // bytes, "TXT 10 5 1" a dbText of five characters that takes the empty text. The fields
        // keep the order in which they were appended.
        QCOMPARE(layout, (QStringList{u"KEY 3 2 0"_s, u"AMT 4 4 0"_s, u"TXT 10 5 1"_s,
                                      u"STRICT 10 3 0"_s}));
        QCOMPARE(stored.Indexes().Count(), 1);
        QCOMPARE(stored.Indexes()[0].Name(), u"KEY"_s);
        QVERIFY(stored.Indexes()[0].Primary());
        QCOMPARE(stored.Indexes()[0].Fields()[0].Name(), u"KEY"_s);
    }

    void definitionsThatCannotBeStored() {
        // The table T from init() is still there, so its name is taken.
        QCOMPARE(ErrorOf([&] { db_.TableDefs().Append(SampleTable(db_)); }), int(ErrTableExists));
        TableDef def = db_.CreateTableDef(u"U"_s);
        QCOMPARE(ErrorOf([&] { def.CreateField(u"F"_s, 7); }), int(ErrInvalidFieldType));
        // A text size of 256 is too large and raises the same number as an unknown type.
        QCOMPARE(ErrorOf([&] { def.CreateField(u"F"_s, dbText, 256); }), int(ErrInvalidFieldType));
        // The refused CreateField calls above added nothing, so U still has no fields.
        QCOMPARE(ErrorOf([&] { db_.TableDefs().Append(def); }), int(ErrNoFields));
        def.Fields().Append(def.CreateField(u"F"_s, dbText, 10));
        // Field names are compared without regard to case, so "f" collides with "F".
        QCOMPARE(ErrorOf([&] { def.Fields().Append(def.CreateField(u"f"_s, dbLong)); }),
                 int(ErrDuplicateField));
        Index primary = def.CreateIndex(u"P"_s);
        primary.Fields().Append(primary.CreateField(u"F"_s));
        primary.SetPrimary(true);
        def.Indexes().Append(primary);
        Index second = def.CreateIndex(u"Q"_s);
        second.Fields().Append(second.CreateField(u"F"_s));
        second.SetPrimary(true);
        // A table has one primary index at most, and the second is refused on being appended to
        // the definition, before any database is involved.
        QCOMPARE(ErrorOf([&] { def.Indexes().Append(second); }), int(ErrPrimaryExists));
        // Names that begin with desktop_db_ are not open to callers. This table has no fields
        // either, so the name must be checked before the fields to give this number.
        QCOMPARE(ErrorOf([&] { db_.TableDefs().Append(db_.CreateTableDef(u"desktop_db_x"_s)); }),
                 int(ErrInvalidName));
    }

    // error: the number raised when the value is refused, 0 when it is stored and reads back
    // as stored.
    void valuesKeepTheirFieldsRules_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("error");
        QTest::addColumn<QVariant>("stored");
        const QVariant null;
        // The size counts characters, not bytes: these five fill TXT exactly, though UTF-8 needs
        // fifteen bytes for them. The next row has six.
        QTest::newRow("text at its size")
            << u"TXT"_s << QVariant(u"班級一二三"_s) << 0 << QVariant(u"班級一二三"_s);
        QTest::newRow("text one over")
            << u"TXT"_s << QVariant(u"班級一二三四"_s) << int(ErrFieldTooSmall) << null;
        QTest::newRow("empty text allowed") << u"TXT"_s << QVariant(u""_s) << 0 << QVariant(u""_s);
        QTest::newRow("empty text refused")
            << u"STRICT"_s << QVariant(u""_s) << int(ErrZeroLength) << null;
        QTest::newRow("number into text") << u"TXT"_s << QVariant(42) << 0 << QVariant(u"42"_s);
        QTest::newRow("Null") << u"AMT"_s << null << 0 << null;
        QTest::newRow("16-bit top") << u"KEY"_s << QVariant(32767) << 0 << QVariant(32767);
        QTest::newRow("16-bit over")
            << u"KEY"_s << QVariant(32768) << int(ErrNumericOverflow) << null;
        QTest::newRow("16-bit bottom") << u"KEY"_s << QVariant(-32768) << 0 << QVariant(-32768);
        QTest::newRow("16-bit under")
            << u"KEY"_s << QVariant(-32769) << int(ErrNumericOverflow) << null;
        // The 32-bit limits are given as doubles, so the value one beyond them arrives intact and
        // the range check has to catch it.
        QTest::newRow("32-bit top")
            << u"AMT"_s << QVariant(2147483647.0) << 0 << QVariant(2147483647);
        QTest::newRow("32-bit over")
            << u"AMT"_s << QVariant(2147483648.0) << int(ErrNumericOverflow) << null;
        QTest::newRow("32-bit bottom")
            << u"AMT"_s << QVariant(-2147483648.0) << 0 << QVariant(-2147483648LL);
        QTest::newRow("negative amount") << u"AMT"_s << QVariant(-1234.0) << 0 << QVariant(-1234);
        // 2.5 becomes 2, where rounding halves up would give 3.
        QTest::newRow("half rounds to even") << u"AMT"_s << QVariant(2.5) << 0 << QVariant(2);
        // Blanks around a number are ignored, but any other character, as in "12a", makes the
        // conversion fail.
        QTest::newRow("numeric text") << u"AMT"_s << QVariant(u" 12 "_s) << 0 << QVariant(12);
        QTest::newRow("other text") << u"AMT"_s << QVariant(u"12a"_s) << int(ErrConversion) << null;
    }
    void valuesKeepTheirFieldsRules() {
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        QFETCH(int, error);
        QFETCH(QVariant, stored);
        Recordset rs = db_.OpenRecordset(u"T"_s);
        rs.AddNew();
        // Update needs a key that is not Null, so rows on other fields get 1 here. Rows on KEY
        // itself replace it below.
        rs.SetValue(u"KEY"_s, 1);
        // Both calls are inside, so a row does not fix whether SetValue or Update raises the
        // error.
        QCOMPARE(ErrorOf([&] {
                     rs.SetValue(field, value);
                     rs.Update();
                 }),
                 error);
        // A refused value leaves no record behind.
        QCOMPARE(rs.RecordCount(), error ? 0L : 1L);
        if (error)
            return;
        // Adding does not move to the new record, so it has to be sought before reading.
        rs.MoveFirst();
        const QVariant read = rs.Value(field);
        // Null and the empty text both turn into an empty string, so only this check tells them
        // apart. The values are compared as text because the integer types may differ.
        QCOMPARE(read.isNull(), stored.isNull());
        QCOMPARE(read.toString(), stored.toString());
    }

    void primaryKeyIsUniqueNeverNullAndGivesTheOrder() {
        Recordset rs = db_.OpenRecordset(u"T"_s);
        for (int key : {3, 1, 2})
            AddRecord(rs, key);
        QCOMPARE(ErrorOf([&] { AddRecord(rs, 2); }), int(ErrDuplicateKey));
        // The refused record with key 2 is still pending and has to be dropped before the next
        // one.
        rs.CancelUpdate();
        // KEY is never set, so Update meets a Null in the primary index.
        rs.AddNew();
        QCOMPARE(ErrorOf([&] { rs.Update(); }), int(ErrNullInIndex));
        QCOMPARE(rs.RecordCount(), 3L);
        // Added as 3, 1, 2 but read as 1, 2, 3: a newly opened recordset follows the primary key.
        QCOMPARE(Keys(db_.OpenRecordset(u"T"_s)), (QList<qlonglong>{1, 2, 3}));
    }

    void emptyingByWalkingTheRecords() {
        Recordset rs = db_.OpenRecordset(u"T"_s);
        QCOMPARE(rs.RecordCount(), 0L);
        QVERIFY(rs.Eof());
        QCOMPARE(ErrorOf([&] { rs.MoveFirst(); }), int(ErrNoCurrentRecord));
        // Update without an AddNew before it has nothing to store.
        QCOMPARE(ErrorOf([&] { rs.Update(); }), int(ErrNoEdit));
        for (int key = 1; key <= 4; ++key)
            AddRecord(rs, key, key * 100);
        QVERIFY(rs.Eof()); // adding keeps the current position
        Recordset walk = db_.OpenRecordset(u"T"_s);
        QCOMPARE(walk.RecordCount(), 4L);
        walk.MoveFirst();
        QVERIFY(walk.Value(u"TXT"_s).isNull()); // never set
        // Key 1 was stored with 1 * 100, and field names too are found without regard to case.
        QCOMPARE(walk.Value(u"amt"_s).toLongLong(), 100LL);
        while (!walk.Eof()) {
            // Delete stays on the deleted record: reading it raises, and only MoveNext leads on.
            // Without that step the loop would never reach the end.
            walk.Delete();
            QCOMPARE(ErrorOf([&] { walk.Value(0); }), int(ErrRecordDeleted));
            walk.MoveNext();
        }
        QCOMPARE(walk.RecordCount(), 0L);
        // A fresh recordset shows that the records are gone from the table, not only from this
        // walk.
        QCOMPARE(db_.OpenRecordset(u"T"_s).RecordCount(), 0L);
    }

    void rollbackAndCloseUndoTheTransaction() {
        Recordset first = db_.OpenRecordset(u"T"_s);
        AddRecord(first, 1);
        first.Close();
        QCOMPARE(ErrorOf([&] { db_.CommitTrans(); }), int(ErrNoTransaction));
        db_.BeginTrans();
        // The refused second BeginTrans leaves the first transaction open; the Rollback below
        // still ends it.
        QCOMPARE(ErrorOf([&] { db_.BeginTrans(); }), int(ErrTransactionNested));
        {
            Recordset rs = db_.OpenRecordset(u"T"_s);
            rs.MoveFirst();
            rs.Delete();
            AddRecord(rs, 7);
        }
        db_.Rollback();
        // Both changes are undone together: the deleted key 1 is back and the added key 7 is gone.
        QCOMPARE(Keys(db_.OpenRecordset(u"T"_s)), QList<qlonglong>{1});
        db_.BeginTrans();
        Recordset uncommitted = db_.OpenRecordset(u"T"_s);
        AddRecord(uncommitted, 8);
        // Closing with a transaction open discards it, so key 8 is missing after the file is
        // opened again.
        db_.Close(); // not committed
        db_ = OpenDatabase(kPath);
        QCOMPARE(Keys(db_.OpenRecordset(u"T"_s)), QList<qlonglong>{1});
        db_.BeginTrans();
        Recordset committed = db_.OpenRecordset(u"T"_s);
        AddRecord(committed, 9);
        db_.CommitTrans();
        // The counterpart to the two cases before: only CommitTrans makes key 9 last.
        QCOMPARE(Keys(db_.OpenRecordset(u"T"_s)), (QList<qlonglong>{1, 9}));
    }

    void closedObjectsRaise() {
        Recordset rs = db_.OpenRecordset(u"T"_s);
        // Closing the database also closes the recordsets opened from it, as the next check shows.
        db_.Close();
        QCOMPARE(ErrorOf([&] { rs.RecordCount(); }), int(ErrObjectClosed));
        QCOMPARE(ErrorOf([&] { db_.TableDefs(); }), int(ErrObjectClosed));
        // Closing a recordset whose database is already closed raises nothing.
        rs.Close();
        QCOMPARE(ErrorOf([&] { rs.AddNew(); }), int(ErrObjectClosed));
    }
};

QTEST_GUILESS_MAIN(TestDesktopDb)
#include "tst_desktop_db.moc"
