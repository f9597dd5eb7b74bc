#pragma once

#include "platform/db_client/result_set.h"
#include "tests/support/service_process.h"
#include "tests/support/suite_fixture.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

// A fixture database, the remote data service on it (on PostgreSQL through the SELECT-only role)
// and its client, for the tests of the service.
namespace remotetest {

inline const QString kClass = QStringLiteral("QEL_v04.clsQEL_v04");
inline const QString kKey = QStringLiteral("K3y-of-the-school!#");

struct ServedSuite {
    explicit ServedSuite(SuiteFixture::Engine engine) : fixture(engine) {}

    // Starts the service with its key file (line 2 extraArg when given) and options; on
    // connectionText when given, else on the fixture's database.
    bool start(const QStringList &options = {}, const QString &extraArg = QString(),
               const QString &connectionText = QString());
    // Runs sql as the program does, signed; a refusal throws DbError.
    std::unique_ptr<ResultSet> query(const QString &sql);
    int port() const;

    SuiteFixture fixture;
    ServiceProcess service;
    QString keyFile;
    QString extra; // the key file's second line
};

// Four fee lines, three of them of branch B1.
void AddFeeLines(SuiteFixture &fixture);

// The text of the DbError that call throws, "" when it throws none.
QString ErrorOf(const std::function<void()> &call);

} // namespace remotetest
