/*
 * Builds the client's settings from two environment variables; an unset or blank one keeps its
 * default, and the function returns only when both are usable.
 */
#include "platform/remote/client_settings.h"

#include "platform/db_client/db_error.h"

#include <QFileInfo>

using namespace Qt::Literals::StringLiterals;

ClientSettings ReadClientSettings() {
    ClientSettings settings;
    const QString timeout = qEnvironmentVariable("RV40613_REMOTE_TIMEOUT").trimmed();
    if (!timeout.isEmpty()) {
        bool ok = false;
        const double seconds = timeout.toDouble(&ok);
        if (!ok || !(seconds > 0) || seconds > 86400)
            throw DbError(u"遠端資料服務的等候時間設定 RV40613_REMOTE_TIMEOUT=%1 無效，"
                          "應為大於 0 的秒數。"_s.arg(timeout));
        settings.timeoutSeconds = seconds;
    }
    settings.caFile = qEnvironmentVariable("RV40613_REMOTE_CA").trimmed();
    if (!settings.caFile.isEmpty() && !QFileInfo(settings.caFile).isReadable())
        throw DbError(
            u"RV40613_REMOTE_CA 指定的憑證檔 %1 不存在或無法讀取。"_s.arg(settings.caFile));
    return settings;
}
