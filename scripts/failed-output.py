#!/usr/bin/env python3
"""failed-output.py BUILD...: a few lines of what each failed test of the builds' last CTest run
printed, from Testing/Temporary/LastTest.log.

A CI log is often read only at its tail, below the long list of the run's tests; this puts each
failure's first assertion (or, when the test printed none, its last lines) there, short enough to
be read beside the stage times that test.sh prints after it.
"""

import os
import re
import sys

MAX_TESTS = 3
MAX_LINES = 6
MAX_WIDTH = 200

_RECORD = re.compile(r"^\d+/\d+ Testing: (.+)$")
_SANITIZER = re.compile(r"(runtime error|ERROR: (AddressSanitizer|LeakSanitizer|ThreadSanitizer)|"
                        r"^WARNING: ThreadSanitizer)")
_ASSERTION = re.compile(r"(: Failure$|: error: |^Expected|^Value of|^  Actual|^Which is|\[  FAILED  \])")


def failed_names(failed_path):
    """The names CTest listed as failed ("<number>:<name>" lines); none when it wrote no list."""
    if not os.path.isfile(failed_path):
        return set()
    with open(failed_path, encoding="utf-8", errors="replace") as failed:
        return {line.rstrip("\n").split(":", 1)[-1] for line in failed if line.strip()}


def failed_records(log_path, failed):
    """(name, output lines, status) of each test of the log that CTest counted as failed. The log's
    own status lines do not tell: a test skipped by its output's pattern is "Test Pass Reason:"."""
    name, output, status, in_output = None, [], "", False
    records = []

    def close():
        if name in failed:
            records.append((name, output, status))

    with open(log_path, encoding="utf-8", errors="replace") as log:
        for raw in log:
            line = raw.rstrip("\n")
            match = _RECORD.match(line)
            if match:
                close()
                name, output, status, in_output = match.group(1), [], "", False
            elif line == "Output:":
                in_output = True
            elif line == "<end of output>":
                in_output = False
            elif in_output:
                if not line.startswith("-" * 20) or output:
                    output.append(line)
            elif line.startswith("Test ") and not line.startswith("Test time"):
                status = line
    close()
    return records


def excerpt(output):
    """A sanitizer's first report, else the first assertion, and what follows it; else the output's
    last lines. A report is the cause: a process it ended fails the assertion that waited on it,
    which comes first when the case prints the process's output only as it ends."""
    for pattern in (_SANITIZER, _ASSERTION):
        for at, line in enumerate(output):
            if pattern.search(line):
                return output[max(0, at - 1):at - 1 + MAX_LINES]
    return output[-MAX_LINES:]


def main(builds):
    for build in builds:
        temporary = os.path.join(build, "Testing", "Temporary")
        log_path = os.path.join(temporary, "LastTest.log")
        if not os.path.isfile(log_path):
            continue
        records = failed_records(log_path, failed_names(os.path.join(temporary, "LastTestsFailed.log")))
        for name, output, status in records[:MAX_TESTS]:
            print(f"test.sh: {name} ({os.path.basename(build.rstrip('/'))}): {status}")
            for line in excerpt(output):
                print("  " + line[:MAX_WIDTH])
        if len(records) > MAX_TESTS:
            print(f"test.sh: and {len(records) - MAX_TESTS} more failed in {build}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
