/*
 * Clicks the Help button of Toolbar2 on a started window and checks what reaches a recording
 * launcher in place of the desktop. helpKey goes through the success and three failures, each
 * failure with its message; everyUseOpensAgain clicks twice. The last test uses no window: it
 * builds a small desktop registry in a temporary folder, points the XDG variables at it and calls
 * desktop::HasProgramFor itself.
 */
#include "tests/screen/screen_harness.h"
#include "tests/support/recording_seams.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

// The document's place beside the harness's program folder.
QString HelpFolder(const ScreenHarness &harness) {
    // cleanPath takes out the "..", which matters because the tests compare the launcher's path as
    // text.
    return QDir::cleanPath(harness.programFolder + u"/../說明"_s);
}

void PlaceDocument(const ScreenHarness &harness) {
    QDir().mkpath(HelpFolder(harness));
    // A failing QVERIFY leaves only this function, and the calling test runs on. QFile::copy does
    // not overwrite, so a second call on the same harness fails.
    QVERIFY(QFile::copy(QString::fromUtf8(RV_HELP_DOCUMENT),
                        HelpFolder(harness) + u"/rv40613_1Wendrul.doc"_s));
}

// Sets an environment variable for as long as it lives.
class ScopedEnvironment {
public:
    // had_ tells an unset variable from one set to an empty value, so the destructor can unset the
    // first again. Both old facts are read before qputenv replaces the value. name is kept as a
    // pointer, so it must outlive the object, as a string literal does.
    ScopedEnvironment(const char *name, const QByteArray &value)
        : name_(name), had_(qEnvironmentVariableIsSet(name)), old_(qgetenv(name)) {
        qputenv(name, value);
    }
    ~ScopedEnvironment() {
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }

private:
    const char *name_;
    bool had_;
    QByteArray old_;
};

} // namespace

// The toolbar's "說明" on the real window: the guide handed to the desktop, or a message.
class TestHelpCommand : public QObject {
    Q_OBJECT
private slots:
    void helpKey_data();
    void helpKey();
    void everyUseOpensAgain();
    void desktopRegistryNamesTheDocumentsProgram_data();
    void desktopRegistryNamesTheDocumentsProgram();
};

void TestHelpCommand::helpKey_data() {
    QTest::addColumn<bool>("documentPresent");
    QTest::addColumn<bool>("hasProgram");
    QTest::addColumn<bool>("starts");
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<QString>("reason"); // "" when no message is shown

    QTest::newRow("shown") << true << true << true << true << QString();
    QTest::newRow("document missing") << false << true << true << false << u"找不到說明文件"_s;
    QTest::newRow("no program for documents")
        << true << false << true << false << u"沒有可以開啟 Word 文件（.doc）的程式"_s;
    // The document is handed over here and the launcher's answer is the failure, so both a record
    // and a message are expected.
    QTest::newRow("opener does not start")
        << true << true << false << true << u"無法啟動開啟文件的程式"_s;
}

void TestHelpCommand::helpKey() {
    QFETCH(bool, documentPresent);
    QFETCH(bool, hasProgram);
    QFETCH(bool, starts);
    QFETCH(bool, handedOver);
    QFETCH(QString, reason);

    ScreenHarness harness;
    if (documentPresent)
        PlaceDocument(harness);
    // Its answers are set before the click that needs them. Declared ahead of the window, it is
    // also destroyed after it.
    desktop::RecordingLauncher launcher;
    launcher.hasProgram = hasProgram;
    launcher.answer = starts;
    auto window = harness.start();
    QVERIFY(window);

    ClickToolbar(window.get(), "Toolbar2", "Help");

    const QString document = HelpFolder(harness) + u"/rv40613_1Wendrul.doc"_s;
    QCOMPARE(launcher.opened, handedOver ? QList<QString>{document} : QList<QString>());
    if (reason.isEmpty()) {
        QVERIFY(harness.recorder.shown.isEmpty());
    } else {
        QCOMPARE(harness.recorder.shown.size(), 1);
        const seam::ShownMessage &message = harness.recorder.shown.first();
        QVERIFY2(message.text.startsWith(u"無法開啟說明文件！\n"_s), qPrintable(message.text));
        QVERIFY2(message.text.contains(reason), qPrintable(message.text));
        QCOMPARE(message.caption, u"注意"_s);
        QCOMPARE(message.style, int(seam::IconExclamation));
    }
    // The program goes on as it was.
    QVERIFY(!harness.recorder.ended);
    QVERIFY(window->isEnabled());
    // After a failure too, the window must accept input and no wait cursor may be left behind.
    QVERIFY(!QApplication::overrideCursor());
}

void TestHelpCommand::everyUseOpensAgain() {
    ScreenHarness harness;
    PlaceDocument(harness);
    desktop::RecordingLauncher launcher;
    auto window = harness.start();
    QVERIFY(window);

    ClickToolbar(window.get(), "Toolbar2", "Help");
    ClickToolbar(window.get(), "Toolbar2", "Help");

    const QString document = HelpFolder(harness) + u"/rv40613_1Wendrul.doc"_s;
    QCOMPARE(launcher.opened, (QList<QString>{document, document}));
    QCOMPARE(launcher.asked, (QList<QString>{document, document}));
}

// The desktop's own check, on a registry of the test's making: a program is known for the
// guide's type only when an application entry declares application/msword.
void TestHelpCommand::desktopRegistryNamesTheDocumentsProgram_data() {
    QTest::addColumn<bool>("viewerDeclared");
    QTest::newRow("a viewer declares Word documents") << true;
    QTest::newRow("nothing declares them") << false;
}

void TestHelpCommand::desktopRegistryNamesTheDocumentsProgram() {
    QFETCH(bool, viewerDeclared);
    // Declared before the ScopedEnvironment objects, so it is destroyed after them: the variables
    // are back before their folder is deleted.
    QTemporaryDir registry;
    QVERIFY(registry.isValid());
    const QString home = registry.filePath(u"home"_s);
    const QString shared = registry.filePath(u"shared"_s);
    QDir().mkpath(home + u"/applications"_s);
    QDir().mkpath(shared);
    // The type database itself stays the system's.
    QVERIFY(QFile::link(u"/usr/share/mime"_s, shared + u"/mime"_s));
    if (viewerDeclared) {
        // The end of the block closes the file, so the entry is written out before HasProgramFor
        // looks for it.
        QFile entry(home + u"/applications/rv-viewer.desktop"_s);
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Viewer\nExec=true %f\n"
                    "MimeType=application/msword;\n");
    }
    // The data and configuration search paths all move to the test's folders, so programs
    // installed on the machine cannot answer for the row that expects none.
    const ScopedEnvironment dataHome("XDG_DATA_HOME", QFile::encodeName(home));
    const ScopedEnvironment dataDirs("XDG_DATA_DIRS", QFile::encodeName(shared));
    const ScopedEnvironment configHome("XDG_CONFIG_HOME", QFile::encodeName(home));
    const ScopedEnvironment configDirs("XDG_CONFIG_DIRS", QFile::encodeName(shared));
    const ScopedEnvironment desktopName("XDG_CURRENT_DESKTOP", QByteArray());

    QCOMPARE(desktop::HasProgramFor(QString::fromUtf8(RV_HELP_DOCUMENT)), viewerDeclared);
}

QTEST_MAIN(TestHelpCommand)
#include "tst_help_command.moc"
