#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the desktop database engine. Every failing operation raises one; callers test
// the number (ErrItemNotFound above all) and show the description, which is the user's text.
namespace desktop_db {

enum ErrorNumber : int {
    ErrEngine = 3000, // the file's own storage layer failed; the description says how
    ErrTransactionNested = 3003,
    ErrTableExists = 3010,
    ErrNoEdit = 3020,
    ErrNoCurrentRecord = 3021,
    ErrDuplicateKey = 3022,
    ErrFileNotFound = 3024,
    ErrReadOnly = 3027,
    ErrNoTransaction = 3034,
    ErrInvalidPath = 3044,
    ErrCannotOpen = 3051,
    ErrNullInIndex = 3058,
    ErrTableNotFound = 3078,
    ErrInvalidName = 3125,
    ErrFieldTooSmall = 3163,
    ErrRecordDeleted = 3167,
    ErrDuplicateField = 3191,
    ErrDatabaseExists = 3204,
    ErrInvalidFieldType = 3259,
    ErrNoFields = 3264,
    ErrItemNotFound = 3265,
    ErrPrimaryExists = 3283,
    ErrIndexExists = 3284,
    ErrZeroLength = 3315,
    ErrUnrecognizedFormat = 3343,
    ErrNumericOverflow = 3349,
    ErrObjectClosed = 3420,
    ErrConversion = 3421,
};

class Error : public std::exception {
public:
    Error(int number, QString description);
    int Number() const { return number_; }
    const QString &Description() const { return description_; }
    const char *what() const noexcept override { return bytes_.constData(); }

private:
    int number_;
    QString description_;
    QByteArray bytes_;
};

// The engine's own description of a number, with %1 (and %2) filled from the arguments.
[[noreturn]] void Raise(int number, const QString &arg1 = QString(),
                        const QString &arg2 = QString());

} // namespace desktop_db
