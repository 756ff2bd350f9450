#!/usr/bin/env python3
"""failed_output_test.py SCRIPT: the excerpt names each failed test of a real CTest run, with its
first assertion, and leaves out what passed or was skipped."""
import contextlib
import importlib.util
import io
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

spec = importlib.util.spec_from_file_location("failed_output", sys.argv.pop(1))
failed_output = importlib.util.module_from_spec(spec)
spec.loader.exec_module(failed_output)

# Each case prints a line of noise around what it is there for.
CASES = {
    "Passes": "echo noise; exit 0",
    "Asserts": "echo noise; echo 'x.cpp:12: Failure'; echo 'Expected equality of these values:';"
               " echo '  a'; echo '    Which is: 1'; for i in 1 2 3 4 5 6 7 8; do echo tail$i; done; exit 1",
    "Crashes": "for i in 1 2 3 4 5 6 7 8; do echo line$i; done; kill -SEGV $$",
    # A case whose assertion fails because a process it started ended on a sanitizer's report,
    # which the case prints after the assertion.
    "Reports": "echo 'y.cpp:3: Failure'; echo '  Which is: 1'; echo 'its output:';"
               " echo '==7==ERROR: AddressSanitizer: heap-use-after-free on address 0x1';"
               " echo '    #0 0x2 in Stop'; exit 1",
    "Skips": "echo noise; exit 77",
    # A skip that CTest tells by the output's pattern, as the tests' GTEST_SKIP() is.
    "SkipsByPattern": "echo noise; echo '[  SKIPPED ] Case'; exit 0",
}


def run_cases(cases):
    """What the script prints of a real CTest run of CASES (name: shell body)."""
    with tempfile.TemporaryDirectory() as top:
        with open(os.path.join(top, "CTestTestfile.cmake"), "w") as tests:
            for name, body in cases.items():
                tests.write(f'add_test({name} "sh" "-c" "{body}")\n')
            if "Skips" in cases:
                tests.write('set_tests_properties(Skips PROPERTIES SKIP_RETURN_CODE 77)\n')
                tests.write('set_tests_properties(SkipsByPattern PROPERTIES SKIP_REGULAR_EXPRESSION'
                            ' "\\\\[  SKIPPED \\\\]")\n')
        subprocess.run(["ctest", "-j2"], cwd=top, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                       check=False, timeout=60)
        printed = io.StringIO()
        with contextlib.redirect_stdout(printed):
            failed_output.main([top])
    return printed


class FailedOutputTest(unittest.TestCase):
    def test_each_failure_with_its_assertion_and_nothing_that_passed(self):
        printed = run_cases(CASES)
        lines = printed.getvalue().splitlines()
        heads = [line for line in lines if line.startswith("test.sh: ")]
        self.assertEqual(sorted(head.split(" (")[0] for head in heads),
                         ["test.sh: Asserts", "test.sh: Crashes", "test.sh: Reports"], printed.getvalue())
        text = printed.getvalue()
        # The assertion with the line before it, not the output's tail.
        self.assertIn("  noise\n  x.cpp:12: Failure\n  Expected equality", text)
        self.assertNotIn("tail8", text)
        # A sanitizer's report before the assertion that its end failed.
        self.assertIn("  its output:\n  ==7==ERROR: AddressSanitizer: heap-use-after-free", text)
        self.assertNotIn("y.cpp:3", text)
        # Without an assertion, the last lines, at most six.
        self.assertIn("  line3\n", text)
        self.assertIn("  line8", text)
        self.assertNotIn("line2", text)
        self.assertTrue(all(len(line) <= failed_output.MAX_WIDTH + 2 for line in lines))

    def test_at_most_three_tests_and_lines_cut_at_their_width(self):
        width = failed_output.MAX_WIDTH
        for failing, more in ((3, None), (4, "and 1 more failed")):
            with self.subTest(failing=failing):
                # Each failure prints one line exactly at the width and one a character past it.
                body = f"printf '%0{width}d\\\\n%0{width + 1}d\\\\n' 0 0; exit 1"
                text = run_cases({f"Fails{n}": body for n in range(failing)}).getvalue()
                heads = [line for line in text.splitlines() if line.startswith("test.sh: Fails")]
                self.assertEqual(len(heads), 3, text)
                if more:
                    self.assertIn(more, text)
                else:
                    self.assertNotIn("more failed", text)
                self.assertIn("  " + "0" * width + "\n", text)
                self.assertNotIn("0" * (width + 1), text)

    def test_a_build_without_a_run_prints_nothing(self):
        with tempfile.TemporaryDirectory() as top:
            printed = io.StringIO()
            with contextlib.redirect_stdout(printed):
                self.assertEqual(failed_output.main([top]), 0)
        self.assertEqual(printed.getvalue(), "")


if __name__ == "__main__":
    unittest.main()
