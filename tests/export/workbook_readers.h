#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

// Independent readers of the saved workbooks: xlrd under /usr/bin/python3, gnumeric's ssconvert
// and LibreOffice headless. Each says why it cannot run when its program is missing, so a test
// can skip with that reason.

// "" when the reader can run here, else why not.
QString XlrdMissing();
QString GnumericMissing();
QString LibreOfficeMissing();

// What read_xls.py prints: sheets with their cells, widths and row fills (sizeOnly: the size
// and the last row). An empty object when the reader failed.
QJsonObject ReadWithXlrd(const QString &path, bool sizeOnly = false);

// The first sheet as shown, one list of fields per row, converted to CSV by the program.
QList<QStringList> ShownByGnumeric(const QString &path);
QList<QStringList> ShownByLibreOffice(const QString &path);

// The first sheet of xlrd's reading as texts: a text cell's text, a number's value written
// plainly ("12345", "-345"), "" for an empty cell.
QList<QStringList> XlrdTexts(const QJsonObject &book);

// Shown rows with thousands separators removed from the fields that are numbers, to compare
// with XlrdTexts.
QList<QStringList> WithoutSeparators(const QList<QStringList> &rows, int firstNumberColumn);

// Checks the rules every export workbook keeps: from row 2, a non-empty cell of the columns
// firstNumberColumn and after is a number shown "#,##0", any other a text in General; row 1 and
// each of its cells filled solid with palette colour 15 and no other row filled. Returns the
// first breach, or "".
QString ExportSheetBreach(const QJsonObject &book, int firstNumberColumn);

// The width xlrd gives column (from 0), or -1 when it has none.
int ColumnWidth(const QJsonObject &book, int column);
