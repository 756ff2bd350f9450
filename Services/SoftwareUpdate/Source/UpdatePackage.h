// UpdatePackage.h: the checks a downloaded update package passes before it is extracted.
#ifndef ZT_SERVICES_UPDATEPACKAGE_H
#define ZT_SERVICES_UPDATEPACKAGE_H

#include <cstdint>
#include <string>

namespace updatepackage {

/// A device's software is tens of megabytes; the caps stop a broken or
/// hostile server from filling the update directory's disk.
constexpr std::uint64_t kMaxPackageBytes = 256ull * 1024 * 1024;
/// What the package unpacks to: a tar of a quarter gigabyte, compressed or
/// not, never needs more.
constexpr std::uint64_t kMaxExtractedBytes = 1024ull * 1024 * 1024;
/// Files and directories of a package: its modules are a few hundred files,
/// and empty entries cost the disk an inode each whatever their size.
constexpr std::uint32_t kMaxEntries = 10000;
/// Distinct directories, named by entries or made on the way to them.
constexpr std::uint32_t kMaxDirectories = 1000;
/// A GNU long name with its closing NUL: the longest path the extraction
/// can write.
constexpr std::uint32_t kMaxLongNameBytes = 4096;
/// One entry's contents: libtar counts them down in a signed int.
constexpr std::uint64_t kMaxEntryBytes = 0x7FFFFFFF;

/// What a package may unpack to.
struct Limits {
  std::uint64_t bytes = kMaxExtractedBytes;
  std::uint32_t entries = kMaxEntries;
  std::uint32_t directories = kMaxDirectories;
};

enum class Verdict {
  kFits,
  /// Not readable to its end, or a header the extraction could read
  /// otherwise than the check does.
  kUnreadable,
  /// An entry of a type a package has no use for: only regular files,
  /// directories and GNU long names are taken.
  kRefusedEntry,
  /// The contents add up to more than the cap, or one entry holds more than
  /// libtar can write.
  kTooLarge,
  kTooManyEntries,
  kTooManyDirectories,
};

/// A short English text for the log.
const char* VerdictText(Verdict verdict);

/// The SHA-256 of the file in lower-case hexadecimal; empty when it can't
/// be read.
std::string Sha256OfFile(const std::string& path);

/// Whether a manifest's digest `given`, in either letter case, is `computed`
/// (as `Sha256OfFile` gives it): the whole text, no shorter or longer.
bool SameDigest(const std::string& given, const std::string& computed);

/// Reads the tar archive (gzip-compressed or plain) header by header as
/// libtar's extraction will, skipping contents, and tells whether its
/// extraction stays within `limits`. Anything the check and libtar could
/// read apart is refused, so that a package that fits extracts no more than
/// the check counted. Nothing is written.
Verdict Check(const std::string& path, const Limits& limits);

/// Whether `Check` finds the package fits the default limits with the
/// contents capped at `limit` bytes.
bool ExtractsWithin(const std::string& path, std::uint64_t limit);

}  // namespace updatepackage

#endif
