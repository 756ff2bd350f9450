#!/usr/bin/env python3
"""ZtSoapGen.py: builds the SOAP records, serialisers and proxies from the service descriptions.

Usage: ZtSoapGen.py --out <dir> --typemap <file> [--envelope <header>] --descriptions <wsdl|xsd>...
                    [--server <C++ namespace>] [--export <Base>] [--parts N]

One wsdl2h run turns every description into one generation header (the
envelope header is imported after it), and one soapcpp2 run makes the records
and serialisers from it: separate runs would each define the runtime's shared
serialisers (header, fault, built-in types).

Client mode (no --server) writes <out>/include/soapStub.h and soapH.h,
<out>/src/soapC.cpp with soapC_2.cpp ... soapC_<parts>.cpp (the serialisers,
--parts of them, one by default), and a proxy class per WSDL from our own template
(<Service>Proxy.h in include/, <Service>Proxy.cpp in src/); --export names the
library whose export macro marks the records, the creators and the proxies.
Server mode (--server ns) writes the server side in the C++ namespace ns:
<out>/include/<ns>Stub.h and <ns>H.h, <out>/src/<ns>C.cpp (with <ns>C_2.cpp ...
<ns>C_<parts>.cpp) and <ns>Server.cpp;
its serialisers do not clash with the library's, and the header and fault
records are the client library's (soapcpp2 -q leaves them out), so a server
runs in a program that links the library and takes no envelope header.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

WSDL = '{http://schemas.xmlsoap.org/wsdl/}'
WSDLSOAP = '{http://schemas.xmlsoap.org/wsdl/soap/}'
XS = '{http://www.w3.org/2001/XMLSchema}'
SOAP_IMPORT = '/usr/share/gsoap/import'

# The serialisers of plain values: an element of one of these kinds never
# carries xsi:type. soapcpp2 -t types every element; we keep the type only
# on named complex and simple-content records.
PLAIN_KINDS = ('int', 'unsignedInt', 'short', 'unsignedShort', 'byte', 'unsignedByte', 'bool', 'double',
               'float', 'LONG64', 'ULONG64', 'string', 'std__string', 'xsd__decimal', 'xsd__anyURI',
               'xsd__integer', 'xsd__date', 'xsd__time', 'xsd__duration', 'ns2__Guid', 'ns2__Name',
               'xsd__dateTime', 'char', 'unsignedLONG64', 'long', 'unsignedLong', 'xsd__QName', '_QName')


def run(cmd, cwd):
    done = subprocess.run(cmd, cwd=cwd, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    if done.returncode != 0:
        sys.stderr.write(done.stdout)
        sys.exit('%s failed (%d)' % (cmd[0], done.returncode))


def operations(wsdl):
    """The service name, its namespace and its operations in the order of the port type, each with the
    local name of its request element (the operation's name but where the service sends it under
    another)."""
    root = ET.parse(wsdl).getroot()
    service = root.find(WSDL + 'service').get('name')
    namespace = root.get('targetNamespace')
    elements = {}
    for message in root.findall(WSDL + 'message'):
        elements[message.get('name')] = message.find(WSDL + 'part').get('element').split(':')[-1]
    ops = []
    for op in root.find(WSDL + 'portType').findall(WSDL + 'operation'):
        message = op.find(WSDL + 'input').get('message').split(':')[-1]
        ops.append((op.get('name'), elements[message]))
    return service, namespace, ops


def soap_actions(wsdl):
    """The SOAP action of each operation of the binding."""
    root = ET.parse(wsdl).getroot()
    actions = {}
    for op in root.find(WSDL + 'binding').findall(WSDL + 'operation'):
        action = op.find(WSDLSOAP + 'operation')
        actions[op.get('name')] = action.get('soapAction') if action is not None else ''
    return actions


def require_actions(wsdl, ops, actions):
    """Each operation's SOAP action is the binding's, taken as written (the four-part versions of some
    services included); an operation that the binding gives none would post an empty action unnoticed."""
    missing = [op for op, _ in ops if not actions.get(op)]
    if missing:
        sys.exit('%s: no SOAP action for %s' % (wsdl, ', '.join(missing)))


def raw_replies(xsd):
    """The response elements whose content is any markup at all: their operations hand back the reply's
    markup as text instead of a response record."""
    root = ET.parse(xsd).getroot()
    raw = set()
    for element in root.findall(XS + 'element'):
        sequence = element.find(XS + 'complexType/' + XS + 'sequence')
        if sequence is not None and len(sequence) == 1 and sequence[0].tag == XS + 'any':
            raw.add(element.get('name'))
    return raw


def action_expression(service, namespace, action):
    """The SOAP action as a C++ expression: an action formed from a namespace on the web-API base (a
    setting) is formed from the namespace that the library's table binds to the service's prefix."""
    if namespace.startswith('urn:') or not action.startswith(namespace):
        return '"%s"' % action
    return 'ztsoap::ServiceAction("%s", "%s").c_str()' % (service, action[len(namespace):])


# C types of the stub whose named simple types (restrictions of a plain value) are plain values too.
PLAIN_C_TYPES = ('int', 'unsigned int', 'short', 'unsigned short', 'char', 'unsigned char', 'bool', 'double',
                 'float', 'LONG64', 'ULONG64', 'std::string', 'char *')


def plain_types(stub):
    """The enumerations of the stub and its restrictions of plain values: plain values too."""
    with open(stub, encoding='utf-8') as f:
        text = f.read()
    names = set(re.findall(r'\benum\s+(\w+)\s*\{', text))
    for ctype, name in re.findall(r'^typedef\s+([\w: ]+?\s*\*?)\s*(\w+);', text, re.M):
        if ctype.strip() in PLAIN_C_TYPES:
            names.add(name)
    return names


def strip_plain_types(source, enums):
    """Drops the type argument of the serialisers of plain values and enumerations."""
    kinds = '|'.join(re.escape(k) for k in PLAIN_KINDS + tuple(sorted(enums)))
    call = re.compile(r'(soap_out_(?:std__vectorTemplateOf)?(?:PointerTo)?(?:%s)\(soap, "[^"]*", -1, [^;]*?), "[^"]*"\)\)'
                      % kinds)
    # The items of a list of plain values, written by the list's serialiser.
    item = re.compile(r'(soap_out_(?:PointerTo)?(?:%s)\(soap, tag, id, &\(\*i\)), "[^"]*"\)' % kinds)
    return item.sub(r'\1, "")', call.sub(r'\1, ""))', source))


def plain_union_members(source, enums):
    """The alternatives of a choice that are plain values carry no xsi:type either (the union's writer
    returns each alternative's serialiser directly)."""
    kinds = '|'.join(re.escape(k) for k in PLAIN_KINDS + tuple(sorted(enums)))
    member = re.compile(r'(return soap_out_(?:PointerTo)?(?:%s)\(soap, "[^"]*", -1, &a->\w+), "[^"]*"\);' % kinds)
    return member.sub(r'\1, "");', source)


def bound_lists(source):
    """A list holds at most maxoccurs items: the generated check runs before an item is added, so it
    must refuse a list that is already full (as written it lets one more in)."""
    return source.replace('static_cast<size_t>(a->size()) > soap->maxoccurs',
                          'static_cast<size_t>(a->size()) >= soap->maxoccurs')


def lenient_enumerations(source):
    """An enumeration reads any number that is no code text; only strict input mode refuses a number
    above the largest code (as written every number outside the codes is refused)."""
    return re.sub(r'if \(soap_s2int\(soap, s, &n\) \|\| n < 0 \|\| n > (\d+)\)',
                  r'if (soap_s2int(soap, s, &n) || ((soap->mode & SOAP_XML_STRICT) && n > \1))', source)


# Record names that keep the underscore of their schema name, where the generator would spell it
# "_USCORE" (the schema names on the wire do not change).
RENAMES = {
    'UserAndRole__PASSWORD_USCORETYPES': 'UserAndRole__PASSWORD_TYPES',
}


def renamed(text):
    for old, new in RENAMES.items():
        text = re.sub(r'\b%s(?=\b|__)' % old, new, text)
    return text


def copy_renamed(source, target_dir):
    with open(source, encoding='utf-8') as f:
        text = renamed(f.read())
    with open(os.path.join(target_dir, os.path.basename(source)), 'w', encoding='utf-8') as f:
        f.write(text)


def check_raw_xml(source):
    """Raw XML of the records (their base part and the lists of the open types) goes out through the
    library's checked writer."""
    return re.sub(r'(?<![\w])soap_outliteral\(soap, ', 'zt_soap_outliteral(soap, ', source)


def copied_ids(source):
    """The generated readers hand the runtime's id entry the context's own id buffer, which the runtime
    copies into that same buffer (overlapping copies): they go through the library's copying entry."""
    return source.replace('soap_id_enter(soap, soap->id, ', 'zt_soap_id_enter(soap, soap->id, ')


def int_enums(stub):
    """Enumerations hold any int: a reply's decimal is taken as the value, whatever it is, so the records'
    enumerations have int as their fixed underlying type (without one, a value outside the named ones is
    undefined)."""
    return re.sub(r'\benum\s+(\w+)\s*\{', r'enum \1 : int {', stub)


def required_text_attributes(source):
    """A required text attribute is written only when its text is not empty (as generated, always)."""
    return re.sub(r'(\tsoap_set_attr\(soap, "[^"]+", soap_std__string2s\(soap, (\(\([\w:]+\*\)a\)->[\w:]+)\), 1\);)',
                  r'\tif (!\2.empty())\n\t\1', source)


def enum_decimals(source):
    """A decimal in place of an enumeration's name is taken as the value, whatever it is: the generated
    reader refuses one outside the named values."""
    return re.sub(r'if \(soap_s2int\(soap, s, &n\) \|\| n < -?\d+ \|\| n > -?\d+\)', 'if (soap_s2int(soap, s, &n))', source)


OPEN_LIST = re.compile(r'(\t\t\tif \(soap->error == SOAP_TAG_MISMATCH\)\n\t\t\t\{\tif \(soap_in_std__vectorTemplateOf_XML\(soap, "-any", '
                       r'[^\n]*\n\t\t\t\t\tcontinue;\n\t\t\t\}\n)'
                       r'(\t\t\tif \(soap_flag___item\d+ && [^\n]*\n\t\t\t\{\tif \(soap_inliteral\(soap, "-item", [^\n]*\n'
                       r'\t\t\t\t\{[^\n]*\n\t\t\t\t\tcontinue;\n\t\t\t\t\}\n\t\t\t\}\n)')


def open_types_first_extra(source):
    """An open type's reader: the first element that the type does not name goes into the record's base
    part, the further ones into its list (as generated, the list takes them all)."""
    return OPEN_LIST.sub(r'\2\1', source)


# Operations that a proxy offers under another method name than the service's: the SOAP action and
# the request and response elements stay the service's, the method and its wrapper record take the
# method's name.
METHOD_NAMES = {
    ('VideoAnalytics', 'GetSupportedModes'): 'GetSupportedBehaviors',
}


def method_name(service, op):
    return METHOD_NAMES.get((service, op), op)


def renamed_wrappers(text):
    """The wrapper records of the renamed operations bear the method's name (alone, or after a
    serialiser's prefix such as soap_out_); the request record of the same name with one underscore
    less stays."""
    for (service, op), method in METHOD_NAMES.items():
        old = r'__%s__%s\b' % (service, op)
        text = re.sub(r'(?<![\w])' + old, '__%s__%s' % (service, method), text)
        text = re.sub(r'(?<=[A-Za-z0-9]_)' + old, '__%s__%s' % (service, method), text)
    return text


HEADER = '''// Generated by cmake/ZtSoapGen.py from {wsdl}: do not edit.
#pragma once

#include "soapH.h"

#include <cstdio>
#include <ostream>

/// Typed SOAP client of the {service} service: one call per operation, each
/// sending one request over HTTP to soap_endpoint and reading the response
/// into the record given. The proxy is one context with one connection, used
/// by one thread at a time; what a call decodes lives until the proxy ends.
class {export} {cls} : public soap
{{
public:
  /// Endpoint URL, not owned; null stands for the service's default, which
  /// the first call installs.
  const char* soap_endpoint;

  {cls}();
  explicit {cls}(int iomode);
  {cls}(int imode, int omode);
  /// Copies the context given (modes, namespace table, settings).
  explicit {cls}(const struct soap& context);
  {cls}(const {cls}&) = delete;
  {cls}& operator=(const {cls}&) = delete;
  virtual ~{cls}();

  virtual void {cls}_init(int imode, int omode);
  virtual void soap_noheader();
  virtual const SOAP_ENV__Fault* soap_fault();
  virtual const char* soap_fault_string();
  virtual const char* soap_fault_detail();
  virtual int soap_close_socket();
  virtual void soap_print_fault(FILE* fd);
  virtual void soap_stream_fault(std::ostream& os);
  virtual char* soap_sprint_fault(char* buf, size_t len);

{methods}
}};
'''

SOURCE = '''// Generated by cmake/ZtSoapGen.py from {wsdl}: do not edit.
#include "{cls}.h"

#include "ProxySupport.h"{includes}

{default}
{cls}::{cls}() : {cls}(SOAP_IO_DEFAULT, SOAP_IO_DEFAULT) {{}}

{cls}::{cls}(int iomode) : {cls}(iomode, iomode) {{}}

{cls}::{cls}(int imode, int omode) : soap(), soap_endpoint(nullptr)
{{
  {cls}_init(imode, omode);
}}

{cls}::{cls}(const struct soap& context) : soap(context), soap_endpoint(nullptr)
{{
  {cls}_init(context.imode, context.omode);
}}

{cls}::~{cls}()
{{
  ztsoap::EndContext(this);
}}

void {cls}::{cls}_init(int imode, int omode)
{{
  ztsoap::InitContext(this, imode, omode);
  soap_endpoint = nullptr;
}}

void {cls}::soap_noheader()
{{
  this->header = nullptr;
}}

const SOAP_ENV__Fault* {cls}::soap_fault()
{{
  return this->fault;
}}

const char* {cls}::soap_fault_string()
{{
  return ::soap_fault_string(this);
}}

const char* {cls}::soap_fault_detail()
{{
  return ::soap_fault_detail(this);
}}

int {cls}::soap_close_socket()
{{
  return ::soap_closesock(this);
}}

void {cls}::soap_print_fault(FILE* fd)
{{
  ::soap_print_fault(this, fd);
}}

void {cls}::soap_stream_fault(std::ostream& os)
{{
  ::soap_stream_fault(this, os);
}}

char* {cls}::soap_sprint_fault(char* buf, size_t len)
{{
  return ::soap_sprint_fault(this, buf, len);
}}
{operations}'''

# One operation: the request goes out as every operation's does; the reply is read into the response
# record, or, for an operation whose reply is any markup, handed back as text.
OPERATION = '''
int {cls}::{op}(_{service}__{element}* request, {response})
{{
  struct soap* const context = this;{begin}
{endpoint}
  struct __{service}__{op} wrapper;
  wrapper.{service}__{element} = request;
  struct SOAP_ENV__Fault* const lastFault = ztsoap::Begin(context);
  // Document/literal: no encoding style, no multi-reference encoding.
  context->encodingStyle = nullptr;
  soap_serializeheader(context);
  soap_serialize___{service}__{op}(context, &wrapper);
  const auto write = [&]() {{
    return soap_envelope_begin_out(context) || soap_putheader(context) || soap_body_begin_out(context) ||
           soap_put___{service}__{op}(context, &wrapper, "-{service}:{op}", "") ||
           soap_body_end_out(context) || soap_envelope_end_out(context);
  }};
  if (ztsoap::BeginCount(context))
    return context->error;{framework}
  if (write() || soap_end_count(context))
    return ztsoap::Finish(context, lastFault);
  if (soap_connect(context, soap_endpoint, {action}) || write() || soap_end_send(context))
    return ztsoap::Finish(context, lastFault);{receive}
}}
'''

RECEIVE_RECORD = '''
  if (response == nullptr)
    return ztsoap::Finish(context, lastFault);
  response->soap_default(context);
  if (ztsoap::BeginReceive(context) || soap_envelope_begin_in(context) || ztsoap::ReceiveHeader(context) ||
      soap_body_begin_in(context))
    return ztsoap::Finish(context, lastFault);
  if (soap_get__{service}__{element}Response(context, response, "{service}:{element}Response", nullptr) == nullptr)
    return ztsoap::ReadFault(context);
  if (soap_body_end_in(context) || soap_envelope_end_in(context) || soap_end_recv(context))
    return ztsoap::Finish(context, lastFault);
  return ztsoap::Finish(context, lastFault);'''

RECEIVE_RAW = '''
  if (ztsoap::BeginReceive(context) || soap_envelope_begin_in(context) || ztsoap::ReceiveHeader(context) ||
      soap_body_begin_in(context))
    return ztsoap::Finish(context, lastFault);
  const int read = ztsoap::ReadRawReply(context, &response, lastFault);
  if (read != SOAP_OK)
    return read;
  if (soap_body_end_in(context) || soap_envelope_end_in(context) || soap_end_recv(context))
    return ztsoap::Finish(context, lastFault);
  return ztsoap::Finish(context, lastFault);'''

# The one service whose calls write the header in the framework form.
FRAMEWORK_HEADER = {'PTZControl'}
FRAMEWORK = '''
  if (context->header != nullptr)
    context->header->frameworkHeader = true;'''


FIXED_ENDPOINT = '''namespace
{{
const char kDefaultEndpoint[] = "http://localhost:49152/control/{service}-1";
}} // namespace
'''
FIXED_DEFAULT = '''  if (soap_endpoint == nullptr)
    soap_endpoint = kDefaultEndpoint;'''

# Services whose default endpoint is made from a setting at the first call
# that needs it; without the setting the call fails before connecting.
SETTING_ENDPOINT = {
    'DeviceRegistry': 'ztsoap::SystemManagerEndpoint("/control/DeviceRegistry-1")',
}
SETTING_DEFAULT = '''  if (soap_endpoint == nullptr)
    soap_endpoint = {expression};
  if (soap_endpoint == nullptr)
    return ztsoap::NoDefaultEndpoint(this);'''


# Operations whose request is the caller's markup: the method takes the text in place of a request record
# and writes it unchanged (checked for balance) as the content of the request element, unprefixed, with the
# service's namespace as its default namespace.
LITERAL_REQUESTS = {
    'NVRConfiguration': ('GetConfiguration',),
}


def literal_operation():
    """The operation of a literal request: the one of a record with the record, its wrapper and the
    wrapper's serialiser taken out and the request element written from the text."""
    replaced = OPERATION
    for old, new in (('_{service}__{element}* request', 'char* request'),
                     ('\n  struct __{service}__{op} wrapper;\n  wrapper.{service}__{element} = request;', ''),
                     ('\n  soap_serialize___{service}__{op}(context, &wrapper);', ''),
                     ('soap_put___{service}__{op}(context, &wrapper, "-{service}:{op}", "")',
                      'ztsoap::PutLiteralRequest(context, "{element}", "{namespace}", request)')):
        if old not in replaced:
            sys.exit('literal requests: the operation template changed (%s)' % old)
        replaced = replaced.replace(old, new)
    return replaced


def write_proxy(out, wsdl, export):
    service, namespace, ops = operations(wsdl)
    actions = soap_actions(wsdl)
    require_actions(wsdl, ops, actions)
    # Methods under another name than the service's operation keep the operation's SOAP action.
    actions = {method_name(service, op): action for op, action in actions.items()}
    ops = [(method_name(service, op), element) for op, element in ops]
    raw = raw_replies(os.path.splitext(wsdl)[0] + '.xsd')
    cls = service + 'Proxy'

    def is_raw(element):
        return element + 'Response' in raw

    def response(element):
        return 'char*& response' if is_raw(element) else '_%s__%sResponse* response' % (service, element)

    methods = '\n'.join('  virtual int %s(_%s__%s* request, %s);' % (op, service, el, response(el)) for op, el in ops)
    literal = LITERAL_REQUESTS.get(service, ())
    for op, el in ops:
        if op in literal:
            methods = methods.replace('%s(_%s__%s* request' % (op, service, el), '%s(char* request' % op)
    name = os.path.basename(wsdl)
    with open(os.path.join(out, 'include', cls + '.h'), 'w', encoding='utf-8') as f:
        f.write(HEADER.format(wsdl=name, service=service, cls=cls, export=export, methods=methods))
    if service in SETTING_ENDPOINT:
        endpoint = SETTING_DEFAULT.format(expression=SETTING_ENDPOINT[service])
        default, includes = '', '\n#include "DefaultEndpoints.h"'
    else:
        endpoint, default, includes = FIXED_DEFAULT, FIXED_ENDPOINT.format(service=service), ''
    body = ''
    for op, el in ops:
        receive = RECEIVE_RAW if is_raw(el) else RECEIVE_RECORD
        template = literal_operation() if op in literal else OPERATION
        body += template.format(cls=cls, service=service, op=op, element=el, response=response(el),
                                namespace=namespace,
                                 begin='\n  response = nullptr;' if is_raw(el) else '', endpoint=endpoint,
                                 action=action_expression(service, namespace, actions.get(op, '')),
                                 framework=FRAMEWORK if service in FRAMEWORK_HEADER else '',
                                 receive=receive.format(service=service, op=op, element=el))
    with open(os.path.join(out, 'src', cls + '.cpp'), 'w', encoding='utf-8') as f:
        f.write(SOURCE.format(wsdl=name, service=service, cls=cls, operations=body, default=default,
                              includes=includes))


# The serialisers of a library make one file of a quarter of a million lines:
# one compiler run of several minutes that nothing else can share. They are
# written as --parts files of whole top-level definitions instead, which
# compile side by side; the file-local code maps of the enumerations go ahead
# of every part, since their users may land in any of them.


def _code_lines(text):
    """Each line with the brace depth after it and whether it ends inside a
    block comment; braces in strings, characters and comments do not count.
    Preprocessor lines are marked and never count."""
    depth = 0
    in_comment = False
    out = []
    for line in text.split('\n'):
        directive = not in_comment and line.lstrip().startswith('#')
        if not directive:
            i = 0
            n = len(line)
            while i < n:
                c = line[i]
                if in_comment:
                    if line.startswith('*/', i):
                        in_comment = False
                        i += 1
                elif line.startswith('/*', i):
                    in_comment = True
                    i += 1
                elif line.startswith('//', i):
                    break
                elif c in '"\'':
                    i += 1
                    while i < n and line[i] != c:
                        i += 2 if line[i] == '\\' else 1
                elif c == '{':
                    depth += 1
                elif c == '}':
                    depth -= 1
                i += 1
        out.append((line, depth, in_comment, directive))
    return out


def split_serialisers(code, parts):
    """The serialisers as `parts` texts that compile apart: each holds the
    preamble (up to the source stamp), the code maps and a run of whole
    top-level definitions. None when the text does not have the expected
    shape (the caller then keeps one file and the empty rest)."""
    scanned = _code_lines(code)
    stamp = next((i for i, (l, _, _, _) in enumerate(scanned) if l.startswith('SOAP_SOURCE_STAMP(')), None)
    if stamp is None:
        return None
    # A server's serialisers stand in a namespace opened ahead of the stamp;
    # every part opens it in its preamble and closes it at its end.
    base = scanned[stamp][1]
    if base not in (0, 1):
        return None
    preamble = '\n'.join(l for l, _, _, _ in scanned[:stamp + 1]) + '\n'
    closing = ''
    items = []
    current = []
    pp = 0
    for idx in range(stamp + 1, len(scanned)):
        line, depth, in_comment, directive = scanned[idx]
        if depth < base:
            rest = [l for l, _, _, _ in scanned[idx + 1:]]
            if base == 0 or any(r.strip() and not r.lstrip().startswith(('#', '/')) for r in rest):
                return None
            closing = line + '\n' + '\n'.join(rest)
            break
        current.append(line)
        if directive:
            word = re.split(r'[\s(]', line.lstrip()[1:].lstrip() + ' ', maxsplit=1)[0]
            if word in ('if', 'ifdef', 'ifndef'):
                pp += 1
            elif word == 'endif':
                pp -= 1
        if pp < 0:
            return None
        if pp == 0 and depth == base and not in_comment and (directive or line.rstrip().endswith(('}', ';'))):
            items.append('\n'.join(current) + '\n')
            current = []
    if pp != 0 or (base == 1 and not closing):
        return None
    if current:
        items.append('\n'.join(current) + '\n')
    maps = [t for t in items if t.lstrip().startswith('static const struct soap_code_map ')]
    rest = [t for t in items if not t.lstrip().startswith('static const struct soap_code_map ')]
    if any(re.search(r'^static ', t, re.M) for t in rest):
        return None

    # The compiler's time grows faster than the length of a function (the
    # element switches run to thousands of cases), so long ones weigh more.
    def cost(t):
        n = t.count('\n')
        return n + n * n // 4000

    total = sum(cost(t) for t in rest) or 1
    chunks = [[] for _ in range(parts)]
    done = 0
    for t in rest:
        chunks[min(parts - 1, done * parts // total)].append(t)
        done += cost(t)
    shared = ''.join(maps)
    return [preamble + shared + ''.join(c) + closing for c in chunks]


def write_serialisers(src, prefix, code, parts):
    """<prefix>C.cpp and <prefix>C_2.cpp ... <prefix>C_<parts>.cpp."""
    texts = split_serialisers(code, parts) or [code] + [''] * (parts - 1)
    for k, text in enumerate(texts):
        name = prefix + ('C.cpp' if k == 0 else 'C_%d.cpp' % (k + 1))
        with open(os.path.join(src, name), 'w', encoding='utf-8') as f:
            f.write(text)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument('--out', required=True)
    parser.add_argument('--typemap', required=True)
    parser.add_argument('--envelope')
    parser.add_argument('--descriptions', nargs='+', required=True)
    parser.add_argument('--server')
    parser.add_argument('--export')
    parser.add_argument('--parts', type=int, default=1)
    args = parser.parse_args()

    include = os.path.join(args.out, 'include')
    src = os.path.join(args.out, 'src')
    for d in (include, src):
        os.makedirs(d, exist_ok=True)
    with tempfile.TemporaryDirectory(dir=args.out) as work:
        run(['wsdl2h', '-p', '-W', '-t', args.typemap, '-o', 'services.h'] + [os.path.abspath(d) for d in args.descriptions],
            work)
        with open(os.path.join(work, 'generation.h'), 'w', encoding='utf-8') as f:
            f.write('#import "services.h"\n')
            if args.envelope:
                f.write('#import "%s"\n' % os.path.abspath(args.envelope))
        # -t types every element (the records keep theirs, plain values lose it
        # below); -z2 leaves a null pointer out instead of writing it empty.
        flags = ['-L', '-x', '-w', '-t', '-z2', '-I' + SOAP_IMPORT + ':' + work]
        if args.server:
            flags += ['-S', '-q' + args.server, '-p' + args.server]
            prefix = args.server
        else:
            flags += ['-C']
            prefix = 'soap'
        run(['soapcpp2'] + flags + ['generation.h'], work)

        stub = os.path.join(work, prefix + 'Stub.h')
        enums = plain_types(stub)
        with open(os.path.join(work, prefix + 'C.cpp'), encoding='utf-8') as f:
            # The strict-mode enumeration rule first; any range it leaves (a lower bound other than 0) goes.
            code = renamed(open_types_first_extra(enum_decimals(lenient_enumerations(required_text_attributes(
                bound_lists(strip_plain_types(f.read(), enums)))))))
        code = plain_union_members(code, enums)
        if not args.server:
            code = renamed_wrappers(copied_ids(check_raw_xml(code)))
        write_serialisers(src, prefix, code, max(1, args.parts))
        with open(stub, encoding='utf-8') as f:
            stub_text = renamed(int_enums(f.read()))
        if not args.server:
            stub_text = renamed_wrappers(stub_text)
        if args.export:
            macro = args.export.upper() + '_EXPORT'
            stub_text = ('#include "%sExport.h"\n#ifndef SOAP_CMAC\n#define SOAP_CMAC %s\n#endif\n'
                         '#ifndef SOAP_FMAC1\n#define SOAP_FMAC1 %s\n#endif\n' % (args.export, macro, macro)) + stub_text
        with open(os.path.join(include, prefix + 'Stub.h'), 'w', encoding='utf-8') as f:
            f.write(stub_text)
        copy_renamed(os.path.join(work, prefix + 'H.h'), include)
        if not args.server:
            with open(os.path.join(include, prefix + 'H.h'), encoding='utf-8') as f:
                wrappers = renamed_wrappers(f.read())
            with open(os.path.join(include, prefix + 'H.h'), 'w', encoding='utf-8') as f:
                f.write(wrappers)
        if args.server:
            copy_renamed(os.path.join(work, prefix + 'Server.cpp'), src)

    if not args.server:
        for d in args.descriptions:
            if d.endswith('.wsdl'):
                write_proxy(args.out, d, (args.export or '').upper() + '_EXPORT' if args.export else '')


if __name__ == '__main__':
    main()
