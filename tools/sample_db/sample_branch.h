#pragma once

#include "tools/sample_db/sample_tables.h"

// One branch of the sample: its fee kinds, its classes for every school term the fee months
// touch, its students, their fee lines month by month, and payments that leave some groups
// unpaid, some partly paid, most paid in full and a few over-paid.
void WriteBranch(SampleTables &tables, const SampleOptions &options, int branchNumber);
