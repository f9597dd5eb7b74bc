#pragma once

#include "tools/sample_db/sample_tables.h"

// The rows every sample holds whatever its scale: users, groups and program rights, the suite's
// function list, the branch rows (with the suite's own row "AA") and the class kinds.
void WriteReferenceRows(SampleTables &tables, const SampleOptions &options);
