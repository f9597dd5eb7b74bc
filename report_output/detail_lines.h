#pragma once

#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <vector>

// One row of the detail export's query, one fee line: fourteen texts, "" for a Null (index 0
// holds text 1). Texts 1, 3, 5 and 6 are the group's key; 8 to 10 the line's fee, discount and
// amount due; 11 the group's amount paid; 13 and 14 the fee kind and its description.
using DetailRow = std::array<QString, 14>;

// The fee, discount and due sums of a group, whole numbers of 32 bits.
struct GroupSums {
    qint32 fee = 0;
    qint32 discount = 0;
    qint32 due = 0;
};

// True when the row begins a new group: the first row, or a key text that differs from the row
// before it (compared exactly).
bool StartsGroup(const DetailRow &row, const DetailRow *previous);

// Adds the row's fee, discount and due to the sums; each sum is rounded to a whole number,
// halves to even, after its addition. Throws ExportError when a sum leaves the 32-bit range.
void AddToSums(GroupSums &sums, const DetailRow &row);

// The group's amount owing: its due sum minus the amount paid of its last row.
double GroupOwing(const GroupSums &sums, const DetailRow &lastRow);

// The summary line of a group, twelve fields, from its last row and its sums. Neither line has
// a field holding a CR LF.
QStringList DetailSummaryLine(const DetailRow &lastRow, const GroupSums &sums);

// The fee line of a row, ten fields; "費用明細" in the third on the group's first row.
QStringList DetailFeeLine(const DetailRow &row, bool firstOfGroup);

// Forms the groups of consecutive rows and writes each written group's summary line and fee
// lines through writeLine; with unpaidOnly a group owing nothing is left out whole.
// groupStarts is told of every row that begins a group, before the group ahead of it is written.
void WriteDetailGroups(const std::vector<DetailRow> &rows, bool unpaidOnly,
                       const std::function<void(const QStringList &)> &writeLine,
                       const std::function<void(const DetailRow &)> &groupStarts);
