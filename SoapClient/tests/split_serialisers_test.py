#!/usr/bin/env python3
"""split_serialisers_test.py: the SOAP serialisers' split into parts that compile apart, and its fallback
to one whole file when the text does not have the shape the split relies on.

Usage: split_serialisers_test.py <path of ZtSoapGen.py>
"""
import importlib.util
import os
import sys
import tempfile
import unittest

PREAMBLE = '#include "soapH.h"\n\nSOAP_SOURCE_STAMP("@(#) soapC.cpp ver 2.8.124")\n'
MAP = 'static const struct soap_code_map soap_codes_E[] = {\n  { 0, "a" },\n  { 0, NULL }\n};\n'
DEFINITIONS = ['int f%d(struct soap* soap)\n{\n  const char* s = "}";\n  return %d;\n}\n' % (i, i)
               for i in range(6)]
WHOLE = PREAMBLE + MAP + ''.join(DEFINITIONS)


def load(path):
    spec = importlib.util.spec_from_file_location('ZtSoapGen', path)
    module = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(module)
    return module


class SplitTest(unittest.TestCase):
    def test_parts_hold_the_preamble_the_maps_and_every_definition_once_in_order(self):
        parts = GEN.split_serialisers(WHOLE, 3)
        self.assertEqual(len(parts), 3)
        for part in parts:
            self.assertTrue(part.startswith(PREAMBLE + MAP), part)
        bodies = ''.join(part[len(PREAMBLE + MAP):] for part in parts)
        self.assertEqual(bodies.replace('\n', ''), ''.join(DEFINITIONS).replace('\n', ''))

    def test_a_server_namespace_is_opened_and_closed_in_every_part(self):
        text = ('namespace ztx {\n' + PREAMBLE + MAP + ''.join(DEFINITIONS) + '} // namespace ztx\n')
        parts = GEN.split_serialisers(text, 2)
        self.assertEqual(len(parts), 2)
        for part in parts:
            self.assertTrue(part.startswith('namespace ztx {\n'), part)
            self.assertTrue(part.rstrip().endswith('} // namespace ztx'), part)

    # Each shape the split cannot cut safely: no source stamp, a file-local definition other than a code
    # map (its users might land in another part), a conditional left open, a namespace never closed,
    # code after the namespace's end.
    def test_shapes_it_cannot_cut_give_none(self):
        cases = {
            'no stamp': MAP + ''.join(DEFINITIONS),
            'static definition': PREAMBLE + MAP + 'static int g(void)\n{\n  return 0;\n}\n' + DEFINITIONS[0],
            'open conditional': PREAMBLE + '#ifdef WITH_X\n' + ''.join(DEFINITIONS),
            'unclosed namespace': 'namespace ztx {\n' + PREAMBLE + ''.join(DEFINITIONS),
            'code after the namespace': 'namespace ztx {\n' + PREAMBLE + DEFINITIONS[0] + '}\nint x;\n',
        }
        for name, text in cases.items():
            with self.subTest(name):
                self.assertIsNone(GEN.split_serialisers(text, 3))

    def test_the_fallback_writes_the_whole_text_first_and_empty_parts_after_it(self):
        text = MAP + ''.join(DEFINITIONS)  # no stamp
        with tempfile.TemporaryDirectory() as src:
            GEN.write_serialisers(src, 'soap', text, 3)
            self.assertEqual(sorted(os.listdir(src)), ['soapC.cpp', 'soapC_2.cpp', 'soapC_3.cpp'])
            with open(os.path.join(src, 'soapC.cpp'), encoding='utf-8') as f:
                self.assertEqual(f.read(), text)
            for name in ('soapC_2.cpp', 'soapC_3.cpp'):
                with open(os.path.join(src, name), encoding='utf-8') as f:
                    self.assertEqual(f.read(), '')

    def test_a_split_text_is_written_one_part_a_file(self):
        with tempfile.TemporaryDirectory() as src:
            GEN.write_serialisers(src, 'ztx', WHOLE, 2)
            with open(os.path.join(src, 'ztxC.cpp'), encoding='utf-8') as f:
                first = f.read()
            with open(os.path.join(src, 'ztxC_2.cpp'), encoding='utf-8') as f:
                second = f.read()
            self.assertTrue(first.startswith(PREAMBLE) and second.startswith(PREAMBLE))
            self.assertNotEqual(first, WHOLE)


if __name__ == '__main__':
    GEN = load(sys.argv.pop(1))
    unittest.main()
