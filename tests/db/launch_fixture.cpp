/*
 * Sets up the folders and process-wide state that launch tests need around a scratch database, and
 * takes that state down again afterwards. The write methods place the files the launch code reads;
 * connectDirectly goes all the way to an open connection.
 */
#include "tests/db/launch_fixture.h"

#include "data_access/launch.h"
#include "data_access/query.h"
#include "platform/system/code_page.h"
#include "platform/system/native_paths.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

namespace {

void WriteBytes(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A short write counts as a failure too. qFatal ends the whole test program, not just the
    // current test.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write a fixture file");
}

} // namespace

LaunchFixture::LaunchFixture(SuiteFixture::Engine engine) : suite_(engine) {
    ResetLaunchState();
    QDir(suite_.folder()).mkpath(u"RV40613_1"_s);
    QDir(suite_.folder()).mkpath(u"Report"_s);
    paths::SetProgramFolder(programFolder());
    seam::InstallBackend(&messages);
}

LaunchFixture::~LaunchFixture() {
    // This state outlives the object. The backend in particular points at the messages member, so
    // it must be uninstalled before that member is destroyed.
    ResetLaunchState();
    seam::InstallBackend(nullptr);
    paths::SetProgramFolder(QString());
}

QString LaunchFixture::programFolder() const {
    return suite_.folder() + u"/RV40613_1/"_s;
}

void LaunchFixture::writeConnectFile(const QString &text) const {
    writeConnectBytes(codepage::Encode(text));
}

void LaunchFixture::writeConnectBytes(const QByteArray &bytes) const {
    WriteBytes(programFolder() + u"connect.TXT"_s, bytes);
}

void LaunchFixture::writeKeyFile(const QString &text) const {
    // Opening a file creates no folders; this relies on the constructor having made Report.
    WriteBytes(suite_.folder() + u"/Report/Enc.rpt"_s, codepage::Encode(text));
}

bool LaunchFixture::connectDirectly() {
    suite_.exec(u"INSERT INTO RYM00 (BRANCH, BRANCH_DESC) VALUES ('ZZ', 'test branch')"_s);
    // OpenConnection takes no text, so connect.TXT has to be in place before the call.
    writeConnectFile(suite_.connectionText() + u"\r\n"_s);
    return OpenConnection();
}
