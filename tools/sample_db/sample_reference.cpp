/*
 * Fills the tables whose content hardly depends on the options: only the branch rows vary, with
 * the number of branches. Program rights are written in two forms, one leading from user to group
 * to program, the other from user to group to a rights string, and each form has its own group
 * names. The rows are tied together by ids repeated as literals, so a changed user, group or
 * program id has to be changed in each list that names it.
 */
#include "tools/sample_db/sample_reference.h"

#include "data_access/branch_title_code.h"
#include "tools/sample_db/sample_names.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// admin and the clerks may run the receivables report (through ADMIN or ACCT); guest and the
// cashier may not.
void writeUsersAndGroups(SampleTables &tables) {
    tables.users.add({u"admin"_s, u"系統管理員"_s});
    tables.users.add({u"clerk1"_s, u"王淑惠"_s});
    tables.users.add({u"clerk2"_s, u"林雅婷"_s});
    tables.users.add({u"cashier"_s, u"陳美玲"_s});
    tables.users.add({u"guest"_s, u"訪客"_s});

    // A user may stand in several groups: clerk2 reaches the programs of both ACCT and CASHIER.
    const QString groups[][2] = {{u"admin"_s, u"ADMIN"_s},    {u"admin"_s, u"ACCT"_s},
                                 {u"clerk1"_s, u"ACCT"_s},    {u"clerk2"_s, u"ACCT"_s},
                                 {u"clerk2"_s, u"CASHIER"_s}, {u"cashier"_s, u"CASHIER"_s},
                                 {u"guest"_s, u"GUEST"_s}};
    for (const auto &row : groups)
        tables.userGroups.add({row[0], row[1]});

    const QString rights[][2] = {{u"ADMIN"_s, u"RV40613_1"_s}, {u"ADMIN"_s, u"RV40601_1"_s},
                                 {u"ADMIN"_s, u"PM01001"_s},   {u"ACCT"_s, u"RV40613_1"_s},
                                 {u"ACCT"_s, u"RV40601_1"_s},  {u"CASHIER"_s, u"RV40201_1"_s},
                                 {u"GUEST"_s, u"RV40101_1"_s}};
    for (const auto &row : rights)
        tables.groupRights.add({row[0], row[1]});
}

// The rights strings of the launch-parameter class: one letter per right, "Y" grants it.
void writeRightStrings(SampleTables &tables) {
    // These group ids are separate from those of writeUsersAndGroups: clerk1 is in ACCT there and
    // in RPT here.
    const QString members[][2] = {{u"admin"_s, u"SYS"_s},   {u"admin"_s, u"RPT"_s},
                                  {u"clerk1"_s, u"RPT"_s},  {u"clerk2"_s, u"RPT"_s},
                                  {u"clerk2"_s, u"CASH"_s}, {u"cashier"_s, u"CASH"_s},
                                  {u"guest"_s, u"VIEW"_s}};
    for (const auto &row : members)
        tables.userRightGroups.add({row[0], row[1]});

    // The strings differ in length, ten letters for one SYS row and five for the others, so a
    // reader must not assume a fixed width. A row can exist and still withhold rights: CASH has
    // "NNNYN" for RV40613_1, with only the fourth granted.
    const QString authorities[][3] = {
        {u"SYS"_s, u"RV40613_1"_s, u"YYYYYYYYYY"_s}, {u"SYS"_s, u"RV40601_1"_s, u"YYYYY"_s},
        {u"RPT"_s, u"RV40613_1"_s, u"YYYNN"_s},      {u"RPT"_s, u"RV40601_1"_s, u"YNYNN"_s},
        {u"CASH"_s, u"RV40613_1"_s, u"NNNYN"_s},     {u"CASH"_s, u"RV40201_1"_s, u"YYYYN"_s},
        {u"VIEW"_s, u"RV40101_1"_s, u"YNNNN"_s}};
    for (const auto &row : authorities)
        tables.rightGroupAuthorities.add({row[0], row[1], row[2]});
}

void writeFunctions(SampleTables &tables) {
    // Holds each program id used in the two rights lists above; an id added there needs a row here
    // to have a description.
    const QString functions[][2] = {{u"PM01001"_s, u"使用者權限設定"_s},
                                    {u"RV40101_1"_s, u"學生資料維護"_s},
                                    {u"RV40201_1"_s, u"收款作業"_s},
                                    {u"RV40601_1"_s, u"學生繳費登錄"_s},
                                    {u"RV40613_1"_s, u"學生費用查詢表"_s}};
    for (const auto &row : functions)
        tables.functions.add({row[0], row[1]});
}

void writeBranches(SampleTables &tables, const SampleOptions &options) {
    // The suite's own row, whose title the window's title lookup restores.
    tables.branches.add({u"AA"_s, ScrambleBranchTitle(samplenames::SuiteTitle()).value()});
    // Numbers run from 1 without padding, B1 to B99 at most, and match the branch numbers that
    // InsertSampleRows passes to WriteBranch.
    for (int branch = 1; branch <= options.branches; ++branch)
        tables.branches.add({u"B%1"_s.arg(branch), samplenames::BranchDescription(branch)});
}

} // namespace

void WriteReferenceRows(SampleTables &tables, const SampleOptions &options) {
    writeUsersAndGroups(tables);
    writeRightStrings(tables);
    writeFunctions(tables);
    writeBranches(tables, options);
    for (const samplenames::ClassKind &kind : samplenames::ClassKinds())
        tables.classKinds.add({kind.code, kind.description});
}
