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

/// The SHA-256 of the file in lower-case hexadecimal; empty when it can't
/// be read.
std::string Sha256OfFile(const std::string& path);

/// Whether the tar archive (gzip-compressed or plain) is readable to its end
/// and its entries' contents add up to at most `limit` bytes. Reads headers
/// and skips contents; nothing is written.
bool ExtractsWithin(const std::string& path, std::uint64_t limit);

}  // namespace updatepackage

#endif
