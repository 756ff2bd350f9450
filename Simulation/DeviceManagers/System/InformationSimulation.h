// InformationSimulation.h: simulated presentation-URL managers and a simulated storage node.
#ifndef ZT_DEVICEMANAGERS_INFORMATIONSIMULATION_H
#define ZT_DEVICEMANAGERS_INFORMATIONSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IGatewayConfigurationManager.h"
#include "System/IQVRInformationManager.h"
#include "System/IWirelessManager.h"
#include "System/Simulation.h"

#include <string>

namespace devsim {

/// A presentation URL that tests set; operation 1 answers it.
class DEVICEMANAGERS_EXPORT PresentationUrlSimulation : public Simulation {
 public:
  std::string Url() const;
  void SetUrl(const std::string& url);

 protected:
  // Fills `url` for the derived managers, which pass its result on as their operation's own.
  int AnswerUrl(std::string& url);

 private:
  std::string m_url;
};

// Each object holds its own URL through the base, so setting this one leaves a GatewaySimulation's
// untouched.
class DEVICEMANAGERS_EXPORT WirelessSimulation : public PresentationUrlSimulation, public IWirelessManager {
 public:
  CRkGuid InterfaceGuid() const override { return IWirelessManager::Guid(); }
  // The cast must precede the conversion to void*: the interface is a second base, whose address
  // can differ from that of `this`.
  void* InterfaceView() override { return static_cast<IWirelessManager*>(this); }
  // The service is ignored, so the answer does not depend on which one asks.
  int GetPresentationUrl(ZentorrService* /*service*/, std::string& url) override { return AnswerUrl(url); }
};

class DEVICEMANAGERS_EXPORT GatewaySimulation : public PresentationUrlSimulation,
                                                public IGatewayConfigurationManager {
 public:
  CRkGuid InterfaceGuid() const override { return IGatewayConfigurationManager::Guid(); }
  // Must match InterfaceGuid: a void* carries no type, so the GUID alone tells what to cast it
  // back to.
  void* InterfaceView() override { return static_cast<IGatewayConfigurationManager*>(this); }
  int GetPresentationUrl(ZentorrService* /*service*/, std::string& url) override { return AnswerUrl(url); }
};

/// A storage node: its information record (XML form, empty for a new
/// record) and its status number.
class DEVICEMANAGERS_EXPORT QVRInformationSimulation : public Simulation, public IQVRInformationManager {
 public:
  struct State {
    std::string info;
    RK_UINT32 status = 0;
  };
  // Returns a copy; edits reach the simulation only through Set. To change the status alone, start
  // from Get, since a fresh State carries an empty info.
  State Get() const;
  void Set(const State& state);

  CRkGuid InterfaceGuid() const override { return IQVRInformationManager::Guid(); }
  void* InterfaceView() override { return static_cast<IQVRInformationManager*>(this); }
  int GetQVRInfo(ZentorrService* service, QVRInfo* info) override;
  int GetQVRStatus(ZentorrService* service, RK_UINT32& status) override;

 private:
  State m_state;
};

}  // namespace devsim

#endif
