#pragma once

#include "tools/sample_db/sample_options.h"

#include <QSqlDatabase>

#include <functional>

// Writes the sample into the empty suite tables of db in one transaction of its own; on failure
// it rolls back and throws DbError. Options with a problem throw std::invalid_argument.
SampleCounts GenerateSample(QSqlDatabase &db, const SampleOptions &options);

// The same rows inside a transaction that the caller holds (to create the tables in it too).
SampleCounts InsertSampleRows(QSqlDatabase &db, const SampleOptions &options);

// Runs write(db) in one transaction: committed when it returns, rolled back when it throws.
SampleCounts InTransaction(QSqlDatabase &db, const std::function<SampleCounts()> &write);
