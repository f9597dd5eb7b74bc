/*
 * Takes a server address apart with QUrl and joins scheme, host and port again for the HTTP
 * client, leaving the path to the caller.
 */
#include "platform/remote/remote_address.h"

#include <QUrl>

using namespace Qt::Literals::StringLiterals;

QString RemoteAddress::SchemeHostPort() const {
    const QString hostPart = host.contains(u':') ? u"["_s + host + u"]"_s : host;
    return (secure ? u"https://"_s : u"http://"_s) + hostPart + u":"_s + QString::number(port);
}

std::optional<RemoteAddress> ParseRemoteAddress(const QString &text) {
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !url.userInfo().isEmpty() || url.hasQuery() ||
        url.hasFragment())
        return std::nullopt;
    RemoteAddress address;
    const QString scheme = url.scheme().toLower(); // QUrl lowers it already; be explicit
    if (scheme == u"https"_s)
        address.secure = true;
    else if (scheme != u"http"_s)
        return std::nullopt;
    address.host = url.host();
    address.port = url.port(address.secure ? 443 : 80);
    if (address.port <= 0)
        return std::nullopt;
    address.basePath = url.path(QUrl::FullyEncoded);
    // "/" becomes "" and "/a/" becomes "/a", so a caller can append "/" and a name without
    // doubling the slash.
    while (address.basePath.endsWith(u'/'))
        address.basePath.chop(1);
    return address;
}
