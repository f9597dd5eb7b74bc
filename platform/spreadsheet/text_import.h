#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringView>

namespace spreadsheet {

class Worksheet;

// The column types of a text import's FieldInfo.
enum TextColumnType { xlGeneralFormat = 1, xlTextFormat = 2 };

// What Workbooks.OpenText is given.
struct TextImportOptions {
    QString fileName;                  // the text file's full path
    int startRow = 1;                  // the first line imported
    bool consecutiveDelimiter = false; // several delimiters in a row count as one
    bool tab = true;                   // fields are separated by TAB
    QList<QPair<int, int>> fieldInfo;  // (column from 1, TextColumnType); others are General
};

// Reads a text in the system code page into the sheet: a row per line (CR LF, CR or LF ends
// one), a cell per field. An empty field leaves its cell empty. A text column keeps its field
// as written; a General column turns a number ("12,345", "-345", "1.5") into a number, a whole
// one shown with thousands separators ("#,##0"), and keeps any other field as text. Throws
// SpreadsheetError for a text with more rows or columns than a sheet holds or an unknown type.
void ImportText(const QByteArray &bytes, const TextImportOptions &options, Worksheet &sheet);

// How a General column reads a field: an optional sign, digits (in groups of three between
// thousands separators, or without them) and an optional "." fraction, blanks around it allowed.
bool ReadGeneralNumber(QStringView text, double *value);

} // namespace spreadsheet
