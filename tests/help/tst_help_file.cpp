// libgsf's headers come first: GLib's own names clash with Qt's keyword macros.
#include <gsf/gsf-infile-msole.h>
#include <gsf/gsf-infile.h>
#include <gsf/gsf-input-stdio.h>
#include <gsf/gsf-utils.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::Literals::StringLiterals;

namespace {

QString FromBuild(const char *text) {
    return QString::fromUtf8(text);
}

QByteArray FileBytes(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The first bytes of the WordDocument stream of an OLE2 compound file, read by libgsf; empty
// when the file is no compound file or has no such stream.
QByteArray WordDocumentHeader(const QString &path) {
    GError *error = nullptr;
    GsfInput *input = gsf_input_stdio_new(QFile::encodeName(path).constData(), &error);
    if (!input) {
        g_clear_error(&error);
        return {};
    }
    QByteArray header;
    if (GsfInfile *ole = gsf_infile_msole_new(input, &error)) {
        if (GsfInput *stream = gsf_infile_child_by_name(ole, "WordDocument")) {
            if (const guint8 *bytes = gsf_input_read(stream, 4, nullptr))
                header = QByteArray(reinterpret_cast<const char *>(bytes), 4);
            g_object_unref(stream);
        }
        g_object_unref(ole);
    }
    g_clear_error(&error);
    g_object_unref(input);
    return header;
}

// The document's text as an independent reader extracts it.
QString ExtractedText(const QString &path) {
    QProcess catdoc;
    catdoc.start(u"catdoc"_s, {u"-w"_s, u"-d"_s, u"utf-8"_s, path});
    if (!catdoc.waitForFinished(30000) || catdoc.exitCode() != 0)
        return {};
    return QString::fromUtf8(catdoc.readAllStandardOutput());
}

QString WithoutBlanks(QString text) {
    static const QRegularExpression blanks(u"\\s+"_s);
    return text.remove(blanks);
}

// The headings of the guide's text source.
QStringList SourceHeadings() {
    QStringList headings;
    static const QRegularExpression heading(u"^#{1,3} (.+)$"_s);
    const QString source = QString::fromUtf8(FileBytes(FromBuild(RV_HELP_SOURCE)));
    for (const QString &line : source.split(u'\n')) {
        const QRegularExpressionMatch match = heading.match(line.trimmed());
        if (match.hasMatch())
            headings << match.captured(1);
    }
    return headings;
}

} // namespace

// The help document where the program looks for it: a Word 97-2003 document made from the
// guide's current source.
class TestHelpFile : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void wordDocumentWithTheGuidesHeadings_data();
    void wordDocumentWithTheGuidesHeadings();

private:
    QTemporaryDir installed_;
};

void TestHelpFile::initTestCase() {
    gsf_init();
    QVERIFY2(!QStandardPaths::findExecutable(u"catdoc"_s).isEmpty(),
             "catdoc is missing: run scripts/deps");
    QVERIFY(installed_.isValid());
    QProcess install;
    install.start(FromBuild(RV_CMAKE_COMMAND),
                  {u"--install"_s, FromBuild(RV_BUILD_DIR), u"--prefix"_s, installed_.path()});
    QVERIFY(install.waitForFinished(120000));
    QVERIFY2(install.exitCode() == 0, install.readAllStandardError().constData());
}

void TestHelpFile::wordDocumentWithTheGuidesHeadings_data() {
    QTest::addColumn<QString>("path");
    QTest::newRow("build tree") << FromBuild(RV_HELP_BUILD_COPY);
    QTest::newRow("installed") << installed_.filePath(u"說明/rv40613_1Wendrul.doc"_s);
}

void TestHelpFile::wordDocumentWithTheGuidesHeadings() {
    QFETCH(QString, path);
    QCOMPARE(FileBytes(path), FileBytes(FromBuild(RV_HELP_COMMITTED)));

    // The WordDocument stream opens with the file information block: its identifier 0xA5EC and,
    // for Word 97 and later, a version of at least 0x00C1.
    const QByteArray header = WordDocumentHeader(path);
    QCOMPARE(header.size(), 4);
    QCOMPARE(quint8(header[0]) | quint8(header[1]) << 8, 0xA5EC);
    QVERIFY((quint8(header[2]) | quint8(header[3]) << 8) >= 0x00C1);

    // A document made from an older source misses a heading of the current one.
    const QStringList headings = SourceHeadings();
    QVERIFY(headings.contains(u"十二、訊息說明"_s));
    const QString text = WithoutBlanks(ExtractedText(path));
    for (const QString &heading : headings)
        QVERIFY2(text.contains(WithoutBlanks(heading)), qPrintable(heading));
}

QTEST_GUILESS_MAIN(TestHelpFile)
#include "tst_help_file.moc"
