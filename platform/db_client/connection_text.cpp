#include "platform/db_client/connection_text.h"

#include "platform/db_client/db_error.h"

#include <QHash>
#include <QRegularExpression>

using namespace Qt::Literals::StringLiterals;

namespace {

// key (lower case) -> trimmed value; later keys win, as in ODBC.
QHash<QString, QString> SplitPairs(const QString &text) {
    QHash<QString, QString> pairs;
    for (const QString &part : text.split(u';', Qt::SkipEmptyParts)) {
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0)
            continue;
        pairs.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return pairs;
}

} // namespace

ConnectionSettings ParseConnectionText(const QString &connectionText) {
    if (connectionText.trimmed().isEmpty())
        throw DbError(u"連線字串是空的。"_s);
    const QHash<QString, QString> pairs = SplitPairs(connectionText);
    ConnectionSettings settings;
    if (!pairs.contains(u"provider"_s)) {
        settings.kind = ConnectionSettings::Kind::Odbc;
        settings.odbcText = connectionText;
        settings.password = pairs.value(u"pwd"_s, pairs.value(u"password"_s));
        if (settings.password.startsWith(u'{') && settings.password.endsWith(u'}'))
            settings.password = settings.password.mid(1, settings.password.size() - 2);
        return settings;
    }
    const QString provider = pairs.value(u"provider"_s).toLower();
    if (provider == u"sqlite"_s) {
        settings.kind = ConnectionSettings::Kind::SQLite;
        settings.dataSource = pairs.value(u"data source"_s);
        if (settings.dataSource.isEmpty())
            throw DbError(u"連線字串沒有指定資料庫檔案（Data Source）。"_s);
    } else if (provider == u"postgresql"_s) {
        settings.kind = ConnectionSettings::Kind::PostgreSQL;
        settings.server = pairs.value(u"server"_s);
        settings.port = pairs.value(u"port"_s).toInt();
        settings.database = pairs.value(u"database"_s);
        settings.userId = pairs.value(u"user id"_s);
        settings.password = pairs.value(u"password"_s);
    } else {
        throw DbError(u"不支援的資料庫提供者「%1」：只能是 SQLite 或 PostgreSQL，"
                      "或不指定 Provider 而經由 ODBC 連線。"_s.arg(pairs.value(u"provider"_s)));
    }
    return settings;
}

QString MaskPasswords(const QString &connectionText) {
    // A value runs to the next ";", or is an ODBC value in braces that may hold ";".
    static const QRegularExpression secret(
        u"((?:^|;)\\s*(?:password|pwd)\\s*=\\s*)(\\{[^}]*\\}?|[^;]*)"_s,
        QRegularExpression::CaseInsensitiveOption);
    QString masked = connectionText;
    masked.replace(secret, u"\\1****"_s);
    return masked;
}
