"""Reads a workbook with xlrd, formatting information included, and prints what it found, one
fact a line, so that a test can compare the lines it cares about. Everything xlrd writes to its
log (warnings about the file) is printed after "log:"; a clean file gives "log: " and nothing
else. With --summary only the sheet line, the counts and the log are printed."""
import io
import sys

import xlrd

path = sys.argv[1]
summary = "--summary" in sys.argv
log = io.StringIO()
book = xlrd.open_workbook(path, formatting_info=True, logfile=log, verbosity=0)
out = []
CTYPES = {xlrd.XL_CELL_EMPTY: "empty", xlrd.XL_CELL_TEXT: "text", xlrd.XL_CELL_NUMBER: "number",
          xlrd.XL_CELL_DATE: "date", xlrd.XL_CELL_BOOLEAN: "bool", xlrd.XL_CELL_ERROR: "error",
          xlrd.XL_CELL_BLANK: "blank"}


def colour(index):
    rgb = book.colour_map.get(index)
    return "auto" if rgb is None else "%d,%d,%d" % rgb


for sheet in book.sheets():
    out.append("sheet %s rows=%d cols=%d" % (sheet.name, sheet.nrows, sheet.ncols))
    out.append("merged %d" % len(sheet.merged_cells))
    if summary:
        counts = {}
        for r in range(sheet.nrows):
            for t in sheet.row_types(r):
                counts[CTYPES[t]] = counts.get(CTYPES[t], 0) + 1
        out.append("types " + " ".join("%s=%d" % kv for kv in sorted(counts.items())))
        continue
    for rlo, rhi, clo, chi in sheet.merged_cells:
        out.append("merge rows %d-%d cols %d-%d" % (rlo, rhi - 1, clo, chi - 1))
    for c, info in sorted(sheet.colinfo_map.items()):
        out.append("colinfo %d width=%d xf=%d" % (c, info.width, info.xf_index))
    for r, info in sorted(sheet.rowinfo_map.items()):
        out.append("rowinfo %d height=%d" % (r, info.height))
    for r in range(sheet.nrows):
        for c in range(sheet.ncols):
            cell = sheet.cell(r, c)
            xf = book.xf_list[cell.xf_index]
            fmt = book.format_map[xf.format_key].format_str
            font = book.font_list[xf.font_index]
            value = cell.value
            if cell.ctype == xlrd.XL_CELL_DATE:
                # Serials before 1900-03-01 are ambiguous to xlrd (the sheet counts the day
                # 1900-02-29 that never was): the serial alone is printed for them.
                try:
                    value = "%r %r" % (value, xlrd.xldate_as_tuple(value, book.datemode))
                except xlrd.xldate.XLDateAmbiguous:
                    value = "%r ambiguous" % value
            else:
                value = repr(value)
            align = xf.alignment
            out.append(
                "cell %d %d %s %s fmt=%s font=%s,%d,b%d,i%d,u%d,s%d,c%s,cs%d fill=%d,%s "
                "align=%d borders=%d%d%d%d/%s,%s,%s,%s" % (
                    r, c, CTYPES[cell.ctype], value, fmt, font.name, font.height, font.bold,
                    font.italic, font.underline_type, font.struck_out,
                    colour(font.colour_index), font.character_set,
                    xf.background.fill_pattern, colour(xf.background.pattern_colour_index),
                    align.hor_align, xf.border.left_line_style, xf.border.right_line_style,
                    xf.border.top_line_style, xf.border.bottom_line_style,
                    colour(xf.border.left_colour_index), colour(xf.border.right_colour_index),
                    colour(xf.border.top_colour_index), colour(xf.border.bottom_colour_index)))
out.append("log: " + log.getvalue().replace("\n", " | "))
sys.stdout.write("\n".join(out) + "\n")
