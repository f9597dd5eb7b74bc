#pragma once

#include "data_access/connection_state.h"

#include <QString>
#include <QVariant>

#include <optional>

// The single road by which every SQL text of the program runs, into the one current result set.
// A reader runs OpenQuery, reads the rows of gRecordset (testing each value for Null, converting
// it with TrimValue) and then calls ReleaseDataObjects. Failures (a remote object that cannot be
// made, a statement the database refuses) are thrown as DbError to the caller; the data objects
// of the failed query stay until the next query or ReleaseDataObjects. gRecordset and
// gRemoteObject are in connection_state.h.

// Runs sql into gRecordset. In remote mode sql is signed in place first.
void OpenQuery(QString &sql);

// Drops the previous query's objects and makes the new ones (remote: the business object).
void CreateDataObjects();

// Drops the current result set and, remote, the business object.
void ReleaseDataObjects();

// The trimmed text of column 0 of the last row whose column 0 is not Null; "" when none.
QString GetSqlValue(QString &sql);

// Every value of every row of "select FIELDS from TABLE[ condition]", each preceded by the
// separator, the first separator left off; Null values add only their separator. fields is a
// list written with the separator (trimmed) that becomes the select list.
//   condition given alone: a free condition, appended after " where " unless it begins with
//     " where" or " order by" (in any case);
//   keys and values given: lists written with the separator; each key is compared with the
//     quoted literal of its value, the comparisons joined by " and ".
// With an empty table or field list it returns a text asking for them and runs nothing.
QString LookupValues(const QString &fields, const QString &table,
                     const std::optional<QString> &conditionOrKeys = std::nullopt,
                     const std::optional<QString> &values = std::nullopt,
                     const std::optional<QString> &separator = std::nullopt);

// Splits text at inSeparator and joins the pieces with outSeparator, into output when given,
// else back into text. Returns the number of pieces minus 1; an empty text or inSeparator
// returns 0 and changes nothing. A separator at the very end adds no piece.
qint16 RejoinList(QString &text, const QString &inSeparator, const QString &outSeparator,
                  QString *output = nullptr);

// A column value as text: numbers as plain decimal text (at most 15 significant digits, no
// exponent, no trailing zeros), texts without leading and trailing spaces. Never given Null.
QString TrimValue(const QVariant &value);
