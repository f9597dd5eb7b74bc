#pragma once

#include <QString>

// The fixtures' databases through ODBC: Debian's SQLite driver (registered as "SQLite3",
// libsqliteodbc) and PostgreSQL driver ("PostgreSQL Unicode", odbc-postgresql), reached by a
// text naming the driver or by a data source of an odbc.ini of the test's own.
namespace odbctest {

enum class Form { DriverText, DataSource };

// The ODBC connection text for a fixture's own text ("Provider=SQLite;Data Source=FILE" or
// "Provider=PostgreSQL;..."). DataSource adds a data source to the odbc.ini of this test run
// (ODBCINI, set for this process and the processes it starts) and gives "DSN=NAME", with the
// password, when there is one, in the text.
QString OdbcText(const QString &fixtureText, Form form);

// The test data columns "engine" (SuiteFixture::Engine) and "form" (Form), with a row for each
// of the two drivers in each form.
void AddDriverRows();

} // namespace odbctest
