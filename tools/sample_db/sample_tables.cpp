/*
 * Binds each inserter to its table and columns, so the code that makes rows only hands over
 * values. Rows pass through the inserters, and finish() sends the remainder and collects the
 * counts in the order of the suite's table list. AmountValue turns cents into the value bound for
 * an amount.
 */
#include "tools/sample_db/sample_tables.h"

#include "tools/sample_db/suite_schema.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// Shared by payments and paidAmounts, so the rows of both begin with the same five values in the
// same order.
const QStringList kPaymentKeys = {u"BRANCH"_s, u"STUD_NO"_s, u"CLASS_NO"_s, u"FEE_YM"_s,
                                  u"FEE_WAY"_s};

} // namespace

// Values are matched to columns by position: a row given to add() must follow the order listed
// here, as users.add() does with the id first and the name second.
SampleTables::SampleTables(QSqlDatabase &db)
    : users(db, u"PMC01"_s, {u"USER_ID"_s, u"USER_NAME"_s}),
      userGroups(db, u"PMT03"_s, {u"USER_ID"_s, u"GROUP_ID"_s}),
      groupRights(db, u"PMT01"_s, {u"GROUP_ID"_s, u"PROG_ID"_s}),
      userRightGroups(db, u"PMT04"_s, {u"USER_ID"_s, u"GP_ID"_s}),
      rightGroupAuthorities(db, u"PMT05"_s, {u"GP_ID"_s, u"PROG_ID"_s, u"AUTHORITY"_s}),
      branches(db, u"RYM00"_s, {u"BRANCH"_s, u"BRANCH_DESC"_s}),
      functions(db, u"FNC01"_s, {u"FNC_ID"_s, u"FNC_DESC"_s}),
      classKinds(db, u"RVC02"_s, {u"CLASS_KIND"_s, u"CLASS_KIND_DESC"_s}),
      feeKinds(db, u"RVC05"_s, {u"BRANCH"_s, u"FEE_KIND"_s, u"FEE_KIND_DESC"_s}),
      students(db, u"RVM01"_s, {u"BRANCH"_s, u"STUD_NO"_s, u"NAME_CHI"_s, u"NAME_ENG"_s}),
      classes(db, u"RVM02"_s,
              {u"BRANCH"_s, u"CLASS_KEY"_s, u"CLASS_NO"_s, u"CLASS_NAME_CHI"_s, u"CLASS_YEAR"_s,
               u"CLASS_TERM"_s, u"CLASS_KIND"_s, u"STATUS_CODE"_s}),
      feeLines(db, u"RVT08"_s,
               {u"BRANCH"_s, u"CLASS_NO"_s, u"STUD_NO"_s, u"FEE_YM"_s, u"FEE_WAY"_s, u"FEE_KIND"_s,
                u"FEE_AMT"_s, u"DISC_AMT"_s}),
      payments(db, u"RVT09"_s, kPaymentKeys + QStringList{u"PAY_DATE"_s, u"PAY_AMT"_s}),
      paidAmounts(db, u"RVM05"_s, kPaymentKeys + QStringList{u"PAY_AMT"_s}) {}

SampleCounts SampleTables::finish() {
    // An inserter missing from this array would be neither finished nor counted, so a new member
    // has to be entered here too.
    BatchInserter *all[] = {
        &users,    &userGroups, &groupRights, &userRightGroups, &rightGroupAuthorities,
        &branches, &functions,  &classKinds,  &feeKinds,        &students,
        &classes,  &feeLines,   &payments,    &paidAmounts};
    SampleCounts counts;
    for (const QString &table : SuiteTableNames()) {
        for (BatchInserter *inserter : all) {
            // Matching is by name: an inserter is flushed only if SuiteTableNames() holds its
            // table, and a listed table without an inserter gets no count.
            if (inserter->table() == table) {
                inserter->finish();
                counts.append({table, inserter->rowCount()});
            }
        }
    }
    return counts;
}

// 180000 cents become the whole number 1800, while 12345 become the double 123.45.
QVariant AmountValue(qint64 cents) {
    if (cents % 100 == 0)
        return QVariant(qlonglong(cents / 100));
    return QVariant(double(cents) / 100.0);
}
