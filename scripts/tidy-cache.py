#!/usr/bin/env python3
"""tidy-cache.py: clang-tidy over every file of a clang build, each clean result kept by content.

    scripts/tidy-cache.py --build DIR --top DIR --tidy BIN [--jobs N] [--cache DIR]

Every file of the build's compile_commands.json but the generated ones (folders
named "generated", the *_autogen folders and precompiled headers' sources) is checked with the tree's
.clang-tidy, with the build's own commands less their optimisation, debug and
NDEBUG flags (the checks read the code as an unoptimised debug build would).
A file that checks clean is remembered under a key made of the clang-tidy
version, the configuration, its commands and the contents of every file the
build's dependency log lists for its objects; a later run with the same key
skips it. Findings are never remembered: they are found again every run.
Exits 1 on any finding.
"""
import argparse
import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile

GENERATED = re.compile(r"/(generated(-[^/]*)?|[^/]*_autogen)/|/cmake_pch\.hxx\.cxx$")
# Flags that change code generation only, or (NDEBUG) what the checks should see.
STRIPPED = re.compile(r"^(-O[0-3sgz]?|-g[0-3]?|-DNDEBUG)$")
# A finding's first line: "path:line:column: warning|error: text [check]".
FINDING = re.compile(r"^(\S+?):[0-9]+:[0-9]+: (?:warning|error): ")
NOISE = re.compile(
    r"^([0-9]+ warnings? (and [0-9]+ errors? )?generated\.|Suppressed [0-9]+ warnings|Use -header-filter)")


def read_deps(build):
    """Returns {object path: [dependency paths]} from the build's dependency log."""
    text = subprocess.run(["ninja", "-C", build, "-t", "deps"], check=True, capture_output=True,
                          text=True).stdout
    deps = {}
    current = None
    for line in text.splitlines():
        if not line:
            current = None
        elif not line.startswith(" "):
            name, _, status = line.partition(": #deps")
            current = [] if "(VALID)" in status else None
            if current is not None:
                deps[name] = current
        elif current is not None:
            current.append(line.strip())
    return deps


class Hashes:
    """Content hashes of files, each file read once."""

    def __init__(self):
        self.known = {}

    def of(self, path):
        if path not in self.known:
            try:
                with open(path, "rb") as f:
                    self.known[path] = hashlib.sha256(f.read()).hexdigest()
            except OSError:
                self.known[path] = None
        return self.known[path]


def stripped(command):
    """The command less its code-generation flags and its precompiled header, which was made with
    them (the header's text is still included)."""
    arguments = shlex.split(command)
    kept = []
    i = 0
    while i < len(arguments):
        if arguments[i:i + 2] == ["-Xclang", "-include-pch"] and i + 3 < len(arguments):
            i += 4
            continue
        if not STRIPPED.match(arguments[i]):
            kept.append(arguments[i])
        i += 1
    return kept


def object_of(arguments):
    for i, a in enumerate(arguments[:-1]):
        if a == "-o":
            return arguments[i + 1]
    return None


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    parser.add_argument("--top", required=True)
    parser.add_argument("--tidy", required=True)
    parser.add_argument("--jobs", type=int, default=os.cpu_count())
    parser.add_argument("--cache", default=os.path.join(
        os.environ.get("XDG_CACHE_HOME", os.path.expanduser("~/.cache")), "zt-tidy"))
    args = parser.parse_args()
    build = os.path.abspath(args.build)
    top = os.path.abspath(args.top)

    with open(os.path.join(build, "compile_commands.json"), encoding="utf-8") as f:
        database = json.load(f)
    deps = read_deps(build)
    version = subprocess.run([args.tidy, "--version"], check=True, capture_output=True, text=True).stdout
    with open(os.path.join(top, ".clang-tidy"), "rb") as f:
        config = f.read()

    def place(path):
        # The same tree in another folder gives the same key.
        path = os.path.normpath(os.path.join(build, path))
        if path.startswith(build + os.sep):
            return "<build>" + path[len(build):]
        if path.startswith(top + os.sep):
            return "<top>" + path[len(top):]
        return path

    entries = {}
    for entry in database:
        if GENERATED.search(entry["file"]):
            continue
        arguments = stripped(entry["command"])
        entries.setdefault(entry["file"], []).append(
            {"directory": entry["directory"], "file": entry["file"], "arguments": arguments})

    hashes = Hashes()

    def key_of(file, commands):
        digest = hashlib.sha256()
        digest.update(version.encode())
        digest.update(config)
        for command in commands:
            arguments = [a.replace(build, "<build>").replace(top, "<top>") for a in command["arguments"]]
            digest.update(json.dumps(arguments).encode())
            output = object_of(command["arguments"])
            listed = deps.get(output) if output else None
            if not listed:
                return None  # not built, or built without a dependency log: checked every time
            for dep in sorted(listed):
                content = hashes.of(os.path.join(command["directory"], dep))
                if content is None:
                    return None
                digest.update(place(dep).encode() + b"\0" + content.encode() + b"\0")
        return digest.hexdigest()

    os.makedirs(args.cache, exist_ok=True)
    work = tempfile.mkdtemp(prefix="zt-tidy-")
    with open(os.path.join(work, "compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump([c for commands in entries.values() for c in commands], f)

    todo = []
    cached = 0
    for file, commands in sorted(entries.items()):
        key = key_of(file, commands)
        if key is not None and os.path.exists(os.path.join(args.cache, key[:2], key)):
            cached += 1
        else:
            todo.append((file, key))

    def check(item):
        file, key = item
        run = subprocess.run([args.tidy, "-p", work, "--quiet", file], capture_output=True, text=True)
        lines = [l for l in (run.stdout + run.stderr).splitlines() if not NOISE.match(l)]
        code = run.returncode
        if code != 0:
            # Generated code is the generator's also where a source includes it (a ".moc" of a
            # test's own classes): a run whose every finding lies in such code counts as clean.
            places = [m.group(1) for m in map(FINDING.match, lines) if m]
            if places and all(GENERATED.search(place) for place in places):
                code, lines = 0, []
        if code == 0 and key is not None:
            os.makedirs(os.path.join(args.cache, key[:2]), exist_ok=True)
            open(os.path.join(args.cache, key[:2], key), "w").close()
        return file, code, lines

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, args.jobs)) as pool:
        for file, code, lines in pool.map(check, todo):
            if code != 0:
                failed += 1
                print(f"--- {file}")
                print("\n".join(lines))
    os.remove(os.path.join(work, "compile_commands.json"))
    os.rmdir(work)
    print(f"tidy-cache.py: {len(entries)} files, {cached} clean in the cache, {len(todo)} checked, "
          f"{failed} with findings")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
