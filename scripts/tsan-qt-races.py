#!/usr/bin/env python3
"""tsan-qt-races.py LOG: sorts the failed tests of a ctest log (Testing/Temporary/LastTest.log).

Qt is not built with ThreadSanitizer, so the locks inside it (its event queue's, the reference
counts of shared strings) are invisible to the checker: a copy or a free made by Qt's own code can
be reported as a race against a thread that Qt did order. Telling ThreadSanitizer to skip what Qt
does ("called_from_lib") is no way out: it then also misses the locks Qt takes for us (a thread's
wait), and reports what is ordered.

Prints one line per failed test: its number, a tab, and "qt" when the test failed on data-race
reports only, each with one access made by Qt's code (the access's first frame outside the
sanitizer's runtime lies in a Qt library), with no assertion failed; "real" otherwise.
"""
import re
import sys

QT_MODULE = re.compile(r"\(libQt6(Core|Gui|Widgets)\.so[^)]*\)\s*$")
RUNTIME_MODULE = re.compile(r"\(libtsan\.so[^)]*\)\s*$")
FRAME = re.compile(r"^\s+#\d+ ")
ACCESS = re.compile(r"^  (Previous )?(atomic )?(Write|Read|write|read) of size \d+ ")
HEADER = re.compile(r"^(\d+)/\d+ Testing: ")
REPORT = "WARNING: ThreadSanitizer: "


def access_stacks(report_lines):
    """The frame lines of each access of one report."""
    stacks, current = [], None
    for line in report_lines:
        if ACCESS.match(line):
            current = []
            stacks.append(current)
        elif current is not None and FRAME.match(line):
            current.append(line)
        elif current is not None and line.strip():
            current = None
    return stacks


def made_by_qt(stack):
    for frame in stack:
        if RUNTIME_MODULE.search(frame):
            continue
        return bool(QT_MODULE.search(frame))
    return False


def verdict(output_lines):
    if any(line.rstrip().endswith(": Failure") for line in output_lines):
        return "real"
    reports, current = [], None
    for line in output_lines:
        if line.startswith(REPORT):
            current = [line]
            reports.append(current)
        elif current is not None:
            current.append(line)
    if not reports:
        return "real"
    for report in reports:
        if not report[0].startswith(REPORT + "data race"):
            return "real"
        if not any(made_by_qt(stack) for stack in access_stacks(report)):
            return "real"
    return "qt"


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: tsan-qt-races.py LOG")
    with open(sys.argv[1], encoding="utf-8", errors="replace") as log:
        lines = log.read().splitlines()
    number, output = None, []
    for line in lines:
        header = HEADER.match(line)
        if header:
            number, output = header.group(1), []
        elif number is not None and line.startswith("Test Failed"):
            print(f"{number}\t{verdict(output)}")
            number = None
        elif number is not None and line.startswith("Test Passed"):
            number = None
        elif number is not None:
            output.append(line)


if __name__ == "__main__":
    main()
