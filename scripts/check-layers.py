#!/usr/bin/env python3
"""check-layers.py: holds every target of a configured build to the levels of scripts/levels.txt.

    check-layers.py [--levels FILE] [--top DIR] BUILD_DIR

Reads BUILD_DIR/layers/targets.txt (written at configure time by cmake/ZtLayers.cmake) and
reports, one line each:
  - a target that links a target of a higher level;
  - a target with an include folder on a higher level;
  - a source of a target (or a header it reaches through quoted includes) that includes a file of a
    higher level by a path relative to itself ("../");
  - a target whose folder stands on no level;
  - an exception of the levels file that matches none of these.
Exits 1 when it reported any of them, 2 when its input cannot be read, 0 otherwise.
"""

import argparse
import os
import re
import sys

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.M)
NAME = re.compile(r"[A-Za-z0-9_.+-]+(?:::[A-Za-z0-9_.+-]+)*")


class Levels:
    def __init__(self, path):
        self.names = []  # from the ground up
        self.folders = {}  # folder -> index of its level
        self.test_folders = set()
        self.exceptions = []  # [source, target, text, used]
        with open(path, encoding="utf-8") as f:
            for number, raw in enumerate(f, 1):
                line = raw.split("#", 1)[0].strip()
                if not line:
                    continue
                if line.startswith("level "):
                    name, colon, folders = line[len("level "):].partition(":")
                    if not colon or not name.strip() or not folders.split():
                        raise ValueError(f"{path}:{number}: a level is 'level NAME: FOLDER...'")
                    self.names.append(name.strip())
                    for folder in folders.split():
                        self.folders[folder.strip("/")] = len(self.names) - 1
                elif line.startswith("tests:"):
                    self.test_folders.update(line[len("tests:"):].split())
                elif line.startswith("except "):
                    pair, _, why = line[len("except "):].partition(":")
                    source, arrow, target = pair.partition("->")
                    if not arrow or not why.strip():
                        raise ValueError(f"{path}:{number}: an exception is 'except A -> B: why'")
                    self.exceptions.append([source.strip(), target.strip().strip("/"), pair.strip(), False])
                else:
                    raise ValueError(f"{path}:{number}: neither a level, the tests nor an exception")
        if not self.names:
            raise ValueError(f"{path}: no level")

    def top(self):
        return len(self.names) - 1

    def of_folder(self, rel):
        """The level of a folder or file (relative to the top), or None where no level holds it."""
        parts = [p for p in rel.split("/") if p and p != "."]
        if set(parts) & self.test_folders:
            return self.top()
        for n in range(len(parts), 0, -1):
            at = self.folders.get("/".join(parts[:n]))
            if at is not None:
                return at
        return None

    def is_test_path(self, rel):
        parts = rel.split("/")
        return bool(set(parts[:-1]) & self.test_folders) or self.folders.get(parts[0]) == self.top()

    def excepted(self, source, target_name, target_folder):
        for e in self.exceptions:
            if e[0] != source:
                continue
            if e[1] == target_name or (target_folder is not None and
                                       (target_folder == e[1] or target_folder.startswith(e[1] + "/"))):
                e[3] = True
                return True
        return False


def read_targets(path):
    targets = {}  # name -> {type, folder, links, includes, sources}
    tests = set()
    with open(path, encoding="utf-8") as f:
        for raw in f:
            fields = raw.rstrip("\n").split("\t")
            if fields[0] == "target" and len(fields) == 4:
                targets[fields[1]] = {"type": fields[2], "folder": fields[3], "links": [], "includes": [],
                                      "sources": []}
            elif fields[0] == "test" and len(fields) == 2:
                tests.add(fields[1])
            elif fields[0] in ("link", "include", "source") and len(fields) == 3 and fields[1] in targets:
                targets[fields[1]][fields[0] + "s"].append(fields[2])
    return targets, tests


class Check:
    def __init__(self, top, build, levels, targets, tests):
        self.top = os.path.realpath(top)
        self.build = os.path.realpath(build)
        self.levels = levels
        self.targets = targets
        self.tests = tests
        self.faults = []
        self.includes_of = {}  # file -> quoted includes that resolve beside it

    def rel(self, path):
        """The path from the top of the tree, or None outside it or in the build (generated files)."""
        path = os.path.realpath(path)
        if path == self.build or path.startswith(self.build + os.sep):
            return None
        if path == self.top:
            return "."
        if not path.startswith(self.top + os.sep):
            return None
        return os.path.relpath(path, self.top).replace(os.sep, "/")

    def level_of_target(self, name):
        t = self.targets[name]
        if name in self.tests:
            return self.levels.top()
        # A target whose sources are all test code (a test server, a fuzzer, a fixture, a test that a
        # deferred call declares in the top folder) is on the level of tests, wherever it is declared.
        own = [r for r in (self.rel(s) for s in t["sources"] if not s.startswith("$<")) if r is not None]
        if own and all(self.levels.of_folder(os.path.dirname(r)) == self.levels.top() and
                       self.levels.is_test_path(r) for r in own):
            return self.levels.top()
        return self.levels.of_folder(t["folder"])

    def describe(self, name, level):
        return f"{name} ({self.targets[name]['folder']}, level {self.levels.names[level]})"

    def fault(self, text):
        if text not in self.faults:
            self.faults.append(text)

    def quoted_includes(self, path):
        if path not in self.includes_of:
            found = []
            try:
                with open(path, encoding="utf-8", errors="replace") as f:
                    text = f.read()
            except OSError:
                text = ""
            for written in INCLUDE.findall(text):
                resolved = os.path.normpath(os.path.join(os.path.dirname(path), written))
                if os.path.isfile(resolved):
                    found.append((written, resolved))
            self.includes_of[path] = found
        return self.includes_of[path]

    def check_relative_includes(self, name, level):
        seen = set()
        todo = [s for s in self.targets[name]["sources"] if not s.startswith("$<")]
        while todo:
            path = os.path.normpath(todo.pop())
            if path in seen:
                continue
            seen.add(path)
            for written, resolved in self.quoted_includes(path):
                todo.append(resolved)
                if not written.startswith("../"):
                    continue
                rel = self.rel(resolved)
                if rel is None:
                    continue
                at = self.levels.of_folder(os.path.dirname(rel))
                if at is not None and at > level and not self.levels.excepted(name, None, rel):
                    self.fault(f"{self.rel(path)} of {self.describe(name, level)} includes \"{written}\" "
                               f"({rel}, level {self.levels.names[at]})")

    def run(self):
        checked = 0
        for name in sorted(self.targets):
            t = self.targets[name]
            # Custom commands link and compile nothing.
            if t["type"] == "UTILITY":
                continue
            checked += 1
            level = self.level_of_target(name)
            if level is None:
                self.fault(f"{name}: its folder {t['folder']} stands on no level of the levels file")
                continue
            for entry in t["links"]:
                for linked in NAME.findall(entry):
                    if linked == name or linked not in self.targets:
                        continue
                    at = self.level_of_target(linked)
                    if at is not None and at > level and not self.levels.excepted(
                            name, linked, self.targets[linked]["folder"]):
                        self.fault(f"{self.describe(name, level)} links {self.describe(linked, at)}")
            for entry in t["includes"]:
                for path in re.findall(r"/[^;$<>:]+", entry):
                    rel = self.rel(path)
                    if rel is None:
                        continue
                    at = self.levels.of_folder(rel)
                    if at is None:
                        self.fault(f"{self.describe(name, level)} includes from {rel}, which stands on no level")
                    elif at > level and not self.levels.excepted(name, None, rel):
                        self.fault(f"{self.describe(name, level)} includes from {rel} "
                                   f"(level {self.levels.names[at]})")
            self.check_relative_includes(name, level)
        for e in self.levels.exceptions:
            if not e[3]:
                self.fault(f"the exception '{e[2]}' matches no upward link or include: take it out")
        return checked


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("build")
    parser.add_argument("--levels", default=os.path.join(here, "levels.txt"))
    parser.add_argument("--top", default=os.path.dirname(here))
    args = parser.parse_args()
    try:
        levels = Levels(args.levels)
        targets, tests = read_targets(os.path.join(args.build, "layers", "targets.txt"))
    except (OSError, ValueError) as e:
        print(f"check-layers: {e}", file=sys.stderr)
        return 2
    check = Check(args.top, args.build, levels, targets, tests)
    checked = check.run()
    for text in check.faults:
        print(f"check-layers: {text}")
    print(f"check-layers: {checked} targets on {len(levels.names)} levels, {len(levels.exceptions)} exception(s), "
          f"{len(check.faults)} fault(s)")
    return 1 if check.faults else 0


if __name__ == "__main__":
    sys.exit(main())
