// LensControlAsync.h: the lens control service's default reply sink, whose handlers do nothing.
#ifndef ZT_GUIAGENTS_LENSCONTROLASYNC_H
#define ZT_GUIAGENTS_LENSCONTROLASYNC_H

#include "ControlAsync.h"
#include "System/ILensControlAsync.h"

/// An uncounted sink of the lens control agent's replies that drops them all. Answers the queries
/// for ILensControlAsync and IControlAsync with those parts and the root interface with itself; -9
/// for a null out-pointer, -7 for the empty GUID, -2 for anything else.
class LensControlAsync : public ControlAsync, public ILensControlAsync {
 public:
  using ControlAsync::QueryInterface;
  ~LensControlAsync() override = default;

  void OnIrisAsync() override {}
  void OnFocusAsync() override {}
  void OnZoomAsync() override {}
  void OnStopAsync() override {}
  void OnAutoFocusAsync() override {}
  void OnAutoIrisAsync() override {}
  void OnGetMaxAOVAsync(unsigned short /*aovMax*/) override {}
  void OnSetMagAsync() override {}
  void OnGetMagAsync(unsigned short /*magnification*/) override {}
  void OnSetMaxMagAsync() override {}
  void OnGetMaxMagAsync(unsigned short /*magnification*/) override {}
  void OnGetMaxOpticalMagAsync(unsigned short /*magnification*/) override {}
  void OnGetMaxDigitalMagAsync(unsigned short /*magnification*/) override {}

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
    if (iid.IsEqual(ILensControlAsync::Guid())) {
      *out = static_cast<ILensControlAsync*>(this);
      return ZT_RESULT::kOk;
    }
    return ControlAsync::QueryInterface(iid, out);
  }
};

#endif
