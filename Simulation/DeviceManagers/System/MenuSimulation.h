// MenuSimulation.h: a simulated on-screen menu behind the menu control manager interface.
#ifndef ZT_DEVICEMANAGERS_MENUSIMULATION_H
#define ZT_DEVICEMANAGERS_MENUSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IMenuControlManager.h"
#include "System/Simulation.h"

namespace devsim {

/// A menu that is open or closed; every move only appears in the call log.
class DEVICEMANAGERS_EXPORT MenuSimulation : public Simulation, public IMenuControlManager {
 public:
  bool IsOpen() const;

  CRkGuid InterfaceGuid() const override { return IMenuControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IMenuControlManager*>(this); }

  int EnterMenu(ZentorrService* service) override;
  int ExitMenu(ZentorrService* service) override;
  int VScroll(ZentorrService* service, int upDown) override;
  int HScroll(ZentorrService* service, int leftRight) override;
  int Select(ZentorrService* service) override;
  int Escape(ZentorrService* service) override;

 private:
  bool m_open = false;
};

}  // namespace devsim

#endif
