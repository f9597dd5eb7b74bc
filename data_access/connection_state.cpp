/*
 * Keeps the program's single connection and current query objects in globals, with gConnectMode
 * deciding which branch each function takes. Remote query texts get their signature here, while
 * direct ones pass through unchanged. ResetConnectionState puts every global of this group back to
 * its unconnected value, so a new one has to be cleared there too.
 */
#include "data_access/connection_state.h"

using namespace Qt::Literals::StringLiterals;

qint16 gConnectMode = 0;
QString gConnectText;
std::unique_ptr<DbConnection> gConnection;
SignKey gSignKey;
QString gRemoteQueryArg;
std::unique_ptr<ResultSet> gRecordset;
std::unique_ptr<RemoteObject> gRemoteObject;

namespace {

// Learned from the remote service once the connection has passed its test.
QString gRemoteConcatOperator;

} // namespace

void SignSql(QString &text) {
    if (gConnectMode != ConnectRemote)
        return;
    // No signature means the weighted sum left the computable range; throwing before the prepend
    // leaves text unchanged.
    const std::optional<QString> signature = Signature(text, gSignKey);
    if (!signature)
        throw DbError(u"查詢文字太長，無法簽章：簽章的加權總和超出可計算的範圍。"_s);
    text.prepend(*signature);
}

void CloseDirectConnection() {
    if (gConnectMode != ConnectDirect || !gConnection)
        return;
    gConnection->Close();
    gConnection.reset();
}

QString CurrentConcatOperator() {
    // While the service has reported no operator yet, remote mode falls through to "+".
    if (gConnectMode == ConnectRemote && !gRemoteConcatOperator.isEmpty())
        return gRemoteConcatOperator;
    if (gConnectMode != ConnectRemote && gConnection)
        return gConnection->ConcatOperator();
    return u"+"_s; // the suite database's own dialect
}

void SetRemoteConcatOperator(const QString &concatOperator) {
    gRemoteConcatOperator = concatOperator;
}

void ResetConnectionState() {
    gRecordset.reset();
    gRemoteObject.reset();
    if (gConnection)
        gConnection->Close();
    gConnection.reset();
    gConnectMode = 0;
    gConnectText.clear();
    gSignKey = SignKey();
    gRemoteQueryArg.clear();
    gRemoteConcatOperator.clear();
}
