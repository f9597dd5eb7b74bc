/*
 * Gathers rows into one flat list of values and writes them as multi-row INSERT statements. add()
 * sends the list each time it holds a full batch, through one statement prepared at the first full
 * batch and reused afterwards. finish() must follow the last add(), because nothing else sends a
 * part-filled batch.
 */
#include "tools/sample_db/batch_inserter.h"

#include "platform/db_client/db_error.h"

#include <QSqlError>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace {

// SQLite builds before 3.32 take at most 999 bound values in one statement.
constexpr int kMaxBoundValues = 999;
constexpr int kMaxRowsPerBatch = 100;

} // namespace

// Eight columns give 999 / 8 = 124, cut to 100 rows; twelve give 83. The column list must not be
// empty, since its size is the divisor.
BatchInserter::BatchInserter(QSqlDatabase &db, QString table, QStringList columns)
    : db_(db), table_(std::move(table)), columns_(std::move(columns)),
      rowsPerBatch_(std::clamp(kMaxBoundValues / int(columns_.size()), 1, kMaxRowsPerBatch)),
      fullBatch_(db) {
    pending_.reserve(rowsPerBatch_ * columns_.size());
}

void BatchInserter::add(std::initializer_list<QVariant> values) {
    Q_ASSERT(int(values.size()) == columns_.size());
    for (const QVariant &value : values)
        pending_.append(value);
    ++rows_;
    if (pending_.size() == rowsPerBatch_ * columns_.size()) {
        if (!fullBatchPrepared_) {
            if (!fullBatch_.prepare(insertText(rowsPerBatch_)))
                throw DbError(fullBatch_.lastError().text());
            fullBatchPrepared_ = true;
        }
        send(fullBatch_, rowsPerBatch_);
    }
}

void BatchInserter::finish() {
    if (pending_.isEmpty())
        return;
    QSqlQuery tail(db_);
    // A shorter batch needs fewer placeholders, hence a statement of its own.
    if (!tail.prepare(insertText(int(pending_.size() / columns_.size()))))
        throw DbError(tail.lastError().text());
    send(tail, int(pending_.size() / columns_.size()));
}

QString BatchInserter::insertText(int rowCount) const {
    const QString oneRow = u'(' + QStringList(columns_.size(), u"?"_s).join(u',') + u')';
    return u"INSERT INTO "_s + table_ + u" ("_s + columns_.join(u',') + u") VALUES "_s +
           QStringList(rowCount, oneRow).join(u',');
}

void BatchInserter::send(QSqlQuery &query, int rowCount) {
    Q_ASSERT(pending_.size() == rowCount * columns_.size());
    // Values lie row after row, as the placeholders do, so the list index is also the bind
    // position.
    for (int i = 0; i < pending_.size(); ++i)
        query.bindValue(i, pending_[i]);
    if (!query.exec())
        throw DbError(table_ + u": "_s + query.lastError().text());
    pending_.clear();
}
