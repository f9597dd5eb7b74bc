#pragma once

#include "platform/odbc/odbc_info.h"

#include <QString>
#include <QStringList>

// The launch parameters of a program of the suite as the suite's eight-argument command line
// gives them (corporation or school number, user ID, connection text, corporation description,
// user name, password, two free parameters), with the services around them: the user's rights
// string for a program, the report engine's connection text and the ODBC data source name.
// Making an instance reads the command line. This program reads its own four launch tokens
// instead (launch.h); nothing of it makes an instance.
class theApplication {
public:
    theApplication();

    QString UserID() const { return userId_; }
    QString UserName() const { return userName_; }
    QString CorpNo() const { return corpNo_; }
    QString CorpDesc() const { return corpDesc_; }
    QString Connect() const { return connect_; }
    QString Para1() const { return para1_; }
    QString Para2() const { return para2_; }
    QString PASSWORD() const { return password_; }

    // The user's rights for progId, one character per right, at most 20: "Y" where any of the
    // user's groups grants the right, elsewhere the characters of the last group's row read.
    // "" when the user's groups hold no row for the program. A failing query is thrown as
    // DbError, with the result set released and the pointer restored.
    QString GetUserProgPermit(const QString &progId) const;

    // "DSN=...;DSQ=...;UID=...;PWD=...;" for the report engine, from the connection gHdbc
    // ("ACCDS1" when it names no data source). It holds the password: hand it on, never show
    // or log it.
    QString rptRmtConn() const;

    // The data source name of an ODBC connection; "" for a null handle.
    QString GetDataSourceName(odbc::ConnectionHandle hdbc) const;

private:
    void Initialize();
    // The arguments of the command line's argument text, from position 1 (position 0 stays
    // empty). A text of 32,767 characters or more is beyond the 16-bit positions the suite's
    // programs count with and gives no argument.
    QStringList SplitCommandLine() const;

    QString corpNo_;
    QString userId_;
    QString connect_;
    QString corpDesc_;
    QString userName_;
    QString password_;
    QString para1_;
    QString para2_;
};

// The database name of an ODBC connection; "" for a null handle.
QString GetDatabaseName(odbc::ConnectionHandle hdbc);

// The ODBC connection whose names rptRmtConn gives. Nothing in this program assigns it, so it
// stays the null handle.
extern odbc::ConnectionHandle gHdbc;
