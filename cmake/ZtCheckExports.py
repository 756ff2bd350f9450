#!/usr/bin/env python3
"""ZtCheckExports.py: fails when a shared library exports a name its public headers do not declare.

Usage: ZtCheckExports.py --lib <file> --own <dir>... [--private <dir>...] [--entries <name>...]
                         [--required <name>...] [--lib ...]... [--context <dir>...]

Each exported (defined, dynamic) symbol is demangled and split into its scope
and name parts; every part must be a word of the library's own public headers
(--own). Weak and unique symbols - inline code, vtables and type information
that each user of a class emits - may also name words of the other libraries'
public headers (--context). Comments and string literals of the headers do not
count; names pasted together by a header's macros (Get##T) match their pattern.
A free operator must take a class of the library's own headers. A class that
the library's private code (--private: the folders of its sources) defines
must not be named at all, even where a public header declares it ahead (a
pointer to its private parts). --entries
names the C entries a loader looks up (they are defined in the library's
sources with ZT_PLUGIN_ENTRY); they, and the demangled names given with
--required, must be exported. Prints each library's export count and the
offending or missing names.
"""
import os
import re
import subprocess
import sys

# Symbols the toolchain adds to every library: linker markers and the
# sanitizers' registration hooks.
TOOLCHAIN = re.compile(r'^(_init|_fini|_edata|_end|__bss_start|__odr_asan\S*|___?asan\S*|__ubsan\S*|'
                       r'__sancov\S*|__start_\S+|__stop_\S+|__tsan\S*)$')
# The type information of function types, which clang's check of calls through function pointers
# (-fsanitize=function, part of its undefined-behaviour sanitizer) emits, weak, for the signature of every
# function it instruments: the compiler's, never a library's interface. A class's ends in its name, a
# template's in ">", a local class's or closure's in its name or "}".
FUNCTION_TYPE_INFORMATION = re.compile(r'^typeinfo (name )?for .*\)( noexcept)?$')
PREFIXES = ('typeinfo name for ', 'typeinfo for ', 'vtable for ', 'VTT for ', 'non-virtual thunk to ',
            'virtual thunk to ', 'covariant return thunk to ', 'guard variable for ',
            'TLS init function for ', 'TLS wrapper function for ')
WEAK = set('VWuvw')
MOC_WORDS = {'staticMetaObject', 'metaObject', 'qt_metacast', 'qt_metacall', 'qt_static_metacall', 'QObjectData',
             'QMetaObject', 'Call'}


def header_words(dirs):
    """The words of the headers, and patterns of the names they paste together (A##B)."""
    words, pasted = set(), set()
    paths = []
    for top in dirs:
        # A single header stands for itself (a class a library builds but
        # declares in another library's folder); a folder for all it holds.
        if os.path.isfile(top):
            paths.append(top)
            continue
        for root, _, files in os.walk(top):
            paths.extend(os.path.join(root, name) for name in files)
    for path in paths:
        if not path.endswith(('.h', '.hpp')):
            continue
        with open(path, encoding='utf-8', errors='replace') as f:
            text = f.read()
        text = re.sub(r'/\*.*?\*/', ' ', text, flags=re.S)
        text = re.sub(r'//[^\n]*', ' ', text)
        text = re.sub(r'"(\\.|[^"\\\n])*"', ' ', text)
        words.update(re.findall(r'[A-Za-z_]\w*', text))
        if 'Q_OBJECT' in text:
            # What Qt's Q_OBJECT declares and moc defines, and the type information of the
            # QObject private data that every such class emits.
            words.update(MOC_WORDS)
        for m in re.finditer(r'(\w*)\s*##\s*\w+(?:\s*##\s*(\w+))?', text):
            pasted.add('^%s\\w+%s$' % (re.escape(m.group(1)), re.escape(m.group(2) or '')))
    return Words(words, pasted)


# A class body: the key, macros (export, alignment), the name, "final" and a
# base list, then the brace.
CLASS_DEFINITION = re.compile(r'\b(?:class|struct|union)\s+(?:[A-Z][A-Z0-9_]*\s+)*([A-Za-z_]\w*)\s*'
                              r'(?:final\s*)?(?::[^;{]*)?\{')


def defined_classes(places, suffixes, below=True):
    """The names of the classes that the files in places (files, or folders and, with below, what lies
    below them) define, comments left out."""
    paths = []
    for top in places:
        if os.path.isfile(top):
            paths.append(top)
            continue
        for root, subdirs, files in os.walk(top):
            if not below:
                subdirs.clear()
            paths.extend(os.path.join(root, name) for name in files)
    names = set()
    for path in paths:
        if not path.endswith(suffixes):
            continue
        with open(path, encoding='utf-8', errors='replace') as f:
            text = re.sub(r'/\*.*?\*/|//[^\n]*', ' ', f.read(), flags=re.S)
        names.update(CLASS_DEFINITION.findall(text))
    return names


class Words:
    def __init__(self, words, pasted):
        self.words = words
        self.pasted = [re.compile(p) for p in pasted]

    def __contains__(self, name):
        return name in self.words or any(p.match(name) for p in self.pasted)

    def __or__(self, other):
        joined = Words(self.words | other.words, set())
        joined.pasted = self.pasted + other.pasted
        return joined


def strip_balanced(text, open_ch, close_ch):
    out, depth = [], 0
    for ch in text:
        if ch == open_ch:
            depth += 1
        elif ch == close_ch and depth:
            depth -= 1
        elif depth == 0:
            out.append(ch)
    return ''.join(out)


def argument_words(demangled):
    """The class names among the argument types of a demangled function."""
    start = demangled.find('(')
    args = demangled[start:] if start >= 0 else ''
    args = strip_balanced(args, '<', '>')
    words = re.findall(r'[A-Za-z_]\w*', args)
    return [w for w in words if w not in ('std', '__cxx11', 'basic_string', 'const', 'volatile', 'unsigned',
                                          'signed', 'char', 'short', 'int', 'long', 'float', 'double',
                                          'bool', 'void')]


def name_parts(demangled):
    """The scope and name parts of a demangled symbol, or None for a local one."""
    name = demangled
    changed = True
    while changed:
        changed = False
        for p in PREFIXES:
            if name.startswith(p):
                name, changed = name[len(p):], True
    name = name.replace('[abi:cxx11]', '')
    # Operators would confuse the bracket matching; their names are not words.
    name = re.sub(r'operator(<<=?|>>=?|<=>|<=|>=|<|>|->\*?|\(\)|\[\]|new\[\]|delete\[\]|[^\s(]*)', 'operator', name)
    name = strip_balanced(name, '<', '>')
    # The argument list (and const/ref qualifiers) ends the name.
    depth, cut = 0, len(name)
    for i, ch in enumerate(name):
        if ch == '(':
            if depth == 0 and not name[:i].endswith(('{lambda', '{unnamed type')):
                cut = i
                break
            depth += 1
        elif ch == ')':
            depth -= 1
    name = name[:cut].strip()
    # A template function's return type comes first.
    name = name.split(' ')[-1] if ' ' in name and '{' not in name else name
    if '(anonymous namespace)' in demangled:
        return None
    parts = []
    for part in name.split('::'):
        part = part.lstrip('~').strip()
        if not part or part == 'operator' or part.startswith('{'):
            continue
        parts.append(part)
    return parts


def private_scopes(parts, demangled):
    """The parts of a symbol that name a class: its scopes, and the class itself
    for its type information and virtual tables."""
    if demangled.startswith(PREFIXES):
        return parts
    return parts[:-1]


def check(lib, own, private, context, entries, required):
    result = subprocess.run(['nm', '-D', '--defined-only', '-C', lib], check=True, capture_output=True,
                            text=True)
    symbols = []
    for line in result.stdout.splitlines():
        fields = line.split(' ', 2)
        if len(fields) == 3:
            symbols.append((fields[1], fields[2]))
    bad, hidden = [], []
    for kind, name in symbols:
        if TOOLCHAIN.match(name) or (kind in WEAK and FUNCTION_TYPE_INFORMATION.match(name)):
            continue
        if name in entries:
            continue
        parts = name_parts(name)
        allowed = own | context if kind in WEAK else own
        if parts == [] and name.startswith('operator'):
            # A free operator belongs to the classes it takes.
            ok = any(w in own for w in argument_words(name))
        else:
            ok = bool(parts) and all(p in allowed for p in parts)
        if not ok:
            bad.append('%s %s' % (kind, name))
        elif parts and any(p in private for p in private_scopes(parts, name)):
            hidden.append('%s %s' % (kind, name))
    present = set(name for _, name in symbols)
    missing = sorted((entries | required) - present)
    print('%s: %d exported symbols' % (os.path.basename(lib), len(symbols)))
    for b in bad:
        print('  not declared in its public headers: ' + b)
    for h in hidden:
        print('  a class of its private code: ' + h)
    for m in missing:
        print('  not exported, but loaders and users need it: ' + m)
    return not bad and not hidden and not missing


def main(argv):
    libs, context, current, mode = [], [], None, None
    for arg in argv:
        if arg in ('--lib', '--own', '--private', '--entries', '--required', '--context'):
            mode = arg
        elif mode == '--lib':
            current = (arg, [], set(), set(), [])
            libs.append(current)
        elif mode == '--private':
            current[4].append(arg)
        elif mode == '--required':
            current[3].add(arg)
        elif mode == '--own':
            current[1].append(arg)
        elif mode == '--entries':
            current[2].add(arg)
        elif mode == '--context':
            context.append(arg)
    if not libs:
        print(__doc__)
        return 2
    context_words = header_words(context)
    ok = True
    for lib, own, entries, required, private in libs:
        # The folders of its sources only, not what lies below them (tests, fixtures); a class its
        # public headers define is public, wherever else a class of that name is defined.
        private_classes = (defined_classes(private, ('.h', '.hpp', '.cpp', '.cc'), below=False) -
                           defined_classes(own, ('.h', '.hpp')))
        ok = check(lib, header_words(own), private_classes, context_words, entries, required) and ok
    return 0 if ok else 1


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
