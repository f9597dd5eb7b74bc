/*
 * Runs a statement through a forward-only query and copies its rows, cell by cell, into a buffer
 * that is handed to the result only after the last row. Integers are widened on the way, and a
 * database null becomes a default cell. A failed statement or a result past the limits is returned
 * as a StaticRead, without the rows gathered so far.
 */
#include "platform/db_client/generic_static_read.h"

#include "platform/db_client/cell_buffer.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

#include <limits>

namespace {

// Integers of every width read as qlonglong, so readers meet one type for whole numbers.
QVariant NormalizedValue(QVariant value) {
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QVariant(value.toLongLong());
    case QMetaType::ULongLong: // drivers may give non-negative bigints so
        // 9223372036854775807 still becomes a qlonglong; 9223372036854775808 would turn negative
        // there, so it stays unsigned.
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            return QVariant(value.toLongLong());
        return value;
    default:
        return value;
    }
}

} // namespace

StaticRead ReadGenericStatic(QSqlDatabase &db, const QString &sql, const ResultLimits &limits) {
    QSqlQuery query(db);
    query.setForwardOnly(true);
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!query.exec(sql))
        return StaticRead::Failure(query.lastError().text());

    StaticRead read;
    read.columns = query.record().count();
    CellBuffer cells;
    ResultMeter meter(limits);
    while (query.next()) {
        for (int c = 0; c < read.columns; ++c) {
            cells.Append(query.isNull(c) ? StaticRowSet::Cell()
                                         : cells.Keep(NormalizedValue(query.value(c))));
        }
        if (!meter.AddRow(cells.Bytes()))
            return StaticRead::TooLarge();
    }
    // next() gives false both after the last row and on a failed fetch; without this test a broken
    // read would pass for a short result.
    if (query.lastError().isValid())
        return StaticRead::Failure(query.lastError().text());
    cells.TakeInto(read);
    return read;
}
