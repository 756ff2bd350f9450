// IMenuControlAgent.h: the interface of the menu control agent.
#ifndef ZT_AGENTS_IMENUCONTROLAGENT_H
#define ZT_AGENTS_IMENUCONTROLAGENT_H

#include "System/InterfaceIds.h"
#include "System/RkGuid.h"
#include "System/Zentorr.h"

/// The menu control agent as QueryInterface hands it out (interface id
/// 3140): SetControlAsync, then the class's twelve operations in the class's
/// order.
class IMenuControlAgent {
 public:
  enum : int { kInterfaceId = 3140 };
  virtual ~IMenuControlAgent() {}
  virtual void SetControlAsync(IZentorr* sink) = 0;
  virtual void EnterMenuSync() = 0;
  virtual void EnterMenuAsync() = 0;
  virtual void ExitMenuSync() = 0;
  virtual void ExitMenuAsync() = 0;
  virtual void VScrollSync(int upDown) = 0;
  virtual void VScrollAsync(int upDown) = 0;
  virtual void HScrollSync(int leftRight) = 0;
  virtual void HScrollAsync(int leftRight) = 0;
  virtual void SelectSync() = 0;
  virtual void SelectAsync() = 0;
  virtual void EscapeSync() = 0;
  virtual void EscapeAsync() = 0;

  /// 68F790C0-2AD1-43aa-8FF5-CDF27F925090
  static CRkGuid Guid() { return ZENTORR::QiInterfaceIdToGuid(kInterfaceId); }
};

#endif
