// SystemLogAsync.h: the system-log service's default reply sink, whose handlers do nothing.
#ifndef ZT_GUIAGENTS_SYSTEMLOGASYNC_H
#define ZT_GUIAGENTS_SYSTEMLOGASYNC_H

#include "ControlAsync.h"
#include "System/ISystemLogAsync.h"

#include <string>

/// An uncounted sink of the system-log agent's replies that drops them all. Answers the queries
/// for ISystemLogAsync, IControlAsync and the root interface with those parts; -9 for a null
/// out-pointer, -7 for the empty GUID, -2 and a null output for anything else.
class SystemLogAsync : public ControlAsync, public ISystemLogAsync {
 public:
  using ControlAsync::QueryInterface;
  ~SystemLogAsync() override = default;

  void OnQueryAsync(LogEntryPage* /*page*/) override {}
  void OnGetExceptionAsync(ExceptionPage* /*page*/) override {}
  void OnLogAsync(std::string* /*logId*/) override {}

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEqual(ISystemLogAsync::Guid())) {
      *out = static_cast<ISystemLogAsync*>(this);
      return ZT_RESULT::kOk;
    }
    if (iid.IsEqual(IControlAsync::Guid())) {
      *out = static_cast<IControlAsync*>(this);
      return ZT_RESULT::kOk;
    }
    if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
    const E_RESULT result = ControlAsync::QueryInterface(iid, out);
    if (result < 0) *out = nullptr;
    return result;
  }
};

#endif
