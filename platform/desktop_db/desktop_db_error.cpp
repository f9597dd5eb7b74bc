/*
 * Turns an error number into the exception that the engine throws. Raise picks the number's
 * Traditional Chinese pattern, puts the arguments in and throws an Error holding the number, the
 * text and a byte form for what().
 */
#include "platform/desktop_db/desktop_db_error.h"

using namespace Qt::Literals::StringLiterals;

namespace desktop_db {

// bytes_ is built from description_, not from the moved-from parameter; this relies on
// description_ being declared before bytes_. what() then gives UTF-8, such as "3021 " followed by
// the text, valid as long as the Error lives.
Error::Error(int number, QString description)
    : number_(number), description_(std::move(description)),
      bytes_(QByteArray::number(number) + ' ' + description_.toUtf8()) {}

namespace {

QString Pattern(int number) {
    switch (number) {
    case ErrEngine:
        return u"資料庫引擎發生錯誤：%1"_s;
    case ErrTransactionNested:
        return u"無法開始交易：已有交易進行中。"_s;
    case ErrTableExists:
        return u"資料表 '%1' 已經存在。"_s;
    case ErrNoEdit:
        return u"未先新增記錄 (AddNew) 就設定欄位或更新。"_s;
    case ErrNoCurrentRecord:
        return u"沒有目前的記錄。"_s;
    case ErrDuplicateKey:
        return u"變更未成功：會在索引 '%1' 中造成重複的值。"_s;
    case ErrReadOnly:
        return u"無法更新：資料庫或物件是唯讀的。"_s;
    case ErrFileNotFound:
        return u"找不到檔案 '%1'。"_s;
    case ErrNoTransaction:
        return u"沒有開始交易就認可或回復交易。"_s;
    case ErrInvalidPath:
        return u"'%1' 不是有效的路徑，請確定路徑名稱正確。"_s;
    case ErrCannotOpen:
        return u"無法開啟檔案 '%1'：%2"_s;
    case ErrNullInIndex:
        return u"索引或主索引鍵不能包含 Null 值（欄位 '%1'）。"_s;
    case ErrTableNotFound:
        return u"找不到輸入資料表或查詢 '%1'。"_s;
    case ErrInvalidName:
        return u"'%1' 不是有效的名稱。"_s;
    case ErrFieldTooSmall:
        return u"欄位 '%1' 太小，無法容納要新增的資料（最多 %2 個字元）。"_s;
    case ErrRecordDeleted:
        return u"記錄已刪除。"_s;
    case ErrDuplicateField:
        return u"欄位 '%1' 定義超過一次。"_s;
    case ErrDatabaseExists:
        return u"資料庫 '%1' 已經存在。"_s;
    case ErrInvalidFieldType:
        return u"欄位 '%1' 的資料類型或大小無效。"_s;
    case ErrNoFields:
        return u"未定義任何欄位，無法附加 '%1'。"_s;
    case ErrItemNotFound:
        return u"在此集合中找不到項目 '%1'。"_s;
    case ErrPrimaryExists:
        return u"主索引已經存在。"_s;
    case ErrIndexExists:
        return u"索引 '%1' 已經存在。"_s;
    case ErrZeroLength:
        return u"欄位 '%1' 不能是零長度字串。"_s;
    case ErrUnrecognizedFormat:
        return u"無法辨認的資料庫格式 '%1'。"_s;
    case ErrNumericOverflow:
        return u"數值欄位溢位（欄位 '%1'）。"_s;
    case ErrObjectClosed:
        return u"物件無效或已關閉。"_s;
    case ErrConversion:
        return u"資料類型轉換錯誤（欄位 '%1'）。"_s;
    default:
        return u"資料庫引擎錯誤 %1。"_s;
    }
}

} // namespace

void Raise(int number, const QString &arg1, const QString &arg2) {
    QString text = Pattern(number);
    // %2 is tested first because a pattern with %2 also has %1. Both go in with one arg call,
    // which replaces in a single pass, so a file name that itself contains %2 stays as it is.
    // Patterns without a placeholder skip arg, which would log a warning about the unused
    // argument.
    if (text.contains(u"%2"_s))
        text = text.arg(arg1, arg2);
    else if (text.contains(u"%1"_s))
        text = text.arg(arg1);
    throw Error(number, text);
}

} // namespace desktop_db
