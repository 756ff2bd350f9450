#!/usr/bin/env python3
"""tidy_cache_test.py SCRIPT: the clang-tidy cache checks again whatever could check differently."""
import json
import os
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.abspath(sys.argv.pop(1))

# A stand-in for clang-tidy: notes each file it checks and the arguments its database gives for it,
# and reports a finding in a file that says FINDING.
FAKE_TIDY = textwrap.dedent("""\
    #!/usr/bin/env python3
    import json, os, sys
    if sys.argv[1] == "--version":
        print("fake clang-tidy 1"); sys.exit(0)
    work, source = sys.argv[2], sys.argv[-1]
    entries = [e for e in json.load(open(os.path.join(work, "compile_commands.json"))) if e["file"] == source]
    with open(os.environ["FAKE_TIDY_LOG"], "a") as log:
        log.write(json.dumps([source, entries[0]["arguments"]]) + "\\n")
    text = open(source).read()
    if "CRASH" in text:
        print("Error while processing " + source); sys.exit(1)
    failed = False
    if "MOC" in text:
        print(os.path.join(work, "x_autogen", "include", "x.moc") + ":1:1: warning: in the moc [bugprone-moc]")
        failed = True
    if "FINDING" in text:
        print(source + ":1:1: warning: planted [bugprone-planted]"); failed = True
    sys.exit(1 if failed else 0)
    """)


class TidyCacheTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        root = self.dir.name
        self.top = os.path.join(root, "top")
        self.build = os.path.join(self.top, "build")
        self.cache = os.path.join(root, "cache")
        self.log = os.path.join(root, "tidy.log")
        os.makedirs(os.path.join(self.build, "generated"))
        self.write(".clang-tidy", "Checks: '-*,bugprone-*'\n")
        self.write("a.cpp", '#include "h.h"\n')
        self.write("h.h", "int f();\n")
        self.write("b.cpp", "int g();\n")
        self.write("build/generated/gen.cpp", "int FINDING;\n")
        bin_dir = os.path.join(root, "bin")
        os.makedirs(bin_dir)
        self.tidy = self.executable(os.path.join(bin_dir, "clang-tidy"), FAKE_TIDY)
        # ninja's dependency log of the build: each object with what it read.
        deps = (f"a.o: #deps 2, deps mtime 1 (VALID)\n    {self.top}/a.cpp\n    {self.top}/h.h\n\n"
                f"b.o: #deps 1, deps mtime 1 (VALID)\n    {self.top}/b.cpp\n\n")
        self.write("deps.txt", deps)
        self.executable(os.path.join(bin_dir, "ninja"), f"#!/bin/sh\ncat '{self.top}/deps.txt'\n")
        self.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], FAKE_TIDY_LOG=self.log)
        commands = []
        for name, obj in (("a.cpp", "a.o"), ("b.cpp", "b.o"), ("build/generated/gen.cpp", "gen.o")):
            commands.append({"directory": self.build, "file": os.path.join(self.top, name),
                             "command": f"clang++ -O2 -g1 -DNDEBUG -DKEEP -Xclang -include-pch -Xclang x.pch "
                                        f"-Xclang -include -Xclang x.hxx -o {obj} -c {self.top}/{name}"})
        with open(os.path.join(self.build, "compile_commands.json"), "w") as f:
            json.dump(commands, f)

    def tearDown(self):
        self.dir.cleanup()

    def write(self, name, text):
        with open(os.path.join(self.top, name), "w") as f:
            f.write(text)

    def executable(self, path, text):
        with open(path, "w") as f:
            f.write(text)
        os.chmod(path, os.stat(path).st_mode | stat.S_IEXEC)
        return path

    def run_cache(self):
        if os.path.exists(self.log):
            os.remove(self.log)
        run = subprocess.run([sys.executable, SCRIPT, "--build", self.build, "--top", self.top, "--tidy", self.tidy,
                              "--jobs", "2", "--cache", self.cache], env=self.env, capture_output=True, text=True)
        checked = {}
        if os.path.exists(self.log):
            for line in open(self.log):
                source, arguments = json.loads(line)
                checked[os.path.basename(source)] = arguments
        return run.returncode, checked, run.stdout

    def test_clean_files_are_remembered_and_findings_never(self):
        code, checked, out = self.run_cache()
        self.assertEqual(code, 0, out)
        self.assertEqual(sorted(checked), ["a.cpp", "b.cpp"])  # the generated file is the generator's
        self.write("b.cpp", "int FINDING;\n")
        for _ in range(2):  # a finding is found again on every run
            code, checked, out = self.run_cache()
            self.assertEqual(code, 1)
            self.assertEqual(sorted(checked), ["b.cpp"])
            self.assertIn("bugprone-planted", out)

    def test_findings_only_in_included_generated_code_count_as_clean(self):
        # (text of b.cpp, whether the run counts as clean)
        cases = [("int MOC;\n", True),
                 ("int MOC; int FINDING;\n", False),  # one finding of its own is enough
                 ("int CRASH;\n", False)]  # a failed run without findings is no clean one
        self.run_cache()
        for text, clean in cases:
            with self.subTest(text=text):
                self.write("b.cpp", text)
                code, checked, out = self.run_cache()
                self.assertEqual(code, 0 if clean else 1, out)
                self.assertEqual(sorted(checked), ["b.cpp"])
                self.assertEqual("bugprone-moc" in out, not clean and "FINDING" in text, out)
                self.assertEqual(self.run_cache()[1] == {}, clean)  # remembered only when clean

    def test_a_changed_header_configuration_or_command_checks_again(self):
        self.run_cache()
        self.assertEqual(self.run_cache()[1], {})
        self.write("h.h", "int f(int);\n")
        self.assertEqual(sorted(self.run_cache()[1]), ["a.cpp"])
        self.write(".clang-tidy", "Checks: '-*,performance-*'\n")
        self.assertEqual(sorted(self.run_cache()[1]), ["a.cpp", "b.cpp"])
        database = os.path.join(self.build, "compile_commands.json")
        commands = json.load(open(database))
        commands[1]["command"] = commands[1]["command"].replace("-DKEEP", "-DOTHER")
        json.dump(commands, open(database, "w"))
        self.assertEqual(sorted(self.run_cache()[1]), ["b.cpp"])

    def test_a_file_without_dependencies_is_checked_every_time(self):
        self.write("deps.txt", f"a.o: #deps 2, deps mtime 1 (STALE)\n    {self.top}/a.cpp\n\n")
        self.run_cache()
        self.assertEqual(sorted(self.run_cache()[1]), ["a.cpp", "b.cpp"])

    def test_code_generation_flags_and_the_precompiled_header_are_left_out(self):
        arguments = self.run_cache()[1]["a.cpp"]
        self.assertNotIn("-O2", arguments)
        self.assertNotIn("-g1", arguments)
        self.assertNotIn("-DNDEBUG", arguments)
        self.assertNotIn("-include-pch", arguments)
        self.assertNotIn("x.pch", arguments)
        self.assertIn("-DKEEP", arguments)
        self.assertIn("x.hxx", arguments)  # the header's text is still read


if __name__ == "__main__":
    unittest.main()
