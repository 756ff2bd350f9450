// Signer.cpp: an RSA key made by openssl and signatures made by python3, apart from the library under test.
#include "Signer.h"

#include "ZtTesting/Command.h"

#include <cctype>
#include <fstream>
#include <sstream>

using zttest::RunCommand;

namespace {

const char kScript[] = R"PY(
import base64, hashlib, sys, zlib

def b64(i, width=1):
    return base64.b64encode(i.to_bytes(max(width, (i.bit_length() + 7) // 8), 'big')).decode()

cmd = sys.argv[1]
if cmd == 'key':
    print(b64(int(sys.argv[2], 16)))
    print(b64(int(sys.argv[3], 16)))
elif cmd == 'sign':
    data = open(sys.argv[3], 'rb').read()
    h = int(hashlib.new(sys.argv[2], data).hexdigest(), 16)
    n = int(sys.argv[5], 16)
    s = pow(h, int(sys.argv[4], 16), n)
    if sys.argv[6] == '1':
        s += n
    print(b64(s, (n.bit_length() + 7) // 8))
elif cmd == 'int':
    print(b64(int(sys.argv[2])))
elif cmd == 'forgecrc':
    # CRC-32 is affine in the message bits: solve for the four bytes.
    data = open(sys.argv[2], 'rb').read()
    target = int(sys.argv[3])
    base = zlib.crc32(data + bytes(4))
    basis = {}
    for bit in range(32):
        v = zlib.crc32(data + (1 << bit).to_bytes(4, 'little')) ^ base
        comb = 1 << bit
        for hb in sorted(basis, reverse=True):
            if v >> hb & 1:
                v ^= basis[hb][0]
                comb ^= basis[hb][1]
        if v:
            basis[v.bit_length() - 1] = (v, comb)
    want = target ^ base
    comb = 0
    for hb in sorted(basis, reverse=True):
        if want >> hb & 1:
            want ^= basis[hb][0]
            comb ^= basis[hb][1]
    assert want == 0
    print(comb.to_bytes(4, 'little').hex())
)PY";

// The hex digits of the field that follows `name` in openssl's text dump.
std::string Field(const std::string& dump, const std::string& name) {
  const size_t at = dump.find(name + ":\n");
  if (at == std::string::npos) return "";
  std::string hex;
  std::istringstream lines(dump.substr(at + name.size() + 2));
  std::string line;
  while (std::getline(lines, line) && !line.empty() && line[0] == ' ') {
    for (const char c : line) {
      if (std::isxdigit(static_cast<unsigned char>(c))) hex += c;
    }
  }
  return hex;
}

void WriteFile(const std::string& path, const testframes::Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::string Trim(std::string s) {
  while (!s.empty() && (s.back() == '\n' || s.back() == '\r')) s.pop_back();
  return s;
}

}  // namespace

Signer::Signer() : m_dir("metadata-signer"), m_ready(false) {
  if (m_dir.Path().empty()) return;
  bool ok = false;
  RunCommand("python3 -c 'import hashlib' >/dev/null 2>&1", &ok);
  if (!ok) return;
  m_dir.Write("sign.py", kScript);
  const std::string key = m_dir.Path("key.pem");
  RunCommand("openssl genrsa -out '" + key + "' 1024 >/dev/null 2>&1", &ok);
  if (!ok) return;
  const std::string dump = RunCommand("openssl rsa -in '" + key + "' -text -noout 2>/dev/null", &ok);
  if (!ok) return;
  m_nHex = Field(dump, "modulus");
  m_dHex = Field(dump, "privateExponent");
  const size_t e = dump.find("publicExponent: ");
  if (m_nHex.empty() || m_dHex.empty() || e == std::string::npos) return;
  const std::string eDecimal = dump.substr(e + 16, dump.find(' ', e + 16) - (e + 16));
  std::ostringstream eHex;
  eHex << std::hex << std::stoul(eDecimal);
  const std::string out = Python("key " + m_nHex + " " + eHex.str(), &ok);
  if (!ok) return;
  std::istringstream lines(out);
  std::getline(lines, m_n64);
  std::getline(lines, m_e64);
  m_ready = !m_n64.empty() && !m_e64.empty();
}

std::string Signer::Python(const std::string& args, bool* ok) {
  return RunCommand("python3 '" + m_dir.Path("sign.py") + "' " + args + " 2>/dev/null", ok);
}

std::string Signer::Sign(const std::string& algorithm, const testframes::Bytes& covered, bool addModulus) {
  const std::string file = m_dir.Path("covered.bin");
  WriteFile(file, covered);
  bool ok = false;
  const std::string out = Python(
      "sign " + algorithm + " '" + file + "' " + m_dHex + " " + m_nHex + (addModulus ? " 1" : " 0"), &ok);
  return ok ? Trim(out) : "";
}

std::string Signer::Integer(const std::string& decimal) {
  bool ok = false;
  const std::string out = Python("int " + decimal, &ok);
  return ok ? Trim(out) : "";
}

testframes::Bytes Signer::ForgeCrc(const testframes::Bytes& data, uint32_t target) {
  const std::string file = m_dir.Path("crc.bin");
  WriteFile(file, data);
  bool ok = false;
  const std::string out = Python("forgecrc '" + file + "' " + std::to_string(target), &ok);
  return ok ? testframes::Hex(out) : testframes::Bytes();
}
