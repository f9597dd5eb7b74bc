/*
 * Turns lookup requests into SQL text, runs it through OpenQuery and gives the rows back as
 * trimmed strings. OpenQuery puts its result in the shared gRecordset, so a second query started
 * while rows are still being read would drop them. GetSqlValue and LookupValues loop over those
 * rows, convert the non-Null values with TrimValue and then call ReleaseDataObjects. When a
 * DbError leaves them early, that release is not reached, and the next CreateDataObjects does it
 * instead.
 */
#include "data_access/query.h"

#include "data_access/conversions.h"
#include "data_access/number_format.h"
#include "data_access/program_names.h"
#include "data_access/tokenizer.h"
#include "platform/db_client/db_error.h"

using namespace Qt::Literals::StringLiterals;

namespace {

// The message that LookupValues gives instead of a value when it lacks its table or fields.
QString MissingPartsMessage(bool tableMissing, bool fieldsMissing) {
    QString parts;
    if (tableMissing)
        parts += u"、資料表單(Table)"_s;
    if (fieldsMissing)
        parts += u"、欄位(Field)"_s;
    // Each part starts with "、" and mid(1) drops the first one: with both missing, the middle
    // reads "資料表單(Table)、欄位(Field)".
    return u"請輸入欲查詢的"_s + parts.mid(1) + u"，"_s + u"\r\n"_s + u"(可以用分號';'隔開)！"_s;
}

// A free condition that already begins with its own keyword.
bool StartsWithClause(const QString &condition) {
    const QString lower = condition.toLower();
    // The leading blank belongs to the match, because a recognised clause is appended directly
    // behind the table name.
    return lower.startsWith(u" where"_s) || lower.startsWith(u" order by"_s);
}

// " where KEY1='v1' and KEY2='v2'" from the two lists written with separator. Values that run
// out compare with the empty literal. An empty separator cannot cut the lists: the whole key
// text then compares with the whole value text.
QString KeyCondition(QString keys, QString values, const QString &separator) {
    if (separator.isEmpty())
        return u" where "_s + keys + u"="_s + SqlLiteral(values);
    QString condition;
    // GetToken takes the front piece off the string it is given, so the loop ends when keys is
    // used up; both lists are the function's own copies and the caller's stay whole.
    while (!keys.isEmpty()) {
        const QString value = GetToken(values, separator);
        const QString key = GetToken(keys, separator);
        condition += u" and "_s + key + u"="_s + SqlLiteral(value);
    }
    // condition begins with " and "; cutting four characters leaves its last blank, so " and A='1'
    // and B='2'" becomes " where A='1' and B='2'".
    return u" where"_s + condition.mid(4);
}

QString ConditionPart(const QString &conditionOrKeys, const std::optional<QString> &values,
                      const QString &separator) {
    // A values list that is present, even an empty one, makes the first argument a key list; only
    // its absence makes it a free condition.
    if (values)
        return conditionOrKeys.isEmpty() ? QString()
                                         : KeyCondition(conditionOrKeys, *values, separator);
    if (conditionOrKeys.isEmpty())
        return QString();
    return StartsWithClause(conditionOrKeys) ? conditionOrKeys : u" where "_s + conditionOrKeys;
}

} // namespace

void ReleaseDataObjects() {
    gRecordset.reset();
    if (gConnectMode == ConnectRemote)
        gRemoteObject.reset();
}

void CreateDataObjects() {
    ReleaseDataObjects();
    if (gConnectMode == ConnectRemote)
        gRemoteObject = RemoteObject::Create(RemoteClassName, gConnectText);
}

void OpenQuery(QString &sql) {
    CreateDataObjects();
    if (gConnectMode == ConnectRemote) {
        SignSql(sql);
        if (!gRemoteQueryArg.isEmpty()) {
            QString extraArg = gRemoteQueryArg;
            gRecordset = gRemoteObject->Qry_Data(sql, extraArg);
        } else {
            gRecordset = gRemoteObject->Qry_Data(sql);
        }
        return;
    }
    if (!gConnection)
        throw DbError(u"沒有資料庫連線。"_s);
    gRecordset = gConnection->OpenStatic(sql);
}

QString GetSqlValue(QString &sql) {
    QString result;
    OpenQuery(sql);
    if (gRecordset->RecordCount() > 0) {
        for (; !gRecordset->Eof(); gRecordset->MoveNext()) {
            const QVariant value = gRecordset->Value(0);
            if (value.isValid())
                result = TrimValue(value);
        }
    }
    ReleaseDataObjects();
    return result;
}

QString LookupValues(const QString &fields, const QString &table,
                     const std::optional<QString> &conditionOrKeys,
                     const std::optional<QString> &values,
                     const std::optional<QString> &separator) {
    if (table.isEmpty() || fields.isEmpty())
        return MissingPartsMessage(table.isEmpty(), fields.isEmpty());
    const QString sep = separator.value_or(u";"_s);
    QString selectList = fields;
    // RejoinList returns the pieces minus one, so one more is the column count: "A;B;C" becomes
    // "A,B,C", returns 2 and gives 3 columns.
    const int columns = RejoinList(selectList, TrimSpaces(sep), u","_s) + 1;

    QString statement = u"select "_s + selectList + u" from "_s + table;
    if (conditionOrKeys)
        statement += ConditionPart(*conditionOrKeys, values, sep);

    OpenQuery(statement);
    QString result;
    if (gRecordset->RecordCount() > 0) {
        for (; !gRecordset->Eof(); gRecordset->MoveNext()) {
            for (int column = 0; column < columns; ++column) {
                result += sep;
                const QVariant value = gRecordset->Value(column);
                if (value.isValid())
                    result += TrimValue(value);
            }
        }
    }
    ReleaseDataObjects();
    // With ";" the rows (1, Null) and (2, x) build ";1;;2;x", which is returned as "1;;2;x"; the
    // empty place keeps later values in position.
    return result.mid(1);
}

qint16 RejoinList(QString &text, const QString &inSeparator, const QString &outSeparator,
                  QString *output) {
    if (inSeparator.isEmpty() || text.isEmpty())
        return 0;
    QString work = text;
    QString joined;
    qint16 count = -1;
    while (!work.isEmpty()) {
        joined += outSeparator + GetToken(work, inSeparator);
        ++count;
    }
    joined.remove(0, outSeparator.size());
    if (output)
        *output = joined;
    else
        text = joined;
    return count;
}

QString TrimValue(const QVariant &value) {
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return PlainDecimalText(value.toDouble());
    case QMetaType::LongLong:
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::Long:
        return QString::number(value.toLongLong());
    // Unsigned types have their own branch because values above the signed 64-bit maximum do not
    // fit toLongLong.
    case QMetaType::ULongLong:
    case QMetaType::UInt:
    case QMetaType::UShort:
        return QString::number(value.toULongLong());
    case QMetaType::Bool:
        return value.toBool() ? u"True"_s : u"False"_s;
    default:
        return TrimSpaces(value.toString());
    }
}
