// UpdatePackage.cpp: digest and unpacked size of an update package.
#include "UpdatePackage.h"

#include <gcrypt.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>

namespace updatepackage {

std::string Sha256OfFile(const std::string& path) {
  FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) return "";
  gcry_md_hd_t hash = nullptr;
  if (gcry_md_open(&hash, GCRY_MD_SHA256, 0) != 0) {
    std::fclose(file);
    return "";
  }
  unsigned char chunk[65536];
  size_t read = 0;
  while ((read = std::fread(chunk, 1, sizeof chunk, file)) > 0) gcry_md_write(hash, chunk, read);
  const bool failed = std::ferror(file) != 0;
  std::fclose(file);
  std::string hex;
  if (!failed) {
    const unsigned char* digest = gcry_md_read(hash, GCRY_MD_SHA256);
    static const char kDigits[] = "0123456789abcdef";
    for (unsigned i = 0; digest != nullptr && i < gcry_md_get_algo_dlen(GCRY_MD_SHA256); ++i) {
      hex += kDigits[digest[i] >> 4];
      hex += kDigits[digest[i] & 15];
    }
  }
  gcry_md_close(hash);
  return hex;
}

namespace {

// The octal size field of a tar header; false for the binary form or
// anything but octal digits, blanks and NULs.
bool HeaderSize(const unsigned char* header, std::uint64_t& size) {
  size = 0;
  for (int i = 124; i < 136; ++i) {
    const unsigned char c = header[i];
    if (c == 0 || c == ' ') continue;
    if (c < '0' || c > '7') return false;
    if (size > (UINT64_MAX >> 3)) return false;
    size = size * 8 + (c - '0');
  }
  return true;
}

bool ReadBlock(gzFile in, unsigned char* block) { return gzread(in, block, 512) == 512; }

}  // namespace

bool ExtractsWithin(const std::string& path, std::uint64_t limit) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) return false;
  std::uint64_t total = 0;
  unsigned char block[512];
  bool ok = false;
  for (;;) {
    if (!ReadBlock(in, block)) break;
    bool empty = true;
    for (const unsigned char c : block) empty = empty && c == 0;
    if (empty) {
      ok = true;  // the end of the archive
      break;
    }
    std::uint64_t size = 0;
    if (!HeaderSize(block, size)) break;
    // Links, directories and devices carry no contents whatever they say.
    const char type = static_cast<char>(block[156]);
    const bool hasContents = type == '0' || type == '\0' || type == '7' || type == 'L' || type == 'K' ||
                             type == 'x' || type == 'g';
    if (!hasContents) continue;
    if (size > limit - total) break;
    total += size;
    for (std::uint64_t blocks = (size + 511) / 512; blocks > 0; --blocks) {
      if (!ReadBlock(in, block)) {
        blocks = 1;
        total = limit + 1;
      }
    }
    if (total > limit) break;
  }
  gzclose(in);
  return ok;
}

}  // namespace updatepackage
