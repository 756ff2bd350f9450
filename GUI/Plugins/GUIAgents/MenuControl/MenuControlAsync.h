// MenuControlAsync.h: the menu control service's default reply sink, whose handlers do nothing.
#ifndef ZT_GUIAGENTS_MENUCONTROLASYNC_H
#define ZT_GUIAGENTS_MENUCONTROLASYNC_H

#include "ControlAsync.h"
#include "System/IMenuControlAsync.h"

/// An uncounted sink of the menu control agent's replies that drops them all. Answers the queries
/// for IMenuControlAsync and IControlAsync with those parts and the root interface with itself;
/// -9 for a null out-pointer, -7 for the empty GUID, -2 for anything else.
class MenuControlAsync : public ControlAsync, public IMenuControlAsync {
 public:
  using ControlAsync::QueryInterface;
  ~MenuControlAsync() override = default;

  void OnEnterMenuAsync() override {}
  void OnExitMenuAsync() override {}
  void OnVScrollAsync() override {}
  void OnHScrollAsync() override {}
  void OnSelectAsync() override {}
  void OnEscapeAsync() override {}

  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out == nullptr) return ZT_RESULT::kNullArgument;
    if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
    if (iid.IsEqual(IMenuControlAsync::Guid())) {
      *out = static_cast<IMenuControlAsync*>(this);
      return ZT_RESULT::kOk;
    }
    return ControlAsync::QueryInterface(iid, out);
  }
};

#endif
