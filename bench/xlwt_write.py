"""The export benchmark's peer: python3-xlwt writing the benchmark's table (ROWS rows x 10
columns: five of texts, three of numbers, two of dates) as an .xls file. Prints the seconds the
writing took, interpreter start-up left out.

Usage: xlwt_write.py ROWS PATH"""
import sys
import time

import xlwt

rows, path = int(sys.argv[1]), sys.argv[2]
start = time.perf_counter()
book = xlwt.Workbook(encoding="utf-8")
sheet = book.add_sheet("Tüketim")
date = xlwt.easyxf(num_format_str="dd.mm.yyyy hh:mm")
for r in range(rows):
    row = sheet.row(r)
    for c in range(10):
        if c < 5:
            row.write(c, ("Sayaç okuma " if c % 2 else "Customer ") + str(r * 7 + c))
        elif c < 8:
            row.write(c, r * 1.25 + c)
        else:
            row.write(c, 45000 + r / 24.0 + c, date)
book.save(path)
print(time.perf_counter() - start)
