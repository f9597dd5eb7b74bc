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
        if (value.toULongLong() <= quint64(std::numeric_limits<qint64>::max()))
            return QVariant(value.toLongLong());
        return value;
    default:
        return value;
    }
}

// What a value takes beyond its cell: a text's characters, a byte string's bytes.
qint64 ValueSize(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::QString:
        return qint64(static_cast<const QString *>(value.constData())->size()) * 2;
    case QMetaType::QByteArray:
        return qint64(static_cast<const QByteArray *>(value.constData())->size());
    default:
        return 0;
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
            if (query.isNull(c)) {
                meter.AddValue(0);
                cells.Append(StaticRowSet::Cell());
                continue;
            }
            QVariant value = NormalizedValue(query.value(c));
            meter.AddValue(ValueSize(value));
            cells.Append(cells.Keep(std::move(value)));
        }
        if (!meter.AddRow())
            return StaticRead::TooLarge();
    }
    if (query.lastError().isValid())
        return StaticRead::Failure(query.lastError().text());
    cells.TakeInto(read);
    return read;
}
