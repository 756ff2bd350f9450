// LensSimulation.h: a simulated lens behind the lens control manager interface.
#ifndef ZT_DEVICEMANAGERS_LENSSIMULATION_H
#define ZT_DEVICEMANAGERS_LENSSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/ILensControlManager.h"
#include "System/Simulation.h"

namespace devsim {

/// A lens: Set operations change its state, Get operations answer it; Iris,
/// Focus, Zoom and Stop only appear in the call log. Defaults: magnification
/// 1, maximum magnification 20 (optical 10, digital 2), angle of view 60;
/// the magnification is not held to the maximum: what the device does with
/// an out-of-range value is the device's.
class DEVICEMANAGERS_EXPORT LensSimulation : public Simulation, public ILensControlManager {
 public:
  struct State {
    RK_UINT16 magnification = 1;
    RK_UINT16 maxMagnification = 20;
    RK_UINT16 maxOptical = 10;
    RK_UINT16 maxDigital = 2;
    RK_UINT16 maxAov = 60;
    int autoFocus = 0;
    int autoIris = 0;
  };
  State Get() const;
  void Set(const State& state);

  CRkGuid InterfaceGuid() const override { return ILensControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<ILensControlManager*>(this); }

  int Iris(ZentorrService* service, RK_UINT8 openClose) override;
  int Focus(ZentorrService* service, RK_UINT8 nearFar) override;
  int Zoom(ZentorrService* service, RK_UINT8 inOut) override;
  int Stop(ZentorrService* service) override;
  int AutoFocus(ZentorrService* service, int onOff) override;
  int AutoIris(ZentorrService* service, int onOff) override;
  int GetMaxAOV(ZentorrService* service, RK_UINT16& aovMax) override;
  int GetMag(ZentorrService* service, RK_UINT16& magnification) override;
  int SetMag(ZentorrService* service, RK_UINT16 magnification) override;
  int GetMaxMag(ZentorrService* service, RK_UINT16& magnification) override;
  int SetMaxMag(ZentorrService* service, RK_UINT16 magnification) override;
  int GetMaxOpticalMag(ZentorrService* service, RK_UINT16& magnification) override;
  int GetMaxDigitalMag(ZentorrService* service, RK_UINT16& magnification) override;

 private:
  int Read(int operation, RK_UINT16 State::*field, RK_UINT16& out);
  int Write(int operation, RK_UINT16 State::*field, RK_UINT16 value);
  State m_state;
};

}  // namespace devsim

#endif
