/*
 * Turns database contents into values that tests can compare directly. tableDigest hashes the
 * output of tableRows, which formats each field through valueText, so that equal contents give
 * equal digests on either engine. groupStates calls groupSums for fees due, for payments and for
 * payment records, and merges the three results under one shared key. A query that cannot be
 * executed ends the test program through qFatal, so callers have no error to check.
 */
#pragma once

#include <QCryptographicHash>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>
#include <QTest>

// Reading a generated sample back: digests of whole tables and the payment state of each fee
// group, the same way on SQLite and PostgreSQL.
namespace samplechecks {

using namespace Qt::Literals::StringLiterals;

// NULL gets a text of its own, which keeps it apart from an empty string. Amounts are known by the
// end of the column name, in either case because PostgreSQL reports unquoted names in lower case.
inline QString valueText(const QString &column, const QVariant &value) {
    if (value.isNull())
        return u"<null>"_s;
    // PostgreSQL gives NUMERIC(12,2) as "12000.00", SQLite as 12000 or 82.5.
    if (column.endsWith(u"_AMT"_s, Qt::CaseInsensitive))
        return QString::number(value.toDouble(), 'f', 2);
    return value.toString();
}

// The rows of a table, each as one text, sorted (engines collate differently).
inline QStringList tableRows(QSqlDatabase &db, const QString &table) {
    QSqlQuery query(db);
    if (!query.exec(u"SELECT * FROM "_s + table))
        qFatal("cannot read %s", qPrintable(table));
    QStringList rows;
    while (query.next()) {
        QStringList fields;
        for (int i = 0; i < query.record().count(); ++i)
            fields << valueText(query.record().fieldName(i), query.value(i));
        rows << fields.join(u'\t');
    }
    rows.sort();
    return rows;
}

inline QByteArray tableDigest(QSqlDatabase &db, const QString &table) {
    return QCryptographicHash::hash(tableRows(db, table).join(u'\n').toUtf8(),
                                    QCryptographicHash::Sha256)
        .toHex();
}

// Amounts are in cents. The flags tell a group without any rows from one whose rows add up to 0.
struct GroupState {
    qint64 due = 0;
    qint64 paid = 0;           // RVM05
    qint64 paymentRecords = 0; // RVT09
    bool hasPaid = false;
    bool hasRecords = false;
};

// Rounds instead of cutting off: 0.29 * 100 is slightly below 29 as a double and would otherwise
// lose a cent. Whole cents can then be compared exactly.
inline qint64 cents(const QVariant &value) {
    return qRound64(value.toDouble() * 100);
}

// Sums per (branch, student, class, month, way).
inline QHash<QString, qint64> groupSums(QSqlDatabase &db, const QString &table,
                                        const QString &amount) {
    const QString keys = u"BRANCH, STUD_NO, CLASS_NO, FEE_YM, FEE_WAY"_s;
    QSqlQuery query(db);
    if (!query.exec(u"SELECT %1, SUM(%2) FROM %3 GROUP BY %1"_s.arg(keys, amount, table)))
        qFatal("cannot sum %s", qPrintable(table));
    QHash<QString, qint64> sums;
    while (query.next()) {
        const QString key = QStringList{query.value(0).toString(), query.value(1).toString(),
                                        query.value(2).toString(), query.value(3).toString(),
                                        query.value(4).toString()}
                                .join(u'|');
        // The five key columns are 0 to 4, so the sum is column 5.
        sums.insert(key, cents(query.value(5)));
    }
    return sums;
}

// Fees go first because they define the known groups. Each later key is looked up before
// operator[] inserts it; a key without fees is added to orphans but still gets a state, with due
// left at 0. If both payment tables hold such a key, it is listed once. The caller must pass a
// valid list, as the pointer is not checked.
inline QHash<QString, GroupState> groupStates(QSqlDatabase &db, QStringList *orphans) {
    QHash<QString, GroupState> states;
    const QHash<QString, qint64> due = groupSums(db, u"RVT08"_s, u"FEE_AMT + DISC_AMT"_s);
    for (auto it = due.begin(); it != due.end(); ++it)
        states[it.key()].due = it.value();
    const QHash<QString, qint64> paid = groupSums(db, u"RVM05"_s, u"PAY_AMT"_s);
    for (auto it = paid.begin(); it != paid.end(); ++it) {
        if (!states.contains(it.key()))
            *orphans << it.key();
        states[it.key()].paid = it.value();
        states[it.key()].hasPaid = true;
    }
    const QHash<QString, qint64> records = groupSums(db, u"RVT09"_s, u"PAY_AMT"_s);
    for (auto it = records.begin(); it != records.end(); ++it) {
        if (!states.contains(it.key()))
            *orphans << it.key();
        states[it.key()].paymentRecords = it.value();
        states[it.key()].hasRecords = true;
    }
    return states;
}

} // namespace samplechecks
