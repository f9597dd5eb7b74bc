/*
 * Turns a fixture's connection text into ODBC text, either with the driver and its settings inline
 * or as a reference to a data source. For a source, a fresh name is drawn from a counter, a
 * section with the driver's keys is appended to the run's odbc.ini, and the text names it by DSN.
 * The ini file's path and ODBCINI are set up on the first such request, so driver texts alone
 * leave the environment untouched.
 */
#include "tests/support/odbc_sources.h"

#include "platform/db_client/connection_text.h"
#include "tests/support/suite_fixture.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace odbctest {
namespace {

QAtomicInt gSourceSerial;

// The odbc.ini of this test run, made on first use.
QString IniFile() {
    // Static, so the folder outlives the call and is removed at program exit; sources handed out
    // earlier stay readable until then.
    static QTemporaryDir folder;
    static const QString file = [] {
        const QString path = folder.filePath(u"odbc.ini"_s);
        qputenv("ODBCINI", QFile::encodeName(path));
        return path;
    }();
    return file;
}

// The driver's keys of a data source, one per line; the password stays in the text.
QStringList SourceLines(const ConnectionSettings &settings) {
    if (settings.kind == ConnectionSettings::Kind::SQLite)
        return {u"Driver=SQLite3"_s, u"Database="_s + settings.dataSource};
    return {u"Driver=PostgreSQL Unicode"_s,
            u"Servername="_s + settings.server,
            u"Port="_s + QString::number(settings.port),
            u"Database="_s + settings.database,
            u"Username="_s + settings.userId,
            u"CommLog=0"_s};
}

} // namespace

QString OdbcText(const QString &fixtureText, Form form) {
    const ConnectionSettings settings = ParseConnectionText(fixtureText);
    const bool postgres = settings.kind == ConnectionSettings::Kind::PostgreSQL;
    if (form == Form::DriverText) {
        if (!postgres)
            return u"Driver=SQLite3;Database="_s + settings.dataSource;
        // The multi-argument arg() fills the places in one pass, so a "%1" inside a password is
        // not replaced in turn.
        return u"Driver=PostgreSQL Unicode;Server=%1;Port=%2;Database=%3;UID=%4;PWD=%5;CommLog=0"_s
            .arg(settings.server, QString::number(settings.port), settings.database,
                 settings.userId, settings.password);
    }
    // Process id and serial keep names apart: process 4711 gets rv_source_4711_0, then
    // rv_source_4711_1, even for the same database.
    const QString name = u"rv_source_%1_%2"_s.arg(QCoreApplication::applicationPid())
                             .arg(gSourceSerial.fetchAndAddRelaxed(1));
    // Appending keeps the sections of earlier calls, whose DSN texts may still be in use.
    QFile ini(IniFile());
    if (!ini.open(QIODevice::Append))
        qFatal("cannot write the test's odbc.ini");
    ini.write(QFile::encodeName(u"[%1]\n%2\n\n"_s.arg(name, SourceLines(settings).join(u'\n'))));
    return postgres ? u"DSN=%1;PWD=%2"_s.arg(name, settings.password) : u"DSN="_s + name;
}

void AddDriverRows() {
    QTest::addColumn<int>("engine");
    QTest::addColumn<int>("form");
    const int sqlite = int(SuiteFixture::Engine::SQLite);
    const int postgres = int(SuiteFixture::Engine::PostgreSQL);
    QTest::newRow("sqlite driver") << sqlite << int(Form::DriverText);
    QTest::newRow("sqlite source") << sqlite << int(Form::DataSource);
    QTest::newRow("postgresql driver") << postgres << int(Form::DriverText);
    QTest::newRow("postgresql source") << postgres << int(Form::DataSource);
}

} // namespace odbctest
