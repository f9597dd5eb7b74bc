/*
 * Builds the SQL text of the two spreadsheet exports by concatenation and runs nothing itself.
 * Both statements open with the same seven columns from KeyColumns, then differ in amounts,
 * grouping and order. Names and descriptions come from correlated subselects instead of joins, so
 * a fee line without a matching master row still appears, with a Null in that place.
 */
#include "report_output/export_statements.h"

#include "data_access/tokenizer.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Refers to RVT08 of the enclosing statement, so it works only inside a SELECT that reads RVT08
// under that name.
QString ClassNameSubselect(const QString &branchLiteral) {
    return u"(SELECT RVM02.CLASS_NAME_CHI FROM RVM02 WHERE RVM02.BRANCH = "_s + branchLiteral +
           u" AND RVM02.CLASS_KEY = RVT08.CLASS_NO)"_s;
}

QString FeeKindDescSubselect(const QString &branchLiteral) {
    return u"(SELECT RVC05.FEE_KIND_DESC FROM RVC05 WHERE RVC05.BRANCH = "_s + branchLiteral +
           u" AND RVC05.FEE_KIND = RVT08.FEE_KIND)"_s;
}

// The grouping's key and name first, then the other key and name, the month and the way.
QString KeyColumns(ReportKind kind, const QString &branchLiteral) {
    // Both orders have four columns, which keeps FEE_YM at index 4 for either grouping; the
    // positions in summary_lines.cpp depend on that.
    const QString byClass = u"RVT08.CLASS_NO, "_s + ClassNameSubselect(branchLiteral) +
                            u", RVT08.STUD_NO, "_s + StudentNameSubselect(branchLiteral);
    const QString byStudent = u"RVT08.STUD_NO, "_s + StudentNameSubselect(branchLiteral) +
                              u", RVT08.CLASS_NO, "_s + ClassNameSubselect(branchLiteral);
    return (kind == ReportByClass ? byClass : byStudent) + u", RVT08.FEE_YM, RVT08.FEE_WAY, "_s +
           LastPaymentDateSubselect(branchLiteral);
}

} // namespace

QString SummaryExportStatement(const QueryCriteria &criteria, ReportKind kind,
                               const QString &branch) {
    const QString branchLiteral = SqlLiteral(branch);
    const QString keys = ReceivablesGroupKeys(kind);
    // The two constant zeros hold the places of the amount due and the amount owing, which
    // CompleteSummaryTexts computes from the other columns.
    return u"SELECT "_s + KeyColumns(kind, branchLiteral) +
           u", SUM(RVT08.FEE_AMT), SUM(RVT08.DISC_AMT), 0, "_s +
           PaidAmountSubselect(branchLiteral) + u", 0 FROM RVT08 WHERE "_s +
           ReceivablesFilter(criteria, branch) + u" GROUP BY "_s + keys + u" ORDER BY "_s + keys;
}

QString DetailExportStatement(const QueryCriteria &criteria, ReportKind kind,
                              const QString &branch) {
    const QString branchLiteral = SqlLiteral(branch);
    // Nothing is grouped here, so the paid amount of a group repeats on each of its fee lines and
    // must not be added up over them.
    return u"SELECT "_s + KeyColumns(kind, branchLiteral) +
           u", RVT08.FEE_AMT, RVT08.DISC_AMT, RVT08.FEE_AMT + RVT08.DISC_AMT, "_s +
           PaidAmountSubselect(branchLiteral) + u", 0, RVT08.FEE_KIND, "_s +
           FeeKindDescSubselect(branchLiteral) + u" FROM RVT08 WHERE "_s +
           ReceivablesFilter(criteria, branch) + u" ORDER BY "_s + ReceivablesGroupKeys(kind) +
           u", RVT08.FEE_KIND"_s;
}
