#pragma once

#include "platform/spreadsheet/text_import.h"
#include "platform/spreadsheet/worksheet.h"

#include <QString>

#include <memory>
#include <vector>

// The spreadsheet application as the exports drive it: an instance, its workbooks, the cells,
// rows and ranges of the active sheet, the selection, and saving as an Excel 97-2003 workbook.
// It runs inside the program; showing it to the user hands its workbooks to the desktop's
// spreadsheet program. Every failing operation throws SpreadsheetError.
namespace spreadsheet {

// SaveAs's FileFormat for the Excel 97-2003 workbook.
constexpr int xlWorkbookNormal = -4143;

class Workbook {
public:
    Workbook(QString name, QString sheetName);

    Worksheet &ActiveSheet() { return sheet_; }
    const Worksheet &ActiveSheet() const { return sheet_; }
    // "rn40613_1.txt" as opened, "Book1" when added; the file's name once saved.
    const QString &Name() const { return name_; }
    // The saved file's native path; empty until the workbook is saved.
    const QString &FullName() const { return fullName_; }

    // Saves under fileName (a full path, Windows or native) in fileFormat and stays open under
    // that name. A workbook that the spreadsheet program has open there is not overwritten.
    void SaveAs(const QString &fileName, int fileFormat);
    // Writes the workbook as it stands to a native path, in one piece: a file that cannot be
    // written whole leaves the one before it in place.
    void WriteFile(const QString &nativePath) const;

private:
    QString name_;
    QString fullName_;
    Worksheet sheet_;
};

// The interior of a range: its fill.
class RangeInterior {
public:
    RangeInterior(Worksheet &sheet, const CellArea &area) : sheet_(sheet), area_(area) {}
    // A ColorIndex of the default palette (8 is turquoise); solid fill.
    void SetColorIndex(int colorIndex);

private:
    Worksheet &sheet_;
    CellArea area_;
};

// Cells of the active sheet: one cell, a rectangle, whole rows or columns, or all of them.
class CellRange {
public:
    CellRange(Worksheet &sheet, const CellArea &area) : sheet_(sheet), area_(area) {}

    const CellArea &Area() const { return area_; }
    // The range becomes the selection, its first cell the active cell.
    void Select();
    // Every cell of the range gets the text.
    void SetValue(const QString &text);
    // The whole columns of the range.
    CellRange EntireColumn() const;
    // Every column of the range fits its contents.
    void AutoFit();
    RangeInterior Interior() const { return RangeInterior(sheet_, area_); }

private:
    Worksheet &sheet_;
    CellArea area_;
};

class WorkbookList {
public:
    // Opens a text file as a new workbook, which becomes the active one.
    Workbook &OpenText(const TextImportOptions &options);
    // A new empty workbook ("Book1", "Book2", ...) becomes the active one.
    Workbook &Add();

    int Count() const { return int(books_.size()); }
    Workbook &Item(int index) { return *books_.at(size_t(index - 1)); }
    // The active workbook; throws when there is none.
    Workbook &Active();

private:
    std::vector<std::unique_ptr<Workbook>> books_;
    int added_ = 0;
};

class SpreadsheetApplication {
public:
    // A new instance for the ProgID "Excel.application" (in any case); throws for any other.
    static std::unique_ptr<SpreadsheetApplication> Create(const QString &progId);

    // Made visible, every workbook is shown in the desktop's spreadsheet program: a saved one
    // from its file, an unsaved one from a copy of its own in a temporary folder. The user keeps
    // what is shown when the instance is released.
    void SetVisible(bool visible);
    bool Visible() const { return visible_; }

    WorkbookList &Workbooks() { return workbooks_; }
    Workbook &ActiveWorkbook() { return workbooks_.Active(); }

    // Ranges of the active workbook's sheet. Addresses: "A1", "B2:C10"; rows "1:1", "2:5".
    CellRange Cells();
    CellRange Cells(int row, int column);
    CellRange Rows(const QString &address);
    CellRange Range(const QString &address);
    CellRange Selection();

private:
    SpreadsheetApplication() = default;
    void Show(Workbook &book);

    WorkbookList workbooks_;
    bool visible_ = false;
    std::vector<const Workbook *> shown_;
};

} // namespace spreadsheet
