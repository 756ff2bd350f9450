// KvfTestUtil.h: bytes written through the library's disk file, hex texts and memory files for
// the export file library's tests.
#ifndef KVFWRITER_TESTS_KVFTESTUTIL_H
#define KVFWRITER_TESTS_KVFTESTUTIL_H

#include "KvfWriter/DynaFile.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kvftest {

typedef std::vector<unsigned char> Bytes;

inline Bytes ReadFileBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// What `write` puts into a fresh disk file.
template <class Write>
Bytes Written(Write write) {
  zttest::TempDir dir("kvf");
  const std::string path = dir.Path("out.bin");
  {
    CDynaFile file;
    EXPECT_EQ(file.Open(path, "wb"), 1);
    write(file);
    file.Close();
  }
  return ReadFileBytes(path);
}

/// Hex digits with any spaces, newlines and "#" comments between them.
inline Bytes Hex(const std::string& text) {
  Bytes out;
  int high = -1;
  bool comment = false;
  for (char c : text) {
    if (c == '#') comment = true;
    if (c == '\n') comment = false;
    if (comment || !isxdigit(static_cast<unsigned char>(c))) continue;
    const int v = isdigit(static_cast<unsigned char>(c)) ? c - '0' : (tolower(c) - 'a' + 10);
    if (high < 0) {
      high = v;
    } else {
      out.push_back(static_cast<unsigned char>(high * 16 + v));
      high = -1;
    }
  }
  return out;
}

inline std::string ToHex(const Bytes& bytes) {
  std::string out;
  char two[4];
  for (unsigned char b : bytes) {
    snprintf(two, sizeof two, "%02X ", b);
    out += two;
  }
  if (!out.empty()) out.pop_back();
  return out;
}

/// A UTF-16 text from ASCII, ended by a 0 unit.
inline std::vector<unsigned short> Wide(const std::string& ascii) {
  std::vector<unsigned short> out(ascii.begin(), ascii.end());
  out.push_back(0);
  return out;
}

}  // namespace kvftest

#endif
