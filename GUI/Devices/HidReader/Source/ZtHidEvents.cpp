// ZtHidEvents.cpp: the raw event types' out-of-line parts (their type information lives here).
#include "System/IZtDeviceReader.h"
#include "System/ZtHidEvents.h"

ZtCustomEvent::~ZtCustomEvent() {}

ZtRawLinuxHIDEvent::ZtRawLinuxHIDEvent(ZTDEVICEHANDLE handle, const HIDDEVEVENT* event)
    : ZtCustomEvent(Ostrel::RawHid), m_handle(handle), m_event{0, 0} {
  if (event != nullptr) m_event = *event;
}

ZtRawLinuxHIDEvent::~ZtRawLinuxHIDEvent() {}

IZtDeviceReader::~IZtDeviceReader() {}
