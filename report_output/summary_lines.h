#pragma once

#include "report_output/export_column.h"

#include "platform/db_client/result_set.h"

#include <QString>
#include <QStringList>

#include <array>

// The texts 1 to 12 of one record of the summary export's query (index 0 holds text 1).
using SummaryTexts = std::array<QString, 12>;

// Reads count values of the current row: "" for a Null, TrimValue of any other.
void ReadRowTexts(const ResultSet &row, QString *texts, int count);

// What the summary export makes of a record's texts before it writes them: each non-empty text
// formatted by its column's type code, the collection way as "期收" ("1") or "月收", text 10 the
// amount due (fee plus discount) and text 12 the amount owing (due minus paid), both "##,##0".
void CompleteSummaryTexts(SummaryTexts &texts, const QList<ExportColumn> &columns);

// The status line while a record is read: text 2, two spaces, text 4.
QString RecordStatusText(const QString &text2, const QString &text4);

// True when the record owes nothing (text 12 not above 0): the unpaid-only choice leaves it out.
bool OwesNothing(const SummaryTexts &texts);

// The summary export's record line from completed texts: the fee month as a RocYearMonth, the
// last payment date as a RocDate, the rest as they stand, no field holding a CR LF.
QStringList SummaryRecordLine(const SummaryTexts &texts);

// CR LF ends a line of an export text file, so no field of a line holds one: every CR LF pair
// inside a field (a name typed over two lines) is removed.
void RemoveLineBreaks(QStringList &fields);

// "期收" for the collection way "1", "月收" for any other, the empty one included.
QString CollectionWayText(const QString &way);
