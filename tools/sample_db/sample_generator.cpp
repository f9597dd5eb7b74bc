/*
 * Checks the options, writes the rows that the whole sample shares, then the branches from 1 up,
 * and finally flushes the inserters to get the counts. One entry expects the caller to hold a
 * transaction, the other opens its own around the same work; there an exception from any step
 * undoes everything written so far.
 */
#include "tools/sample_db/sample_generator.h"

#include "platform/db_client/db_error.h"
#include "tools/sample_db/sample_branch.h"
#include "tools/sample_db/sample_reference.h"
#include "tools/sample_db/sample_tables.h"

#include <QSqlError>

#include <stdexcept>

using namespace Qt::Literals::StringLiterals;

SampleCounts InsertSampleRows(QSqlDatabase &db, const SampleOptions &options) {
    const QString problem = SampleOptionsProblem(options);
    if (!problem.isEmpty())
        throw std::invalid_argument(problem.toStdString());
    SampleTables tables(db);
    WriteReferenceRows(tables, options);
    for (int branch = 1; branch <= options.branches; ++branch)
        WriteBranch(tables, options, branch);
    return tables.finish();
}

SampleCounts GenerateSample(QSqlDatabase &db, const SampleOptions &options) {
    const QString problem = SampleOptionsProblem(options);
    if (!problem.isEmpty())
        throw std::invalid_argument(problem.toStdString());
    return InTransaction(db, [&] { return InsertSampleRows(db, options); });
}

SampleCounts InTransaction(QSqlDatabase &db, const std::function<SampleCounts()> &write) {
    if (!db.transaction())
        throw DbError(db.lastError().text());
    try {
        const SampleCounts counts = write();
        if (!db.commit())
            throw DbError(db.lastError().text());
        return counts;
    } catch (...) {
        // A failed commit arrives here as well, because its DbError is thrown inside the try.
        db.rollback();
        throw;
    }
}
