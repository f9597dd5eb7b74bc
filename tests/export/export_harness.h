#pragma once

#include "tests/screen/screen_harness.h"

#include <QByteArray>
#include <QString>

// A program run for the exports: drive C in the fixture's folder, a temporary folder of its
// own, the desktop's file opener recorded, and the rows of the export tests. Over PostgreSQL
// screen.fixture.isReady() tells whether a test server is there.
class ExportHarness {
public:
    explicit ExportHarness(SuiteFixture::Engine engine = SuiteFixture::Engine::SQLite);
    ~ExportHarness();

    // The native folder of "C:\QEL_wk", and a file in it.
    QString ExportFolder() const;
    QString ExportFile(const QString &name) const;
    QString TempFolder() const { return screen.fixture.folder() + QStringLiteral("/tmp"); }

    // Two classes, three students (one named over two lines), two fee kinds, five fee lines in
    // four groups of branch B1, two payments, and a fee line of another branch.
    void AddExportRows();

    ScreenHarness screen;
    desktop::RecordingLauncher launcher;
};

QByteArray FileBytes(const QString &path);
void WriteFile(const QString &path, const QByteArray &bytes);
