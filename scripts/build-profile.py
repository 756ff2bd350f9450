#!/usr/bin/env python3
"""build-profile.py: where a build's and a test run's time goes.

Reads each build directory's .ninja_log (the last run of every edge) and, where
the tests ran, CTest's cost data, and prints the most expensive compile units,
targets and top folders and the slowest tests, so that anyone can see where the
test command spends its time.

    scripts/build-profile.py [--top N] BUILD_DIR [BUILD_DIR ...]
"""
import argparse
import collections
import os
import re
import sys

_TARGET_DIR = re.compile(r"CMakeFiles/([^/]+)\.dir/")
_TESTING = re.compile(r"^\d+/\d+ Testing: (.+?)\s*$")
_TEST_TIME = re.compile(r"^Test time =\s*([0-9.]+) sec")


def read_ninja_log(path, build):
    """Returns {output: seconds} of the newest run of each edge in the log.

    An edge with several outputs is listed once per output with the same
    times and command hash: it is counted once, under its first output."""
    edges = {}
    seen = {}
    prefix = os.path.abspath(build) + os.sep
    with open(path, encoding="utf-8", errors="replace") as log:
        header = log.readline()
        if not header.startswith("# ninja log v"):
            raise ValueError(f"{path}: not a ninja log")
        for line in log:
            fields = line.rstrip("\n").split("\t")
            if len(fields) < 5:
                continue
            start, end, output, command = int(fields[0]), int(fields[1]), fields[3], fields[4]
            if output.startswith(prefix):
                output = output[len(prefix):]
            run = (start, end, command)
            first = seen.get(run)
            if first is not None and first != output:
                edges.pop(output, None)
                continue
            seen[run] = output
            # A later run of the same edge replaces the earlier one: the log
            # appends, and only the newest run is what the build costs now.
            edges[output] = max(0, end - start) / 1000.0
    return edges


def target_of(output):
    match = _TARGET_DIR.search(output)
    if match:
        return match.group(1)
    # Links and custom commands name their product.
    return os.path.basename(output)


def folder_of(output):
    match = _TARGET_DIR.search(output)
    path = output[: match.start()] if match else output
    parts = [p for p in path.split("/") if p]
    if not parts or parts[0] in ("bin", "lib", "Plugins"):
        return "(links and products)"
    return "/".join(parts[:2]) if parts[0] in ("Platform", "Simulation", "MPF", "GUI", "Agents", "Services") else parts[0]


def read_ctest_times(build):
    """Returns {test: seconds} of the last test run, or {} when no test ran.

    The times come from CTest's log of the run; its cost data would also hold
    the COST property that some tests carry to be started first."""
    path = os.path.join(build, "Testing", "Temporary", "LastTest.log")
    times = {}
    if not os.path.exists(path):
        return times
    name = None
    with open(path, encoding="utf-8", errors="replace") as log:
        for line in log:
            match = _TESTING.match(line)
            if match:
                name = match.group(1)
                continue
            match = _TEST_TIME.match(line)
            if match and name is not None:
                times[name] = float(match.group(1))
                name = None
    return times


def table(title, rows, top, unit="s"):
    print(f"  {title}")
    for name, value in rows[:top]:
        print(f"    {value:9.1f} {unit}  {name}")


def profile(build, top):
    log = os.path.join(build, ".ninja_log")
    print(f"== {build}")
    if os.path.exists(log):
        edges = read_ninja_log(log, build)
        compiles = {o: s for o, s in edges.items() if o.endswith(".o")}
        others = {o: s for o, s in edges.items() if not o.endswith(".o")}
        targets = collections.Counter()
        folders = collections.Counter()
        for output, seconds in edges.items():
            targets[target_of(output)] += seconds
            folders[folder_of(output)] += seconds
        print(f"  {len(edges)} edges: {sum(compiles.values()):.0f} s compiling ({len(compiles)} units), "
              f"{sum(others.values()):.0f} s linking and generating")
        table("most expensive compile units", sorted(compiles.items(), key=lambda i: -i[1]), top)
        table("most expensive targets (compiles and links)", targets.most_common(), top)
        table("most expensive top folders", folders.most_common(), top)
    else:
        print("  no .ninja_log: not built with Ninja")
    costs = read_ctest_times(build)
    if costs:
        print(f"  {len(costs)} tests, {sum(costs.values()):.0f} s of test time in all")
        table("slowest tests", sorted(costs.items(), key=lambda i: -i[1]), top)
    else:
        print("  no CTest cost data: the tests have not run here")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--top", type=int, default=20)
    parser.add_argument("builds", nargs="+")
    args = parser.parse_args()
    for build in args.builds:
        try:
            profile(build, args.top)
        except (OSError, ValueError) as error:
            print(f"build-profile.py: {error}", file=sys.stderr)
            return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
