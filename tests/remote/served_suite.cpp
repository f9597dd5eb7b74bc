/*
 * Ties a fixture database, a running service and signed client calls together in one object. start
 * has to succeed before query or port is used, because both take the address from the running
 * service. It also keeps the extra argument, which query then sends along so that requests agree
 * with the key file.
 */
#include "tests/remote/served_suite.h"

#include "platform/db_client/db_error.h"
#include "platform/remote/remote_object.h"
#include "tests/remote/remote_test_support.h"

#include <QDir>

using namespace Qt::Literals::StringLiterals;

namespace remotetest {

bool ServedSuite::start(const QStringList &options, const QString &extraArg,
                        const QString &connectionText) {
    if (!fixture.isReady())
        return false;
    keyFile = QDir(fixture.folder()).filePath(u"Enc.rpt"_s);
    WriteKeyFile(keyFile, kKey, extraArg);
    extra = extraArg;
    // A given connectionText is passed on unchanged; only the fixture's own text is turned into
    // the reader's form.
    const QString database = connectionText.isEmpty()
                                 ? ServiceProcess::ReaderConnectionText(fixture.connectionText())
                                 : connectionText;
    QString error;
    if (!service.Start(database, keyFile, options, &error)) {
        qWarning("%s", qPrintable(error));
        return false;
    }
    return true;
}

std::unique_ptr<ResultSet> ServedSuite::query(const QString &sql) {
    QString text = Signed(sql, kKey);
    auto object = RemoteObject::Create(kClass, service.Address());
    return extra.isEmpty() ? object->Qry_Data(text) : object->Qry_Data(text, extra);
}

int ServedSuite::port() const {
    return PortOf(service.Address());
}

void AddFeeLines(SuiteFixture &fixture) {
    // The Nulls fall on FEE_WAY, DISC_AMT and FEE_KIND, and 800.5 has a fraction, so that a lossy
    // transfer would show.
    fixture.exec({
        u"INSERT INTO RVT08 VALUES ('B1', '甲班', 'S001', '202401', '1', 'F1', 1200, 100)"_s,
        u"INSERT INTO RVT08 VALUES ('B1', '甲班', 'S002', '202401', NULL, 'F1', 800.5, NULL)"_s,
        u"INSERT INTO RVT08 VALUES ('B1', '乙班', 'S003', '202402', '2', NULL, 0, 0)"_s,
        u"INSERT INTO RVT08 VALUES ('B2', '丙班', 'S900', '202402', '2', 'F1', 5, 5)"_s,
    });
}

QString ErrorOf(const std::function<void()> &call) {
    try {
        call();
    } catch (const DbError &error) {
        // Other exception types pass through to the caller.
        return error.text();
    }
    return QString();
}

} // namespace remotetest
