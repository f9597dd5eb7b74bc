/*
 * One ordered list of CREATE statements drives all the functions here. Creation runs the list from
 * top to bottom, and the table names are parsed out of the same text, so a table added to the list
 * is also picked up by the lookup of existing tables. Dropping works on the names its caller
 * passes, which may be all of the suite's tables or just those found in a database. Nothing is
 * cached between calls except the compiled name pattern.
 */
#include "tools/sample_db/suite_schema.h"

#include "platform/db_client/db_error.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>

using namespace Qt::Literals::StringLiterals;

// Each index must come after its table, because the list is executed in order. No table declares a
// foreign key, so the tables themselves can be created or dropped in any order. RVT08, RVT09 and
// RVM05 have no primary key and their indexes are not unique, so they accept several rows with the
// same five key values.
QStringList SuiteSchemaStatements() {
    return {
        // Users, groups and rights.
        u"CREATE TABLE PMC01 (USER_ID VARCHAR(20) NOT NULL PRIMARY KEY, USER_NAME VARCHAR(20))"_s,
        u"CREATE TABLE PMT03 (USER_ID VARCHAR(20) NOT NULL, GROUP_ID VARCHAR(20) NOT NULL,"
        " PRIMARY KEY (USER_ID, GROUP_ID))"_s,
        u"CREATE TABLE PMT01 (GROUP_ID VARCHAR(20) NOT NULL, PROG_ID VARCHAR(20) NOT NULL,"
        " PRIMARY KEY (GROUP_ID, PROG_ID))"_s,
        u"CREATE TABLE PMT04 (USER_ID VARCHAR(20) NOT NULL, GP_ID VARCHAR(20) NOT NULL,"
        " PRIMARY KEY (USER_ID, GP_ID))"_s,
        u"CREATE TABLE PMT05 (GP_ID VARCHAR(20) NOT NULL, PROG_ID VARCHAR(20) NOT NULL,"
        " AUTHORITY VARCHAR(20), PRIMARY KEY (GP_ID, PROG_ID))"_s,
        // Branches and the suite's function list (the remote connection test counts it).
        u"CREATE TABLE RYM00 (BRANCH VARCHAR(10) NOT NULL PRIMARY KEY, BRANCH_DESC VARCHAR(60))"_s,
        u"CREATE TABLE FNC01 (FNC_ID VARCHAR(20) NOT NULL PRIMARY KEY, FNC_DESC VARCHAR(40))"_s,
        // Class kinds, fee kinds, students, classes.
        u"CREATE TABLE RVC02 (CLASS_KIND VARCHAR(10) NOT NULL PRIMARY KEY,"
        " CLASS_KIND_DESC VARCHAR(40))"_s,
        u"CREATE TABLE RVC05 (BRANCH VARCHAR(10) NOT NULL, FEE_KIND VARCHAR(10) NOT NULL,"
        " FEE_KIND_DESC VARCHAR(40), PRIMARY KEY (BRANCH, FEE_KIND))"_s,
        u"CREATE TABLE RVM01 (BRANCH VARCHAR(10) NOT NULL, STUD_NO VARCHAR(20) NOT NULL,"
        " NAME_CHI VARCHAR(20), NAME_ENG VARCHAR(40), PRIMARY KEY (BRANCH, STUD_NO))"_s,
        u"CREATE TABLE RVM02 (BRANCH VARCHAR(10) NOT NULL, CLASS_KEY VARCHAR(20) NOT NULL,"
        " CLASS_NO VARCHAR(20), CLASS_NAME_CHI VARCHAR(30), CLASS_YEAR VARCHAR(10),"
        " CLASS_TERM VARCHAR(2), CLASS_KIND VARCHAR(10), STATUS_CODE VARCHAR(1),"
        " PRIMARY KEY (BRANCH, CLASS_KEY))"_s,
        // Fee lines, payment records and paid amounts.
        u"CREATE TABLE RVT08 (BRANCH VARCHAR(10) NOT NULL, CLASS_NO VARCHAR(20) NOT NULL,"
        " STUD_NO VARCHAR(20) NOT NULL, FEE_YM VARCHAR(6) NOT NULL, FEE_WAY VARCHAR(1),"
        " FEE_KIND VARCHAR(10), FEE_AMT NUMERIC(12,2), DISC_AMT NUMERIC(12,2))"_s,
        u"CREATE TABLE RVT09 (BRANCH VARCHAR(10) NOT NULL, STUD_NO VARCHAR(20) NOT NULL,"
        " CLASS_NO VARCHAR(20) NOT NULL, FEE_YM VARCHAR(6) NOT NULL, FEE_WAY VARCHAR(1),"
        " PAY_DATE VARCHAR(8), PAY_AMT NUMERIC(12,2))"_s,
        u"CREATE TABLE RVM05 (BRANCH VARCHAR(10) NOT NULL, STUD_NO VARCHAR(20) NOT NULL,"
        " CLASS_NO VARCHAR(20) NOT NULL, FEE_YM VARCHAR(6) NOT NULL, FEE_WAY VARCHAR(1),"
        " PAY_AMT NUMERIC(12,2))"_s,
        // The receivables statement groups and orders by these keys and looks payments up by
        // the five of them.
        u"CREATE INDEX RVT08_BY_CLASS ON RVT08 (BRANCH, CLASS_NO, FEE_YM, STUD_NO, FEE_WAY)"_s,
        u"CREATE INDEX RVT08_BY_STUDENT ON RVT08 (BRANCH, STUD_NO, FEE_YM, CLASS_NO, FEE_WAY)"_s,
        u"CREATE INDEX RVT09_KEYS ON RVT09 (BRANCH, STUD_NO, CLASS_NO, FEE_YM, FEE_WAY)"_s,
        u"CREATE INDEX RVM05_KEYS ON RVM05 (BRANCH, STUD_NO, CLASS_NO, FEE_YM, FEE_WAY)"_s,
    };
}

// The statements carry no IF NOT EXISTS, so a table that is already there makes this throw at that
// statement, and the later ones are not run. No transaction is opened here; undoing the earlier
// statements is up to the caller.
void CreateSuiteSchema(QSqlDatabase &db) {
    QSqlQuery query(db);
    for (const QString &statement : SuiteSchemaStatements()) {
        if (!query.exec(statement))
            throw DbError(query.lastError().text());
    }
}

QStringList SuiteTableNames() {
    // The anchor and the fixed spelling make this match table statements only: "CREATE TABLE PMC01
    // (USER_ID ..." yields PMC01, while "CREATE INDEX ..." yields nothing. A new table statement
    // must start with exactly this text to be listed.
    static const QRegularExpression createTable(u"^CREATE TABLE (\\w+)"_s);
    QStringList names;
    for (const QString &statement : SuiteSchemaStatements()) {
        const QRegularExpressionMatch match = createTable.match(statement);
        if (match.hasMatch())
            names << match.captured(1);
    }
    return names;
}

QStringList ExistingSuiteTables(const QSqlDatabase &db) {
    // PostgreSQL folds unquoted names to lower case, so compare without regard to case.
    const QStringList present = db.tables(QSql::Tables);
    QStringList existing;
    for (const QString &name : SuiteTableNames()) {
        // Taking the name from the schema rather than from the database keeps its spelling and
        // order: a table reported as rvm01 is returned as RVM01.
        if (present.contains(name, Qt::CaseInsensitive))
            existing << name;
    }
    return existing;
}

// Names go into the SQL unquoted, so PostgreSQL folds them just as it did on creation. A table
// that is absent raises an error, which passing the result of ExistingSuiteTables() avoids; an
// empty list does nothing.
void DropSuiteTables(QSqlDatabase &db, const QStringList &tables) {
    QSqlQuery query(db);
    for (const QString &name : tables) {
        if (!query.exec(u"DROP TABLE "_s + name))
            throw DbError(query.lastError().text());
    }
}
