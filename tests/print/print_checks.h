#pragma once

#include <QString>
#include <QStringList>

// What the printing tests read back: the work table's layout and rows, and a PDF's text.

// "NAME TYPE SIZE ALLOWZEROLENGTH" of every field of the table, in order, and "INDEX: FIELD
// primary" of each index; empty when the database or the table does not open.
QStringList WorkTableLayout(const QString &database, const QString &table);
// Every record as its field values joined by "|" ("<null>" for Null), in stored order.
QStringList WorkTableRows(const QString &database, const QString &table);

// The PDF's text as `pdftotext -layout` gives it; a null text when pdftotext is not installed.
QString PdfText(const QString &pdfFile);
// The lines of a text with their runs of blanks made single, empty lines dropped.
QStringList SquashedLines(const QString &text);
