#!/usr/bin/env python3
"""check_layers_test.py SCRIPT: the layering check finds each kind of fault planted in a small tree."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = sys.argv.pop(1)

LEVELS = """\
# three levels; Mid/Up stands higher than the rest of Mid
level low: Low
level mid: Mid Side
level high: High Mid/Up
level checks: Testing
tests: tests
"""


class Tree:
    """A tree of folders and files beside a build folder holding layers/targets.txt."""

    def __init__(self, top):
        self.top = top
        self.build = os.path.join(top, "build")
        self.lines = []
        self.levels = LEVELS
        os.makedirs(os.path.join(self.build, "layers"))

    def file(self, rel, text=""):
        path = os.path.join(self.top, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(text)
        return path

    def target(self, name, folder, links=(), includes=(), sources=(), kind="SHARED_LIBRARY"):
        self.lines.append(f"target\t{name}\t{kind}\t{folder}")
        self.lines += [f"link\t{name}\t{x}" for x in links]
        self.lines += [f"include\t{name}\t{x}" for x in includes]
        self.lines += [f"source\t{name}\t{x}" for x in sources]

    def run(self):
        with open(os.path.join(self.build, "layers", "targets.txt"), "w") as f:
            f.write("\n".join(self.lines) + "\n")
        levels = self.file("levels.txt", self.levels)
        done = subprocess.run([sys.executable, SCRIPT, "--levels", levels, "--top", self.top, self.build],
                              capture_output=True, text=True, timeout=60)
        return done.returncode, done.stdout.splitlines()


class CheckLayersTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.tree = Tree(os.path.realpath(self.dir.name))
        t = self.tree
        # A tree that keeps to its levels: downward and same-level links and include folders, a
        # generated include folder in the build, a test that uses everything, a test server declared
        # in a product folder, custom commands anywhere.
        t.target("libLow", "Low", sources=[t.file("Low/low.cpp", '#include "low.h"\n'), t.file("Low/low.h")])
        t.target("libMid", "Mid", links=["$<LINK_ONLY:libLow>", "Threads::Threads"],
                 includes=[f"$<BUILD_INTERFACE:{t.top}/Low>", f"{t.build}/include", "/usr/include/qt6",
                           f"{t.top}-other/include"],
                 sources=[t.file("Mid/mid.cpp", '#include "../Low/low.h"\n')])
        t.target("libSide", "Side", links=["libMid"], includes=[f"{t.top}/Mid"],
                 sources=[t.file("Side/side.cpp", '#include "../Mid/mid.h"\n'), t.file("Mid/mid.h")])
        t.target("libUp", "Mid/Up", links=["libHigh"])
        t.target("libHigh", "High", links=["libUp", "libMid"])
        t.target("MidTests", "Mid", links=["libHigh", "ZtTesting"], kind="EXECUTABLE",
                 sources=[t.file("Mid/tests/MidTest.cpp", '#include "../../High/high.h"\n')])
        t.target("MidTestServer", "Mid", links=["ZtTesting"], includes=[f"{t.top}/Mid/tests"],
                 sources=[t.file("Mid/tests/Server.cpp")], kind="EXECUTABLE")
        t.target("ZtTesting", "Testing", links=["libHigh"])
        t.target("MidData", "Low", kind="UTILITY")
        t.target("Stray", "Stray", kind="UTILITY")
        t.file("High/high.h")
        t.lines.append("test\tMidTests")

    def tearDown(self):
        self.dir.cleanup()

    def faults(self):
        code, out = self.tree.run()
        self.assertTrue(out and out[-1].startswith("check-layers: "), out)
        return code, out[:-1], out[-1]

    def test_a_tree_that_keeps_to_its_levels_passes(self):
        code, faults, summary = self.faults()
        self.assertEqual((code, faults), (0, []))
        self.assertEqual(summary, "check-layers: 8 targets on 4 levels, 0 exception(s), 0 fault(s)")

    def test_each_planted_fault_is_reported_alone(self):
        t = self.tree
        cases = [
            ("an upward link",
             lambda: t.target("libLow2", "Low", links=["libMid"]),
             "check-layers: libLow2 (Low, level low) links libMid (Mid, level mid)"),
            ("a link into the higher subfolder of a folder",
             lambda: t.target("libMid2", "Mid", links=["libUp"]),
             "check-layers: libMid2 (Mid, level mid) links libUp (Mid/Up, level high)"),
            ("a product target linking test support",
             lambda: t.target("libHigh2", "High", links=["ZtTesting"]),
             "check-layers: libHigh2 (High, level high) links ZtTesting (Testing, level checks)"),
            ("an upward include folder",
             lambda: t.target("libLow3", "Low", includes=[f"$<BUILD_INTERFACE:{t.top}/Side/include>"]),
             "check-layers: libLow3 (Low, level low) includes from Side/include (level mid)"),
            ("an include folder of tests in a product target",
             lambda: t.target("libMid3", "Mid", includes=[f"{t.top}/Mid/tests"],
                              sources=[t.file("Mid/mid3.cpp")]),
             "check-layers: libMid3 (Mid, level mid) includes from Mid/tests (level checks)"),
            ("an include folder that no level holds",
             lambda: t.target("libLow4", "Low", includes=[f"{t.top}/Lowest"]),
             "check-layers: libLow4 (Low, level low) includes from Lowest, which stands on no level"),
            ("an include folder beside the build whose name begins with the build's",
             lambda: t.target("libLow7", "Low", includes=[f"{t.build}2/include"]),
             "check-layers: libLow7 (Low, level low) includes from build2/include, which stands on no level"),
            ("a relative include into a higher folder",
             lambda: t.target("libLow5", "Low", sources=[t.file("Low/five.cpp", '#include "../High/high.h"\n')]),
             'check-layers: Low/five.cpp of libLow5 (Low, level low) includes "../High/high.h" '
             "(High/high.h, level high)"),
            ("a relative include reached through a header beside the source",
             lambda: t.target("libLow6", "Low", sources=[
                 t.file("Low/six.cpp", '#include "six.h"\n'),
                 t.file("Low/six.h", '  #  include "../Mid/mid.h"\n')][:1]),
             'check-layers: Low/six.h of libLow6 (Low, level low) includes "../Mid/mid.h" (Mid/mid.h, level mid)'),
            ("a folder that no level holds, whose name begins with a level's",
             lambda: t.target("libLowest", "Lowest"),
             "check-layers: libLowest: its folder Lowest stands on no level of the levels file"),
        ]
        for what, plant, expected in cases:
            with self.subTest(what):
                kept = list(t.lines)
                plant()
                code, faults, summary = self.faults()
                t.lines = kept
                self.assertEqual((code, faults), (1, [expected]))
                self.assertTrue(summary.endswith(", 1 fault(s)"), summary)

    def test_an_exception_lets_its_fault_stand_and_a_stale_one_is_a_fault(self):
        t = self.tree
        t.target("libLow2", "Low", links=["libMid"], sources=[t.file("Low/two.cpp", '#include "../Mid/mid.h"\n')])
        t.levels += ("except libLow2 -> libMid: the old reader, until it moves\n"
                     "except libLow2 -> Mid: its header, with the reader\n")
        code, faults, summary = self.faults()
        self.assertEqual((code, faults), (0, []))
        self.assertEqual(summary, "check-layers: 9 targets on 4 levels, 2 exception(s), 0 fault(s)")

        t.levels += "except libLow -> libMid: no longer linked\n"
        code, faults, _ = self.faults()
        self.assertEqual((code, faults), (1, [
            "check-layers: the exception 'libLow -> libMid' matches no upward link or include: take it out"]))

        # A folder's exception covers what is inside it, not a folder whose name it begins.
        t.levels = LEVELS + "except libLow2 -> libMid: the old reader\nexcept libLow2 -> Mi: a name cut short\n"
        code, faults, _ = self.faults()
        self.assertEqual((code, faults), (1, [
            'check-layers: Low/two.cpp of libLow2 (Low, level low) includes "../Mid/mid.h" (Mid/mid.h, level mid)',
            "check-layers: the exception 'libLow2 -> Mi' matches no upward link or include: take it out"]))

    def test_a_levels_file_it_cannot_read_is_no_pass(self):
        for text in ("level low Low\n", "level low:\n", "level low: Low\nexcept libLow -> libMid\n",
                     "level low: Low\nexcept libLow libMid: why\n", "level low: Low\nlow: Low\n", "# none\n"):
            with self.subTest(text):
                self.tree.levels = text
                code, out = self.tree.run()
                self.assertEqual((code, out), (2, []))


if __name__ == "__main__":
    unittest.main()
