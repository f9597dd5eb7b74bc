/*
 * Turns what printing leaves behind into lists of strings that a test can compare in one step. The
 * two table readers open the database by its Windows path through desktop_db, and the PDF reader
 * runs an outside program whose text SquashedLines can then reduce to comparable lines.
 */
#include "tests/print/print_checks.h"

#include "platform/desktop_db/database.h"

#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

using namespace Qt::Literals::StringLiterals;

QStringList WorkTableLayout(const QString &database, const QString &table) {
    QStringList layout;
    try {
        const desktop_db::Database db = desktop_db::OpenDatabase(database);
        const desktop_db::TableDef def = db.TableDefs().Item(table);
        for (const desktop_db::Field &field : def.Fields())
            layout << u"%1 %2 %3 %4"_s.arg(field.Name())
                          .arg(field.Type())
                          .arg(field.Size())
                          .arg(field.AllowZeroLength() ? u"zero-length"_s : u"-"_s);
        for (const desktop_db::Index &index : def.Indexes()) {
            QStringList fields;
            for (const desktop_db::Field &field : index.Fields())
                fields << field.Name();
            // An index on SORT_NO that is primary and bears the same name gives "SORT_NO: SORT_NO
            // primary".
            layout << u"%1: %2%3"_s.arg(index.Name(), fields.join(u','),
                                        index.Primary() ? u" primary"_s : QString());
        }
    } catch (const desktop_db::Error &) {
        // Drops lines already gathered, so a failure midway never looks like a shorter layout.
        return {};
    }
    return layout;
}

// Unlike WorkTableLayout, this lets engine errors out to the caller.
QStringList WorkTableRows(const QString &database, const QString &table) {
    QStringList rows;
    const desktop_db::Database db = desktop_db::OpenDatabase(database);
    desktop_db::Recordset rs = db.OpenRecordset(table);
    // MoveFirst raises on a table without records, hence the count first.
    if (rs.RecordCount() > 0)
        rs.MoveFirst();
    for (; !rs.Eof(); rs.MoveNext()) {
        QStringList values;
        for (int i = 0; i < rs.Fields().Count(); ++i) {
            const QVariant value = rs.Value(i);
            values << (value.isNull() ? u"<null>"_s : value.toString());
        }
        rows << values.join(u'|');
    }
    return rows;
}

QString PdfText(const QString &pdfFile) {
    const QString program = QStandardPaths::findExecutable(u"pdftotext"_s);
    if (program.isEmpty())
        return QString();
    QProcess pdftotext;
    pdftotext.start(program, {u"-layout"_s, u"-enc"_s, u"UTF-8"_s, pdfFile, u"-"_s});
    // The failure comes back as text, so a test's comparison shows the reason.
    if (!pdftotext.waitForFinished(60000) || pdftotext.exitCode() != 0)
        return u"pdftotext failed: "_s + QString::fromUtf8(pdftotext.readAllStandardError());
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

QStringList SquashedLines(const QString &text) {
    static const QRegularExpression blanks(u"[ \\t]+"_s);
    QStringList lines;
    for (QString line : text.split(u'\n')) {
        line = line.replace(blanks, u" "_s).trimmed();
        // Trimming takes form feeds only at the ends; this removes those left inside a line.
        line.remove(u'\f');
        if (!line.isEmpty())
            lines << line;
    }
    return lines;
}
