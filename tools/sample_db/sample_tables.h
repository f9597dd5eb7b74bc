#pragma once

#include "tools/sample_db/batch_inserter.h"
#include "tools/sample_db/sample_options.h"

#include <QSqlDatabase>

// One batch inserter per suite table, with the columns the sample fills.
struct SampleTables {
    explicit SampleTables(QSqlDatabase &db);

    // Sends what is still pending and gives the rows written per table.
    SampleCounts finish();

    BatchInserter users;                 // PMC01
    BatchInserter userGroups;            // PMT03
    BatchInserter groupRights;           // PMT01
    BatchInserter userRightGroups;       // PMT04
    BatchInserter rightGroupAuthorities; // PMT05
    BatchInserter branches;              // RYM00
    BatchInserter functions;             // FNC01
    BatchInserter classKinds;            // RVC02
    BatchInserter feeKinds;              // RVC05
    BatchInserter students;              // RVM01
    BatchInserter classes;               // RVM02
    BatchInserter feeLines;              // RVT08
    BatchInserter payments;              // RVT09
    BatchInserter paidAmounts;           // RVM05
};

// An amount in cents as the value to bind: a whole number when it has no cents.
QVariant AmountValue(qint64 cents);
