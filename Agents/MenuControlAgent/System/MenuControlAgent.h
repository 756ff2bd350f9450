// MenuControlAgent.h: the client of a device's MenuControl service: its on-screen menu.
#ifndef ZT_AGENTS_MENUCONTROLAGENT_H
#define ZT_AGENTS_MENUCONTROLAGENT_H

#include "System/IMenuControlAgent.h"
#include "System/MenuControlNames.h"
#include "System/ServiceAgent.h"

/// The agent of "urn:schemas-varno-com:service:MenuControl:1" (plug-in
/// "MenuControlAgent.so", entry "NewMenuControl"): opens and closes a
/// device's menu, scrolls it and sends its select and escape commands.
/// Callers reach it through this class's table: the 49 operations of
/// ServiceAgent, then the twelve below in their order.
///
/// Every action sends through the control point itself with the time-out
/// 15 s, the caller's user id and no "asyncId": the asynchronous forms need
/// a started agent (else the control point's -7), and a reply goes to the
/// sink set when it arrives. Scroll values go as decimal text, unchanged.
/// No reply value is read. Failures are CRkException: the device's own or
/// the control point's -19 unchanged, -21 and -6 for foreign ones.
class MenuControlAgent : public ServiceAgent, public IMenuControlAgent {
 public:
  MenuControlAgent(DeviceAgent* owner, const char* domain, const char* type, const char* version)
      : ServiceAgent(owner, domain, type, version) {}
  explicit MenuControlAgent(DeviceAgent* owner)
      : ServiceAgent(owner, MENU_CONTROL::VI_NAMESPACE, MENU_CONTROL::VI_TYPE, MENU_CONTROL::VI_VERSION) {}
  MenuControlAgent() : MenuControlAgent(nullptr) {}
  ~MenuControlAgent() override;
  MenuControlAgent(const MenuControlAgent&) = delete;
  MenuControlAgent& operator=(const MenuControlAgent&) = delete;

  using ServiceAgent::QueryInterface;
  /// IMenuControlAgent gives that view and 1; the rest as ServiceAgent.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;
  /// -7 ("System/MsgSystemGen" 0x23007537, " IMenuControlAsync",
  /// " menuPtr") for a null sink or one without IMenuControlAsync; the old
  /// sink stays.
  void SetControlAsync(IZentorr* sink) override;
  void OnActionResponse(UpnpActionResponse& response) override;

  void EnterMenuSync() override;
  void EnterMenuAsync() override;
  void ExitMenuSync() override;
  void ExitMenuAsync() override;
  void VScrollSync(int upDown) override;
  void VScrollAsync(int upDown) override;
  void HScrollSync(int leftRight) override;
  void HScrollAsync(int leftRight) override;
  void SelectSync() override;
  void SelectAsync() override;
  void EscapeSync() override;
  void EscapeAsync() override;
};

#endif
