#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

namespace spreadsheet {

// A failing operation of the spreadsheet application: a file that cannot be read, saved or
// deleted, a workbook the spreadsheet program has open, a sheet's bounds exceeded, the desktop's
// spreadsheet program that cannot be started. The caller decides what the user is told.
class SpreadsheetError : public std::exception {
public:
    explicit SpreadsheetError(QString text) : text_(std::move(text)), bytes_(text_.toUtf8()) {}
    const QString &text() const { return text_; }
    const char *what() const noexcept override { return bytes_.constData(); }

private:
    QString text_;
    QByteArray bytes_;
};

} // namespace spreadsheet
