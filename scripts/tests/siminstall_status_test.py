#!/usr/bin/env python3
"""siminstall_status_test.py SCRIPT: siminstall.sh's wait reads devices from the status table alone."""
import os
import stat
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.abspath(sys.argv.pop(1))

# A stand-in for `SimInstall status`: the Nth call prints reply N's table (the last one's once they
# run out) and exits with its code; every call logs on standard error as the real one does.
FAKE = textwrap.dedent("""\
    #!/bin/bash
    dir=$(dirname "$0")
    n=$(( $(cat "$dir/calls" 2>/dev/null || echo 0) + 1 ))
    echo "$n" >"$dir/calls"
    echo "$*" >>"$dir/args"
    echo "SimInstall[$$] debug: Max file descriptors is greater than FD_SETSIZE." >&2
    echo "SimInstall: the control point is up" >&2
    reply=$dir/reply.$n
    [ -e "$reply.out" ] || reply=$(ls "$dir"/reply.*.out | sort -V | tail -n 1 | sed 's/\\.out$//')
    cat "$reply.out"
    exit "$(cat "$reply.code")"
    """)

HEADER = "device                   kind         UDN                                          state\n"


def table(*states):
    rows = "".join(f"{'camera-' + str(i):<24} {'camera':<12} {'uuid:cam-' + str(i):<44} {s}\n"
                   for i, s in enumerate(states))
    return HEADER + rows


ALL_ONLINE = table(*["online"] * 5)


def read(path):
    with open(path) as f:
        return f.read()


class SimInstallStatusTest(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.fake = os.path.join(self.dir.name, "SimInstall")
        with open(self.fake, "w") as f:
            f.write(FAKE)
        os.chmod(self.fake, os.stat(self.fake).st_mode | stat.S_IEXEC)
        self.log = os.path.join(self.dir.name, "siminstall.log")

    def tearDown(self):
        self.dir.cleanup()

    def replies(self, *replies):
        for n, (out, code) in enumerate(replies, 1):
            with open(os.path.join(self.dir.name, f"reply.{n}.out"), "w") as f:
                f.write(out)
            with open(os.path.join(self.dir.name, f"reply.{n}.code"), "w") as f:
                f.write(str(code))

    def calls(self):
        path = os.path.join(self.dir.name, "calls")
        return int(read(path)) if os.path.exists(path) else 0

    def bash(self, body, *args):
        return subprocess.run(["bash", "-c", f'set -euo pipefail; . "{SCRIPT}"; {body}', "bash", *args],
                              capture_output=True, text=True, timeout=60)

    def wait(self, seconds):
        return self.bash('await_all_online "$1" "$2" "$3" --root /r', self.fake, str(seconds), self.log)

    def test_the_table_decides_what_is_online(self):
        # (status table, whether every device is online)
        cases = [(ALL_ONLINE, True),
                 (HEADER, False),  # no device at all is no installation up
                 ("", False),
                 (table("online", "offline", "online"), False),
                 (table("online", "unknown"), False),
                 (ALL_ONLINE + "SimInstall: a log line\n", False)]  # what the fault counted
        for text, online in cases:
            with self.subTest(text=text):
                run = self.bash('all_online "$1"', text)
                self.assertEqual(run.returncode, 0 if online else 1, run.stderr)

    def test_ends_at_the_first_table_with_every_device_online_whatever_is_logged(self):
        self.replies((ALL_ONLINE, 0))
        run = self.wait(20)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.calls(), 1)
        self.assertEqual(run.stdout, ALL_ONLINE)
        self.assertEqual(read(os.path.join(self.dir.name, "args")), "status --root /r\n")
        # The status call's log went to the log file, not into the table.
        self.assertIn("the control point is up", read(self.log))

    def test_asks_again_while_a_device_is_offline_or_the_manager_does_not_answer(self):
        self.replies((table("online", "offline"), 0), ("", 1), (ALL_ONLINE, 0))
        run = self.wait(20)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertEqual(self.calls(), 3)
        self.assertEqual(run.stdout, ALL_ONLINE)

    def test_gives_up_at_the_bound_with_the_last_table(self):
        self.replies((table("online", "offline"), 0))
        run = self.wait(0)  # no time left after the first call: no second one
        self.assertEqual(run.returncode, 1)
        self.assertEqual(self.calls(), 1)
        self.assertEqual(run.stdout, table("online", "offline"))


if __name__ == "__main__":
    unittest.main()
