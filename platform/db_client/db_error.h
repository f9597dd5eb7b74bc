#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the database road: a connection that will not open, a statement the database
// refuses, a remote service that fails. The text is shown to the user; it never holds a password.
class DbError : public std::exception {
public:
    explicit DbError(QString text) : text_(std::move(text)), bytes_(text_.toUtf8()) {}
    const QString &text() const { return text_; }
    const char *what() const noexcept override { return bytes_.constData(); }

private:
    QString text_;
    QByteArray bytes_;
};
