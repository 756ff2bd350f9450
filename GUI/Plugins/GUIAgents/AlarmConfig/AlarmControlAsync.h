// AlarmControlAsync.h: the alarm control service's default reply sink, whose handlers do nothing.
#ifndef ZT_GUIAGENTS_ALARMCONTROLASYNC_H
#define ZT_GUIAGENTS_ALARMCONTROLASYNC_H

#include "ControlAsync.h"
#include "System/IAlarmControlAsync.h"

/// An uncounted sink of the alarm control agent's replies that drops them all. Answers the
/// queries for IAlarmControlAsync and IControlAsync with those parts and the root interface with
/// itself; -9 for a null out-pointer, -7 for the empty GUID, -2 for anything else.
class AlarmControlAsync : public ControlAsync, public IAlarmControlAsync {
 public:
  using ControlAsync::QueryInterface;
  ~AlarmControlAsync() override = default;

  void OnGetAlarmStateAsync(int /*state*/) override {}
  void OnSetAlarmStateAsync(int /*state*/) override {}
  void OnGetConfigurationAsync(AlarmConfig* /*config*/) override {}
  void OnSetConfigurationAsync() override {}
  void OnResetConfigurationAsync() override {}

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
    if (iid.IsEqual(IAlarmControlAsync::Guid())) {
      *out = static_cast<IAlarmControlAsync*>(this);
      return ZT_RESULT::kOk;
    }
    return ControlAsync::QueryInterface(iid, out);
  }
};

#endif
