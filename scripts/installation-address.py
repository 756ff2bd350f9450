#!/usr/bin/env python3
"""installation-address.py [--address A] PORT...: the address the run command starts the simulated
installation on, printed on standard output.

The installation listens on fixed TCP ports of one address (the system manager's key registration
and device, its PTZ locks, the RTSP server), and its launcher ends at once when one of them is taken
there. With --address, that address when every port is free on it, else a message naming the taken
port and exit status 1. Without it, 127.0.0.1 when every port is free there, else the first
127.0.0.N (N up to 254) where every port is free, said on standard error, so that a machine where
another installation runs still starts one; exit status 1 when none is.
"""
import errno
import socket
import sys

def taken(address, ports):
    """The first port that a server cannot listen on at address, or None; OSError for an address
    that is not this machine's."""
    for port in ports:
        s = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        # As the installation's servers bind: a connection closing on the port does not hold it, a
        # listener does.
        s.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        try:
            s.bind((address, port))
        except OSError as e:
            if e.errno == errno.EADDRINUSE:
                return port
            raise
        finally:
            s.close()
    return None


def first_free(ports):
    """The first loopback address from 127.0.0.1 to 127.0.0.254 where every port is free; None when
    there is none."""
    for n in range(1, 255):
        address = f"127.0.0.{n}"
        if taken(address, ports) is None:
            return address
    return None


def main(args):
    asked = None
    if len(args) >= 2 and args[0] == "--address":
        asked = args[1]
        args = args[2:]
    ports = [int(p) for p in args]
    if not ports:
        print("usage: installation-address.py [--address A] PORT...", file=sys.stderr)
        return 2
    if asked is not None:
        try:
            socket.inet_aton(asked)
            port = taken(asked, ports)
        except OSError as e:
            print(f"The simulated installation cannot run on {asked}: "
                  f"{'it is not an address of this machine' if e.errno == errno.EADDRNOTAVAIL else e.strerror}.",
                  file=sys.stderr)
            return 1
        if port is not None:
            free = first_free(ports)
            print(f"Port {port} on {asked} is taken: another program (perhaps another simulated "
                  f"installation) listens there. Stop it, or run elsewhere"
                  + (f": bash scripts/console.sh --address {free}." if free else "."), file=sys.stderr)
            return 1
        print(asked)
        return 0
    first = taken("127.0.0.1", ports)
    if first is None:
        print("127.0.0.1")
        return 0
    address = first_free(ports)
    if address is not None:
        print(f"Port {first} on 127.0.0.1 is taken: another program (perhaps another simulated "
              f"installation) listens there. The installation runs on {address} instead "
              f"(bash scripts/console.sh --address A chooses the address).", file=sys.stderr)
        print(address)
        return 0
    print(f"Port {first} on 127.0.0.1 is taken, and every port of the installation is taken on every "
          f"other loopback address too (a program listens on them on every address): stop it.",
          file=sys.stderr)
    return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
