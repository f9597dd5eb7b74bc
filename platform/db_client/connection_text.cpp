/*
 * Reads connection texts into ConnectionSettings, rewrites ODBC texts so that they survive the
 * prefix Qt's driver adds, and masks passwords for display. ParseConnectionText chooses the
 * database kind by the Provider key; without one the whole text is kept for ODBC, and DbConnection
 * passes it through QtOdbcDatabaseName before opening. SplitPairs serves lookups by key and loses
 * the order, while OdbcPairs keeps order and spelling because its pairs are joined again. Texts
 * that cannot be used are refused with DbError.
 */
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
        // The first "=" divides key from value, so a value may hold further ones. Parts without
        // "=" or with nothing before it are skipped.
        const qsizetype eq = part.indexOf(u'=');
        if (eq <= 0)
            continue;
        pairs.insert(part.left(eq).trimmed().toLower(), part.mid(eq + 1).trimmed());
    }
    return pairs;
}

// The ";"-separated pairs of an ODBC text as written; a value in braces may hold ";".
QStringList OdbcPairs(const QString &text) {
    QStringList pairs;
    QString pair;
    bool braced = false;
    for (QChar ch : text) {
        if (ch == u'{')
            braced = true;
        else if (ch == u'}')
            braced = false;
        if (ch == u';' && !braced) {
            if (!pair.trimmed().isEmpty())
                pairs << pair;
            pair.clear();
        } else {
            pair += ch;
        }
    }
    if (!pair.trimmed().isEmpty())
        pairs << pair;
    return pairs;
}

QString KeyOf(const QString &pair) {
    return pair.left(pair.indexOf(u'=')).trimmed().toLower();
}

// The pairs with the one of the key first and without its "KEY=": what follows Qt's own prefix.
QString AfterOwnKey(const QStringList &pairs, const QString &key) {
    // A null text means that the key was not found; an empty value, as in "DSN=", still counts as
    // found. For the key "dsn", "UID=u;DSN=suite" becomes "suite;UID=u", which Qt's prefix turns
    // into "DSN=suite;UID=u". A repeated key stays among the rest.
    QString first;
    QStringList rest;
    for (const QString &pair : pairs) {
        if (first.isNull() && KeyOf(pair) == key)
            first = pair.mid(pair.indexOf(u'=') + 1);
        else
            rest << pair;
    }
    if (first.isNull())
        return QString();
    return rest.isEmpty() ? first : first + u';' + rest.join(u';');
}

} // namespace

QString QtOdbcDatabaseName(const QString &odbcText) {
    const bool passedAsIs = odbcText.contains(u"DRIVER="_s, Qt::CaseInsensitive) ||
                            odbcText.contains(u"SERVER="_s, Qt::CaseInsensitive);
    const QStringList pairs = OdbcPairs(odbcText);
    // Tested before passedAsIs, so a text holding ".dsn" needs a FILEDSN= key even when it also
    // has DRIVER= or SERVER=. Without that key AfterOwnKey gives a null text, the inner test fails
    // and the text is refused.
    if (odbcText.contains(u".dsn"_s, Qt::CaseInsensitive)) {
        const QString fileDsn = AfterOwnKey(pairs, u"filedsn"_s);
        if (fileDsn.contains(u".dsn"_s, Qt::CaseInsensitive))
            return fileDsn;
        throw DbError(u"ODBC 連線字串中有「.dsn」卻沒有 FILEDSN=，無法照原樣交給 ODBC："_s +
                      MaskPasswords(odbcText));
    }
    if (passedAsIs)
        return odbcText;
    const QString dsn = AfterOwnKey(pairs, u"dsn"_s);
    // No data source named: the driver manager's default one, as an empty DSN= asks for.
    return dsn.isNull() ? u";"_s + pairs.join(u';') : dsn;
}

ConnectionSettings ParseConnectionText(const QString &connectionText) {
    if (connectionText.trimmed().isEmpty())
        throw DbError(u"連線字串是空的。"_s);
    const QHash<QString, QString> pairs = SplitPairs(connectionText);
    ConnectionSettings settings;
    if (!pairs.contains(u"provider"_s)) {
        settings.kind = ConnectionSettings::Kind::Odbc;
        settings.odbcText = connectionText;
        // PWD= is preferred to PASSWORD=. The connection itself opens with odbcText; DbConnection
        // uses this copy to blank out the password in driver messages, so the braces that only
        // quote it are taken off: "{a}" becomes "a".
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
        // A missing or unreadable port gives 0, and OpenPostgres then sets none, which leaves the
        // driver's default.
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

// The key must stand at the start or after a ";", so a longer key that merely ends in "pwd" is
// left alone. The braced form is tried first: "UID=u;PWD={a;b};DSN=s" becomes
// "UID=u;PWD=****;DSN=s". A brace that is never closed masks everything to the end of the text.
QString MaskPasswords(const QString &connectionText) {
    // A value runs to the next ";", or is an ODBC value in braces that may hold ";".
    static const QRegularExpression secret(
        u"((?:^|;)\\s*(?:password|pwd)\\s*=\\s*)(\\{[^}]*\\}?|[^;]*)"_s,
        QRegularExpression::CaseInsensitiveOption);
    QString masked = connectionText;
    // The first group puts back the separator, the key and its "=" as written; the value alone is
    // replaced.
    masked.replace(secret, u"\\1****"_s);
    return masked;
}
