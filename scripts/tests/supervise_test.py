#!/usr/bin/env python3
"""supervise_test.py SCRIPT: the run command starts the console again after a logout's exit code."""
import os
import signal
import stat
import subprocess
import sys
import tempfile
import textwrap
import time
import unittest

SCRIPT = os.path.abspath(sys.argv.pop(1))

# A stand-in for the console: the Nth run prints its number, stays up for run.N.seconds (the last
# run's once they run out) and ends with run.N.code. On SIGTERM it ends through a shut-down of its
# own with 10, as the console does.
FAKE = textwrap.dedent("""\
    #!/bin/bash
    dir=$(dirname "$0")
    n=$(( $(cat "$dir/runs" 2>/dev/null || echo 0) + 1 ))
    echo "$n" >"$dir/runs"
    echo "run $n: $*"
    trap 'kill "$sleeper" 2>/dev/null; echo "run $n stopped"; exit 10' TERM
    run=$dir/run.$n
    [ -e "$run.code" ] || run=$(ls "$dir"/run.*.code | sort -V | tail -n 1 | sed 's/\\.code$//')
    sleep "$(cat "$run.seconds")" &
    sleeper=$!
    wait "$sleeper"
    exit "$(cat "$run.code")"
    """)


def read(path):
    with open(path) as f:
        return f.read()


class SuperviseTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.fake = os.path.join(self.dir.name, "console")
        with open(self.fake, "w") as f:
            f.write(FAKE)
        os.chmod(self.fake, os.stat(self.fake).st_mode | stat.S_IEXEC)
        self.log = os.path.join(self.dir.name, "console.log")
        with open(self.log, "w") as f:
            f.write("an earlier session's output\n")

    def tearDown(self):
        self.dir.cleanup()

    def runs(self, *runs):
        for n, (seconds, code) in enumerate(runs, 1):
            with open(os.path.join(self.dir.name, f"run.{n}.seconds"), "w") as f:
                f.write(str(seconds))
            with open(os.path.join(self.dir.name, f"run.{n}.code"), "w") as f:
                f.write(str(code))

    def started(self):
        path = os.path.join(self.dir.name, "runs")
        return int(read(path)) if os.path.exists(path) else 0

    def supervise(self, min_seconds):
        # The code the function leaves is printed last, on a line of its own.
        return subprocess.Popen(
            ["bash", "-c", f'set -euo pipefail; . "{SCRIPT}"; supervise "$1" "$2" "$3" -x; echo "signals=$supervise_signals"; echo "code=$code"',
             "bash", self.log, str(min_seconds), self.fake],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)

    def finish(self, proc):
        out, err = proc.communicate(timeout=60)
        self.assertEqual(proc.returncode, 0, err)
        return out.splitlines()[-1], out, err

    @staticmethod
    def signals(out):
        # What the run command reads to tell an end it was asked for from a logout's or a failure's.
        return out.splitlines()[-2]

    def test_starts_again_after_each_exit_code_10_until_another_code(self):
        # (the runs' lengths and codes, how many runs, the code left)
        cases = [([(1.2, 10), (1.2, 10), (0, 0)], 3, 0),  # two logouts, then an end of its own
                 ([(1.2, 10), (0, 40)], 2, 40),  # a reboot is not the run command's to answer
                 ([(1.2, 20)], 1, 20),
                 ([(1.2, 1)], 1, 1),
                 ([(1.2, 10), (0, 139)], 2, 139)]  # a crash ends it for its log to be read
        for runs, started, code in cases:
            with self.subTest(runs=runs):
                for name in os.listdir(self.dir.name):
                    if name.startswith("run"):
                        os.remove(os.path.join(self.dir.name, name))
                self.runs(*runs)
                last, out, _ = self.finish(self.supervise(1))
                self.assertEqual(last, f"code={code}")
                self.assertEqual(self.signals(out), "signals=0")
                self.assertEqual(self.started(), started)
                self.assertEqual(out.count("starts again with its login dialog"), started - 1)
                # Every run's output is kept, one after the other, and none of the earlier session's.
                log = read(self.log)
                self.assertEqual([line for line in log.splitlines()],
                                 [f"run {n}: -x" for n in range(1, started + 1)])

    def test_an_exit_code_10_at_once_after_the_start_is_not_started_again(self):
        # A start that fails at once would fail again, as fast as the console can start.
        self.runs((0, 10))
        last, _, err = self.finish(self.supervise(1))
        self.assertEqual(last, "code=10")
        self.assertEqual(self.started(), 1)
        self.assertIn("within 1 s of its start", err)

    def test_the_no_restart_guard_holds_at_its_bound(self):
        # With a bound of 2 s, half a second either side of it: a guard moved by a second either way,
        # or measured from the wrong end, restarts the short run or not the long one.
        for seconds, started in ((1.5, 1), (2.5, 2)):
            with self.subTest(seconds=seconds):
                for name in os.listdir(self.dir.name):
                    if name.startswith("run"):
                        os.remove(os.path.join(self.dir.name, name))
                self.runs((seconds, 10), (0, 0))
                last, _, err = self.finish(self.supervise(2))
                self.assertEqual(self.started(), started)
                self.assertEqual(last, "code=10" if started == 1 else "code=0")
                self.assertEqual("within 2 s of its start" in err, started == 1)

    def test_a_signal_stops_the_console_through_its_shut_down_and_starts_none_again(self):
        for sig in (signal.SIGTERM, signal.SIGINT):
            with self.subTest(signal=sig.name):
                if os.path.exists(os.path.join(self.dir.name, "runs")):
                    os.remove(os.path.join(self.dir.name, "runs"))
                self.runs((30, 0))
                proc = self.supervise(1)
                deadline = time.monotonic() + 10
                while "run 1:" not in read(self.log) and time.monotonic() < deadline:
                    time.sleep(0.05)
                time.sleep(0.2)  # the stand-in's trap is set
                begun = time.monotonic()
                proc.send_signal(sig)
                last, out, _ = self.finish(proc)
                # At once, not after the run's 30 s: the signal went on to the console.
                self.assertLess(time.monotonic() - begun, 10)
                self.assertEqual(last, "code=10")
                self.assertEqual(self.signals(out), "signals=1")
                self.assertEqual(self.started(), 1)
                self.assertIn("run 1 stopped", read(self.log))


if __name__ == "__main__":
    unittest.main()
