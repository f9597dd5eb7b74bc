#pragma once

#include "data_access/receivables/receivables_statement.h"

#include <QString>

class ReportHost;

// Printing: the rows of the result grid go into the print work table, then the report template
// of the grouping runs through the window's report control.

// The most grid rows one print takes: the table's row number is a 16-bit whole number.
constexpr int kMaxPrintRows = 32767;

// The template of a grouping, relative to the program's folder.
QString ReportFileOf(ReportKind kind);

// Empties the print work table and writes one record per grid row, all in one transaction.
// True when the table holds the grid's rows; otherwise the failure has been shown, the table
// is as before, and the window is enabled again with the default pointer and an empty status.
bool FillPrintWorkTable(ReportHost &host);

// The print command: fills the table, then runs the template of the grouping. A failure of the
// report shows its text and restores the window.
void PrintResultGrid(ReportHost &host);
