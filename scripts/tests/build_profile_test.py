#!/usr/bin/env python3
"""build_profile_test.py SCRIPT: the build profile counts each edge once, at its newest run."""
import importlib.util
import os
import sys
import tempfile
import unittest

spec = importlib.util.spec_from_file_location("build_profile", sys.argv.pop(1))
profile = importlib.util.module_from_spec(spec)
spec.loader.exec_module(profile)


class NinjaLogTest(unittest.TestCase):
    def test_each_edge_once_at_its_newest_run(self):
        with tempfile.TemporaryDirectory() as build:
            with open(os.path.join(build, ".ninja_log"), "w") as log:
                log.write("# ninja log v5\n")
                # An edge built twice: only the second run counts.
                log.write("0\t4000\t1\tA/CMakeFiles/libA.dir/a.cpp.o\tdead\n")
                log.write("5000\t6500\t2\tA/CMakeFiles/libA.dir/a.cpp.o\tbeef\n")
                # One edge with three outputs (a generator): counted once, under its first output.
                for out in ("gen/x.cpp", "gen/x.h", os.path.join(build, "gen/y.h")):
                    log.write(f"100\t2100\t3\t{out}\tcafe\n")
                # Two edges that happen to share their times but not their command.
                log.write("100\t2100\t4\tB/CMakeFiles/libB.dir/b.cpp.o\tf00d\n")
            edges = profile.read_ninja_log(os.path.join(build, ".ninja_log"), build)
        self.assertEqual(edges, {"A/CMakeFiles/libA.dir/a.cpp.o": 1.5, "gen/x.cpp": 2.0,
                                 "B/CMakeFiles/libB.dir/b.cpp.o": 2.0})

    def test_a_file_that_is_not_a_ninja_log_is_refused(self):
        with tempfile.NamedTemporaryFile("w", suffix=".log") as log:
            log.write("0\t1\t1\tx.o\th\n")
            log.flush()
            with self.assertRaises(ValueError):
                profile.read_ninja_log(log.name, os.path.dirname(log.name))


class TestTimesTest(unittest.TestCase):
    def test_times_come_from_the_runs_log_not_the_cost_data(self):
        with tempfile.TemporaryDirectory() as build:
            os.makedirs(os.path.join(build, "Testing", "Temporary"))
            with open(os.path.join(build, "Testing", "Temporary", "LastTest.log"), "w") as log:
                log.write("1/2 Testing: Suite.Fast\nOutput:\nTest time =   0.25 sec\n")
                log.write("2/2 Testing: Suite.Slow\nOutput:\nTest time =  12.50 sec\n")
            with open(os.path.join(build, "Testing", "Temporary", "CTestCostData.txt"), "w") as cost:
                cost.write("Suite.Fast 1 1000\n")
            self.assertEqual(profile.read_ctest_times(build), {"Suite.Fast": 0.25, "Suite.Slow": 12.5})


if __name__ == "__main__":
    unittest.main()
