/*
 * Gets the work database ready for printing: folder and file are made when missing, then the old
 * print work table is deleted and a new one appended. The database steps run from a list under one
 * error rule, so that a missing table does not stop the run. The field list here also governs how
 * printing names and cuts the values it writes.
 */
#include "report_output/print_work_table.h"

#include "data_access/work_files.h"
#include "platform/desktop_db/database.h"
#include "platform/system/message_seam.h"
#include "platform/system/native_paths.h"
#include "report_output/report_host.h"

#include <QDir>
#include <QFileInfo>

#include <functional>

using namespace Qt::Literals::StringLiterals;

// FieldSlot in report_printing.cpp indexes this array by position, so a field added, removed or
// moved here needs the same change there. For text fields the size is also the length FitToField
// cuts to; the other types carry 0.
const std::array<PrintWorkField, 18> kPrintWorkFields = {{
    {u"SORT_NO", desktop_db::dbInteger, 0},
    {u"BRANCH_DESC", desktop_db::dbText, 50},
    {u"CLASS_NO", desktop_db::dbText, 20},
    {u"CLASS_NAME_CHI", desktop_db::dbText, 30},
    {u"GIVE_DATE", desktop_db::dbText, 10},
    {u"CLASS_YEAR", desktop_db::dbText, 10},
    {u"CLASS_TERM", desktop_db::dbText, 10},
    {u"CLASS_KIND", desktop_db::dbText, 20},
    {u"PAY_YM", desktop_db::dbText, 10},
    {u"FEE_WAY", desktop_db::dbText, 4},
    {u"STUD_NO", desktop_db::dbText, 20},
    {u"NAME_CHI", desktop_db::dbText, 20},
    {u"PAY_DATE", desktop_db::dbText, 10},
    {u"AMT_1", desktop_db::dbLong, 0},
    {u"AMT_2", desktop_db::dbLong, 0},
    {u"AMT_3", desktop_db::dbLong, 0},
    {u"STUD_CNT", desktop_db::dbLong, 0},
    {u"TOT_CNT", desktop_db::dbLong, 0},
}};

namespace {

const QString kIndexName = u"SORT_NO"_s;

void ShowStartFailure(const QString &description) {
    seam::ShowMessage(u"起始暫存檔時發生錯誤："_s + QChar(13) + description, seam::OkOnly);
}

// The folder and the file, when missing. The folder is made one level only.
bool PrepareFiles() {
    if (FileExistsYN(kWorkFolder) == u"N"_s) {
        const QString folder = paths::NativePath(kWorkFolder);
        // mkdir, unlike mkpath, fails when the parent folder is missing.
        if (folder.isEmpty() || !QDir().mkdir(folder)) {
            ShowStartFailure(u"無法建立資料夾 '%1'。"_s.arg(kWorkFolder));
            return false;
        }
    }
    if (!QFileInfo(paths::NativePath(kWorkDatabase)).isFile())
        EnsureWorkDatabase(kWorkDatabase); // a failure shows at the open below
    return true;
}

// Only describes the table; it enters the database when the caller appends the result to
// TableDefs.
desktop_db::TableDef PrintWorkTableDef(const desktop_db::Database &db) {
    desktop_db::TableDef def = db.CreateTableDef(kPrintWorkTable);
    for (const PrintWorkField &field : kPrintWorkFields)
        def.Fields().Append(
            def.CreateField(QString::fromUtf16(field.name), field.type, field.size));
    // A blank grid cell is written as an empty string, so the text fields have to accept one.
    for (desktop_db::Field &field : def.Fields())
        field.SetAllowZeroLength(true);
    // The index bears the name of the field it covers. Being primary it refuses duplicates, which
    // PrintWorkRecords avoids by numbering the rows from 1 upwards.
    desktop_db::Index index = def.CreateIndex(kIndexName);
    index.Fields().Append(index.CreateField(kIndexName, desktop_db::dbInteger));
    index.SetPrimary(true);
    def.Indexes().Append(index);
    return def;
}

} // namespace

void Make_Print_Work_Table(ReportHost &host) {
    if (!PrepareFiles())
        return;
    // Declared outside the steps, so that the handler can close the database and knows whether the
    // pointer was changed.
    desktop_db::Database db;
    bool busy = false;
    // Each step in order; "item not found" goes on with the next one, anything else ends here.
    const std::function<void()> steps[] = {
        [&] { db = desktop_db::OpenDatabase(kWorkDatabase); },
        [&] {
            host.SetBusyPointer(true);
            busy = true;
        },
        [&] { db.TableDefs().Delete(kPrintWorkTable); },
        [&] { db.TableDefs().Append(PrintWorkTableDef(db)); },
    };
    for (const std::function<void()> &step : steps) {
        // The try stands inside the loop so that an error ends one step and not the sequence: on a
        // new database the deletion finds no table, and the append must still follow.
        try {
            step();
        } catch (const desktop_db::Error &error) {
            if (error.Number() == desktop_db::ErrItemNotFound)
                continue;
            if (busy)
                host.SetBusyPointer(false);
            // If opening itself failed, db is still the default-constructed object at this point.
            db.Close();
            ShowStartFailure(error.Description());
            return;
        }
    }
    host.SetBusyPointer(false);
    db.Close();
}
