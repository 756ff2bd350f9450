// ConfigurationSimulation.h: simulated encoder, camera and recorder configurations.
#ifndef ZT_DEVICEMANAGERS_CONFIGURATIONSIMULATION_H
#define ZT_DEVICEMANAGERS_CONFIGURATIONSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/ICameraConfigurationManager.h"
#include "System/IEncoderConfigurationManager.h"
#include "System/INVRConfigurationManager.h"
#include "System/Simulation.h"

#include <string>

namespace devsim {

/// What the three share: the configuration kept in its XML form (a reset
/// empties it, so it reads as a new object) and a count of the further
/// command (Identify or ResetVideoQuality), operations 1 to 4.
class DEVICEMANAGERS_EXPORT WholeConfiguration : public Simulation {
 public:
  struct State {
    std::string config;
    unsigned further = 0;
  };
  State Get() const;
  void Set(const State& state);

 protected:
  int Write(IXMLSerializable* config);
  int Read(IXMLSerializable* config);
  int Reset();
  int Further();

 private:
  State m_state;
};

class DEVICEMANAGERS_EXPORT EncoderConfigurationSimulation : public WholeConfiguration,
                                                             public IEncoderConfigurationManager {
 public:
  CRkGuid InterfaceGuid() const override { return IEncoderConfigurationManager::Guid(); }
  void* InterfaceView() override { return static_cast<IEncoderConfigurationManager*>(this); }

  int SetConfiguration(ZentorrService* service, EncoderConfig* config) override;
  int GetConfiguration(ZentorrService* service, EncoderConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;
  int Identify(ZentorrService* service) override;
};

class DEVICEMANAGERS_EXPORT CameraConfigurationSimulation : public WholeConfiguration,
                                                            public ICameraConfigurationManager {
 public:
  CRkGuid InterfaceGuid() const override { return ICameraConfigurationManager::Guid(); }
  void* InterfaceView() override { return static_cast<ICameraConfigurationManager*>(this); }

  int SetConfiguration(ZentorrService* service, CameraConfig* config) override;
  int GetConfiguration(ZentorrService* service, CameraConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;
  int ResetVideoQuality(ZentorrService* service) override;
};

class DEVICEMANAGERS_EXPORT NVRConfigurationSimulation : public WholeConfiguration,
                                                         public INVRConfigurationManager {
 public:
  CRkGuid InterfaceGuid() const override { return INVRConfigurationManager::Guid(); }
  void* InterfaceView() override { return static_cast<INVRConfigurationManager*>(this); }

  int SetConfiguration(ZentorrService* service, NVRConfig* config) override;
  int GetConfiguration(ZentorrService* service, NVRConfig* config) override;
  int ResetConfiguration(ZentorrService* service) override;
  int Identify(ZentorrService* service) override;
};

}  // namespace devsim

#endif
