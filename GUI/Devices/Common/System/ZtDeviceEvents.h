// ZtDeviceEvents.h: what input devices keep and hand out: key colours and light templates,
// subscriptions with their masks, key-mapping rows, and the device events.
#ifndef ZT_DEVICES_ZTDEVICEEVENTS_H
#define ZT_DEVICES_ZTDEVICEEVENTS_H

#include "System/IZtDevice.h"
#include "System/IZtDeviceClient.h"
#include "System/MutexMap.h"
#include "System/MutexVector.h"
#include "System/ZtHidEvents.h"

#include <cstdint>

class ZtDeviceWriter;

/// One (key, colour) entry of a light template; colour 0 is off.
class ZtKeyColor {
 public:
  ZtKeyColor(Ostrel::KeyType key, uint8_t color) : m_Key(key), m_Color(color) {}
  void SetKey(Ostrel::KeyType key) { m_Key = key; }
  void SetColor(uint8_t color) { m_Color = color; }
  Ostrel::KeyType GetKey() const { return m_Key; }
  uint8_t GetColor() const { return m_Color; }

 private:
  Ostrel::KeyType m_Key;
  uint8_t m_Color;
};

typedef MutexMap<uint16_t, LIGHTTEMPLATE*> LIGHTTEMPLATENAMEDMAP;

/// One row of a device's key-mapping table.
typedef struct _OstrelCtrlMapping {
  uint32_t internalKey;  // the key's bit in the device's key mask
  uint32_t rawKey;       // the HID usage code it reports
  Ostrel::KeyType keyboardKey;
  int32_t deviceFD;   // the node that carries its lamp, filled at run time
  int32_t lightType;  // an OstrelDeviceLightTypes value
  uint32_t structureIndex;
  uint32_t fieldIndex;
  uint8_t value;  // the lamp value last set
} OstrelCtrlMapping;

/// Whether the row's key has a lamp that is written (one-colour or coloured).
inline bool HasLamp(const OstrelCtrlMapping& row) {
  return row.lightType == Ostrel::MONO_LIGHT || row.lightType == Ostrel::COLOR_LIGHT;
}

/// Event-mask bits of a subscription.
enum : int32_t {
  kZtKeyReleaseMask = 0x01,
  kZtKeyPressMask = 0x02,
  kZtKeyReleaseMask2 = 0x04,
  kZtJoystickMask = 0x08,
  kZtJogMask = 0x10,
  kZtShuttleMask = 0x20,
  kZtAllEventsMask = 63
};

/// One subscription (the client is not owned).
class InternalDeviceClient {
 public:
  InternalDeviceClient(int32_t keyMask, int32_t eventMask, IZtDeviceClient* client)
      : m_KeyMask(keyMask), m_EventMask(eventMask), m_pDevice(client) {}
  virtual ~InternalDeviceClient() {}
  bool Same(int32_t keyMask, int32_t eventMask, const IZtDeviceClient* client) const {
    return keyMask == m_KeyMask && eventMask == m_EventMask && client == m_pDevice;
  }
  bool SupportsEvent(int32_t keyMask, int32_t eventMask) const {
    return (keyMask & m_KeyMask) != 0 && (eventMask & m_EventMask) != 0;
  }
  bool SupportsEvent(int32_t eventMask) const { return (eventMask & m_EventMask) != 0; }
  IZtDeviceClient* GetDeviceIF() const { return m_pDevice; }

 private:
  int32_t m_KeyMask;
  int32_t m_EventMask;
  IZtDeviceClient* m_pDevice;
};

typedef MutexVector<InternalDeviceClient*> ZTDEVICECLIENTLIST;

/// Base of the device events: the device id, the button state and, for keys, the lamp writer of the
/// key's unit (one reference, given back by the destructor).
class ZtDeviceEvent : public ZtCustomEvent {
 public:
  ZtDeviceEvent(Ostrel::EventType type, Ostrel::ButtonState state, int32_t deviceID, ZtDeviceWriter* writer);
  ~ZtDeviceEvent() override;
  ZtDeviceEvent(const ZtDeviceEvent&) = delete;
  ZtDeviceEvent& operator=(const ZtDeviceEvent&) = delete;
  int32_t DeviceID() const { return m_DeviceID; }
  Ostrel::ButtonState ButtonState() const { return m_ButtonState; }
  ZtDeviceWriter* GetDeviceWriter() const { return m_DeviceWriter; }

 protected:
  int32_t m_DeviceID;
  Ostrel::ButtonState m_ButtonState;
  ZtDeviceWriter* m_DeviceWriter;
};

class ZtKeyEvent : public ZtDeviceEvent {
 public:
  ZtKeyEvent(Ostrel::EventType type, Ostrel::KeyType key, int32_t deviceKeyID, Ostrel::ButtonState state,
             int32_t deviceID, ZtDeviceWriter* writer)
      : ZtDeviceEvent(type, state, deviceID, writer), m_Key(key), m_DeviceKeyID(deviceKeyID) {}
  Ostrel::KeyType Key() const { return m_Key; }
  int32_t DeviceKeyID() const { return m_DeviceKeyID; }

 private:
  Ostrel::KeyType m_Key;
  int32_t m_DeviceKeyID;
};

class ZtJoystickEvent : public ZtDeviceEvent {
 public:
  ZtJoystickEvent(Ostrel::EventType type, int16_t x, int16_t y, int16_t z, Ostrel::OstrelDeviceMode mode,
                  Ostrel::ButtonState state, int32_t deviceID, ZtDeviceWriter* writer)
      : ZtDeviceEvent(type, state, deviceID, writer), m_X(x), m_Y(y), m_Z(z), m_mode(mode) {}
  int16_t X() const { return m_X; }
  int16_t Y() const { return m_Y; }
  int16_t Z() const { return m_Z; }
  Ostrel::OstrelDeviceMode Mode() const { return m_mode; }

 private:
  int16_t m_X;
  int16_t m_Y;
  int16_t m_Z;
  Ostrel::OstrelDeviceMode m_mode;
};

class ZtJogShuttleEvent : public ZtDeviceEvent {
 public:
  ZtJogShuttleEvent(Ostrel::EventType type, int16_t value, Ostrel::ButtonState state, int32_t deviceID,
                    ZtDeviceWriter* writer)
      : ZtDeviceEvent(type, state, deviceID, writer), m_Value(value) {}
  int16_t Value() const { return m_Value; }

 private:
  int16_t m_Value;
};

class ZtMouseEvent : public ZtDeviceEvent {
 public:
  ZtMouseEvent(Ostrel::EventType type, int32_t x, int32_t y, uint32_t button, uint32_t mouseState,
               Ostrel::ButtonState state, int32_t deviceID, ZtDeviceWriter* writer)
      : ZtDeviceEvent(type, state, deviceID, writer), m_X(x), m_Y(y), m_Button(button), m_State(mouseState) {}
  int32_t X() const { return m_X; }
  int32_t Y() const { return m_Y; }

 protected:
  int32_t m_X;
  int32_t m_Y;
  uint32_t m_Button;
  uint32_t m_State;
};

#endif
