/*
 * Takes the program from its argument text to a tested connection and a permission check.
 * OpenConnection reads the connection file, picks direct or remote mode from its first field and
 * accepts the connection only when a test count is not zero. Failures below it travel as DbError
 * and become one message there. CheckProgramPermission relies on both earlier steps: the user from
 * GetCommandArgs and a working connection.
 */
#include "data_access/launch.h"

#include "data_access/code_page_file.h"
#include "data_access/key_file.h"
#include "data_access/leading_number.h"
#include "data_access/program_names.h"
#include "data_access/query.h"
#include "data_access/tokenizer.h"
#include "platform/db_client/db_error.h"
#include "platform/remote/remote_object.h"
#include "platform/system/message_seam.h"
#include "platform/system/native_paths.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <optional>

using namespace Qt::Literals::StringLiterals;

QString gUserID;
QString gCmdArg2;
QString gBranch;
QString gBranchDesc;
QString gAppPath;

namespace {

// Optional rather than a plain text, so that an empty override still replaces the real arguments.
std::optional<QString> gCommandArgTextOverride;

const QString kCheckCaption = u"檢查"_s;

// The connection file's first field: the part of its first line before the first comma.
QString ReadConnectText(const QString &path) {
    const QStringList lines = ReadCodePageLines(path, 1, u"連線檔"_s);
    if (lines.isEmpty())
        throw DbError(u"連線檔 %1 是空的，沒有連線設定。"_s.arg(path));
    QString line = lines.first();
    return GetToken(line, u","_s);
}

bool ConnectionFailed(const QString &reason) {
    const QString text = reason.isEmpty() ? u"連線失敗！"_s : u"連線失敗！\n"_s + reason;
    seam::ShowMessage(text, seam::IconInformation, kCheckCaption);
    return false;
}

// The connection test: the row count of a table that always holds rows, through the query road.
QString TestCount(const QString &table) {
    // The error is rethrown with a prefix so that the message tells a failed test query from a
    // connection that could not be opened.
    try {
        return LookupValues(u"Count(*)"_s, table);
    } catch (const DbError &error) {
        throw DbError(u"連線測試失敗：%1"_s.arg(error.text()));
    }
}

QString ConnectRemotely() {
    // The key comes before the test query because SignSql signs with gSignKey once the mode is
    // remote.
    LoadSignKey();
    gConnectMode = ConnectRemote;
    const QString count = TestCount(u"FNC01"_s);
    // A zero count makes OpenConnection fail anyway, so the service is asked for its operator only
    // after a passed test.
    if (LeadingNumber(count) != 0)
        SetRemoteConcatOperator(
            RemoteObject::Create(RemoteClassName, gConnectText)->ConcatOperator());
    return count;
}

QString ConnectDirectly() {
    gConnectMode = ConnectDirect;
    gConnection = std::make_unique<DbConnection>();
    // The program only reads the suite's database.
    DbConnection::Options options;
    options.readOnly = true;
    gConnection->Open(gConnectText, gAppPath, options);
    return TestCount(u"RYM00"_s);
}

} // namespace

QString CommandArgText() {
    if (gCommandArgTextOverride)
        return *gCommandArgTextOverride;
    return QCoreApplication::arguments().mid(1).join(u' ');
}

void SetCommandArgText(const QString &text) {
    gCommandArgTextOverride = text;
}

// Clearing first keeps tokens of an earlier call from surviving an empty argument text. With "U01
// X B1 Main", gUserID becomes "U01" and gBranch "B1".
void GetCommandArgs() {
    gUserID.clear();
    gCmdArg2.clear();
    gBranch.clear();
    gBranchDesc.clear();
    QString text = CommandArgText();
    if (text.isEmpty())
        return;
    gUserID = GetToken(text, u" "_s);
    gCmdArg2 = GetToken(text, u" "_s);
    gBranch = GetToken(text, u" "_s);
    gBranchDesc = GetToken(text, u" "_s);
}

bool OpenConnection() {
    ResetConnectionState();

    // Set before anything else because the connection file, the key file and the direct connection
    // all use this folder.
    gAppPath = paths::ProgramFolder();
    const QString connectFile = paths::NativePath(gAppPath + u"connect.TXT"_s);
    if (!QFileInfo(connectFile).isFile())
        return ConnectionFailed(QString());
    QString count;
    try {
        gConnectText = ReadConnectText(connectFile);
        if (gConnectText.left(4).toLower() == u"http"_s)
            count = ConnectRemotely();
        else
            count = ConnectDirectly();
    } catch (const DbError &error) {
        return ConnectionFailed(error.text());
    }
    // A count of 0 raises no error but still fails the start, with no reason to show.
    if (LeadingNumber(count) != 0)
        return true;
    return ConnectionFailed(QString());
}

void LoadSignKey() {
    const KeyFileLines lines = ReadKeyFile(paths::NativePath(gAppPath + u"..\\Report\\Enc.rpt"_s));
    gRemoteQueryArg = lines.extraArg;
    gSignKey = MakeSignKey(lines.keyLine);
}

bool CheckProgramPermission(const QString &progId) {
    // The user leads to groups through PMT03 and the groups to programs through PMT01; a count
    // above 0 means at least one group grants progId.
    QString sql = u"Select COUNT(*)"_s + u" FROM PMC01 A"_s + u" ,PMT03 B"_s + u" ,PMT01 C"_s +
                  u" WHERE A.USER_ID="_s + SqlLiteral(gUserID) + u" AND A.USER_ID=B.USER_ID"_s +
                  u" AND B.GROUP_ID=C.GROUP_ID AND PROG_ID="_s + SqlLiteral(progId);
    QString refusal = u"您沒有使用本程式的權限！"_s;
    try {
        if (LeadingNumber(GetSqlValue(sql)) > 0)
            return true;
    } catch (const DbError &error) {
        // A check that cannot run grants nothing.
        refusal = u"無法檢查使用權限！\n"_s + error.text();
    }
    seam::ShowMessage(refusal, seam::IconCritical, kCheckCaption);
    // Closed before the program is ended; in remote mode this call does nothing.
    CloseDirectConnection();
    seam::EndProgram();
    return false;
}

// The text given to SetCommandArgText is not cleared here and still applies to the next
// GetCommandArgs.
void ResetLaunchState() {
    ResetConnectionState();
    gUserID.clear();
    gCmdArg2.clear();
    gBranch.clear();
    gBranchDesc.clear();
    gAppPath.clear();
}
