#pragma once

#include <QString>

#include <optional>

// A web server address as the connection file gives it: "http://host:port[/path]" or
// "https://host:port[/path]", the scheme in any case; the port defaults to 80 or 443.
struct RemoteAddress {
    bool secure = false;
    QString host; // an IPv6 address without its brackets
    int port = 0;
    QString basePath; // "" or "/path" without a trailing "/"

    // "http://host:port" or "https://[v6]:port", the form the HTTP client takes.
    QString SchemeHostPort() const;
};

// Nothing when the text is not such an address.
std::optional<RemoteAddress> ParseRemoteAddress(const QString &text);
