// StatisticsMediaObject.h: a pass-through that measures the compressed video flowing through it.
#ifndef STATISTICS_STATISTICSMEDIAOBJECT_H
#define STATISTICS_STATISTICSMEDIAOBJECT_H

#include "StatCalc.h"

#include "MPF/SDK/BaseMediaObject.h"

#include <atomic>
#include <cstdint>
#include <ctime>
#include <memory>
#include <string>

namespace VARNO_STATISTICS_PLUGIN {

/// Passes every buffer on like the replicator. While "statistics_enabled" is exactly 1
/// it counts paceable buffers in a sliding window, reads the picture size from the
/// stream's headers ("input_codec_id" MPEG-4 or H.264), and every
/// "statistics_event_interval" seconds (strictly more) raises the size, bit-rate and
/// frame-rate events. A failed write raises FRAME_LOST_EVENT and the error goes on to
/// the writer. Runs on the writer's thread; the constructor fails with -20 when the
/// calculator cannot be made.
class StatisticsMediaObject : public MPF_SDK::BaseMediaObject {
 public:
  StatisticsMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator,
                        StatCalc::Clock clock = nullptr);
  ~StatisticsMediaObject() override;
  StatisticsMediaObject(const StatisticsMediaObject&) = delete;
  StatisticsMediaObject& operator=(const StatisticsMediaObject&) = delete;

  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;
  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;

 private:
  void Measure(MPF::IBuffer* buffer);
  void _EventIfNeeded();
  void Raise(uint32_t event, const char* key, const RK_BASE::_RK_VARIANT& value, const char* key2 = nullptr,
             const RK_BASE::_RK_VARIANT* value2 = nullptr);

  std::atomic<int32_t> m_enabled{0};
  std::unique_ptr<StatCalc> m_calculator;
  uint32_t m_frameWidth = 0;
  uint32_t m_frameHeight = 0;
  std::atomic<uint32_t> m_eventInterval{0};
  time_t m_lastReport = 0;
};

}  // namespace VARNO_STATISTICS_PLUGIN

#endif
