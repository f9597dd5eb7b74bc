/*
 * Turns the command line into the launch parameters of a theApplication instance and builds two
 * texts from them: a user's rights for a program and the report engine's connection text. The
 * constructor does the splitting, so the getters have their values as soon as an instance exists.
 * GetUserProgPermit opens its query and lets ReadRights walk the shared gRecordset to its end; the
 * data objects are released whether that succeeds or throws. rptRmtConn joins the names read from
 * gHdbc with the user ID and password of the instance.
 */
#include "data_access/the_application.h"

#include "data_access/conversions.h"
#include "data_access/launch.h"
#include "data_access/query.h"
#include "data_access/tokenizer.h"
#include "platform/system/busy_pointer.h"

using namespace Qt::Literals::StringLiterals;

odbc::ConnectionHandle gHdbc = nullptr;

namespace {

// Texts and positions are 16-bit in the suite's programs.
constexpr qsizetype kLongestCommandLine = 32766;
constexpr qsizetype kRightsLength = 20;

enum class SplitState { Between, Unquoted, Quoted };

// Blanks separate arguments, and a run of them counts as one separator. The list starts with an
// empty entry so that real arguments count from 1: a "b c" gives "", "a", "b c". A pair of quotes
// with nothing between them still stores an empty argument, which keeps the later ones in
// position.
QStringList SplitArguments(const QString &text) {
    QStringList arguments{QString()};
    if (text.size() > kLongestCommandLine)
        return arguments;
    SplitState state = SplitState::Between;
    QString pending;
    const auto store = [&] {
        arguments.append(pending);
        pending.clear();
        state = SplitState::Between;
    };
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        switch (state) {
        case SplitState::Between:
            if (ch == u'"') {
                state = SplitState::Quoted;
            } else if (ch != u' ') {
                pending += ch;
                state = SplitState::Unquoted;
            }
            break;
        case SplitState::Unquoted:
            if (ch == u' ')
                store();
            else
                pending += ch;
            break;
        case SplitState::Quoted:
            if (ch != u'"') {
                pending += ch;
            } else if (i + 1 == text.size() || text.at(i + 1) == u' ') {
                // A quote closes the argument only before a blank or the end of the text.
                // Elsewhere it is kept as a character and the argument runs on unquoted: "ab"c d
                // gives ab"c and d.
                store();
            } else {
                pending += ch;
                state = SplitState::Unquoted;
            }
            break;
        }
    }
    // The last argument has no blank after it, and a quoted one may lack its closing quote; both
    // are stored here.
    if (state != SplitState::Between)
        store();
    return arguments;
}

// The rights text of one row: cut or padded with blanks to 20 characters.
QString RightsOfRow(const QString &authority) {
    return authority.left(kRightsLength).leftJustified(kRightsLength, u' ');
}

QString WithoutTrailingBlanks(const QString &text) {
    qsizetype end = text.size();
    while (end > 0 && text.at(end - 1) == u' ')
        --end;
    return text.left(end);
}

// Every position at which granted holds "Y" becomes "Y" in work.
void MarkGranted(QString &work, const QString &granted) {
    for (qsizetype i = 0; i < granted.size() && i < work.size(); ++i) {
        if (granted.at(i) == u'Y')
            work[i] = u'Y';
    }
}

// Merges the rows into one text, with rights carrying the result so far. Rows "YN" and "NY" give
// "YN" first; the second row then replaces work with "NY", and the earlier "Y" at position 1 is
// put back, giving "YY".
QString ReadRights() {
    QString rights;
    if (gRecordset->RecordCount() <= 0)
        return rights;
    QString work(kRightsLength, u' ');
    for (; !gRecordset->Eof(); gRecordset->MoveNext()) {
        const QVariant authority = gRecordset->Value(0);
        // A row without a value leaves work as the previous row made it, so it takes no right
        // away.
        if (authority.isValid())
            work = RightsOfRow(TrimValue(authority));
        MarkGranted(work, rights);
        rights = WithoutTrailingBlanks(work);
    }
    return rights;
}

} // namespace

theApplication::theApplication() {
    Initialize();
}

void theApplication::Initialize() {
    // The order here is the order on the command line. Arguments past the eighth are ignored, and
    // fields without an argument stay empty.
    QString *const fields[] = {&corpNo_,   &userId_,   &connect_, &corpDesc_,
                               &userName_, &password_, &para1_,   &para2_};
    const QStringList arguments = SplitCommandLine();
    for (qsizetype position = 1; position < arguments.size() && position <= 8; ++position)
        *fields[position - 1] = arguments.at(position);
}

QStringList theApplication::SplitCommandLine() const {
    return SplitArguments(CommandArgText());
}

QString theApplication::GetUserProgPermit(const QString &progId) const {
    const pointer::BusyScope hourglass;
    QString sql = u"SELECT AUTHORITY FROM PMT05 WHERE GP_ID IN (SELECT GP_ID FROM PMT04 WHERE "
                  u"USER_ID="_s +
                  SqlLiteral(UserID()) + u") AND PROG_ID="_s + SqlLiteral(progId) +
                  u" ORDER BY PROG_ID"_s;
    QString rights;
    try {
        OpenQuery(sql);
        rights = ReadRights();
    } catch (...) {
        ReleaseDataObjects();
        throw;
    }
    ReleaseDataObjects();
    return rights;
}

QString theApplication::rptRmtConn() const {
    QString dataSource = GetDataSourceName(gHdbc);
    if (TrimSpaces(dataSource).isEmpty())
        dataSource = u"ACCDS1"_s;
    const QString database = GetDatabaseName(gHdbc);
    return u"DSN="_s + dataSource + u";DSQ="_s + database + u";UID="_s + UserID() + u";PWD="_s +
           PASSWORD() + u";"_s;
}

QString theApplication::GetDataSourceName(odbc::ConnectionHandle hdbc) const {
    return odbc::InfoText(hdbc, odbc::DataSourceName);
}

QString GetDatabaseName(odbc::ConnectionHandle hdbc) {
    return odbc::InfoText(hdbc, odbc::DatabaseName);
}
