"""Opens a compound file with olefile and prints its streams with their sizes, then checks that
the "Workbook" stream reads back as the bytes the test wrote next to it (argument 2)."""
import sys

import olefile

path, expected = sys.argv[1], sys.argv[2]
ole = olefile.OleFileIO(path, raise_defects=olefile.DEFECT_INCORRECT)
for entry in ole.listdir():
    print("stream %s size=%d" % ("/".join(entry), ole.get_size("/".join(entry))))
data = ole.openstream("Workbook").read()
with open(expected, "rb") as f:
    print("content " + ("same" if data == f.read() else "differs"))
print("defects %d" % len(ole.parsing_issues))
for kind, msg in ole.parsing_issues:
    print("defect %s %s" % (kind.__name__, msg))
