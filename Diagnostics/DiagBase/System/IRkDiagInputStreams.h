// IRkDiagInputStreams.h: the media input streams of an input streams diagnostic, read through handles.
#ifndef DIAG_SYSTEM_IRKDIAGINPUTSTREAMS_H
#define DIAG_SYSTEM_IRKDIAGINPUTSTREAMS_H

#include "DiagBaseExport.h"
#include "System/InterfaceIds.h"
#include "System/MediaEnums.h"
#include "System/RkGuid.h"

#include <string>
#include <vector>

namespace RK_DIAG {
/// State of one input stream; the values travel as numbers in XML. 5 is the
/// state of a stream that was never given one. Every 32-bit value can be
/// stored; those outside 0 to 5 are no state of the table.
enum INPUT_STREAM_STATE : int {
  INPUT_STREAM_STATE_0 = 0,
  INPUT_STREAM_STATE_1,
  INPUT_STREAM_STATE_2,
  INPUT_STREAM_STATE_3,
  INPUT_STREAM_STATE_4,
  INPUT_STREAM_STATE_UNSET
};
}  // namespace RK_DIAG

/// The streams of an input streams diagnostic. A handle is the address of
/// one stream of the object; it stays valid until that stream is deleted,
/// the streams are cleared or the object goes, and it is not checked. A null
/// handle reads as an empty, unset stream. Integer interface id 1160.
class DIAGBASE_EXPORT IRkDiagInputStreams {
 public:
  virtual ~IRkDiagInputStreams() {}
  /// The union of the streams' has-set flags (1 id, 2 media type, 4
  /// hardware id, 8 channel id, 16 states), without 1 when every stream's
  /// channel id equals its id.
  virtual int DisGetHasSetFlags() const = 0;
  /// Appends the handle of every stream, ordered by media type, then id.
  virtual void DisGetHandles(std::vector<void*>& handles) = 0;
  virtual std::string& DisGetId(void* handle, std::string& out) const = 0;
  virtual MEDIA::MEDIA_TYPE DisGetMediaType(void* handle) const = 0;
  virtual std::string& DisGetHardwareId(void* handle, std::string& out) const = 0;
  virtual std::string& DisGetChannelId(void* handle, std::string& out) const = 0;
  virtual RK_DIAG::INPUT_STREAM_STATE DisGetState(void* handle) const = 0;
  virtual RK_DIAG::INPUT_STREAM_STATE DisGetPrevState(void* handle) const = 0;
  virtual unsigned int DisGetCount() const = 0;

  /// ED3C6B6F-3A15-43a3-9CC5-4367C9D6AFEB, as the interface id table has it.
  static CRkGuid Guid() {
    static const CRkGuid guid = ZENTORR::QiInterfaceIdToGuid(1160);
    return guid;
  }
};

#endif
