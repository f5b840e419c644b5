"""Judges calculator sequences with the decimal module.

Each input line is "TOKENS<TAB>DISPLAY": numbers and operators (+ - * /) separated by blanks,
the last one "=", and what the calculator showed. Every intermediate result is rounded to 13
significant digits, as the calculator's display does; a result whose exact value lies within
the error of an 80-bit float of a rounding tie is skipped. Prints "checked N skipped S" and one
line per disagreement.
"""
import sys
from decimal import Decimal, Context, ROUND_HALF_EVEN, ROUND_HALF_UP, ROUND_HALF_DOWN

EXACT = Context(prec=60)
EVEN = Context(prec=13, rounding=ROUND_HALF_EVEN)
UP = Context(prec=13, rounding=ROUND_HALF_UP)
DOWN = Context(prec=13, rounding=ROUND_HALF_DOWN)


def near_tie(x):
    """The exact value is within long double error of a halfway point at 13 digits."""
    if x == 0:
        return False
    digits = EXACT.plus(x).as_tuple().digits
    tail = "".join(str(d) for d in digits[13:19]).ljust(6, "0")
    return tail.startswith("4999") or tail.startswith("5000") or UP.plus(x) != DOWN.plus(x)


def run(tokens):
    acc = None
    op = None
    for t in tokens:
        if t in "+-*/=":
            op = t
            continue
        v = Decimal(t)
        if acc is None:
            acc = v
            continue
        if op == "+":
            exact = EXACT.add(acc, v)
        elif op == "-":
            exact = EXACT.subtract(acc, v)
        elif op == "*":
            exact = EXACT.multiply(acc, v)
        else:
            exact = EXACT.divide(acc, v)
        if near_tie(exact):
            return None
        acc = EVEN.plus(exact)
    return acc


checked = skipped = 0
for line in open(sys.argv[1], encoding="ascii"):
    seq, shown = line.rstrip("\n").split("\t")
    expected = run(seq.split())
    if expected is None:
        skipped += 1
        continue
    checked += 1
    if Decimal(shown) != expected:
        print("disagree: %s gives %s, decimal %s" % (seq, shown, expected))
print("checked %d skipped %d" % (checked, skipped))
