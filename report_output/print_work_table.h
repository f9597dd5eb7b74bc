#pragma once

#include <QString>

#include <array>

class ReportHost;

// The print work table WK_RV40613_1 in the work database: the hand-over from printing to the
// report templates, re-created empty at every start.

inline const QString kWorkFolder = QStringLiteral("C:\\raredirez");
inline const QString kWorkDatabase = QStringLiteral("C:\\raredirez\\Data.Mdb");
inline const QString kPrintWorkTable = QStringLiteral("WK_RV40613_1");

// One field of PrintWorkRecord: name, engine type (3 16-bit, 4 32-bit, 10 text), text size.
struct PrintWorkField {
    const char16_t *name;
    int type;
    int size;
};

// The 18 fields of PrintWorkRecord in the order they are created.
extern const std::array<PrintWorkField, 18> kPrintWorkFields;

// Makes the work folder and the database when missing, then creates the table anew and empty
// with its primary index "SORT_NO". A failure shows "起始暫存檔時發生錯誤：", a carriage return
// and the engine's description; the program goes on.
void Make_Print_Work_Table(ReportHost &host);
