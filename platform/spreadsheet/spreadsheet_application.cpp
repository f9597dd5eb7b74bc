/*
 * Drives workbooks in memory and passes them on as files. Opening a text or adding a workbook
 * appends it to the list, and the last one appended is the active one that ranges are taken from.
 * A range is a light handle, a sheet reference and an area, whose operations go on to the
 * Worksheet. Saving turns the sheet into a BIFF8 stream, wraps it in a compound file and writes
 * that to disk. The list owns each workbook through a pointer, so addresses held by ranges and by
 * shown_ stay good as the list grows.
 */
#include "platform/spreadsheet/spreadsheet_application.h"

#include "platform/spreadsheet/biff8_workbook.h"
#include "platform/spreadsheet/compound_file.h"
#include "platform/spreadsheet/open_workbooks.h"
#include "platform/spreadsheet/spreadsheet_error.h"
#include "platform/system/desktop_launcher.h"
#include "platform/system/native_paths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>

namespace spreadsheet {
namespace {

// Letters are digits of base 26 without a zero: "A" is 1, "Z" is 26, "AA" is 1 * 26 + 1 = 27. The
// callers' pattern lets only A to Z through.
int ColumnNumber(const QString &letters) {
    int number = 0;
    for (QChar ch : letters)
        number = number * 26 + (ch.toUpper().unicode() - 'A' + 1);
    return number;
}

SpreadsheetError BadAddress(const QString &address) {
    return SpreadsheetError(QStringLiteral("範圍位址無效：") + address);
}

// "A1" or "A1:C3".
CellArea ParseCellAddress(const QString &address) {
    // At most five digits are matched, so toInt cannot overflow; the range is checked afterwards.
    static const QRegularExpression pattern(
        QStringLiteral("^([A-Za-z]{1,2})([0-9]{1,5})(?::([A-Za-z]{1,2})([0-9]{1,5}))?$"));
    const QRegularExpressionMatch match = pattern.match(address);
    if (!match.hasMatch())
        throw BadAddress(address);
    CellArea area;
    area.firstColumn = ColumnNumber(match.captured(1));
    area.firstRow = match.captured(2).toInt();
    // Without a second corner the area is the single cell.
    area.lastColumn = match.hasCaptured(3) ? ColumnNumber(match.captured(3)) : area.firstColumn;
    area.lastRow = match.hasCaptured(4) ? match.captured(4).toInt() : area.firstRow;
    // With the corners in order, checking the first row's lower bound and the last corner's upper
    // bounds covers the rest; a column is at least 1 as it has a letter. "C3:A1" is refused, not
    // swapped.
    if (area.firstRow < 1 || area.lastRow > kMaxRows || area.lastColumn > kMaxColumns ||
        area.firstRow > area.lastRow || area.firstColumn > area.lastColumn)
        throw BadAddress(address);
    return area;
}

// "1:1" or "2:5".
CellArea ParseRowsAddress(const QString &address) {
    static const QRegularExpression pattern(QStringLiteral("^([0-9]{1,5}):([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(address);
    if (!match.hasMatch())
        throw BadAddress(address);
    const int first = match.captured(1).toInt();
    const int last = match.captured(2).toInt();
    if (first < 1 || last > kMaxRows || first > last)
        throw BadAddress(address);
    // Both rows come first, then both columns.
    return {first, last, 1, kMaxColumns};
}

QString NativeFileName(const QString &fileName) {
    const QString native = paths::NativePath(fileName);
    if (native.isEmpty())
        throw SpreadsheetError(QStringLiteral("路徑無效：") + fileName);
    return native;
}

} // namespace

// ---- Workbook ----

Workbook::Workbook(QString name, QString sheetName)
    : name_(std::move(name)), sheet_(std::move(sheetName)) {}

// The names change only after the file is written, so a failed save leaves the workbook under its
// earlier name and path.
void Workbook::SaveAs(const QString &fileName, int fileFormat) {
    if (fileFormat != xlWorkbookNormal)
        throw SpreadsheetError(QStringLiteral("不支援的檔案格式：%1").arg(fileFormat));
    const QString native = NativeFileName(fileName);
    if (IsOpenInSpreadsheetProgram(native))
        throw SpreadsheetError(QStringLiteral("活頁簿使用中：") + native);
    WriteFile(native);
    fullName_ = QFileInfo(native).absoluteFilePath();
    name_ = QFileInfo(native).fileName();
}

// QSaveFile writes beside the target and replaces it on commit. Any failure before that, a short
// write included, leaves the existing file as it was.
void Workbook::WriteFile(const QString &nativePath) const {
    const QByteArray bytes = CompoundFileWithWorkbook(Biff8WorkbookStream(sheet_));
    QSaveFile file(nativePath);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw SpreadsheetError(QStringLiteral("無法儲存活頁簿：") + nativePath + QLatin1Char(' ') +
                               file.errorString());
}

// ---- Ranges ----

void RangeInterior::SetColorIndex(int colorIndex) {
    // A bad index is refused before any cell is touched.
    if (colorIndex < 1 || colorIndex > 56)
        throw SpreadsheetError(QStringLiteral("色彩索引無效：%1").arg(colorIndex));
    sheet_.SetFill(area_, colorIndex);
}

void CellRange::Select() {
    sheet_.Select(area_, area_.firstRow, area_.firstColumn);
}

// Every cell of the area is made if it does not exist yet, even for an empty text, which clears
// the values but keeps the formats.
void CellRange::SetValue(const QString &text) {
    for (int row = area_.firstRow; row <= area_.lastRow; ++row) {
        for (int column = area_.firstColumn; column <= area_.lastColumn; ++column)
            sheet_.SetText(row, column, text);
    }
}

CellRange CellRange::EntireColumn() const {
    return CellRange(sheet_, {1, kMaxRows, area_.firstColumn, area_.lastColumn});
}

// Only the columns of the area count: a range of one cell fits its column to the contents of all
// rows.
void CellRange::AutoFit() {
    sheet_.AutoFitColumns(area_.firstColumn, area_.lastColumn);
}

// ---- Workbooks ----

Workbook &WorkbookList::OpenText(const TextImportOptions &options) {
    const QString native = NativeFileName(options.fileName);
    QFile file(native);
    if (!file.open(QIODevice::ReadOnly))
        throw SpreadsheetError(QStringLiteral("無法開啟文字檔：") + native);
    const QByteArray bytes = file.readAll();
    file.close();
    const QFileInfo info(native);
    // The workbook takes the full file name, the sheet the name without its last suffix: "a.b.txt"
    // gives a sheet "a.b".
    auto book = std::make_unique<Workbook>(info.fileName(), info.completeBaseName());
    // The import runs before the workbook joins the list, so a text that fails to import leaves
    // the active workbook unchanged.
    ImportText(bytes, options, book->ActiveSheet());
    books_.push_back(std::move(book));
    return *books_.back();
}

Workbook &WorkbookList::Add() {
    // The counter moves only here, so opened text files do not use up a "Book" number.
    const QString name = QStringLiteral("Book%1").arg(++added_);
    books_.push_back(std::make_unique<Workbook>(name, QStringLiteral("Sheet1")));
    return *books_.back();
}

Workbook &WorkbookList::Active() {
    if (books_.empty())
        throw SpreadsheetError(QStringLiteral("沒有開啟的活頁簿"));
    return *books_.back();
}

// ---- The application ----

std::unique_ptr<SpreadsheetApplication> SpreadsheetApplication::Create(const QString &progId) {
    if (progId.compare(QStringLiteral("Excel.application"), Qt::CaseInsensitive) != 0)
        throw SpreadsheetError(QStringLiteral("無法建立 ") + progId);
    // The constructor is private, out of reach of std::make_unique.
    return std::unique_ptr<SpreadsheetApplication>(new SpreadsheetApplication());
}

// Workbooks already in shown_ are not opened again, so repeated calls show only what is new.
// Hiding just changes the flag and leaves the desktop program's windows alone.
void SpreadsheetApplication::SetVisible(bool visible) {
    visible_ = visible;
    if (!visible)
        return;
    for (int i = 1; i <= workbooks_.Count(); ++i) {
        Workbook &book = workbooks_.Item(i);
        if (std::find(shown_.begin(), shown_.end(), &book) == shown_.end())
            Show(book);
    }
}

void SpreadsheetApplication::Show(Workbook &book) {
    QString path = book.FullName();
    if (path.isEmpty()) {
        // A folder of its own outlives the program, as the spreadsheet program reads it later.
        QTemporaryDir folder(QDir::tempPath() + QStringLiteral("/RV40613_1-XXXXXX"));
        if (!folder.isValid())
            throw SpreadsheetError(QStringLiteral("無法建立暫存資料夾"));
        // The folder object ends with this block and would otherwise delete the file before it is
        // opened below.
        folder.setAutoRemove(false);
        path = folder.path() + QLatin1Char('/') + book.Name() + QStringLiteral(".xls");
        book.WriteFile(path);
    }
    if (!desktop::OpenFile(path))
        throw SpreadsheetError(QStringLiteral("無法啟動試算表程式開啟 ") + path);
    // Noted only after a successful launch, so a workbook that failed to open is tried again the
    // next time.
    shown_.push_back(&book);
}

CellRange SpreadsheetApplication::Cells() {
    return CellRange(ActiveWorkbook().ActiveSheet(), CellArea::WholeSheet());
}

CellRange SpreadsheetApplication::Cells(int row, int column) {
    CheckCell(row, column);
    return CellRange(ActiveWorkbook().ActiveSheet(), {row, row, column, column});
}

CellRange SpreadsheetApplication::Rows(const QString &address) {
    return CellRange(ActiveWorkbook().ActiveSheet(), ParseRowsAddress(address));
}

CellRange SpreadsheetApplication::Range(const QString &address) {
    return CellRange(ActiveWorkbook().ActiveSheet(), ParseCellAddress(address));
}

// The range keeps its own copy of the area; selecting something else later does not move it.
CellRange SpreadsheetApplication::Selection() {
    Worksheet &sheet = ActiveWorkbook().ActiveSheet();
    return CellRange(sheet, sheet.Selection());
}

} // namespace spreadsheet
