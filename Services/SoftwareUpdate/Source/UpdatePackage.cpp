// UpdatePackage.cpp: digest of an update package and what its extraction would write.
#include "UpdatePackage.h"

#include <gcrypt.h>
#include <zlib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <new>
#include <set>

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

bool SameDigest(const std::string& given, const std::string& computed) {
  if (given.size() != computed.size()) return false;
  for (size_t i = 0; i < given.size(); ++i) {
    char c = given[i];
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (c != computed[i]) return false;
  }
  return true;
}

namespace {

constexpr std::size_t kBlock = 512;
// Header fields: offset and length.
constexpr std::size_t kNameAt = 0, kNameLength = 100;
constexpr std::size_t kModeAt = 100, kModeLength = 8;
constexpr std::size_t kSizeAt = 124, kSizeLength = 12;
constexpr std::size_t kSumAt = 148, kSumLength = 8;
constexpr std::size_t kTypeAt = 156;
constexpr std::size_t kPrefixAt = 345, kPrefixLength = 155;
constexpr std::uint64_t kTypeBits = 0170000, kRegularBits = 0100000, kDirectoryBits = 0040000;

using Block = unsigned char[kBlock];

bool ReadBlock(gzFile in, unsigned char* block) {
  return gzread(in, block, kBlock) == static_cast<int>(kBlock);
}

bool IsEmpty(const unsigned char* block) {
  for (std::size_t i = 0; i < kBlock; ++i)
    if (block[i] != 0) return false;
  return true;
}

// A numeric field as libtar reads it, with sscanf's "%o" from the field's
// start and on into the fields after it when nothing stops the digits.
// Taken only in a form on which the two readings agree: blanks, octal
// digits, then a NUL or blank inside the field (sscanf would also take
// other white space, a sign, and digits past the field). The base-256 form
// libtar can't read fails too.
bool Octal(const unsigned char* field, std::size_t length, std::uint64_t& value) {
  value = 0;
  std::size_t i = 0;
  while (i < length && field[i] == ' ') ++i;
  while (i < length && field[i] >= '0' && field[i] <= '7') value = value * 8 + (field[i++] - '0');
  return i < length && (field[i] == 0 || field[i] == ' ');
}

// libtar takes a header whose checksum matches as an unsigned or as a
// signed sum of its bytes, the field itself counted as blanks.
bool ChecksumMatches(const unsigned char* block) {
  std::uint64_t stored = 0;
  if (!Octal(block + kSumAt, kSumLength, stored)) return false;
  long unsignedSum = 0;
  long signedSum = 0;
  for (std::size_t i = 0; i < kBlock; ++i) {
    const bool inField = i >= kSumAt && i < kSumAt + kSumLength;
    unsignedSum += inField ? ' ' : block[i];
    signedSum += inField ? ' ' : static_cast<signed char>(block[i]);
  }
  return static_cast<long>(stored) == unsignedSum || static_cast<long>(stored) == signedSum;
}

std::string Field(const unsigned char* block, std::size_t at, std::size_t length) {
  const char* text = reinterpret_cast<const char*>(block + at);
  return std::string(text, strnlen(text, length));
}

// The path libtar extracts to when no long name came before.
std::string HeaderPath(const unsigned char* block) {
  const std::string name = Field(block, kNameAt, kNameLength);
  const std::string prefix = Field(block, kPrefixAt, kPrefixLength);
  return prefix.empty() ? name : prefix + "/" + name;
}

// The directories below the destination that extracting `path` makes or
// names; `directory` when the path itself is one.
void AddDirectories(const std::string& path, bool directory, std::set<std::string>& directories) {
  std::string so_far;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = path.find('/', start);
    const bool last = end == std::string::npos;
    if (last) end = path.size();
    const std::string part = path.substr(start, end - start);
    if (last && !directory) break;
    if (!part.empty() && part != ".") {
      so_far += so_far.empty() ? part : "/" + part;
      directories.insert(so_far);
    }
    start = end + 1;
  }
}

Verdict CheckArchive(gzFile in, const Limits& limits) {
  std::uint64_t total = 0;
  std::uint32_t entries = 0;
  std::set<std::string> directories;
  std::string longName;
  bool haveLongName = false;
  Block block;
  for (;;) {
    if (!ReadBlock(in, block)) return Verdict::kUnreadable;
    // libtar takes a header without a name for an empty block, steps over
    // one and ends at two in a row; only that end, exactly, is taken.
    if (block[kNameAt] == 0) {
      if (haveLongName || !IsEmpty(block)) return Verdict::kUnreadable;
      if (!ReadBlock(in, block) || !IsEmpty(block)) return Verdict::kUnreadable;
      return Verdict::kFits;
    }
    if (!ChecksumMatches(block)) return Verdict::kUnreadable;
    std::uint64_t size = 0;
    std::uint64_t mode = 0;
    if (!Octal(block + kSizeAt, kSizeLength, size) || !Octal(block + kModeAt, kModeLength, mode))
      return Verdict::kUnreadable;
    if (size > kMaxEntryBytes) return Verdict::kTooLarge;
    const char type = static_cast<char>(block[kTypeAt]);
    const std::uint64_t typeBits = mode & kTypeBits;
    if (type == 'L') {
      // libtar reads one long name, then takes whatever header follows as
      // the entry it names.
      if (haveLongName || size > kMaxLongNameBytes) return Verdict::kRefusedEntry;
      std::string data;
      for (std::uint64_t left = size; left > 0; left -= std::min<std::uint64_t>(left, kBlock)) {
        if (!ReadBlock(in, block)) return Verdict::kUnreadable;
        data.append(reinterpret_cast<const char*>(block), std::min<std::uint64_t>(left, kBlock));
      }
      const std::size_t end = data.find('\0');
      if (end == std::string::npos || end == 0) return Verdict::kRefusedEntry;
      longName = data.substr(0, end);
      haveLongName = true;
      continue;
    }
    // libtar's own test for the old form of a directory: the last character
    // before the first NUL of the header, which that form's type is at the
    // latest.
    const std::size_t nameEnd = strnlen(reinterpret_cast<const char*>(block), kBlock);
    const bool oldDirectory = type == '\0' && block[nameEnd - 1] == '/';
    const bool directory = type == '5' || oldDirectory;
    const bool file = (type == '0' || type == '\0') && !oldDirectory;
    // The mode's type bits outrank the type for libtar: only the ones that
    // agree with it are taken.
    if (directory && (typeBits != 0 && typeBits != kDirectoryBits)) return Verdict::kRefusedEntry;
    if (file && (typeBits != 0 && typeBits != kRegularBits)) return Verdict::kRefusedEntry;
    if (!directory && !file) return Verdict::kRefusedEntry;
    // libtar never skips a directory's contents: they would be its next headers.
    if (directory && size != 0) return Verdict::kRefusedEntry;
    if (entries >= limits.entries) return Verdict::kTooManyEntries;
    ++entries;
    AddDirectories(haveLongName ? longName : HeaderPath(block), directory, directories);
    haveLongName = false;
    if (directories.size() > limits.directories) return Verdict::kTooManyDirectories;
    if (size > limits.bytes - total) return Verdict::kTooLarge;
    total += size;
    for (std::uint64_t blocks = (size + kBlock - 1) / kBlock; blocks > 0; --blocks)
      if (!ReadBlock(in, block)) return Verdict::kUnreadable;
  }
}

}  // namespace

const char* VerdictText(Verdict verdict) {
  switch (verdict) {
    case Verdict::kFits:
      return "fits";
    case Verdict::kUnreadable:
      return "not a tar archive readable to its end";
    case Verdict::kRefusedEntry:
      return "an entry other than a file or a directory";
    case Verdict::kTooLarge:
      return "contents past the size cap";
    case Verdict::kTooManyEntries:
      return "more entries than allowed";
    case Verdict::kTooManyDirectories:
      return "more directories than allowed";
  }
  return "unknown";
}

Verdict Check(const std::string& path, const Limits& limits) {
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) return Verdict::kUnreadable;
  Verdict verdict = Verdict::kUnreadable;
  try {
    verdict = CheckArchive(in, limits);
  } catch (const std::bad_alloc&) {
    verdict = Verdict::kUnreadable;
  }
  gzclose(in);
  return verdict;
}

bool ExtractsWithin(const std::string& path, std::uint64_t limit) {
  Limits limits;
  limits.bytes = limit;
  return Check(path, limits) == Verdict::kFits;
}

}  // namespace updatepackage
