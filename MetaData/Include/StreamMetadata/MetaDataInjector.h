// MetaDataInjector.h: writes a time-stamp metadata block into H.264 SEI or MPEG-4 user data.
#ifndef STREAMMETADATA_METADATAINJECTOR_H
#define STREAMMETADATA_METADATAINJECTOR_H

#include "StreamMetadataExport.h"
#include "StreamMetadata/MetaDataCommon.h"

namespace VarnoAPI {

class MetaDataInjectorPrivate;

/// Builds a metadata block holding the time stamp set (none until one is set)
/// and writes it into the caller's buffer at position, advancing position. A
/// buffer too small is refused before anything is written. Not thread-safe.
class STREAMMETADATA_EXPORT MetaDataInjector {
 public:
  MetaDataInjector();
  virtual ~MetaDataInjector();
  MetaDataInjector(const MetaDataInjector&) = delete;
  MetaDataInjector& operator=(const MetaDataInjector&) = delete;

  /// The current UTC time, both offsets 0; seconds cut to 32 bits.
  static void GenerateTimestamp(_TIMESTAMP& out);
  /// Null takes the current time. The time stamp stays until Clear.
  void SetTimestamp(_TIMESTAMP* time);
  void Clear();

  /// An SEI unit (header byte, payload type, payload size, identifier, block),
  /// without start code, trailing bits or emulation prevention.
  bool InjectAsH264UserData(unsigned char** buffer, unsigned int capacity, unsigned int& position);
  /// 00 00 01 B2 and the block.
  bool InjectAsMpeg4UserData(unsigned char** buffer, unsigned int capacity, unsigned int& position);

 private:
  MetaDataInjectorPrivate* m_private;
};

}  // namespace VarnoAPI

#endif
