// UpnpRecordSupport.h: what the wrappers of the SDK's action and event records share
// (exception guard, record allocation, picking a request or result document).
// Private to ZtCore/Source.
#ifndef ZT_SOURCE_UPNPRECORDSUPPORT_H
#define ZT_SOURCE_UPNPRECORDSUPPORT_H

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/UpnpAction.h"
#include "System/XML.h"
#include "System/ZtResult.h"

#include "ixml.h"

#include <cstring>
#include <exception>
#include <new>
#include <utility>

namespace UpnpRecordSupport {

/// Runs `body` under the framework's rule for foreign exceptions, all
/// reported at `line` of `src`.
template <typename F>
decltype(auto) Guard(const char* src, unsigned line, F&& body) {
  return RkGuardForeign(src, line, line, std::forward<F>(body));
}

/// A zeroed SDK record, owned by the caller (delete); -5 naming `what` at
/// `line` of `src` when memory runs out.
template <class Record>
Record* NewRecord(const char* what, unsigned line, const char* src) {
  Record* record = new (std::nothrow) Record();
  if (record == nullptr) RkThrowAllocFailed(sizeof(Record), what, line, src);
  std::memset(record, 0, sizeof(*record));
  return record;
}

/// Where a failed document pick is reported in `op` of `src`.
struct DocLines {
  unsigned noRecord;
  unsigned noRequest;
  unsigned noResult;
  unsigned badMode;
};

/// Points `doc` at the request or result document of an action record.
/// With `status` a failure is answered there (-20 missing, -7 bad mode) and
/// success as 1; without it, it is thrown.
template <class Record>
void PickDoc(Record* record, UpnpAction::MODE mode, XMLDocument& doc, int* status, const char* op,
             const char* src, const DocLines& lines) {
  if (record == nullptr) {
    if (status != nullptr) {
      *status = ZT_RESULT::kUnavailable;
      return;
    }
    RkThrowNullArg("message", op, lines.noRecord, src);
  }
  IXML_Document* found = nullptr;
  if (mode == UpnpAction::REQUEST) {
    found = record->ActionRequest;
    if (found == nullptr) {
      if (status != nullptr) {
        *status = ZT_RESULT::kUnavailable;
        return;
      }
      RkThrowNullArg("message->ActionRequest", op, lines.noRequest, src);
    }
  } else if (mode == UpnpAction::RESPONSE) {
    found = record->ActionResult;
    if (found == nullptr) {
      if (status != nullptr) {
        *status = ZT_RESULT::kUnavailable;
        return;
      }
      RkThrowNullArg("message->ActionResult", op, lines.noResult, src);
    }
  } else {
    if (status != nullptr) {
      *status = ZT_RESULT::kInvalidArgument;
      return;
    }
    RkThrowInvalidArg("mode", op, lines.badMode, src);
  }
  doc.SetDOMObject(reinterpret_cast<IXML_Node*>(found));
  if (status != nullptr) *status = ZT_RESULT::kOk;
}

/// Points `doc` at `part`, which may be null.
inline void ShowDoc(XMLDocument& doc, IXML_Document* part) {
  doc.SetDOMObject(reinterpret_cast<IXML_Node*>(part));
}

}  // namespace UpnpRecordSupport

#endif  // ZT_SOURCE_UPNPRECORDSUPPORT_H
