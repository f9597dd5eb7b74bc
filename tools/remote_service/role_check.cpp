/*
 * Asks PostgreSQL what the current role is and may do, and turns the first forbidden power found
 * into a refusal text. It tests superuser first, then ownership, then write privileges; other
 * databases pass unasked.
 */
#include "tools/remote_service/role_check.h"

#include "platform/db_client/db_connection.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The role, whether it is a superuser, how many relations outside the system's schemas it owns
// and how many tables it may write to.
const QString kRoleQuery =
    u"select r.rolname, r.rolsuper,"
    " (select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace"
    "   where c.relowner = r.oid and c.relkind in ('r', 'p', 'v', 'm', 'f')"
    "   and n.nspname not in ('pg_catalog', 'information_schema')),"
    " (select count(*) from pg_class c join pg_namespace n on n.oid = c.relnamespace"
    "   where c.relkind in ('r', 'p', 'f')"
    "   and n.nspname not in ('pg_catalog', 'information_schema')"
    "   and has_table_privilege(c.oid, 'INSERT, UPDATE, DELETE, TRUNCATE'))"
    " from pg_roles r where r.rolname = current_user"_s;

// Ends each refusal, so the operator reads the remedy along with the reason.
const QString kWhatToDo =
    u"請改用只能讀取套件資料表的角色（GRANT SELECT，見 README 的部署一節）。"_s;

} // namespace

QString RoleRefusal(DbConnection &connection) {
    if (!connection.IsPostgreSQL())
        return QString();
    // has_table_privilege without a role name tests the current user and is true when any one of
    // the listed privileges is held, so a table with INSERT alone counts as writable.
    const auto rows = connection.OpenStatic(kRoleQuery);
    if (rows->RecordCount() != 1)
        return u"無法查出資料庫角色的權限。"_s + kWhatToDo;
    const QString role = rows->Value(0).toString();
    if (rows->Value(1).toBool())
        return u"資料庫角色 %1 是超級使用者，遠端資料服務不在其上執行。"_s.arg(role) + kWhatToDo;
    // A count of zero is false and falls through to the next test.
    if (const qlonglong owned = rows->Value(2).toLongLong())
        return u"資料庫角色 %1 擁有 %2 個資料表或檢視，遠端資料服務不在其上執行。"_s.arg(
                   role, QString::number(owned)) +
               kWhatToDo;
    if (const qlonglong writable = rows->Value(3).toLongLong())
        return u"資料庫角色 %1 可以寫入 %2 個資料表，遠端資料服務不在其上執行。"_s.arg(
                   role, QString::number(writable)) +
               kWhatToDo;
    return QString();
}
