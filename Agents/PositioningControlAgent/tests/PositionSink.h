// PositionSink.h: a recording sink of the positioning control agent's callbacks.
#ifndef ZT_AGENTS_POSITIONINGCONTROLAGENT_TESTS_POSITIONSINK_H
#define ZT_AGENTS_POSITIONINGCONTROLAGENT_TESTS_POSITIONSINK_H

#include "AgentBench/AgentBench.h"
#include "System/AxisLimits.h"
#include "System/AxisParameters.h"
#include "System/IPositioningControlAsync.h"

#include <string>

/// Values as text: parameters "<x translation> <z rotation>", limits "<x
/// translation min> <x translation max>".
inline std::string TextOf(AxisParameters* p) {
  // An axis that was never set reads as 2147483647, so a reply without its value prints
  // "2147483647 2147483647", while x 7 and z -2 print "7 -2".
  return std::to_string(p->GetXTranslation()) + " " + std::to_string(p->GetZRotation());
}
inline std::string TextOf(AxisLimits* l) {
  // Limits of xMin -4 and xMax 4 give "-4 4".
  return std::to_string(l->GetXTranslationMin()) + " " + std::to_string(l->GetXTranslationMax());
}

/// Lines "OnSetPositionAsync", "OnGetPositionAsync 7 -2", "OnInitializeUDPAsync
/// <url>", ... besides the recording sink's own.
class PositionSink : public agenttest::RecordingSink, public IPositioningControlAsync {
 public:
  void OnSetPositionAsync() override { Hear("OnSetPositionAsync"); }
  // The value is turned into text inside the callback, because the agent releases the object on
  // return and the test reads the line later from its own thread.
  void OnGetPositionAsync(AxisParameters* p) override { Hear("OnGetPositionAsync " + TextOf(p)); }
  void OnSetPositionEventIntervalAsync() override { Hear("OnSetPositionEventIntervalAsync"); }
  void OnGetPositionEventIntervalAsync(AxisParameters* p) override {
    Hear("OnGetPositionEventIntervalAsync " + TextOf(p));
  }
  void OnSetPositionLimitsAsync() override { Hear("OnSetPositionLimitsAsync"); }
  void OnGetPositionLimitsAsync(AxisLimits* l) override { Hear("OnGetPositionLimitsAsync " + TextOf(l)); }
  void OnSetVelocityAsync() override { Hear("OnSetVelocityAsync"); }
  void OnGetVelocityAsync(AxisParameters* p) override { Hear("OnGetVelocityAsync " + TextOf(p)); }
  void OnSetVelocityLimitsAsync() override { Hear("OnSetVelocityLimitsAsync"); }
  void OnGetVelocityLimitsAsync(AxisLimits* l) override { Hear("OnGetVelocityLimitsAsync " + TextOf(l)); }
  // A line here does not prove a connection, since a refused URL is reported in the same way.
  void OnInitializeUDPAsync(std::string url) override { Hear("OnInitializeUDPAsync " + url); }
  void OnInitializePositionAsync() override { Hear("OnInitializePositionAsync"); }
  void OnViewObjectAsync() override { Hear("OnViewObjectAsync"); }

 protected:
  const CRkGuid& SinkGuid() const override {
    // The function hands out a reference, so the id has to outlive the call; the static is built
    // once, on first use.
    static const CRkGuid guid = IPositioningControlAsync::Guid();
    return guid;
  }
  // The cast has to come before the conversion to void*: with two base classes the
  // IPositioningControlAsync part may lie at another address than the object itself, and a void*
  // taken from plain `this` would then lead callbacks into the wrong table.
  void* SinkView() override { return static_cast<IPositioningControlAsync*>(this); }
};

#endif
