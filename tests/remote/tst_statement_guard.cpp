/*
 * Feeds SQL texts to CheckSingleSelect and tests its verdict: an accepted text comes back as the
 * statement to run, a refused one with a message. Each of the two tests pairs a _data method,
 * which fills a table of texts, with a slot that Qt Test calls once per row. The accepted rows
 * hold quoting and names that must not be mistaken for a statement end or a forbidden word. The
 * refused rows hold texts that carry or hide a second statement, write something, or call
 * functions that act beyond reading tables.
 */
#include "tools/remote_service/statement_guard.h"

#include <QTest>

using namespace Qt::Literals::StringLiterals;

// What the service lets through to its database: one SELECT, however the dialect quotes.
class TestStatementGuard : public QObject {
    Q_OBJECT
private slots:
    // The runs column is the text expected back. It equals sql in every row but the one with a
    // trailing semicolon, so case, blanks and quotes must come back unaltered.
    void passes_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<QString>("runs");
        QTest::newRow("plain") << u"select 1"_s << u"select 1"_s;
        QTest::newRow("blanks and case")
            << u" \r\n\tSeLeCt * from RVT08"_s << u" \r\n\tSeLeCt * from RVT08"_s;
        // The semicolon and all after it are dropped while the blank before it stays, so the
        // result is "select 1 " with one blank at its end.
        QTest::newRow("one trailing semicolon") << u"select 1 ;  \n"_s << u"select 1 "_s;
        QTest::newRow("semicolon in a text") << u"select ';' from RVT08 where A = 'x;y'"_s
                                             << u"select ';' from RVT08 where A = 'x;y'"_s;
        QTest::newRow("doubled quote") << u"select 'it''s; fine'"_s << u"select 'it''s; fine'"_s;
        QTest::newRow("quoted name") << u"select \"a;b\" from t"_s << u"select \"a;b\" from t"_s;
        QTest::newRow("star right after") << u"select*from t"_s << u"select*from t"_s;
        QTest::newRow("word holding into")
            << u"select INTO_DATE, x from t"_s << u"select INTO_DATE, x from t"_s;
        QTest::newRow("chinese text") << u"select '王;小明'"_s << u"select '王;小明'"_s;
        // SQL sees E'a\tb;' here. The backslash stands before a t and not before a quote, so both
        // readings of a backslash end the text at the same place.
        QTest::newRow("escape text without quotes")
            << u"select E'a\\tb;' from t"_s << u"select E'a\\tb;' from t"_s;
        QTest::newRow("unicode text") << u"select U&'d\\0061t;'"_s << u"select U&'d\\0061t;'"_s;
        QTest::newRow("function name inside a text")
            << u"select * from t where A = 'pg_notify(1)'"_s
            << u"select * from t where A = 'pg_notify(1)'"_s;
        QTest::newRow("ordinary functions")
            << u"select Count(*), SUM(FEE_AMT), MAX(PAY_DATE) from RVT08"_s
            << u"select Count(*), SUM(FEE_AMT), MAX(PAY_DATE) from RVT08"_s;
    }
    void passes() {
        QFETCH(QString, sql);
        QFETCH(QString, runs);
        const SelectCheck check = CheckSingleSelect(sql);
        QVERIFY2(check.passed(), qPrintable(check.refusal));
        QCOMPARE(check.statement, runs);
    }

    void refuses_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("empty") << QString();
        QTest::newRow("delete") << u"delete from RVT08"_s;
        QTest::newRow("update") << u"  update RVT08 set FEE_AMT = 0"_s;
        QTest::newRow("select glued to a word") << u"selectx from t"_s;
        QTest::newRow("second statement") << u"select 1; delete from RVT08"_s;
        QTest::newRow("two trailing semicolons") << u"select 1;;"_s;
        QTest::newRow("open quote") << u"select 'abc"_s;
        // In PostgreSQL this form creates a table, so beginning with SELECT is not enough to pass.
        QTest::newRow("select into") << u"select * into COPY from RVT08"_s;
        QTest::newRow("line comment") << u"select 1 -- ' \n; delete from t"_s;
        QTest::newRow("block comment") << u"select 1 /* ; */"_s;
        QTest::newRow("hash comment") << u"select 1 # '\n; delete from t; -- '"_s;
        // PostgreSQL reads $$'$$ as a text holding one quote, and the delete after it runs. A
        // reader that knows only single quotes would take everything from that quote to the last
        // one as text.
        QTest::newRow("dollar quote") << u"select $$'$$; delete from t; --'"_s;
        // A backslash escapes a quote in some dialects and not in others: either reading
        // would see a second statement.
        QTest::newRow("backslash escape") << u"select E'\\'';delete from t;'"_s;
        // SQL sees 'a\';delete from t;'. With a plain backslash the text ends at the second quote
        // and the delete is a statement; with an escaping one the text runs on to the third.
        QTest::newRow("backslash plain") << u"select 'a\\';delete from t;'"_s;
        // Brackets quote names in some dialects and index arrays in others.
        QTest::newRow("bracket name") << u"select [x'] ;delete from t;']"_s;
        QTest::newRow("array index") << u"select a[1];delete from t;--]"_s;
        // PostgreSQL mixes plain and escape texts in one statement: read under one rule at a
        // time, this script looks like one SELECT.
        QTest::newRow("mixed quoting script")
            << u"select E'\\'' , '\\' ; commit; begin read write; create table t(x text);"
               " insert into t values ('x'); commit ; select E'\\''"_s;
        QTest::newRow("escape text continued on the next line")
            << u"select E'a'\n'\\'' ; delete from t; select '\\''"_s;
        QTest::newRow("number then escape text") << u"select 1E'\\'' , '\\' ; delete from t; --'"_s;
        QTest::newRow("nested comment") << u"select 1 /* /* */ ; delete from t; */"_s;
        QTest::newRow("tagged dollar quote") << u"select $x$'$x$; delete from t; --'"_s;
        // In a U& name \005f is an underscore, so this calls pg_notify although that name never
        // appears in the text.
        QTest::newRow("unicode name") << u"select U&\"pg\\005fnotify\"('a', 'b')"_s;
        QTest::newRow("commit inside") << u"select 1; commit; begin read write"_s;
        // From here on each text is a single SELECT, refused for the function it calls.
        QTest::newRow("terminate backend") << u"select pg_terminate_backend(pid) from x"_s;
        QTest::newRow("advisory lock") << u"select PG_ADVISORY_LOCK(1)"_s;
        QTest::newRow("notify qualified") << u"select pg_catalog.pg_notify('c', 'x')"_s;
        QTest::newRow("read file quoted") << u"select \"pg_read_file\"('/etc/passwd')"_s;
        QTest::newRow("large object import") << u"select lo_import('/etc/passwd')"_s;
        QTest::newRow("other server") << u"select dblink_exec('host=x', 'drop table t')"_s;
        QTest::newRow("setting")
            << u"select set_config('standard_conforming_strings', 'off', false)"_s;
        // The function runs its argument as a query, so the delete sits in what looks like a
        // harmless quoted text.
        QTest::newRow("query text of its own")
            << u"select query_to_xml('delete from t', true, true, '')"_s;
    }
    void refuses() {
        QFETCH(QString, sql);
        const SelectCheck check = CheckSingleSelect(sql);
        QVERIFY(!check.passed());
        // Whatever rule a text breaks, the message must mention SELECT, so the caller learns what
        // is accepted.
        QVERIFY(check.refusal.contains(u"SELECT"_s));
    }
};

QTEST_GUILESS_MAIN(TestStatementGuard)
#include "tst_statement_guard.moc"
