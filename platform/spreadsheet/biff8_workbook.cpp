#include "platform/spreadsheet/biff8_workbook.h"

#include "platform/spreadsheet/biff8_records.h"
#include "platform/spreadsheet/worksheet.h"

#include <algorithm>
#include <cmath>

namespace spreadsheet {
namespace {

using biff8::RecordStream;

enum RecordId : quint16 {
    kBof = 0x0809,
    kEof = 0x000A,
    kCodePage = 0x0042,
    kWindow1 = 0x003D,
    kDateMode = 0x0022,
    kFont = 0x0031,
    kXf = 0x00E0,
    kStyle = 0x0293,
    kBoundSheet = 0x0085,
    kDefaultRowHeight = 0x0225,
    kWsBool = 0x0081,
    kDefColWidth = 0x0055,
    kColInfo = 0x007D,
    kDimensions = 0x0200,
    kRow = 0x0208,
    kLabelSst = 0x00FD,
    kNumber = 0x0203,
    kRk = 0x027E,
    kBlank = 0x0201,
    kWindow2 = 0x023E,
    kSelection = 0x001D,
};

constexpr quint16 kBiff8 = 0x0600;
constexpr quint16 kGlobalsSubstream = 0x0005;
constexpr quint16 kSheetSubstream = 0x0010;
constexpr quint16 kUtf16CodePage = 1200;

// The office's default font: 12-point PMingLiU with the Big5 character set, whose rows are
// 16.5 points high.
const QString kFontName = QStringLiteral("新細明體");
constexpr quint16 kFontHeight = 240; // twips
constexpr quint8 kBig5CharSet = 136;
constexpr quint16 kRowHeight = 330; // twips
// Four fonts, since index 4 is never used; all cells use font 0.
constexpr int kFontCount = 4;

// XF 0 to 14 are the style XFs, XF 15 the default cell XF; a sheet's own formats follow.
constexpr int kStyleXfCount = 15;
constexpr quint16 kDefaultCellXf = 15;
constexpr quint16 kThousandsFormat = 3; // the built-in "#,##0"
// Palette index of ColorIndex n: n + 7; the automatic colours of an interior.
constexpr int kPaletteOffset = 7;
constexpr quint16 kAutoForeground = 0x40;
constexpr quint16 kAutoBackground = 0x41;
constexpr quint32 kSolidFill = 1;

constexpr int kRowBlock = 32;

quint16 CellXf(quint16 formatId) {
    return quint16(kDefaultCellXf + formatId);
}

void WriteBof(RecordStream &s, quint16 substream) {
    s.Begin(kBof);
    s.U16(kBiff8);
    s.U16(substream);
    s.U16(0x0DBB); // build and year of the format's first release
    s.U16(0x07CC);
    s.U32(0);
    s.U32(0x0006); // the lowest version that reads every record: BIFF8
    s.End();
}

void WriteEof(RecordStream &s) {
    s.Begin(kEof);
    s.End();
}

void WriteWindow1(RecordStream &s) {
    s.Begin(kWindow1);
    s.U16(0); // window position
    s.U16(0);
    s.U16(0x3A5C); // window size in twips
    s.U16(0x23BE);
    s.U16(0x0038); // scroll bars and sheet tabs shown
    s.U16(0);      // the active sheet
    s.U16(0);      // the first tab shown
    s.U16(1);      // sheets selected
    s.U16(0x0258); // tab bar width, per thousand
    s.End();
}

void WriteFonts(RecordStream &s) {
    for (int i = 0; i < kFontCount; ++i) {
        s.Begin(kFont);
        s.U16(kFontHeight);
        s.U16(0);      // neither italic nor struck out
        s.U16(0x7FFF); // the automatic colour
        s.U16(400);    // normal weight
        s.U16(0);      // neither super- nor subscript
        s.U8(0);       // not underlined
        s.U8(0);       // family
        s.U8(kBig5CharSet);
        s.U8(0);
        s.ShortText(kFontName);
        s.End();
    }
}

// One XF record: font 0, bottom-aligned, no borders; a fill and a number format when given.
void WriteXf(RecordStream &s, bool style, const CellFormat &format) {
    s.Begin(kXf);
    s.U16(0);                                       // font
    s.U16(format.thousands ? kThousandsFormat : 0); // number format
    s.U16(style ? 0xFFF5 : 0x0001);                 // locked; style XF or child of XF 0
    s.U8(format.wrap ? 0x28 : 0x20);                // bottom alignment; wrapped
    s.U8(0);                                        // no rotation
    quint16 own = 0;                                // attributes a cell XF sets itself
    if (!style && format.thousands)
        own |= 0x0400;
    if (!style && format.wrap)
        own |= 0x0800;
    if (!style && format.fillColorIndex > 0)
        own |= 0x4000;
    s.U16(own);
    s.U32(0); // borders
    const bool filled = format.fillColorIndex > 0;
    s.U32(filled ? kSolidFill << 26 : 0);
    const quint16 foreground =
        filled ? quint16(format.fillColorIndex + kPaletteOffset) : kAutoForeground;
    s.U16(quint16(foreground | kAutoBackground << 7));
    s.End();
}

void WriteXfs(RecordStream &s, const Worksheet &sheet) {
    for (int i = 0; i < kStyleXfCount; ++i)
        WriteXf(s, true, CellFormat());
    for (int id = 0; id < sheet.FormatCount(); ++id)
        WriteXf(s, false, sheet.Format(quint16(id)));
}

void WriteNormalStyle(RecordStream &s) {
    s.Begin(kStyle);
    s.U16(0x8000); // built-in, XF 0
    s.U8(0);       // "Normal"
    s.U8(0xFF);
    s.End();
}

// Writes the globals; returns where the sheet's offset stands, to be filled in.
qsizetype WriteGlobals(RecordStream &s, const Worksheet &sheet) {
    WriteBof(s, kGlobalsSubstream);
    s.Begin(kCodePage);
    s.U16(kUtf16CodePage);
    s.End();
    WriteWindow1(s);
    s.Begin(kDateMode);
    s.U16(0); // dates from 1900
    s.End();
    WriteFonts(s);
    WriteXfs(s, sheet);
    WriteNormalStyle(s);
    s.Begin(kBoundSheet);
    const qsizetype offsetAt = s.Position();
    s.U32(0);
    s.U8(0); // visible
    s.U8(0); // a worksheet
    QString name = sheet.Name().left(31);
    for (QChar &ch : name) {
        if (QStringLiteral("[]:*?/\\").contains(ch))
            ch = QLatin1Char('_');
    }
    s.ShortText(name.isEmpty() ? QStringLiteral("Sheet1") : name);
    s.End();
    biff8::WriteSharedStrings(s, sheet.Strings(), quint32(sheet.TextCellCount()));
    WriteEof(s);
    return offsetAt;
}

struct UsedArea {
    int firstRow = 0; // 0-based; lastRow and lastColumn one past the end
    int lastRow = 0;
    int firstColumn = 0;
    int lastColumn = 0;
};

bool HoldsRecord(const Cell &cell, quint16 rowFormat) {
    return cell.kind != CellKind::Empty || cell.format != rowFormat;
}

UsedArea FindUsedArea(const Worksheet &sheet) {
    UsedArea area;
    bool any = false;
    for (int row = 1; row <= sheet.UsedRows(); ++row) {
        const std::vector<Cell> &cells = sheet.RowCells(row);
        const quint16 rowFormat = sheet.RowFormat(row);
        int first = -1;
        int last = -1;
        for (int col = 0; col < int(cells.size()); ++col) {
            if (!HoldsRecord(cells[size_t(col)], rowFormat))
                continue;
            if (first < 0)
                first = col;
            last = col;
        }
        if (first < 0)
            continue;
        if (!any) {
            area = {row - 1, row, first, last + 1};
            any = true;
            continue;
        }
        area.lastRow = row;
        area.firstColumn = std::min(area.firstColumn, first);
        area.lastColumn = std::max(area.lastColumn, last + 1);
    }
    return area;
}

void WriteColumnInfo(RecordStream &s, const Worksheet &sheet) {
    for (int column = 1; column <= kMaxColumns; ++column) {
        const int width = sheet.ColumnWidth(column);
        if (width == 0)
            continue;
        s.Begin(kColInfo);
        s.U16(quint16(column - 1));
        s.U16(quint16(column - 1));
        s.U16(quint16(width));
        s.U16(kDefaultCellXf);
        s.U16(0x0006); // width set, fitted to its contents
        s.U16(0);
        s.End();
    }
}

// As many lines as the row's wrapped text with the most of them.
int RowLines(const Worksheet &sheet, const std::vector<Cell> &cells) {
    qsizetype lines = 1;
    for (const Cell &cell : cells) {
        if (cell.kind == CellKind::Text && sheet.Format(cell.format).wrap)
            lines = std::max(lines, sheet.Text(cell).count(QLatin1Char('\n')) + 1);
    }
    return int(lines);
}

void WriteRowRecord(RecordStream &s, const Worksheet &sheet, int row) {
    const std::vector<Cell> &cells = sheet.RowCells(row);
    const quint16 format = sheet.RowFormat(row);
    int first = -1;
    int last = -1;
    for (int col = 0; col < int(cells.size()); ++col) {
        if (HoldsRecord(cells[size_t(col)], format)) {
            first = first < 0 ? col : first;
            last = col;
        }
    }
    const int lines = RowLines(sheet, cells);
    quint16 flags = 0x0100;
    if (format != 0)
        flags |= 0x0080; // the whole row formatted
    if (lines > 1)
        flags |= 0x0040; // a height of its own
    s.Begin(kRow);
    s.U16(quint16(row - 1));
    s.U16(quint16(first < 0 ? 0 : first));
    s.U16(quint16(last < 0 ? 0 : last + 1));
    s.U16(quint16(std::min(lines * kRowHeight, 8192)));
    s.U16(0);
    s.U16(0);
    s.U16(flags);
    s.U16(format != 0 ? CellXf(format) : kDefaultCellXf);
    s.End();
}

// A whole number of 30 bits is kept in an RK value; any other number in a NUMBER record.
bool FitsRk(double value, quint32 *rk) {
    if (value != std::trunc(value) || value < -(1 << 29) || value >= (1 << 29))
        return false;
    *rk = (quint32(qint32(value)) << 2) | 0x2;
    return true;
}

void WriteCell(RecordStream &s, int row, int col, const Cell &cell) {
    const auto head = [&](quint16 id) {
        s.Begin(id);
        s.U16(quint16(row - 1));
        s.U16(quint16(col));
        s.U16(CellXf(cell.format));
    };
    quint32 rk = 0;
    switch (cell.kind) {
    case CellKind::Text:
        head(kLabelSst);
        s.U32(cell.text);
        break;
    case CellKind::Number:
        if (FitsRk(cell.number, &rk)) {
            head(kRk);
            s.U32(rk);
        } else {
            head(kNumber);
            s.F64(cell.number);
        }
        break;
    case CellKind::Empty:
        head(kBlank);
        break;
    }
    s.End();
}

// Rows in blocks of 32: the block's ROW records, then its cells.
void WriteCells(RecordStream &s, const Worksheet &sheet) {
    for (int blockStart = 1; blockStart <= sheet.UsedRows(); blockStart += kRowBlock) {
        const int blockEnd = std::min(sheet.UsedRows(), blockStart + kRowBlock - 1);
        for (int row = blockStart; row <= blockEnd; ++row) {
            if (sheet.RowFormat(row) != 0 || !sheet.RowCells(row).empty())
                WriteRowRecord(s, sheet, row);
        }
        for (int row = blockStart; row <= blockEnd; ++row) {
            const std::vector<Cell> &cells = sheet.RowCells(row);
            const quint16 rowFormat = sheet.RowFormat(row);
            for (int col = 0; col < int(cells.size()); ++col) {
                if (HoldsRecord(cells[size_t(col)], rowFormat))
                    WriteCell(s, row, col, cells[size_t(col)]);
            }
        }
    }
}

void WriteWindow2(RecordStream &s) {
    s.Begin(kWindow2);
    s.U16(0x06B6); // grid, headers, zeros, guts; the sheet selected and shown
    s.U16(0);      // first row and column shown
    s.U16(0);
    s.U16(0x40); // grid colour: automatic
    s.U16(0);
    s.U16(0); // zoom: default
    s.U16(0);
    s.U32(0);
    s.End();
}

void WriteSelection(RecordStream &s, const Worksheet &sheet) {
    const CellArea &area = sheet.Selection();
    s.Begin(kSelection);
    s.U8(3); // the only pane
    s.U16(quint16(sheet.ActiveRow() - 1));
    s.U16(quint16(sheet.ActiveColumn() - 1));
    s.U16(0); // the active cell's area
    s.U16(1); // one area
    s.U16(quint16(area.firstRow - 1));
    s.U16(quint16(area.lastRow - 1));
    s.U8(quint8(area.firstColumn - 1));
    s.U8(quint8(area.lastColumn - 1));
    s.End();
}

void WriteSheet(RecordStream &s, const Worksheet &sheet) {
    WriteBof(s, kSheetSubstream);
    s.Begin(kDefaultRowHeight);
    s.U16(0);
    s.U16(kRowHeight);
    s.End();
    s.Begin(kWsBool);
    s.U16(0x04C1); // outline symbols, automatic page breaks
    s.End();
    s.Begin(kDefColWidth);
    s.U16(8);
    s.End();
    WriteColumnInfo(s, sheet);
    const UsedArea used = FindUsedArea(sheet);
    s.Begin(kDimensions);
    s.U32(quint32(used.firstRow));
    s.U32(quint32(used.lastRow));
    s.U16(quint16(used.firstColumn));
    s.U16(quint16(used.lastColumn));
    s.U16(0);
    s.End();
    WriteCells(s, sheet);
    WriteWindow2(s);
    WriteSelection(s, sheet);
    WriteEof(s);
}

} // namespace

QByteArray Biff8WorkbookStream(const Worksheet &sheet) {
    // About 14 bytes a cell and 20 a row; the shared strings' characters two bytes each.
    qsizetype expected = 8192;
    for (int row = 1; row <= sheet.UsedRows(); ++row)
        expected += 20 + 14 * qsizetype(sheet.RowCells(row).size());
    for (const QString &text : sheet.Strings())
        expected += 3 + 2 * text.size();
    RecordStream stream(expected);
    const qsizetype sheetOffsetAt = WriteGlobals(stream, sheet);
    stream.PatchU32(sheetOffsetAt, quint32(stream.Position()));
    WriteSheet(stream, sheet);
    return stream.Take();
}

} // namespace spreadsheet
