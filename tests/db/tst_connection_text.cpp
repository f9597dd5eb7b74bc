/*
 * Tests the handling of connection texts as data tables plus a few single cases: parsing into
 * settings, masking passwords, the name handed to Qt's ODBC driver and the choice of concatenation
 * operator. The tests that call Open expect it to fail, so none of them needs a database server.
 * Each slot ending in _data fills the table for the slot of the same name, which Qt Test then runs
 * once per row.
 */
#include "platform/db_client/connection_text.h"
#include "platform/db_client/db_connection.h"

#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

// Makes the enum known to Qt's meta-type system, through which the data table stores it and QFETCH
// reads it back.
Q_DECLARE_METATYPE(ConnectionSettings::Kind)

// Connection texts: which driver a text selects, and failures that never show the password.
class TestConnectionText : public QObject {
    Q_OBJECT
private slots:
    void parseConnectionText_data();
    void parseConnectionText();
    void unknownProviderIsRefused();
    void maskPasswords_data();
    void maskPasswords();
    void missingSqliteFileIsNotCreated();
    void openFailureHidesPassword();
    void qtOdbcDatabaseName_data();
    void qtOdbcDatabaseName();
    void qtCannotCarryEveryText();
    void concatOperatorOfTheDatabaseSystem_data();
    void concatOperatorOfTheDatabaseSystem();
};

void TestConnectionText::parseConnectionText_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<ConnectionSettings::Kind>("kind");
    QTest::addColumn<QString>("detail"); // the data source, or the server/database/user/password
    QTest::newRow("sqlite") << u"Provider=SQLite;Data Source=suite.db"_s
                            << ConnectionSettings::Kind::SQLite << u"suite.db"_s;
    // Blanks around keys, equals signs and values must all go, and the provider's name is matched
    // in any case too.
    QTest::newRow("keys in any case, values trimmed")
        << u" provider = sqlite ; DATA SOURCE =  /x/y.db  "_s << ConnectionSettings::Kind::SQLite
        << u"/x/y.db"_s;
    // The five parts stand in detail in the order in which the test joins them, separated by "|".
    QTest::newRow("postgresql")
        << u"Provider=PostgreSQL;Server=db1;Port=5433;Database=suite;User ID=u;Password=p"_s
        << ConnectionSettings::Kind::PostgreSQL << u"db1|5433|suite|u|p"_s;
    // Without a Provider key the text is kept whole for ODBC, so odbcText must equal the input
    // exactly.
    QTest::newRow("dsn goes to odbc")
        << u"DSN=suite;UID=sa;PWD=x"_s << ConnectionSettings::Kind::Odbc
        << u"DSN=suite;UID=sa;PWD=x"_s;
    QTest::newRow("driver goes to odbc")
        << u"Driver={SQL Server};Server=s;Database=d"_s << ConnectionSettings::Kind::Odbc
        << u"Driver={SQL Server};Server=s;Database=d"_s;
}

void TestConnectionText::parseConnectionText() {
    QFETCH(QString, text);
    QFETCH(ConnectionSettings::Kind, kind);
    QFETCH(QString, detail);
    const ConnectionSettings settings = ParseConnectionText(text);
    QCOMPARE(settings.kind, kind);
    // Each kind fills its own members of the settings, so only those of the expected kind are
    // compared.
    switch (kind) {
    case ConnectionSettings::Kind::SQLite:
        QCOMPARE(settings.dataSource, detail);
        break;
    case ConnectionSettings::Kind::PostgreSQL:
        // Joined into one string, the five values take a single comparison, and a mismatch shows
        // all of them at once.
        QCOMPARE(QStringList({settings.server, QString::number(settings.port), settings.database,
                              settings.userId, settings.password})
                     .join(u'|'),
                 detail);
        break;
    case ConnectionSettings::Kind::Odbc:
        QCOMPARE(settings.odbcText, detail);
        break;
    }
}

void TestConnectionText::unknownProviderIsRefused() {
    DbConnection connection;
    try {
        // The message has to name the refused provider, so that the user can tell what is wrong,
        // and yet leave out the password from the same text.
        connection.Open(u"Provider=SQLOLEDB;Data Source=srv;Password=hush"_s);
        // Reached only when Open did not throw. QFAIL records the failure and returns; it throws
        // nothing, so the handler below does not see it.
        QFAIL("an unknown provider must be refused");
    } catch (const DbError &error) {
        QVERIFY2(error.text().contains(u"SQLOLEDB"_s), qPrintable(error.text()));
        QVERIFY(!error.text().contains(u"hush"_s));
    }
    QVERIFY(!connection.IsOpen());
}

void TestConnectionText::maskPasswords_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("masked");
    QTest::newRow("password") << u"Provider=PostgreSQL;Server=s;Password=abc;Database=d"_s
                              << u"Provider=PostgreSQL;Server=s;Password=****;Database=d"_s;
    // The key keeps its spelling, and the last value is found without a closing semicolon.
    QTest::newRow("pwd in lower case, last")
        << u"DSN=x;uid=sa;pwd=abc"_s << u"DSN=x;uid=sa;pwd=****"_s;
    // Inside braces a semicolon belongs to the value. Splitting at each one would leave "b}", half
    // of the password, in the masked text.
    QTest::newRow("braced value with ;")
        << u"Driver={X};PWD={a;b};Server=s"_s << u"Driver={X};PWD=****;Server=s"_s;
    // The blanks around the equals sign stay, while the one after the value goes with the
    // password.
    QTest::newRow("first key, spaced")
        << u"Password = abc ;Server=s"_s << u"Password = ****;Server=s"_s;
    // A text without a password must come back unchanged.
    QTest::newRow("no password") << u"Provider=SQLite;Data Source=a.db"_s
                                 << u"Provider=SQLite;Data Source=a.db"_s;
}

void TestConnectionText::maskPasswords() {
    QFETCH(QString, text);
    QFETCH(QString, masked);
    QCOMPARE(MaskPasswords(text), masked);
}

void TestConnectionText::missingSqliteFileIsNotCreated() {
    QTemporaryDir dir;
    DbConnection connection;
    // SQLite by default creates a database file that is missing, so a mistyped path would open as
    // an empty database. The file name is relative and the folder is the second argument, which is
    // why the check below looks in that folder.
    QVERIFY_THROWS_EXCEPTION(
        DbError, connection.Open(u"Provider=SQLite;Data Source=none.sqlite"_s, dir.path()));
    QVERIFY(!QFileInfo::exists(dir.filePath(u"none.sqlite"_s)));
    QVERIFY(!connection.IsOpen());
}

void TestConnectionText::openFailureHidesPassword() {
    // Nothing listens on port 1: the driver's own failure text, never the password.
    DbConnection connection;
    try {
        connection.Open(u"Provider=PostgreSQL;Server=127.0.0.1;Port=1;Database=d;"
                        "User ID=u;Password=Top$ecret9"_s);
        QFAIL("the connection must fail");
    } catch (const DbError &error) {
        // Both checks are needed: the first proves that the password is absent, the second that
        // the message still quotes the connection text, with the mask in its place.
        QVERIFY2(!error.text().contains(u"Top$ecret9"_s), qPrintable(error.text()));
        QVERIFY2(error.text().contains(u"Password=****"_s), qPrintable(error.text()));
    }
}

// What Qt's ODBC driver is given, so that with its own prefix the driver manager gets the text.
void TestConnectionText::qtOdbcDatabaseName_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("name");
    // Qt puts "DSN=" before a plain name, so the key is taken off here; the driver manager then
    // gets "DSN=suite;UID=u;PWD=p" again.
    QTest::newRow("data source first") << u"DSN=suite;UID=u;PWD=p"_s << u"suite;UID=u;PWD=p"_s;
    // As the prefix goes in front, the data source has to move to the start. The semicolon within
    // the braces must not split the password on the way.
    QTest::newRow("data source later, braced password")
        << u"UID=u;PWD={a;b};dsn=suite"_s << u"suite;UID=u;PWD={a;b}"_s;
    // Qt adds no prefix to a name holding "DRIVER=" or "SERVER=", in any case, so this text and
    // the next pass unchanged.
    QTest::newRow("driver text as it is")
        << u"Driver=SQLite3;Database=/x/suite.db"_s << u"Driver=SQLite3;Database=/x/suite.db"_s;
    QTest::newRow("server text as it is") << u"Server=db1;UID=u"_s << u"Server=db1;UID=u"_s;
    // For a name with ".dsn" in it the prefix is "FILEDSN=", so that key is the one removed.
    QTest::newRow("file data source") << u"FILEDSN=/x/suite.dsn;PWD=p"_s << u"/x/suite.dsn;PWD=p"_s;
    // The leading semicolon makes the result "DSN=;UID=u", an empty data source name. Without it,
    // "UID=u" would itself be taken for the name.
    QTest::newRow("no data source: the default one") << u"UID=u"_s << u";UID=u"_s;
}

void TestConnectionText::qtOdbcDatabaseName() {
    QFETCH(QString, text);
    QFETCH(QString, name);
    QCOMPARE(QtOdbcDatabaseName(text), name);
}

// Qt takes any name holding ".dsn" for a file data source: such a text cannot get through.
void TestConnectionText::qtCannotCarryEveryText() {
    try {
        // The database path merely contains ".dsn", but Qt would put "FILEDSN=" before the whole
        // driver text and so change its meaning. An error that names ".dsn" is expected instead,
        // again without the password.
        QtOdbcDatabaseName(u"Driver=SQLite3;Database=/x/a.dsn.db;PWD=hush"_s);
        QFAIL("the text must be refused");
    } catch (const DbError &error) {
        QVERIFY2(error.text().contains(u".dsn"_s), qPrintable(error.text()));
        QVERIFY(!error.text().contains(u"hush"_s));
    }
}

void TestConnectionText::concatOperatorOfTheDatabaseSystem_data() {
    QTest::addColumn<QString>("dbms");
    QTest::addColumn<QString>("concat");
    // SQL Server and Sybase share the Transact-SQL "+"; the remaining rows expect the standard
    // "||".
    QTest::newRow("SQL Server") << u"Microsoft SQL Server"_s << u"+"_s;
    QTest::newRow("Sybase") << u"Adaptive Server Enterprise"_s << u"+"_s;
    QTest::newRow("SQLite") << u"SQLite"_s << u"||"_s;
    QTest::newRow("PostgreSQL") << u"PostgreSQL"_s << u"||"_s;
    QTest::newRow("Oracle") << u"Oracle"_s << u"||"_s;
    // An empty system name, as when none is known, falls back to the standard operator.
    QTest::newRow("unknown") << QString() << u"||"_s;
}

void TestConnectionText::concatOperatorOfTheDatabaseSystem() {
    QFETCH(QString, dbms);
    QFETCH(QString, concat);
    // Called on the class itself, so the choice is tested without any connection.
    QCOMPARE(DbConnection::OdbcConcatOperator(dbms), concat);
}

// Runs the tests with a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestConnectionText)
#include "tst_connection_text.moc"
