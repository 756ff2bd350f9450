// FakeListOwner.h: a stand-in for the receiver media object, so that the RTP packet list runs
// alone (fuzz target, benchmark): plain heap buffers and counted events.
#ifndef VARNO_RECEIVER_RTP_PLUGIN_TESTS_FAKELISTOWNER_H
#define VARNO_RECEIVER_RTP_PLUGIN_TESTS_FAKELISTOWNER_H

#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/IBuffer.h"
#include "MPF/SDK/IEventData.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "PacketsListOwner.h"
#include "PluginInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rtptest {

/// A media buffer over a heap block of exactly the size it was made with, so that a write past
/// it reaches memory AddressSanitizer watches.
class HeapBuffer : public MPF_SDK::BaseObject, public MPF::IBuffer {
 public:
  explicit HeapBuffer(unsigned size) : m_data(size) {}
  int AddRef() override { return BaseObject::AddRef(); }
  int Release() override { return BaseObject::Release(); }
  int QueryInterface(const _RK_UUID& iid, void** out) override {
    return BaseObject::QueryInterface(iid, out);
  }
  _RK_UUID GetClassId() override { return BaseObject::GetClassId(); }

  unsigned GetSize() override { return static_cast<unsigned>(m_data.size()); }
  void SetDataLength(unsigned length) override { m_length = length; }
  unsigned GetDataLength() override { return m_length; }
  unsigned char* Map() override { return m_data.data(); }
  void Unmap() override {}
  void SetDiscontinuity(int discontinuity) override { m_discontinuity = discontinuity; }
  int GetPaceable() override { return 1; }
  void SetPaceable(int) override {}
  unsigned GetOffset() override { return 0; }
  void SetOffset(unsigned) override {}
  int GetDiscontinuity() override { return m_discontinuity; }
  void SetSampleTime(unsigned long long) override {}
  unsigned long long GetSampleTime() override { return 0; }
  void LockForReading() override {}
  void LockForWriting() override {}
  int TryLockForReading() override { return 1; }
  int TryLockForWriting() override { return 1; }
  void Unlock() override {}

 private:
  std::vector<unsigned char> m_data;
  unsigned m_length = 0;
  int m_discontinuity = 0;
};

/// Counts what the list raises and hands out buffers. By default each frame gets a new buffer of
/// exactly the size asked for, `shortBy` bytes less when set; with `reuse` one buffer serves every
/// frame that fits it, as a pooled buffer would.
class FakeListOwner : public VARNO_RECEIVER_RTP_PLUGIN::PacketsListOwner {
 public:
  std::string ObjectLogName() const override { return "FakeListOwner"; }
  void RaiseListEvent(MPF::EVENT event, MPF::IEventData* data) override {
    ++events[event.eventWhole];
    if (data != nullptr && event.eventWhole == VARNO_RECEIVER_RTP_PLUGIN::MISSING_PACKET_EVENT)
      missing.push_back(data->GetVariant(MPF_PLUGINS::kEventParamSeqNumber).value.u16);
  }
  void FrameDeleted() override { ++framesDeleted; }
  RkAutoRef<MPF::IBuffer> GetFrameBuffer(unsigned size) override {
    if (refuseBuffers)
      MPF_THROW_MSG(VARNO_RECEIVER_RTP_PLUGIN::kModuleId, MPF::F_MEM_ALLOCATION, "No buffer.");
    if (reuse && m_buffer && m_buffer->GetSize() >= size) return m_buffer;
    const unsigned room = size > shortBy ? size - shortBy : 0;
    RkAutoRef<MPF::IBuffer> buffer(new HeapBuffer(room), 0);
    if (reuse) m_buffer = buffer;
    return buffer;
  }

  std::map<uint32_t, unsigned> events;
  std::vector<uint16_t> missing;  // the numbers the missing-packet events carried
  unsigned framesDeleted = 0;
  unsigned shortBy = 0;
  bool reuse = false;
  bool refuseBuffers = false;

 private:
  RkAutoRef<MPF::IBuffer> m_buffer;
};

}  // namespace rtptest

#endif
