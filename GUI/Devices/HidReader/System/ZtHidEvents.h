// ZtHidEvents.h: the raw input types the HID reader hands to the device plug-ins.
#ifndef ZT_HID_ZTHIDEVENTS_H
#define ZT_HID_ZTHIDEVENTS_H

#include "System/IZtDevice.h"
#include "System/OstrelDevice.h"
#include "System/Zentorr.h"
#include "ZtHidExport.h"

#include <cstdint>

/// One record of a hiddev node, as the kernel delivers it.
struct HIDDEVEVENT {
  uint32_t hid;  // usage page in the upper 16 bits, usage id in the lower
  int32_t value;
};
static_assert(sizeof(HIDDEVEVENT) == 8, "a hiddev record is 8 bytes");

#define PATH_TO_KEYBOARD "/dev/varno/kbd-keyboard"
#define PATH_TO_SHUTTLE "/dev/varno/kbd-shuttle"
#define PATH_TO_JOYSTICK "/dev/varno/kbd-joystick"
#define PATH_TO_HIDDEV "/dev/usb/hiddev"

/// Base of the raw and the device events: a counted framework object with its type.
class ZTHID_EXPORT ZtCustomEvent : public Zentorr<DynamicRef<MultiLock>> {
 public:
  explicit ZtCustomEvent(Ostrel::EventType type) : m_type(type) {}
  ~ZtCustomEvent() override;
  void SetType(Ostrel::EventType type) { m_type = type; }
  Ostrel::EventType GetType() const { return m_type; }

 protected:
  Ostrel::EventType m_type;
};

/// One record of one node.
class ZTHID_EXPORT ZtRawLinuxHIDEvent : public ZtCustomEvent {
 public:
  ZtRawLinuxHIDEvent(ZTDEVICEHANDLE handle, const HIDDEVEVENT* event);
  ~ZtRawLinuxHIDEvent() override;
  const HIDDEVEVENT& Data() const { return m_event; }
  uint32_t ID() const { return m_event.hid; }
  int32_t Value() const { return m_event.value; }
  ZTDEVICEHANDLE DeviceHandle() const { return m_handle; }

 private:
  ZTDEVICEHANDLE m_handle;
  HIDDEVEVENT m_event;
};

#endif
