#include "data_access/launch.h"

#include "data_access/leading_number.h"
#include "data_access/query.h"
#include "data_access/tokenizer.h"
#include "platform/remote/remote_object.h"
#include "platform/system/code_page.h"
#include "platform/system/message_seam.h"
#include "platform/system/native_paths.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <optional>

using namespace Qt::Literals::StringLiterals;

QString gUserID;
QString gCmdArg2;
QString gBranch;
QString gBranchDesc;
QString gAppPath;
qint16 gConnectMode = 0;
QString gConnectText;
std::unique_ptr<DbConnection> gConnection;
SignKey gSignKey;
QString gRemoteQueryArg;

namespace {

std::optional<QString> gCommandArgTextOverride;

// Learned from the remote service once the connection has passed its test.
QString gRemoteConcatOperator;

const QString kCheckCaption = u"檢查"_s;

// The lines of a text file's bytes, up to maxLines; CR LF, CR and LF each end a line, and an
// end of line at the very end starts no further line. Big5 bytes never hold CR or LF inside a
// character, so the bytes can be cut before decoding.
QList<QByteArray> FirstLines(const QByteArray &bytes, int maxLines) {
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size() && lines.size() < maxLines) {
        qsizetype end = start;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        lines.append(bytes.mid(start, end - start));
        if (end < bytes.size() && bytes[end] == '\r' && end + 1 < bytes.size() &&
            bytes[end + 1] == '\n')
            ++end;
        start = end + 1;
    }
    return lines;
}

// The file's first lines in code page 950; what it names the file in its failures is fileKind.
QStringList ReadCodePageLines(const QString &path, int maxLines, const QString &fileKind) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw DbError(u"無法讀取%1 %2：%3"_s.arg(fileKind, path, file.errorString()));
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        throw DbError(u"無法讀取%1 %2：%3"_s.arg(fileKind, path, file.errorString()));
    QStringList lines;
    for (const QByteArray &line : FirstLines(bytes, maxLines)) {
        bool ok = false;
        lines.append(codepage::Decode(line, &ok));
        if (!ok)
            throw DbError(u"%1 %2 不是有效的 Big5（code page 950）文字。"_s.arg(fileKind, path));
    }
    return lines;
}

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
    try {
        return LookupValues(u"Count(*)"_s, table);
    } catch (const DbError &error) {
        throw DbError(u"連線測試失敗：%1"_s.arg(error.text()));
    }
}

QString ConnectRemotely() {
    LoadSignKey();
    gConnectMode = ConnectRemote;
    const QString count = TestCount(u"FNC01"_s);
    if (LeadingNumber(count) != 0)
        gRemoteConcatOperator =
            RemoteObject::Create(u"QEL_v04.clsQEL_v04"_s, gConnectText)->ConcatOperator();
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
    gConnectMode = 0;
    gConnectText.clear();
    gConnection.reset();
    gRemoteConcatOperator.clear();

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
    if (LeadingNumber(count) != 0)
        return true;
    return ConnectionFailed(QString());
}

void LoadSignKey() {
    const QString keyFile = paths::NativePath(gAppPath + u"..\\Report\\Enc.rpt"_s);
    if (!QFileInfo(keyFile).isFile())
        throw DbError(u"找不到金鑰檔：%1"_s.arg(keyFile));
    const QStringList lines = ReadCodePageLines(keyFile, 2, u"金鑰檔"_s);
    gRemoteQueryArg = lines.size() > 1 ? lines.at(1) : QString();
    gSignKey = MakeSignKey(lines.isEmpty() ? QString() : lines.first());
}

void SignSql(QString &text) {
    if (gConnectMode != ConnectRemote)
        return;
    const std::optional<QString> signature = Signature(text, gSignKey);
    if (!signature)
        throw DbError(u"查詢文字太長，無法簽章：簽章的加權總和超出可計算的範圍。"_s);
    text.prepend(*signature);
}

bool CheckProgramPermission(const QString &progId) {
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
    CloseDirectConnection();
    seam::EndProgram();
    return false;
}

void CloseDirectConnection() {
    if (gConnectMode != ConnectDirect || !gConnection)
        return;
    gConnection->Close();
    gConnection.reset();
}

QString CurrentConcatOperator() {
    if (gConnectMode == ConnectRemote && !gRemoteConcatOperator.isEmpty())
        return gRemoteConcatOperator;
    if (gConnectMode != ConnectRemote && gConnection)
        return gConnection->ConcatOperator();
    return u"+"_s; // the suite database's own dialect
}
