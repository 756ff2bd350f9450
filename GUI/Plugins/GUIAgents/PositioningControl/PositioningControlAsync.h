// PositioningControlAsync.h: the positioning control service's default reply sink, whose handlers do nothing.
#ifndef ZT_GUIAGENTS_POSITIONINGCONTROLASYNC_H
#define ZT_GUIAGENTS_POSITIONINGCONTROLASYNC_H

#include "ControlAsync.h"
#include "System/IPositioningControlAsync.h"

#include <string>

/// An uncounted sink of the positioning control agent's replies that drops them all. Answers the
/// queries for IPositioningControlAsync and IControlAsync with those parts and the root interface
/// with itself; -9 for a null out-pointer, -7 for the empty GUID, -2 for anything else.
class PositioningControlAsync : public ControlAsync, public IPositioningControlAsync {
 public:
  using ControlAsync::QueryInterface;
  ~PositioningControlAsync() override = default;

  void OnSetPositionAsync() override {}
  void OnGetPositionAsync(AxisParameters* /*position*/) override {}
  void OnSetPositionEventIntervalAsync() override {}
  void OnGetPositionEventIntervalAsync(AxisParameters* /*interval*/) override {}
  void OnSetPositionLimitsAsync() override {}
  void OnGetPositionLimitsAsync(AxisLimits* /*limits*/) override {}
  void OnSetVelocityAsync() override {}
  void OnGetVelocityAsync(AxisParameters* /*velocity*/) override {}
  void OnSetVelocityLimitsAsync() override {}
  void OnGetVelocityLimitsAsync(AxisLimits* /*limits*/) override {}
  void OnInitializeUDPAsync(std::string /*url*/) override {}
  void OnInitializePositionAsync() override {}
  void OnViewObjectAsync() override {}

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
    if (iid.IsEqual(IPositioningControlAsync::Guid())) {
      *out = static_cast<IPositioningControlAsync*>(this);
      return ZT_RESULT::kOk;
    }
    return ControlAsync::QueryInterface(iid, out);
  }
};

#endif
