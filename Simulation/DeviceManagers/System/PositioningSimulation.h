// PositioningSimulation.h: a simulated pan-tilt-zoom head behind the positioning control manager interface.
#ifndef ZT_DEVICEMANAGERS_POSITIONINGSIMULATION_H
#define ZT_DEVICEMANAGERS_POSITIONINGSIMULATION_H

#include "DeviceManagersExport.h"
#include "System/IPositioningControlManager.h"
#include "System/Simulation.h"

#include <chrono>
#include <condition_variable>
#include <string>

namespace devsim {

/// A head whose values are kept in their XML form: a Set stores the form of
/// the object it is given, a Get reads the stored form into the object (an
/// empty form leaves it unset). InitializePosition sets the position too;
/// ViewObject only appears in the call log. The velocity URL is empty until
/// a test sets it. While velocity replies are held, a SetVelocity is stored
/// and logged at once but answered only once they are let go (at most after
/// kLongestHold), as a camera that is slow to answer.
class DEVICEMANAGERS_EXPORT PositioningSimulation : public Simulation, public IPositioningControlManager {
 public:
  struct State {
    std::string position;
    std::string positionEventInterval;
    std::string positionLimits;
    std::string velocity;
    std::string velocityLimits;
    std::string velocityUrl;
  };
  State Get() const;
  void Set(const State& state);
  static constexpr std::chrono::seconds kLongestHold{30};
  /// Holds the replies of later SetVelocity calls, or lets the held ones go.
  void HoldVelocityReplies(bool hold);

  CRkGuid InterfaceGuid() const override { return IPositioningControlManager::Guid(); }
  void* InterfaceView() override { return static_cast<IPositioningControlManager*>(this); }

  int SetPosition(ZentorrService* service, AxisParameters* position) override;
  int GetPosition(ZentorrService* service, AxisParameters* position) override;
  int SetPositionEventInterval(ZentorrService* service, AxisParameters* interval) override;
  int GetPositionEventInterval(ZentorrService* service, AxisParameters* interval) override;
  int SetPositionLimits(ZentorrService* service, AxisLimits* limits) override;
  int GetPositionLimits(ZentorrService* service, AxisLimits* limits) override;
  int SetVelocity(ZentorrService* service, AxisParameters* velocity) override;
  int GetVelocity(ZentorrService* service, AxisParameters* velocity) override;
  int SetVelocityLimits(ZentorrService* service, AxisLimits* limits) override;
  int GetVelocityLimits(ZentorrService* service, AxisLimits* limits) override;
  int GetVelocityURL(ZentorrService* service, std::string& url) override;
  int InitializePosition(ZentorrService* service, AxisParameters* position) override;
  int ViewObject(ZentorrService* service, AxisParameters* position, RK_UINT32& radius) override;

 private:
  int Store(int operation, std::string State::*field, IXMLSerializable* value);
  int Load(int operation, std::string State::*field, IXMLSerializable* value);
  State m_state;
  bool m_holdVelocity = false;
  std::condition_variable m_velocityLetGo;
};

}  // namespace devsim

#endif
