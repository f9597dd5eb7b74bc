#pragma once

#include <QByteArray>
#include <QString>

namespace spreadsheet {

// An OLE2 compound file holding one stream "Workbook", as Excel 97-2003 keeps a workbook. The
// container comes from libgsf, which puts a small stream into the mini stream and lays out the
// sector tables of a large one.
QByteArray CompoundFileWithWorkbook(const QByteArray &workbookStream);

} // namespace spreadsheet
