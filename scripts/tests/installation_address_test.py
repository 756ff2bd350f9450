#!/usr/bin/env python3
"""installation_address_test.py SCRIPT: the run command's choice of the installation's address."""
import socket
import subprocess
import sys
import unittest

SCRIPT = sys.argv.pop(1)


def free_ports(count):
    """Ports free on every loopback address now: the kernel's choice on the wildcard address."""
    held = []
    for _ in range(count):
        s = socket.socket()
        s.bind(("0.0.0.0", 0))
        held.append(s)
    ports = [s.getsockname()[1] for s in held]
    for s in held:
        s.close()
    return ports


def listen(address, port):
    s = socket.socket()
    s.bind((address, port))
    s.listen()
    return s


class InstallationAddressTest(unittest.TestCase):
    def choose(self, ports, *asked):
        r = subprocess.run([sys.executable, SCRIPT, *asked, *map(str, ports)], capture_output=True, text=True,
                           timeout=60)
        return r.returncode, r.stdout.strip(), r.stderr

    def test_the_first_loopback_address_where_every_port_is_free(self):
        p = free_ports(3)
        # (listeners as (address, port index), the address chosen, the port the notice names)
        cases = [([], "127.0.0.1", None),
                 ([("127.0.0.1", 2)], "127.0.0.2", 2),  # the last port is looked at, not only the first
                 ([("127.0.0.1", 0), ("127.0.0.2", 1)], "127.0.0.3", 0),  # nor only the first address tried
                 ([("127.0.0.2", 0)], "127.0.0.1", None)]
        for held, chosen, named in cases:
            with self.subTest(held=held):
                sockets = [listen(a, p[i]) for a, i in held]
                try:
                    code, out, err = self.choose(p)
                finally:
                    for s in sockets:
                        s.close()
                self.assertEqual((code, out), (0, chosen), err)
                if named is None:
                    self.assertEqual(err, "")
                else:
                    self.assertIn(f"Port {p[named]} on 127.0.0.1 is taken", err)
                    self.assertIn(f"runs on {chosen} instead", err)

    def test_an_address_asked_for_is_taken_only_when_every_port_is_free_there(self):
        p = free_ports(2)
        first = listen("127.0.0.1", p[0])
        try:
            # Asked for, another address is used though 127.0.0.1 is taken...
            self.assertEqual(self.choose(p, "--address", "127.0.0.5")[:2], (0, "127.0.0.5"))
            # ...and a port taken on it ends the choice, naming the port and a free address.
            second = listen("127.0.0.5", p[1])
            try:
                code, out, err = self.choose(p, "--address", "127.0.0.5")
                first.close()
                freed = self.choose(p, "--address", "127.0.0.5")[2]
            finally:
                second.close()
        finally:
            first.close()
        self.assertEqual((code, out), (1, ""))
        self.assertIn(f"Port {p[1]} on 127.0.0.5 is taken", err)
        self.assertIn("bash scripts/console.sh --address 127.0.0.2.", err)
        self.assertIn("bash scripts/console.sh --address 127.0.0.1.", freed)

    def test_no_address_is_chosen_where_none_can_serve(self):
        p = free_ports(1)
        everywhere = listen("0.0.0.0", p[0])
        try:
            code, out, err = self.choose(p)
        finally:
            everywhere.close()
        self.assertEqual((code, out), (1, ""))
        self.assertIn("taken on every other loopback address too", err)
        code, out, err = self.choose(p, "--address", "192.0.2.7")
        self.assertEqual((code, out), (1, ""))
        self.assertIn("not an address of this machine", err)


if __name__ == "__main__":
    unittest.main()
