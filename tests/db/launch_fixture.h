#pragma once

#include "tests/support/recording_seams.h"
#include "tests/support/suite_fixture.h"

#include <QByteArray>
#include <QString>

// The suite's folders around a test database: X/RV40613_1/ (the program's folder, where
// connect.TXT goes) and X/Report/ (the key file), X being the fixture's scratch folder. Sets the
// program folder, records every message and the program's end, and leaves the launch and query
// state as a fresh start would, before and after each test.
class LaunchFixture {
public:
    explicit LaunchFixture(SuiteFixture::Engine engine = SuiteFixture::Engine::SQLite);
    ~LaunchFixture();
    LaunchFixture(const LaunchFixture &) = delete;
    LaunchFixture &operator=(const LaunchFixture &) = delete;

    SuiteFixture &suite() { return suite_; }
    bool isReady() const { return suite_.isReady(); }
    QString reason() const { return suite_.reason(); }
    QString programFolder() const;

    // connect.TXT in the program's folder: the text in code page 950, or the bytes as given.
    void writeConnectFile(const QString &text) const;
    void writeConnectBytes(const QByteArray &bytes) const;
    // Report/Enc.rpt: the text in code page 950.
    void writeKeyFile(const QString &text) const;

    // GetCommandArgs is not needed for the connection; OpenConnection on this database, with a
    // row in RYM00 so that the connection test passes.
    bool connectDirectly();

    seam::RecordingBackend messages;

private:
    SuiteFixture suite_;
};
