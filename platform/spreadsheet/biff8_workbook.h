#pragma once

#include <QByteArray>

namespace spreadsheet {

class Worksheet;

// The "Workbook" stream of an Excel 97-2003 workbook (BIFF8) that holds the one sheet: code page
// 1200 (UTF-16), fonts that hold Chinese, the cells' formats, the shared strings, the column
// widths, the rows' fill and the selection.
QByteArray Biff8WorkbookStream(const Worksheet &sheet);

} // namespace spreadsheet
