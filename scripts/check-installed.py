#!/usr/bin/env python3
"""check-installed.py DEVICE_DIR: fails unless every shared library and plug-in of an installed
device directory (every ".so" below it) loads with every symbol bound at once, and every plug-in its GUI catalogue names
is installed, loads and defines its entry.

A plug-in is opened by the console's factory only when an operator first needs it, and the loader
binds a function's symbol only at its first call: a symbol that no library defines would end the
console at that moment, long after start. Here each library is opened as the loader opens it with
LD_BIND_NOW, every one into the global scope, so that a library resolving against what the
process already holds (the types libraries resolve against the runtime) finds it; those that fail
are tried again once others are in, until nothing more loads."""
import ctypes
import os
import sys
import xml.etree.ElementTree as ET


def load_all(paths):
    """Loads every path it can; returns {path: the loader's last error} of those it could not."""
    mode = os.RTLD_NOW | os.RTLD_GLOBAL
    pending = list(paths)
    errors = {}
    while pending:
        left = []
        for path in pending:
            try:
                ctypes.CDLL(path, mode=mode)
                errors.pop(path, None)
            except OSError as error:
                errors[path] = str(error)
                left.append(path)
        if len(left) == len(pending):
            break
        pending = left
    return errors


def catalogue_libraries(device):
    """The (plug-in name, library file) rows of the installed GUI catalogue."""
    path = os.path.join(device, "Private", "GuiCatalogue.xml")
    if not os.path.exists(path):
        return []
    return [(row.get("name", ""), row.get("library", "")) for row in ET.parse(path).getroot().iter("Plugin")]


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    device = sys.argv[1]
    lib = os.path.join(device, "lib")
    if not os.path.isdir(lib):
        print(f"check-installed.py: {lib} is not a directory", file=sys.stderr)
        return 2
    # The libraries and GUI plug-ins in lib/, the media plug-ins in Plugins/, wherever the
    # installation puts one.
    paths = sorted(os.path.join(folder, name) for folder, _, names in os.walk(device) for name in names
                   if name.endswith(".so") and os.path.isfile(os.path.join(folder, name)))
    errors = load_all(paths)
    failures = [f"does not load: {error}" for error in errors.values()]
    rows = catalogue_libraries(device)
    for name, library in rows:
        path = os.path.join(lib, library)
        if not os.path.isfile(path):
            failures.append(f"the catalogue's plug-in \"{name}\" is not installed: {library}")
        elif path not in errors:
            try:
                getattr(ctypes.CDLL(path, mode=os.RTLD_NOW | os.RTLD_GLOBAL), "NewInstance")
            except AttributeError:
                failures.append(f"the catalogue's plug-in \"{name}\" has no entry NewInstance: {library}")
    for failure in failures:
        print(f"check-installed.py: {failure}", file=sys.stderr)
    print(f"check-installed.py: {len(paths) - len(errors)} of {len(paths)} libraries loaded, "
          f"{len(rows)} catalogue rows checked, {len(failures)} failure(s)")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
