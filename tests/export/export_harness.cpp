/*
 * Prepares a run of the export tests inside the folder of the screen's fixture and offers helpers
 * to read and write whole files. The constructor points drive C and the temporary folder there
 * through environment variables, and the destructor removes both. The variables belong to the
 * whole process, so two harnesses must not live at the same time.
 */
#include "tests/export/export_harness.h"

#include <QDir>
#include <QFile>

using namespace Qt::Literals::StringLiterals;

ExportHarness::ExportHarness(SuiteFixture::Engine engine) : screen(engine) {
    qputenv("RV40613_DRIVE_C", (screen.fixture.folder() + u"/C"_s).toUtf8());
    // TMPDIR has to name an existing folder, as temporary files are created in it. Drive C's
    // folder is only named here, not made.
    QDir().mkpath(TempFolder());
    qputenv("TMPDIR", TempFolder().toUtf8());
}

ExportHarness::~ExportHarness() {
    qunsetenv("RV40613_DRIVE_C");
    qunsetenv("TMPDIR");
}

QString ExportHarness::ExportFolder() const {
    return screen.fixture.folder() + u"/C/QEL_wk"_s;
}

QString ExportHarness::ExportFile(const QString &name) const {
    return ExportFolder() + u'/' + name;
}

void ExportHarness::AddExportRows() {
    // The first group adds up to 10000 + 2345 = 12345, less 345 is 12000, and 2000 paid leaves
    // 10000 owing. Class C2's 500 is paid in full. The 999 of branch B2 must not turn up in an
    // export of B1.
    screen.fixture.exec(QStringList{
        u"INSERT INTO RVC02 VALUES ('K1', '才藝')"_s,
        u"INSERT INTO RVM02 VALUES ('B1', 'C1', 'C1', '甲班', '113', 'A', 'K1', '1')"_s,
        u"INSERT INTO RVM02 VALUES ('B1', 'C2', 'C2', '乙班', '113', 'B', 'K1', '1')"_s,
        u"INSERT INTO RVM01 VALUES ('B1', 'B100001', '王小明', 'Ming')"_s,
        u"INSERT INTO RVM01 VALUES ('B1', 'B100002', '李小華', 'Hua')"_s,
        u"INSERT INTO RVM01 VALUES ('B1', 'B100003', '陳\r\n大文', 'Tai Man')"_s,
        u"INSERT INTO RVC05 VALUES ('B1', 'F1', '學費')"_s,
        u"INSERT INTO RVC05 VALUES ('B1', 'F2', '材料費')"_s,
        u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100001', '202403', '1', 'F1', 10000, 0)"_s,
        u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100001', '202403', '1', 'F2', 2345, -345)"_s,
        u"INSERT INTO RVT08 VALUES ('B1', 'C1', 'B100002', '202403', '2', 'F1', 1000, -200)"_s,
        u"INSERT INTO RVT08 VALUES ('B1', 'C2', 'B100003', '202402', NULL, 'F1', 300, 0)"_s,
        u"INSERT INTO RVT08 VALUES ('B1', 'C2', 'B100001', '202403', '1', 'F1', 500, 0)"_s,
        u"INSERT INTO RVT08 VALUES ('B2', 'C1', 'B100001', '202403', '1', 'F1', 999, 0)"_s,
        u"INSERT INTO RVT09 VALUES ('B1', 'B100001', 'C1', '202403', '1', '20240310', 2000)"_s,
        u"INSERT INTO RVT09 VALUES ('B1', 'B100001', 'C2', '202403', '1', '20240305', 500)"_s,
        u"INSERT INTO RVM05 VALUES ('B1', 'B100001', 'C1', '202403', '1', 2000)"_s,
        u"INSERT INTO RVM05 VALUES ('B1', 'B100001', 'C2', '202403', '1', 500)"_s,
    });
}

QByteArray FileBytes(const QString &path) {
    // A file that cannot be opened reads as empty, just like an empty file.
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void WriteFile(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    // A short write counts as a failure too, and qFatal() ends the test program.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}
