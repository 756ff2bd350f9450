#!/usr/bin/env python3
"""check_installed_test.py SCRIPT: the installed tree's load check fails on what the console would
only meet at run time, and on nothing else."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.abspath(sys.argv.pop(1))


class CheckInstalledTest(unittest.TestCase):
    def setUp(self):
        self.work = tempfile.TemporaryDirectory()
        self.device = self.work.name
        os.makedirs(os.path.join(self.device, "lib"))
        os.makedirs(os.path.join(self.device, "Private"))

    def tearDown(self):
        self.work.cleanup()

    def library(self, name, source):
        """Builds lib/<name> from C source, leaving undefined symbols for the loader."""
        c_file = os.path.join(self.device, name + ".c")
        with open(c_file, "w", encoding="utf-8") as out:
            out.write(textwrap.dedent(source))
        subprocess.run(["cc", "-shared", "-fPIC", "-o", os.path.join(self.device, "lib", name), c_file],
                       check=True)

    def catalogue(self, *rows):
        text = "<GuiCatalogue>" + "".join(
            f'<Plugin name="{name}" type="Utility" library="{library}"/>' for name, library in rows)
        with open(os.path.join(self.device, "Private", "GuiCatalogue.xml"), "w", encoding="utf-8") as out:
            out.write(text + "</GuiCatalogue>")

    def check(self):
        return subprocess.run([sys.executable, SCRIPT, self.device], capture_output=True, text=True)

    def test_a_library_resolving_against_one_loaded_later_loads(self):
        # Sorted first, it needs the runtime's symbol, which only the second library defines.
        self.library("libA.so", "int runtime_value(void); int NewInstance(void) { return runtime_value(); }")
        self.library("libZ.so", "int runtime_value(void) { return 1; }")
        self.catalogue(("A", "libA.so"))
        result = self.check()
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("2 of 2 libraries loaded, 1 catalogue rows checked, 0 failure(s)", result.stdout)

    def test_a_plug_in_outside_lib_is_loaded_too(self):
        os.makedirs(os.path.join(self.device, "Plugins"))
        self.library("libA.so", "int NewInstance(void) { return 0; }")
        os.rename(os.path.join(self.device, "lib", "libA.so"), os.path.join(self.device, "Plugins", "media.so"))
        self.library("libA.so", "int nowhere(void); int NewInstance(void) { return 0; }")
        self.library("libB.so", "int nowhere(void); int Entry(void) { return nowhere(); }")
        os.rename(os.path.join(self.device, "lib", "libB.so"), os.path.join(self.device, "Plugins", "bad.so"))
        result = self.check()
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("bad.so: undefined symbol: nowhere", result.stderr)
        self.assertIn("2 of 3 libraries loaded", result.stdout)

    def test_what_the_console_would_meet_late_fails(self):
        cases = [
            ("a symbol no library defines",
             [("libA.so", "int nowhere(void); int NewInstance(void) { return nowhere(); }")],
             [("A", "libA.so")], "libA.so: undefined symbol: nowhere"),
            ("a catalogue row without its library",
             [("libA.so", "int NewInstance(void) { return 0; }")],
             [("A", "libA.so"), ("B", "libB.so")], "plug-in \"B\" is not installed: libB.so"),
            ("a catalogue row without the entry",
             [("libA.so", "int Other(void) { return 0; }")],
             [("A", "libA.so")], "plug-in \"A\" has no entry NewInstance"),
        ]
        for what, libraries, rows, message in cases:
            with self.subTest(what):
                for name in os.listdir(os.path.join(self.device, "lib")):
                    os.remove(os.path.join(self.device, "lib", name))
                for name, source in libraries:
                    self.library(name, source)
                self.catalogue(*rows)
                result = self.check()
                self.assertEqual(result.returncode, 1, result.stdout)
                self.assertIn(message, result.stderr)


if __name__ == "__main__":
    unittest.main()
