// ZtCompression.h: extraction of tar archives, gzip-compressed or not.
#ifndef ZT_SYSTEM_ZTCOMPRESSION_H
#define ZT_SYSTEM_ZTCOMPRESSION_H

#include "ZtRuntimeExport.h"

#include <libtar.h>

#include <cstdint>

/// Unpacks a tar archive, gzip-compressed or plain, into a directory: the
/// whole archive or the entries of one name. Archives come from outside, so
/// entries with absolute names, ".." components in names or link targets,
/// absolute link targets, device and FIFO entries and hard links to anything
/// not extracted earlier by the same call are refused (the extraction fails);
/// set-uid and set-gid bits are cleared. Failures throw CRkException.
class ZTRUNTIME_EXPORT ZtCompression {
 public:
  /// 1 on success. `destination` null: paths relative to the working
  /// directory; `member` null: every entry. A missing member is no error.
  /// The tar stream may expand to at most `limit` bytes (what is read of it,
  /// headers included); past that the extraction stops, is logged and fails.
  static int Extract(const char* archive, const char* destination, const char* member, std::uint64_t limit);
};

extern "C" {
/// Extracts every entry named `member` of the open archive under `prefix`
/// (null: at the entry's own path); 0 at the end of the archive, -1 on a read
/// or extraction error or a refused entry.
ZTRUNTIME_EXPORT int tar_extract_single(TAR* t, const char* prefix, const char* member);
}

#endif
