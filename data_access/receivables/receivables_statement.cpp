/*
 * Builds SQL text only; nothing is run here. ReceivablesStatement groups the fee lines of RVT08 by
 * five keys and gets names and payments from scalar sub-selects tied to the current group.
 * ReceivablesFilter turns the criteria into the conditions that choose the lines. The launch
 * branch appears both in that filter and in the sub-selects, so both must be given the same
 * branch, or names and payments would come from another one.
 */
#include "data_access/receivables/receivables_statement.h"

#include "data_access/conversions.h"
#include "data_access/leading_number.h"
#include "data_access/number_format.h"
#include "data_access/tokenizer.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// "'K1', 'K2', ...": every piece of the comma-joined keys, empty pieces between two commas
// included, as the tokenizer cuts them.
QString ClassKeyList(QString keys) {
    QString list;
    const QString comma = u","_s;
    while (!keys.isEmpty()) {
        if (!list.isEmpty())
            list += u", "_s;
        list += SqlLiteral(GetToken(keys, comma));
    }
    return list;
}

QString StudentNoCondition(const QString &typed, const QString &branch) {
    // A short number is completed to the full form: typed 123 in branch A also looks for A00123.
    // The pattern pads to five digits but does not cut longer numbers.
    const QString padded = branch + FormatNumber(LeadingNumber(typed), u"00000"_s);
    return u"(RVT08.STUD_NO = "_s + SqlLiteral(typed) + u" OR RVT08.STUD_NO = "_s +
           SqlLiteral(padded) + u")"_s;
}

QString NameCondition(const QString &typed, const QString &branch) {
    // The typed text goes into the pattern unchanged: "%" and "_" keep their meaning.
    const QString pattern = SqlLiteral(u"%"_s + typed + u"%"_s);
    // The parentheses around the OR matter: AND binds tighter, so without them a match on the
    // English name would count in any branch.
    return u"RVT08.STUD_NO IN (SELECT RVM01.STUD_NO FROM RVM01 WHERE RVM01.BRANCH = "_s +
           SqlLiteral(branch) + u" AND (RVM01.NAME_CHI LIKE "_s + pattern +
           u" OR RVM01.NAME_ENG LIKE "_s + pattern + u"))"_s;
}

// "T.BRANCH = 'B' AND T.STUD_NO = RVT08.STUD_NO AND ...": a payment table's rows of the group,
// the launch branch and the group's other four keys.
QString PaymentGroupCondition(const QString &table, const QString &branchLiteral) {
    // The four columns compared with RVT08 are grouping keys, which is what lets a sub-select of
    // the grouped statement refer to them.
    QString condition = table + u".BRANCH = "_s + branchLiteral;
    for (const QString &column : {u"STUD_NO"_s, u"CLASS_NO"_s, u"FEE_YM"_s, u"FEE_WAY"_s})
        condition += u" AND "_s + table + u'.' + column + u" = RVT08."_s + column;
    return condition;
}

QString ClassText(const QString &branchLiteral, const QString &concat) {
    const QString plus = u' ' + concat + u' ';
    const QString separator = plus + u"';'"_s + plus;
    // CutClassText later splits this text at ";" by position, so the order name, year, term, kind
    // must stay.
    return u"(SELECT RVM02.CLASS_NAME_CHI"_s + separator + u"RVM02.CLASS_YEAR"_s + separator +
           u"RVM02.CLASS_TERM"_s + separator +
           u"(SELECT RVC02.CLASS_KIND_DESC FROM RVC02 WHERE RVC02.CLASS_KIND = RVM02.CLASS_KIND)"
           u" FROM RVM02 WHERE RVM02.BRANCH = "_s +
           branchLiteral + u" AND RVM02.CLASS_KEY = RVT08.CLASS_NO)"_s;
}

} // namespace

QString LastPaymentDateSubselect(const QString &branchLiteral) {
    return u"(SELECT MAX(RVT09.PAY_DATE) FROM RVT09 WHERE "_s +
           PaymentGroupCondition(u"RVT09"_s, branchLiteral) + u')';
}

QString PaidAmountSubselect(const QString &branchLiteral) {
    // Summing in a sub-select keeps payments from multiplying fee lines: joined directly, two fee
    // lines and three payments would count each fee three times.
    return u"(SELECT SUM(RVM05.PAY_AMT) FROM RVM05 WHERE "_s +
           PaymentGroupCondition(u"RVM05"_s, branchLiteral) + u')';
}

QString StudentNameSubselect(const QString &branchLiteral) {
    return u"(SELECT RVM01.NAME_CHI FROM RVM01 WHERE RVM01.BRANCH = "_s + branchLiteral +
           u" AND RVM01.STUD_NO = RVT08.STUD_NO)"_s;
}

QString ReceivablesGroupKeys(ReportKind kind) {
    return kind == ReportByClass
               ? u"RVT08.BRANCH, RVT08.CLASS_NO, RVT08.FEE_YM, RVT08.STUD_NO, RVT08.FEE_WAY"_s
               : u"RVT08.BRANCH, RVT08.STUD_NO, RVT08.FEE_YM, RVT08.CLASS_NO, RVT08.FEE_WAY"_s;
}

QString ReceivablesFilter(const QueryCriteria &criteria, const QString &branch) {
    QString filter = u"RVT08.BRANCH = "_s + SqlLiteral(branch);
    if (!criteria.feeYmStart.isEmpty())
        filter += u" AND RVT08.FEE_YM >= "_s + SqlLiteral(ToWesternYearMonth(criteria.feeYmStart));
    if (!criteria.feeYmEnd.isEmpty())
        filter += u" AND RVT08.FEE_YM <= "_s + SqlLiteral(ToWesternYearMonth(criteria.feeYmEnd));
    if (!criteria.classKeys.isEmpty())
        filter += u" AND RVT08.CLASS_NO IN ("_s + ClassKeyList(criteria.classKeys) + u')';
    if (!criteria.studentNo.isEmpty())
        filter += u" AND "_s + StudentNoCondition(criteria.studentNo, branch);
    if (!criteria.nameChi.isEmpty())
        filter += u" AND "_s + NameCondition(criteria.nameChi, branch);
    // unpaidOnly adds no condition here, because the owing amount is computed from the shown
    // amounts after the rows are read.
    return filter;
}

QString ReceivablesStatement(const QueryCriteria &criteria, ReportKind kind, const QString &branch,
                             const QString &concatOperator) {
    const QString branchLiteral = SqlLiteral(branch);
    const QString classText = ClassText(branchLiteral, concatOperator);
    const QString studentName = StudentNameSubselect(branchLiteral);
    const bool byClass = kind == ReportByClass;
    // The columns follow the grid from ClassNo on; only the second and fifth swap with the kind.
    // The two literal 0 columns hold the places of the due and owing amounts, which the row
    // formatter works out itself.
    QString sql = u"SELECT RVT08.CLASS_NO, "_s + (byClass ? classText : studentName) +
                  u", RVT08.FEE_YM, RVT08.STUD_NO, "_s + (byClass ? studentName : classText) +
                  u", RVT08.FEE_WAY, SUM(RVT08.FEE_AMT), SUM(RVT08.DISC_AMT), 0"_s;
    sql += u", "_s + LastPaymentDateSubselect(branchLiteral);
    sql += u", "_s + PaidAmountSubselect(branchLiteral);
    sql += u", 0 FROM RVT08 WHERE "_s + ReceivablesFilter(criteria, branch);
    const QString keys = ReceivablesGroupKeys(kind);
    sql += u" GROUP BY "_s + keys + u" ORDER BY "_s + keys;
    return sql;
}
