#include "tools/remote_service/statement_guard.h"

using namespace Qt::Literals::StringLiterals;

namespace {

struct Dialect {
    bool backslashEscapes; // a backslash in a quoted text escapes the next character
    bool bracketNames;     // [name] and `name` are quoted names
};

bool IsBlank(QChar ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\f' || ch == u'\v';
}

bool IsWordChar(QChar ch) {
    return ch.isLetterOrNumber() || ch == u'_' || ch.unicode() > 127;
}

// The position after the quoted text that opens at `at`, or -1 when it does not end.
qsizetype SkipQuoted(const QString &sql, qsizetype at, QChar close, bool backslashEscapes) {
    for (qsizetype i = at + 1; i < sql.size(); ++i) {
        const QChar ch = sql.at(i);
        if (backslashEscapes && ch == u'\\') {
            ++i;
        } else if (ch == close) {
            if (i + 1 < sql.size() && sql.at(i + 1) == close)
                ++i; // a doubled quote stands for itself
            else
                return i + 1;
        }
    }
    return -1;
}

// "" when the text after "select" holds one statement under this reading; else the refusal.
// end receives the position of the trailing ";" (or the text's size).
QString ScanStatement(const QString &sql, qsizetype from, const Dialect &dialect, qsizetype *end) {
    *end = sql.size();
    qsizetype i = from;
    while (i < sql.size()) {
        const QChar ch = sql.at(i);
        const QChar next = i + 1 < sql.size() ? sql.at(i + 1) : QChar();
        QChar close;
        if (ch == u'\'' || ch == u'"')
            close = ch;
        else if (dialect.bracketNames && ch == u'[')
            close = u']';
        else if (dialect.bracketNames && ch == u'`')
            close = u'`';
        if (!close.isNull()) {
            i = SkipQuoted(sql, i, close, dialect.backslashEscapes);
            if (i < 0)
                return u"引號沒有結束"_s;
            continue;
        }
        if ((ch == u'-' && next == u'-') || (ch == u'/' && next == u'*') || ch == u'#')
            return u"不接受註解"_s;
        if (ch == u'$')
            return u"不接受 $ 符號"_s;
        if (ch == u';') {
            for (qsizetype j = i + 1; j < sql.size(); ++j) {
                if (!IsBlank(sql.at(j)))
                    return u"只能有一個陳述式"_s;
            }
            *end = i;
            return QString();
        }
        if (IsWordChar(ch)) {
            qsizetype j = i;
            while (j < sql.size() && IsWordChar(sql.at(j)))
                ++j;
            if (QStringView(sql).mid(i, j - i).compare(u"into", Qt::CaseInsensitive) == 0)
                return u"不接受 SELECT INTO"_s;
            i = j;
            continue;
        }
        ++i;
    }
    return QString();
}

} // namespace

SelectCheck CheckSingleSelect(const QString &sql) {
    SelectCheck check;
    qsizetype start = 0;
    while (start < sql.size() && IsBlank(sql.at(start)))
        ++start;
    const qsizetype afterKeyword = start + 6;
    const bool isSelect =
        QStringView(sql).mid(start, 6).compare(u"select", Qt::CaseInsensitive) == 0 &&
        (afterKeyword == sql.size() || !IsWordChar(sql.at(afterKeyword)));
    if (!isSelect) {
        check.refusal = u"遠端資料服務只執行 SELECT 查詢。"_s;
        return check;
    }
    qsizetype end = sql.size();
    for (const Dialect dialect :
         {Dialect{false, false}, Dialect{true, false}, Dialect{false, true}, Dialect{true, true}}) {
        qsizetype dialectEnd = 0;
        const QString why = ScanStatement(sql, afterKeyword, dialect, &dialectEnd);
        if (!why.isEmpty()) {
            check.refusal = u"遠端資料服務只執行單一的 SELECT 查詢（%1）。"_s.arg(why);
            return check;
        }
        end = qMin(end, dialectEnd);
    }
    check.statement = sql.left(end);
    return check;
}
