#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the report control: a template that is missing or wrong, data it cannot read, a
// file it cannot write. The text is the user's.
namespace report_engine {

class ReportError : public std::exception {
public:
    explicit ReportError(QString text) : text_(std::move(text)), bytes_(text_.toUtf8()) {}
    const QString &Text() const { return text_; }
    const char *what() const noexcept override { return bytes_.constData(); }

private:
    QString text_;
    QByteArray bytes_;
};

} // namespace report_engine
