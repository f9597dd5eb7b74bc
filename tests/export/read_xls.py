#!/usr/bin/python3
"""Reads an Excel 97-2003 workbook with xlrd (formatting info on) and prints what the export
tests compare, as JSON: per sheet its name, size, every cell (type, value, number format), the
column widths, the rows' heights, and for each formatted row its fill pattern and colour index.
With --size-only only the sheets' names and sizes and their last rows are printed."""
import json
import sys

import xlrd

KINDS = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
         xlrd.XL_CELL_BLANK: "blank"}


def cell(book, sheet, r, c):
    value = sheet.cell(r, c)
    xf = book.xf_list[value.xf_index]
    return {"type": KINDS.get(value.ctype, str(value.ctype)), "value": value.value,
            "format": book.format_map[xf.format_key].format_str,
            "fill": [xf.background.fill_pattern, xf.background.pattern_colour_index],
            "wrap": xf.alignment.text_wrapped}


def row_fill(book, sheet, r):
    info = sheet.rowinfo_map.get(r)
    if info is None or not info.has_default_xf_index:
        return None
    xf = book.xf_list[info.xf_index]
    return [xf.background.fill_pattern, xf.background.pattern_colour_index]


def main():
    size_only = "--size-only" in sys.argv
    path = [a for a in sys.argv[1:] if not a.startswith("--")][0]
    book = xlrd.open_workbook(path, formatting_info=True)
    sheets = []
    for sheet in book.sheets():
        out = {"name": sheet.name, "rows": sheet.nrows, "cols": sheet.ncols}
        if size_only:
            out["last"] = [cell(book, sheet, sheet.nrows - 1, c) for c in range(sheet.ncols)]
        else:
            out["cells"] = [[cell(book, sheet, r, c) for c in range(sheet.ncols)]
                            for r in range(sheet.nrows)]
            out["widths"] = {str(c): info.width for c, info in sheet.colinfo_map.items()}
            out["rowFills"] = {str(r): row_fill(book, sheet, r) for r in sheet.rowinfo_map
                               if row_fill(book, sheet, r) is not None}
            out["heights"] = {str(r): info.height for r, info in sheet.rowinfo_map.items()}
        sheets.append(out)
    json.dump({"sheets": sheets}, sys.stdout, ensure_ascii=False)


main()
