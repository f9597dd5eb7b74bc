/*
 * Reads a saved workbook back through other programs and turns each reading into text rows or JSON
 * that a test can compare. The two Shown functions have a program write a CSV into a temporary
 * folder and parse it, while ReadWithXlrd takes JSON from a script's standard output. XlrdTexts,
 * ExportSheetBreach and ColumnWidth work on that JSON, and WithoutSeparators brings the CSV rows
 * into the form XlrdTexts gives. A failed reading comes back empty, not as an error.
 */
#include "tests/export/workbook_readers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

using namespace Qt::Literals::StringLiterals;

namespace {

const QString kPython = u"/usr/bin/python3"_s;

bool Run(const QString &program, const QStringList &arguments, QByteArray *output = nullptr,
         int timeoutMs = 120000) {
    QProcess process;
    process.start(program, arguments);
    // waitForFinished is false after the timeout and also when the program could not be started,
    // so a missing program ends here too.
    if (!process.waitForFinished(timeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        qWarning("%s failed: %s", qPrintable(program), process.readAllStandardError().constData());
        return false;
    }
    if (output)
        *output = process.readAllStandardOutput();
    return true;
}

// A CSV text (comma, double quotes) as rows of fields; Gnumeric's minus sign read as "-".
QList<QStringList> ParseCsv(QString text) {
    text.replace(QChar(0x2212), u'-');
    QList<QStringList> rows;
    QStringList row;
    QString field;
    bool quoted = false;
    // Inside quotes a comma or line end is ordinary text: the line "1,234",x gives the two fields
    // 1,234 and x.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (quoted) {
            // A doubled quote inside quotes stands for one quote, and the extra step skips its
            // twin: "a""b" becomes a"b. This test must come before the one for a closing quote.
            if (ch == u'"' && i + 1 < text.size() && text.at(i + 1) == u'"') {
                field += u'"';
                ++i;
            } else if (ch == u'"') {
                quoted = false;
            } else {
                field += ch;
            }
        } else if (ch == u'"') {
            quoted = true;
        } else if (ch == u',') {
            row << field;
            field.clear();
        } else if (ch == u'\n' || ch == u'\r') {
            if (ch == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
            row << field;
            rows << row;
            row.clear();
            field.clear();
        } else {
            field += ch;
        }
    }
    if (!field.isEmpty() || !row.isEmpty()) {
        row << field;
        rows << row;
    }
    return rows;
}

QList<QStringList> ReadCsvFile(const QString &path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return ParseCsv(QString::fromUtf8(file.readAll()));
}

// Whole values get no decimals, others get six: 12345 gives "12345" and 2.5 gives "2.500000".
QString PlainNumber(double value) {
    return QString::number(value, 'f', value == qint64(value) ? 0 : 6);
}

} // namespace

QString XlrdMissing() {
    if (!QFileInfo::exists(kPython))
        return u"/usr/bin/python3 is not installed"_s;
    if (!Run(kPython, {u"-c"_s, u"import xlrd"_s}))
        return u"python3-xlrd is not installed"_s;
    return QString();
}

QString GnumericMissing() {
    return QStandardPaths::findExecutable(u"ssconvert"_s).isEmpty()
               ? u"gnumeric (ssconvert) is not installed"_s
               : QString();
}

QString LibreOfficeMissing() {
    return QStandardPaths::findExecutable(u"soffice"_s).isEmpty()
               ? u"LibreOffice (soffice) is not installed"_s
               : QString();
}

QJsonObject ReadWithXlrd(const QString &path, bool sizeOnly) {
    QStringList arguments{QStringLiteral(RV_READ_XLS_SCRIPT), path};
    if (sizeOnly)
        arguments << u"--size-only"_s;
    QByteArray output;
    if (!Run(kPython, arguments, &output))
        return {};
    return QJsonDocument::fromJson(output).object();
}

QList<QStringList> ShownByGnumeric(const QString &path) {
    QTemporaryDir out;
    const QString csv = out.filePath(u"shown.csv"_s);
    if (!Run(u"ssconvert"_s, {u"--export-type=Gnumeric_stf:stf_assistant"_s, u"-O"_s,
                              u"separator=, format=preserve"_s, path, csv}))
        return {};
    // Read before out goes out of scope, since QTemporaryDir deletes the folder with the CSV in
    // it.
    return ReadCsvFile(csv);
}

QList<QStringList> ShownByLibreOffice(const QString &path) {
    // Each run its own profile, so tests running at the same time do not meet.
    QTemporaryDir work;
    const QString profile = QUrl::fromLocalFile(work.filePath(u"profile"_s)).toString();
    if (!Run(u"soffice"_s,
             {u"-env:UserInstallation="_s + profile, u"--headless"_s, u"--convert-to"_s,
              u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true"_s, u"--outdir"_s,
              work.path(), path}))
        return {};
    // The converter names its output after the input with the last suffix replaced, so
    // report.v2.xls is looked for as report.v2.csv.
    return ReadCsvFile(work.filePath(QFileInfo(path).completeBaseName() + u".csv"_s));
}

QList<QStringList> XlrdTexts(const QJsonObject &book) {
    QList<QStringList> rows;
    const QJsonArray sheets = book.value(u"sheets"_s).toArray();
    if (sheets.isEmpty())
        return rows;
    // A cell that is neither text nor number becomes an empty field, not a gap, so the later
    // columns keep their positions.
    for (const QJsonValue &rowValue : sheets.at(0).toObject().value(u"cells"_s).toArray()) {
        QStringList row;
        for (const QJsonValue &cellValue : rowValue.toArray()) {
            const QJsonObject cell = cellValue.toObject();
            const QString type = cell.value(u"type"_s).toString();
            if (type == u"text"_s)
                row << cell.value(u"value"_s).toString();
            else if (type == u"number"_s)
                row << PlainNumber(cell.value(u"value"_s).toDouble());
            else
                row << QString();
        }
        rows << row;
    }
    return rows;
}

QList<QStringList> WithoutSeparators(const QList<QStringList> &rows, int firstNumberColumn) {
    QList<QStringList> plain = rows;
    for (qsizetype r = 1; r < plain.size(); ++r) {
        // firstNumberColumn counts from 1 and must be at least 1: with 3, the fields from index 2
        // on are changed, so "1,234" becomes "1234" as PlainNumber writes it. Row 0 is skipped, so
        // commas in its texts stay.
        for (qsizetype c = firstNumberColumn - 1; c < plain[r].size(); ++c)
            plain[r][c].remove(u',');
    }
    return plain;
}

// Goes through the cells row by row and stops at the first breach; the row fills are checked last.
// An empty book has no cells to fail on but fails there with "row fills {}", so a failed reading
// does not pass as a good sheet.
QString ExportSheetBreach(const QJsonObject &book, int firstNumberColumn) {
    const QJsonObject sheet = book.value(u"sheets"_s).toArray().at(0).toObject();
    const QJsonArray cells = sheet.value(u"cells"_s).toArray();
    const QJsonArray solidTurquoise{1, 15};
    for (qsizetype r = 0; r < cells.size(); ++r) {
        const QJsonArray row = cells.at(r).toArray();
        for (qsizetype c = 0; c < row.size(); ++c) {
            const QJsonObject cell = row.at(c).toObject();
            const QString where = u"row %1 column %2: "_s.arg(r + 1).arg(c + 1);
            const QString type = cell.value(u"type"_s).toString();
            const QString format = cell.value(u"format"_s).toString();
            const bool filled = cell.value(u"fill"_s).toArray() == solidTurquoise;
            // Checked before empty cells are skipped, since the fill rule covers them too.
            if (filled != (r == 0))
                return where + u"fill "_s +
                       QString::fromUtf8(QJsonDocument(cell.value(u"fill"_s).toArray())
                                             .toJson(QJsonDocument::Compact));
            if (type == u"empty"_s || type == u"blank"_s)
                continue;
            // With firstNumberColumn 3, the cell at r 1, c 2 (row 2, column 3) must be a number; c
            // 1 beside it and the whole first row must be texts.
            const bool number = r > 0 && c >= firstNumberColumn - 1;
            if (number && (type != u"number"_s || format != u"#,##0"_s))
                return where + type + u" in "_s + format + u", not a number in #,##0"_s;
            if (!number && (type != u"text"_s || format != u"General"_s))
                return where + type + u" in "_s + format + u", not a text in General"_s;
        }
    }
    const QJsonObject fills = sheet.value(u"rowFills"_s).toObject();
    if (fills.keys() != QStringList{u"0"_s} || fills.value(u"0"_s).toArray() != solidTurquoise)
        return u"row fills "_s +
               QString::fromUtf8(QJsonDocument(fills).toJson(QJsonDocument::Compact));
    return QString();
}

int ColumnWidth(const QJsonObject &book, int column) {
    const QJsonObject widths =
        book.value(u"sheets"_s).toArray().at(0).toObject().value(u"widths"_s).toObject();
    // JSON object keys are strings, so column 3 is looked up as "3".
    return widths.value(QString::number(column)).toInt(-1);
}
