#include "tools/remote_service/statement_guard.h"

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace {

enum class Reading { Standard, PostgreSQL, Backslash };

// Server functions a SELECT must not call; a name ending in "*" stands for every name it begins.
constexpr std::array<const char16_t *, 36> kRefusedFunctions = {
    // signal or end other sessions, or the server
    u"pg_terminate_backend", u"pg_cancel_backend", u"pg_signal_backend", u"pg_reload_conf",
    u"pg_rotate_logfile", u"pg_promote",
    // locks that outlive the statement, notifications
    u"pg_advisory_*", u"pg_try_advisory_*", u"pg_notify",
    // files on the server, large objects
    u"pg_read_file", u"pg_read_binary_file", u"pg_ls_*", u"pg_stat_file", u"pg_file_*",
    u"pg_logdir_ls", u"lo_*", u"loread", u"lowrite", u"load_extension", u"fts3_tokenizer",
    // other servers
    u"dblink*", u"postgres_fdw*",
    // settings, query texts of their own, sequences
    u"set_config", u"query_to_xml*", u"cursor_to_xml*", u"nextval", u"setval",
    // the server's log, replication and backups
    u"pg_logical_emit_message", u"pg_switch_wal", u"pg_create_*", u"pg_drop_replication_slot",
    u"pg_replication_*", u"pg_backup_*", u"pg_start_backup", u"pg_stop_backup", u"pg_stat_reset*"};

bool IsBlank(QChar ch) {
    return ch == u' ' || ch == u'\t' || ch == u'\r' || ch == u'\n' || ch == u'\f' || ch == u'\v';
}

bool IsDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

bool IsWordStart(QChar ch) {
    return ch.isLetter() || ch == u'_' || ch.unicode() > 127;
}

QString RefusedFunction(QStringView name) {
    const QString lower = name.toString().toLower();
    for (const char16_t *refused : kRefusedFunctions) {
        const QStringView pattern(refused);
        const bool matches =
            pattern.endsWith(u'*') ? lower.startsWith(pattern.chopped(1)) : lower == pattern;
        if (matches)
            return u"不能呼叫伺服器函式 %1"_s.arg(name);
    }
    return QString();
}

// Reads the text after "select" one way, and says why it is not one plain statement.
class Scanner {
public:
    Scanner(const QString &sql, Reading reading) : sql_(sql), reading_(reading) {}

    // "" when the text from `from` on holds one statement; end receives the position of the
    // trailing ";" (or the text's size).
    QString Run(qsizetype from, qsizetype *end) {
        *end = sql_.size();
        qsizetype i = from;
        while (i < sql_.size()) {
            QString why;
            const qsizetype next = step(i, &why);
            if (!why.isEmpty())
                return why;
            if (next < 0) { // the trailing ";"
                *end = i;
                return QString();
            }
            i = next;
        }
        return QString();
    }

private:
    QChar at(qsizetype i) const { return i < sql_.size() ? sql_.at(i) : QChar(); }
    bool backslashes() const { return reading_ == Reading::Backslash; }

    // One token from i: the position after it, -1 for the final ";", or the refusal in *why.
    qsizetype step(qsizetype i, QString *why) const {
        const QChar ch = sql_.at(i);
        const QChar next = at(i + 1);
        if (IsBlank(ch))
            return i + 1;
        if (ch == u'\'')
            return quoted(i, u'\'', backslashes(), false, why);
        if (ch == u'"')
            return quoted(i, u'"', backslashes(), true, why);
        if (ch == u'`' && reading_ != Reading::PostgreSQL)
            return quoted(i, u'`', false, true, why);
        if (ch == u'[' && reading_ == Reading::Standard)
            return quoted(i, u']', false, true, why);
        if ((ch == u'-' && next == u'-') || (ch == u'/' && next == u'*') || ch == u'#')
            *why = u"不接受註解"_s;
        else if (ch == u'$')
            *why = u"不接受 $ 符號"_s;
        else if (ch == u';')
            return finalSemicolon(i, why);
        else if (IsDigit(ch))
            return number(i);
        else if (IsWordStart(ch))
            return word(i, why);
        return i + 1;
    }

    // The position after the quoted text that opens at `open`, or -1 with *why when it does not
    // end; a quoted name is checked against the refused functions.
    qsizetype quoted(qsizetype open, QChar close, bool escapes, bool isName, QString *why) const {
        for (qsizetype i = open + 1; i < sql_.size(); ++i) {
            const QChar ch = sql_.at(i);
            if (escapes && ch == u'\\') {
                ++i;
            } else if (ch == close) {
                if (at(i + 1) == close) {
                    ++i; // a doubled quote stands for itself
                    continue;
                }
                if (isName)
                    *why = RefusedFunction(QStringView(sql_).mid(open + 1, i - open - 1));
                return i + 1;
            }
        }
        *why = u"引號沒有結束"_s;
        return -1;
    }

    // PostgreSQL's E'...': backslash escapes, and a text that goes on in a quote after blanks
    // holding a line break is the same text, still with escapes.
    qsizetype escapeText(qsizetype open, QString *why) const {
        for (;;) {
            const qsizetype end = quoted(open, u'\'', true, false, why);
            if (end < 0)
                return end;
            qsizetype j = end;
            bool lineBreak = false;
            for (; j < sql_.size() && IsBlank(sql_.at(j)); ++j)
                lineBreak = lineBreak || sql_.at(j) == u'\n' || sql_.at(j) == u'\r';
            if (!lineBreak || at(j) != u'\'')
                return end;
            open = j;
        }
    }

    qsizetype finalSemicolon(qsizetype i, QString *why) const {
        for (qsizetype j = i + 1; j < sql_.size(); ++j) {
            if (!IsBlank(sql_.at(j))) {
                *why = u"只能有一個陳述式"_s;
                return j;
            }
        }
        return -1;
    }

    // Digits, a decimal part and an exponent only when digits follow it: "1E'x'" is the number
    // 1 and then E'x', as PostgreSQL has read it.
    qsizetype number(qsizetype i) const {
        while (IsDigit(at(i)) || at(i) == u'.')
            ++i;
        const QChar e = at(i);
        if (e == u'e' || e == u'E') {
            qsizetype j = i + 1;
            if (at(j) == u'+' || at(j) == u'-')
                ++j;
            if (IsDigit(at(j))) {
                i = j;
                while (IsDigit(at(i)))
                    ++i;
            }
        }
        return i;
    }

    qsizetype word(qsizetype start, QString *why) const {
        qsizetype i = start;
        while (i < sql_.size() && (IsWordStart(sql_.at(i)) || IsDigit(sql_.at(i)) ||
                                   (reading_ == Reading::PostgreSQL && sql_.at(i) == u'$')))
            ++i;
        const QStringView text = QStringView(sql_).mid(start, i - start);
        if (reading_ == Reading::PostgreSQL && text.size() == 1) {
            const QChar prefix = text.at(0).toLower();
            if (prefix == u'e' && at(i) == u'\'')
                return escapeText(i, why);
            if (prefix == u'u' && at(i) == u'&' && at(i + 1) == u'"') {
                *why = u"不接受 U& 名稱"_s;
                return i;
            }
            if (prefix == u'u' && at(i) == u'&')
                return i + 1; // U&'...' reads as a plain quoted text
        }
        if (text.compare(u"into", Qt::CaseInsensitive) == 0)
            *why = u"不接受 SELECT INTO"_s;
        else
            *why = RefusedFunction(text);
        return i;
    }

    const QString &sql_;
    Reading reading_;
};

} // namespace

SelectCheck CheckSingleSelect(const QString &sql) {
    SelectCheck check;
    qsizetype start = 0;
    while (start < sql.size() && IsBlank(sql.at(start)))
        ++start;
    const qsizetype afterKeyword = start + 6;
    const bool isSelect =
        QStringView(sql).mid(start, 6).compare(u"select", Qt::CaseInsensitive) == 0 &&
        (afterKeyword == sql.size() ||
         !(IsWordStart(sql.at(afterKeyword)) || IsDigit(sql.at(afterKeyword)) ||
           sql.at(afterKeyword) == u'$'));
    if (!isSelect) {
        check.refusal = u"遠端資料服務只執行 SELECT 查詢。"_s;
        return check;
    }
    qsizetype end = sql.size();
    for (const Reading reading : {Reading::Standard, Reading::PostgreSQL, Reading::Backslash}) {
        qsizetype readingEnd = 0;
        const QString why = Scanner(sql, reading).Run(afterKeyword, &readingEnd);
        if (!why.isEmpty()) {
            check.refusal = u"遠端資料服務只執行單一的 SELECT 查詢（%1）。"_s.arg(why);
            return check;
        }
        end = qMin(end, readingEnd);
    }
    check.statement = sql.left(end);
    return check;
}
