#!/usr/bin/env python3
"""store_resolutions_test.py SCRIPT: the console's store script writes each X screen's current size."""
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.abspath(sys.argv.pop(1))

# A stand-in for xrandr: `--screen N -q` reports screen N of as many as the file "screens" says,
# with the size "sizes" gives for it (a line per screen) or 1000+N x 700+N; a screen beyond them is
# refused as xrandr refuses it. Every call's arguments are logged, one line each.
FAKE = textwrap.dedent("""\
    #!/bin/bash
    dir=$(dirname "$0")
    echo "$*" >>"$dir/args"
    screen=$2
    if [ "$screen" -ge "$(cat "$dir/screens")" ]; then
      echo "Invalid screen number $screen (display has $(cat "$dir/screens"))" >&2
      exit 1
    fi
    size=$(sed -n "$((screen + 1))p" "$dir/sizes" 2>/dev/null)
    [ -n "$size" ] || size="$((1000 + screen)) x $((700 + screen))"
    echo "Screen $screen: minimum 8 x 8, current $size, maximum 32767 x 32767"
    echo "default connected primary 1280x1024+0+0 0mm x 0mm"
    echo "   1280x1024     50.00*"
    """)


class StoreResolutions(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.bin = os.path.join(self.tmp.name, "bin")
        self.device = os.path.join(self.tmp.name, "device")
        os.makedirs(self.bin)
        os.makedirs(self.device)
        fake = os.path.join(self.bin, "xrandr")
        with open(fake, "w") as f:
            f.write(FAKE)
        os.chmod(fake, 0o755)

    def tearDown(self):
        self.tmp.cleanup()

    def run_script(self, screens, sizes=None):
        with open(os.path.join(self.bin, "screens"), "w") as f:
            f.write(str(screens))
        if sizes is not None:
            with open(os.path.join(self.bin, "sizes"), "w") as f:
                f.write("".join(s + "\n" for s in sizes))
        env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ.get("PATH", ""))
        return subprocess.run([SCRIPT], cwd=self.device, env=env, capture_output=True, text=True, timeout=30)

    def stored(self):
        config = os.path.join(self.device, "Configuration")
        out = {}
        for name in sorted(os.listdir(config)):
            with open(os.path.join(config, name)) as f:
                out[name] = f.read()
        return out

    def args(self):
        with open(os.path.join(self.bin, "args")) as f:
            return f.read().splitlines()

    def test_at_most_four_screens_each_with_its_own_size(self):
        for screens, expected in ((2, 2), (4, 4), (5, 4), (6, 4)):
            with self.subTest(screens=screens):
                self.tearDown()
                self.setUp()
                run = self.run_script(screens)
                self.assertEqual(run.returncode, 0, run.stderr)
                self.assertEqual(self.stored(),
                                 {f"screen{n}": f"{1000 + n}x{700 + n}\n" for n in range(expected)})
                asked = [f"--screen {n} -q" for n in range(min(screens + 1, 4))]
                self.assertEqual(self.args(), asked)

    def test_a_size_that_is_not_two_plain_numbers_is_not_written(self):
        for size in ("0 x 768", "1280 x 1024000", "$(touch pwned) x 768", "1280 x"):
            with self.subTest(size=size):
                self.tearDown()
                self.setUp()
                os.makedirs(os.path.join(self.device, "Configuration"))
                with open(os.path.join(self.device, "Configuration", "screen0"), "w") as f:
                    f.write("1024x768\n")
                run = self.run_script(2, [size])
                self.assertEqual(run.returncode, 1)
                self.assertEqual(self.stored(), {"screen0": "1024x768\n", "screen1": "1001x701\n"})
                self.assertFalse(os.path.exists(os.path.join(self.device, "pwned")))

    def test_a_link_in_the_files_place_is_replaced_not_followed(self):
        outside = os.path.join(self.tmp.name, "outside")
        with open(outside, "w") as f:
            f.write("kept\n")
        os.makedirs(os.path.join(self.device, "Configuration"))
        link = os.path.join(self.device, "Configuration", "screen0")
        os.symlink(outside, link)
        run = self.run_script(1)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertFalse(os.path.islink(link))
        self.assertEqual(self.stored(), {"screen0": "1000x700\n"})
        with open(outside) as f:
            self.assertEqual(f.read(), "kept\n")


if __name__ == "__main__":
    unittest.main()
