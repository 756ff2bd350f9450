// LMXKbLamps.cpp: the console keyboard's key lamps and brightness, written through one write
// context bound to the unit of each key before its write.
#include "LMXKbd.h"

#include "System/LinuxHIDReader.h"
#include "System/OstrelKeys.h"
#include "System/ZtHIDWriteContext.h"

#include <chrono>
#include <thread>

namespace lmxkb {

// Blocks the calling thread. SetLightOn calls it with m_mutex held, so other lamp calls wait as
// well.
void LMXKbd::Pause() { std::this_thread::sleep_for(std::chrono::milliseconds(kWritePauseMs)); }

// Makes the shared context on first use and returns nullptr while there is no reader or the making
// fails; the next call tries again. A rawKey of 0 keeps the current binding, while 0x90013 binds
// the context to the jog and shuttle unit. The mutex is recursive because callers already hold it.
ZtHIDWriteContext* LMXKbd::getWriterInstance(const uint32_t& rawKey, bool fPopAll) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_DeviceWriter == nullptr) {
    if (m_DeviceReader != nullptr) {
      ZtHIDWriteContext* context = nullptr;
      if (m_DeviceReader->CreateWriteContext(GetDeviceHandle(), &context) == 1) m_DeviceWriter = context;
    }
  } else if (fPopAll) {
    m_DeviceWriter->PopAll();
  }
  if (rawKey != 0 && m_DeviceWriter != nullptr)
    m_DeviceWriter->SetDeviceHandle(getDeviceHandleFromRawKey(rawKey));
  return m_DeviceWriter;
}

E_RESULT LMXKbd::SetLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) {
  // The lens keys are lit through the joystick unit's plus and minus keys.
  if (button == Ostrel::Key_Iris) button = Ostrel::Key_Plus;
  if (button == Ostrel::Key_Focus) button = Ostrel::Key_Minus;
  // Held from the binding of the shared context to the write, so that no other call re-binds it
  // to another unit in between.
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // A key without a row yields an index of kKeyRows or more, and the call then ends with 1.
  const uint32_t index = getIndexFromOstrelKey(button, stc_KeyMapping, kKeyRows);
  if (index >= kKeyRows) return 1;
  OstrelCtrlMapping& row = stc_KeyMapping[index];
  // Stored before the checks below, so that a later SyncLights can send it even if there is no
  // context yet. Colour 7 becomes 1 on a mono lamp and stays 7 on a colour lamp.
  row.value = row.lightType == Ostrel::MONO_LIGHT ? (color != 0 ? 1 : 0) : color;
  if (!HasLamp(row)) return 1;
  // An immediate write empties the queue first; a queued one adds to it and waits for Apply().
  ZtHIDWriteContext* context = getWriterInstance(row.rawKey, autoSync);
  if (context == nullptr) return 1;
  if (autoSync) {
    context->Execute(row.structureIndex, row.fieldIndex, row.value);
    context->PopAll();
    Pause();
  } else {
    context->Push(row.structureIndex, row.fieldIndex, row.value);
  }
  return 1;
}

// Flashing is not carried out: the call changes nothing and answers 1.
E_RESULT LMXKbd::SetFlashingLightOn(Ostrel::KeyType, const uint8_t&, bool) { return 1; }

E_RESULT LMXKbd::SyncLights() {
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    for (const auto& row : stc_KeyMapping) {
      // Bound anew for each row, because the three-argument Push goes to the bound unit and the
      // rows belong to three units.
      ZtHIDWriteContext* context = getWriterInstance(row.rawKey, false);
      if (context != nullptr && HasLamp(row)) context->Push(row.structureIndex, row.fieldIndex, row.value);
    }
  }
  // Called after the lock above is released, so that this function does not hold it through the
  // pause in Apply().
  Apply();
  return 1;
}

E_RESULT LMXKbd::SetDeviceBrightness(const uint8_t& brightness, const int32_t& deviceID) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  ZtHIDWriteContext* context = getWriterInstance(0, false);
  if (context == nullptr) return 1;
  if (deviceID == -1) {
    // Push with a handle needs no binding, so one queue can serve all units. The value is sent by
    // the next Apply().
    for (const auto& handle : m_handles) context->Push(handle.load(), 0, 0, brightness);
  } else if (deviceID == kKeyUnitProduct) {
    context->Push(m_handles[0].load(), 0, 0, brightness);
  } else if (deviceID == kJogShuttleProduct) {
    context->Push(m_handles[1].load(), 0, 0, brightness);
  } else {
    context->Push(m_handles[2].load(), 0, 0, brightness);
  }
  return 1;
}

void LMXKbd::Apply() {
  {
    std::lock_guard<std::recursive_mutex> lock(m_mutex);
    ZtHIDWriteContext* context = getWriterInstance(0, false);
    if (context == nullptr) return;
    context->Execute();
    // Execute keeps the queue, so without this the next run would send the same writes again.
    context->PopAll();
  }
  Pause();
}

// Each key is written at once and followed by a pause, so the call takes at least one pause for
// each key written.
void LMXKbd::turnOffLights() {
  for (const auto& row : stc_KeyMapping)
    if (row.lightType != Ostrel::NO_LIGHT) SetLightOn(row.keyboardKey, 0, true);
  Apply();
}

}  // namespace lmxkb
