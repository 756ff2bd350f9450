// DVRCtrl.cpp: the recorder front panel: its node, its events, its lamps and its templates.
#include "DVRCtrl.h"

#include "System/ConsolePlugins.h"
#include "System/Factory.h"
#include "System/IZtDeviceWriter.h"
#include "System/LinuxHIDReader.h"
#include "System/OstrelKeys.h"
#include "System/ZtHIDWriteContext.h"
#include "System/ZtMutex.h"

#include <chrono>
#include <utility>

// A program that builds both input devices in has no use for their entries, whose names clash.
#ifndef ZT_INPUT_DEVICES_BUILT_IN
ZT_GUI_PLUGIN_ENTRY(dvrctrl::DVRCtrl)
#endif

namespace dvrctrl {

// Turns the raw records of the panel's node into key, joystick, jog and shuttle events for its
// clients, and drives the panel's lamps. Records enter through Notify, which sorts them by usage;
// a handler builds the event, offers it to the clients and returns a code that tells the reader
// whether to repeat the record. Lamp calls run the other way: they store a value in this table and
// queue or send it through one write context, made on first use. The table is global, so every
// panel object and every writer handed out with an event works on the same rows.
OstrelCtrlMapping stc_KeyMapping[kKeyRows] = {
    {0x01, 0x00090011, Ostrel::Key_F1, 0, Ostrel::COLOR_LIGHT, 6, 0, 0},
    {0x02, 0x00090012, Ostrel::Key_F2, 0, Ostrel::COLOR_LIGHT, 6, 1, 0},
    {0x04, 0x00090013, Ostrel::Key_F3, 0, Ostrel::COLOR_LIGHT, 6, 2, 0},
    {0x08, 0x00090014, Ostrel::Key_F4, 0, Ostrel::COLOR_LIGHT, 6, 3, 0},
    {0x10, 0x00090015, Ostrel::Key_Plus, 0, Ostrel::MONO_LIGHT, 7, 0, 0},
    {0x20, 0x00090016, Ostrel::Key_Minus, 0, Ostrel::MONO_LIGHT, 7, 1, 0},
    {0x40, 0x00090017, Ostrel::Key_Enter, 0, Ostrel::MONO_LIGHT, 7, 2, 0},
    {0x80, 0x00090018, Ostrel::Key_LMenu, 0, Ostrel::MONO_LIGHT, 7, 3, 0},
};

namespace {

// These are the answers Notify gives the reader: kNotMine is for usages outside the panel, and
// kRepeat asks to have the record delivered again while a control is held.
constexpr E_RESULT kHandled = 1;
constexpr E_RESULT kNotMine = 4;
constexpr E_RESULT kRepeat = 5;
// A held joystick makes at most one event in this many milliseconds in user-interface mode.
constexpr int64_t kJoystickSpacingMs = 250;
// A return towards the centre that moves out again by more than this is taken as the new extent.
constexpr int32_t kJoystickHysteresis = 20;
// The brightness value that the panel leaves alone.
constexpr uint8_t kKeptBrightness = 15;

// Null for a usage without a row, which includes KEY9 although Notify accepts it as a key.
const OstrelCtrlMapping* RowOfUsage(uint32_t usage) {
  for (const auto& row : stc_KeyMapping)
    if (row.rawKey == usage) return &row;
  return nullptr;
}

int64_t SteadyMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace

DVRCtrl::DVRCtrl() : ZtDeviceBase(static_cast<int16_t>(kVendor), static_cast<int16_t>(kProduct), -1) {
  // No node yet: nothing may be written to a descriptor the panel does not own.
  m_deviceHandle = -1;
  // Pacing counts from construction, so a UI stick event in the first 250 ms is held back.
  m_timeSinceLastJoyEvent = Now();
}

DVRCtrl::~DVRCtrl() {
  // The manager must hold no pointer to a panel that is going.
  unregisterDevice();
  // The mutex has to be recursive: turnOffLights takes it again through SetLightOn and SyncLights.
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  // A context exists only after a lamp or brightness call on an open node, so a panel that never
  // used one sends no lamp requests here.
  if (m_DeviceWriter != nullptr) {
    turnOffLights();
    // The context goes back to the reader that made it, so this must come before the reader is
    // destroyed.
    if (m_DeviceReader != nullptr) m_DeviceReader->DestroyWriteContext(m_DeviceWriter);
    m_DeviceWriter = nullptr;
  }
  if (m_DeviceReader != nullptr) {
    if (m_deviceHandle != -1) m_DeviceReader->RemoveDevice(kVendor, kProduct, m_deviceHandle);
    OstrelDestroyHIDReader(m_DeviceReader);
    m_DeviceReader = nullptr;
  }
}

// The stamp is taken again from the new clock, because a difference between two clocks would mean
// nothing. An empty function brings back the steady clock.
void DVRCtrl::SetClock(Clock clock) {
  m_clock = std::move(clock);
  m_timeSinceLastJoyEvent = Now();
}

int64_t DVRCtrl::Now() const { return m_clock ? m_clock() : SteadyMs(); }

// Templates are loaded first and so exist even when the node cannot be opened. Only a negative
// code stops the registration; 0, for a reader that already exists, does not.
void DVRCtrl::InitPlugin() {
  LoadDefaultTemplates();
  if (initialize() < 0) return;
  registerDevice();
}

E_RESULT DVRCtrl::initialize() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_DeviceReader != nullptr) return 0;
  const int created = OstrelCreateHIDReader(&m_DeviceReader);
  if (created != 1) return created;
  ZTDEVICEHANDLE handle = -1;
  const E_RESULT result = m_DeviceReader->AddDevice(kPanelPath, this, &handle);
  if (result != 1) return result;
  m_deviceHandle = handle;
  // This copy is atomic because constructWriter reads it without m_mutex. An event handled before
  // this store carries a writer made with handle -1.
  m_nodeHandle.store(handle);
  return initMapping();
}

E_RESULT DVRCtrl::setMappingFD(uint32_t usage) {
  for (auto& row : stc_KeyMapping) {
    if (row.rawKey == usage) {
      row.deviceFD = m_deviceHandle;
      return 1;
    }
  }
  return 0;
}

E_RESULT DVRCtrl::initMapping() {
  // KEY9 and the four axis usages have no row; setMappingFD answers 0 for them and that answer is
  // ignored.
  for (uint32_t usage = KEY1; usage <= KEY9; ++usage) setMappingFD(usage);
  for (uint32_t usage : {JOYSTICKX, JOYSTICKY, JOG, SHUTTLE}) setMappingFD(usage);
  return 1;
}

// Answers true even when there is no manager to register with; only an exception gives false. The
// pointer from GetPlugin is given back with Release once the client is added.
bool DVRCtrl::registerDevice() {
  try {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("HIDManager");
    if (plugin != nullptr) {
      static_cast<HIDManager*>(plugin)->AddClient(this);
      plugin->Release(-1);
    }
  } catch (...) {
    return false;
  }
  return true;
}

bool DVRCtrl::unregisterDevice() {
  try {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("HIDManager");
    if (plugin != nullptr) {
      static_cast<HIDManager*>(plugin)->RemoveClient(this);
      plugin->Release(-1);
    }
  } catch (...) {
    return false;
  }
  return true;
}

E_RESULT DVRCtrl::getDeviceKeyFromOstrelKey(const Ostrel::KeyType& keyboardKey, uint32_t& rawKey) {
  for (const auto& row : stc_KeyMapping) {
    if (row.keyboardKey == keyboardKey) {
      rawKey = row.rawKey;
      return 1;
    }
  }
  // The output is overwritten on failure too, so a caller never keeps a stale usage from an
  // earlier lookup.
  rawKey = static_cast<uint32_t>(-1);
  return 0;
}

// Returns the previous stored state, without the Meta bit that getButtonState adds.
Ostrel::ButtonState DVRCtrl::setButtonState(Ostrel::ButtonState state) {
  return static_cast<Ostrel::ButtonState>(m_buttonState.exchange(state));
}

// Meta is added on reading and never stored by the Enter handling, so every event from the panel
// carries it, with or without Shift.
Ostrel::ButtonState DVRCtrl::getButtonState() {
  return static_cast<Ostrel::ButtonState>(m_buttonState.load() | Ostrel::MetaButton);
}

E_RESULT DVRCtrl::handleInternalStateChange(uint32_t usage, int32_t value) {
  // Enter doubles as Shift while it is held.
  if (usage == KEY7) m_buttonState.store(value == 1 ? Ostrel::ShiftButton : 0);
  return 0;
}

// Makes a new writer for each key, jog or shuttle event. It works on the panel's own table, so
// values stored through it are seen by the next SyncLights.
ZtDeviceWriter* DVRCtrl::constructWriter() {
  return new ZtDeviceWriter(m_nodeHandle.load(), stc_KeyMapping, kKeyRows);
}

E_RESULT DVRCtrl::Notify(const ZtRawHIDEvent* event) {
  if (event == nullptr) return kHandled;
  const uint32_t usage = event->ID();
  const int32_t value = event->Value();
  if (usage == SHUTTLE || usage == JOG) return handleDispatchJogShuttle(usage, value);
  if (usage == JOYSTICKX || usage == JOYSTICKY) return handleDispatchJoystick(usage, value);
  if (usage >= KEY1 && usage <= KEY9) return handleDispatchKeypress(usage, value);
  return kNotMine;
}

E_RESULT DVRCtrl::handleDispatchKeypress(uint32_t usage, int32_t value) {
  // This runs before the event is built, so the press of Enter already carries Shift and its
  // release no longer does.
  handleInternalStateChange(usage, value);
  const OstrelCtrlMapping* row = RowOfUsage(usage);
  if (row == nullptr) return kHandled;
  // The bit comes from the distance to KEY1 and must equal the first column of the row: usage
  // 0x90015 gives 1 << 4 = 0x10. Reordering the usages means changing both.
  auto* event = new ZtKeyEvent(value == 0 ? Ostrel::KeyRelease : Ostrel::KeyPress, row->keyboardKey,
                               static_cast<int32_t>(1U << (usage - KEY1)), getButtonState(), kProduct,
                               constructWriter());
  const bool press = value == 1;
  const int32_t offered = press ? kZtKeyPressMask : (kZtKeyReleaseMask | kZtKeyReleaseMask2);
  const Ostrel::KeyType key = row->keyboardKey;
  E_RESULT result = kHandled;
  try {
    // The client list stays locked while the clients run. An exception ends the round for the
    // remaining clients, but the event is still released below.
    CZtMutexAutoLock lock(m_DeviceClients.GetLock());
    for (auto it = m_DeviceClients.First(); it != m_DeviceClients.Last(); ++it) {
      if (*it == nullptr || !(*it)->SupportsEvent(event->DeviceKeyID(), offered)) continue;
      IZtDeviceClient* client = (*it)->GetDeviceIF();
      if (client == nullptr) continue;
      if (key == Ostrel::Key_Plus || key == Ostrel::Key_Minus) {
        if (press) {
          client->OnKeyPress(event);
          // Set only once a client has taken the press, so plus and minus do not repeat when
          // nobody listens.
          result = kRepeat;
        } else {
          client->OnKeyUp(event);
        }
      } else if (key == Ostrel::Key_Enter) {
        // Enter acts on release: the press arrives as OnKeyDown and the release as OnKeyPress,
        // which leaves it free to serve as Shift in between.
        if (press)
          client->OnKeyDown(event);
        else
          client->OnKeyPress(event);
      } else if (key == Ostrel::Key_LMenu) {
        if (press) client->OnKeyPress(event);
      } else if (press) {
        client->OnKeyPress(event);
      } else {
        client->OnKeyUp(event);
      }
    }
  } catch (...) {
  }
  event->Release(-1);
  return result;
}

// Returns null when the sample is not worth an event, which happens only in UI mode. A UI event
// carries the moved axis and 0 for the other; a RAW event carries both, the other from its last
// value.
ZtJoystickEvent* DVRCtrl::createJoystickEvent(uint32_t usage, int32_t value) {
  const bool isX = usage == JOYSTICKX;
  const int32_t x = isX ? value : m_oldX;
  const int32_t y = isX ? m_oldY : value;
  ZtJoystickEvent* event = nullptr;
  const Ostrel::EventType type = isX ? Ostrel::JoystickX : Ostrel::JoystickY;
  if (m_JoystickMode == Ostrel::UI) {
    int32_t& old = isX ? m_oldX : m_oldY;
    const int32_t sampled = isX ? m_lastSampledX : m_lastSampledY;
    // Outward means at least as far as the stored extent on the same side; a value across the
    // centre always qualifies. With an extent of 40, a held 40 counts and 30 does not.
    const bool outward = (value > 0 && value >= old) || (value < 0 && value <= old);
    // A last sample of 0 means the stick starts from rest, so even a push smaller than the old
    // extent makes an event.
    if (value != 0 && (outward || sampled == 0)) {
      event = new ZtJoystickEvent(type, static_cast<int16_t>(isX ? value : 0),
                                  static_cast<int16_t>(isX ? 0 : value), 0, Ostrel::UI, getButtonState(),
                                  kProduct, nullptr);
      old = value;
    } else if (value != 0) {
      // No event yet, only a new extent. After 50 and a return to 10, a push to 35 exceeds 10 + 20
      // and becomes the extent; the repeated 35 then counts as outward and makes the event.
      if ((value > 0 && value > sampled + kJoystickHysteresis) ||
          (value < 0 && value < sampled - kJoystickHysteresis))
        old = value;
    }
  } else {
    m_oldX = x;
    m_oldY = y;
    event = new ZtJoystickEvent(type, static_cast<int16_t>(x), static_cast<int16_t>(y), 0, Ostrel::RAW,
                                getButtonState(), kProduct, nullptr);
  }
  m_lastSampledX = x;
  m_lastSampledY = y;
  return event;
}

E_RESULT DVRCtrl::handleDispatchJoystick(uint32_t usage, int32_t value) {
  const Ostrel::OstrelDeviceMode mode = GetMode();
  // Extents and samples from the other mode would distort the first event of the new one, so both
  // axes restart at zero.
  if (mode != m_JoystickMode) {
    m_oldX = 0;
    m_oldY = 0;
    m_lastSampledX = 0;
    m_lastSampledY = 0;
  }
  m_JoystickMode = mode;
  ZtJoystickEvent* event = createJoystickEvent(usage, value);
  // A deflected stick asks for a repeat even without an event, so that a later sample can still
  // produce one; at 0 the repeating ends.
  if (event == nullptr) return value != 0 ? kRepeat : kHandled;
  const int64_t now = Now();
  const int64_t elapsed = now - m_timeSinceLastJoyEvent;
  // A negative difference means the clock went back; it counts as due, or the stick could stay
  // silent until the clock caught up.
  const bool due = elapsed >= kJoystickSpacingMs || elapsed < 0;
  if (due || (event->X() < m_oldX && event->Y() < m_oldY) || m_JoystickMode == Ostrel::RAW) {
    try {
      DispatchJoystick(event);
    } catch (...) {
    }
    // The stamp moves only on a dispatch. Withheld samples do not extend the wait.
    m_timeSinceLastJoyEvent = now;
  }
  // Done for withheld events as well. In UI mode this also clears the extent of the axis that did
  // not move, as its part of the event is 0.
  m_oldX = event->X();
  m_oldY = event->Y();
  const bool moved = event->X() != 0 || event->Y() != 0;
  event->Release(-1);
  return moved ? kRepeat : kHandled;
}

E_RESULT DVRCtrl::handleDispatchJogShuttle(uint32_t usage, int32_t value) {
  handleInternalStateChange(usage, value);
  const bool jog = usage == JOG;
  // Zero falls on the plus side, so a shuttle ring at rest reports ShuttlePlus with value 0.
  const Ostrel::EventType type = jog ? (value < 0 ? Ostrel::JogMinus : Ostrel::JogPlus)
                                     : (value < 0 ? Ostrel::ShuttleMinus : Ostrel::ShuttlePlus);
  auto* event =
      new ZtJogShuttleEvent(type, static_cast<int16_t>(value), getButtonState(), kProduct, constructWriter());
  try {
    if (jog)
      DispatchJog(event);
    else
      DispatchShuttle(event);
  } catch (...) {
  }
  event->Release(-1);
  return kHandled;
}

// Returns null while no node is open or the context cannot be made; a later call tries again. The
// pointer stays owned by the panel, and fPopAll affects only a context that already existed.
ZtHIDWriteContext* DVRCtrl::getWriterInstance(bool fPopAll) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  if (m_deviceHandle == -1) return nullptr;
  if (m_DeviceWriter == nullptr) {
    if (m_DeviceReader == nullptr) return nullptr;
    ZtHIDWriteContext* context = nullptr;
    if (m_DeviceReader->CreateWriteContext(m_deviceHandle, &context) == 1) m_DeviceWriter = context;
  } else if (fPopAll) {
    m_DeviceWriter->PopAll();
  }
  return m_DeviceWriter;
}

E_RESULT DVRCtrl::SetLightOn(Ostrel::KeyType button, const uint8_t& color, bool autoSync) {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  const uint32_t index = getIndexFromOstrelKey(button, stc_KeyMapping, kKeyRows);
  if (index >= kKeyRows) return 1;
  OstrelCtrlMapping& row = stc_KeyMapping[index];
  if (row.lightType == Ostrel::NO_LIGHT) return 1;
  ZtHIDWriteContext* context = getWriterInstance(false);
  if (context == nullptr) return 1;
  // Stored only after a context was found, so a call on a closed panel leaves the table unchanged.
  // One-colour lamps are reduced to 0 or 1: colour 6 becomes 1.
  row.value = row.lightType == Ostrel::COLOR_LIGHT ? color : (color != 0 ? 1 : 0);
  if (autoSync) {
    context->Execute(row.structureIndex, row.fieldIndex, row.value);
    // An immediate write also drops whatever was queued; the dropped lamp values remain in the
    // table for SyncLights.
    context->PopAll();
  } else {
    context->Push(row.structureIndex, row.fieldIndex, row.value);
  }
  return 1;
}

E_RESULT DVRCtrl::SetFlashingLightOn(Ostrel::KeyType, const uint8_t&, bool) { return 1; }

E_RESULT DVRCtrl::SetDeviceBrightness(const uint8_t& brightness, const int32_t&) {
  if (brightness == kKeptBrightness) return 1;
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  ZtHIDWriteContext* context = getWriterInstance(false);
  // Only queued: the new brightness takes effect with the next Apply or SyncLights.
  if (context != nullptr) context->Push(5, 0, brightness);
  return 1;
}

void DVRCtrl::Apply() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  ZtHIDWriteContext* context = getWriterInstance(false);
  if (context == nullptr) return;
  context->Execute();
  // Without this the next Apply would send the same values again.
  context->PopAll();
}

// Sends the stored values afresh, together with anything already queued, since Apply flushes the
// whole queue.
E_RESULT DVRCtrl::SyncLights() {
  std::lock_guard<std::recursive_mutex> lock(m_mutex);
  ZtHIDWriteContext* context = getWriterInstance(false);
  if (context == nullptr) return 1;
  for (uint32_t i = 0; i < 4; ++i) {
    const OstrelCtrlMapping& row = stc_KeyMapping[i];
    if (HasLamp(row)) context->Push(row.structureIndex, row.fieldIndex, row.value);
  }
  // The one-colour lamps go as one bit set in the first usage of their field.
  unsigned char bits = 0;
  // Tested against 0 and not 1, because a ZtDeviceWriter stores the raw colour code. Rows 4 and 7
  // lit give 1 + 8 = 9.
  for (uint32_t i = 4; i < kKeyRows; ++i)
    if (stc_KeyMapping[i].value != 0) bits = static_cast<unsigned char>(bits | (1U << (i - 4)));
  context->Push(7, 0, bits);
  Apply();
  return 1;
}

void DVRCtrl::turnOffLights() {
  for (Ostrel::KeyType key : {Ostrel::Key_F1, Ostrel::Key_F2, Ostrel::Key_F3, Ostrel::Key_F4,
                              Ostrel::Key_Plus, Ostrel::Key_Minus, Ostrel::Key_LMenu, Ostrel::Key_Aux})
    SetLightOn(key, 0, false);
  SyncLights();
}

void DVRCtrl::LoadDefaultTemplates() {
  using namespace Ostrel;
  const KeyType keys[] = {Key_F1, Key_F2, Key_F3, Key_F4, Key_Plus, Key_Minus, Key_Enter, Key_LMenu};
  // One row per template: the value of each key in the order above, -1 for a key left out.
  struct Row {
    uint16_t id;
    int values[8];
  };
  // 0 and -1 differ: 0 switches the lamp off when the template is applied, while -1 leaves it as
  // it was. JogPadOff thus does not touch Enter, and JoyPadOff touches only plus and minus.
  static const Row templates[] = {
      {DefaultTemplate, {7, 7, 7, 7, 7, 7, 7, 4}}, {MenuOpen, {6, 3, 2, 1, 0, 0, 0, 4}},
      {JogPadOff, {0, 0, 0, 0, 0, 0, -1, 0}},      {JoyPadOff, {-1, -1, -1, -1, 0, 0, -1, -1}},
      {AllOff, {0, 0, 0, 0, 0, 0, 0, 0}},          {Login, {6, 0, 0, 1, 0, 0, 0, 4}},
      {OkCancelOn, {0, 0, 2, 1, 0, 0, 0, 0}},      {F1toF4On, {6, 3, 2, 1, 0, 0, 0, 0}},
  };
  for (const auto& t : templates) {
    auto* lights = new LIGHTTEMPLATE();
    for (int i = 0; i < 8; ++i)
      if (t.values[i] >= 0) lights->Push(new ZtKeyColor(keys[i], static_cast<uint8_t>(t.values[i])));
    CreateLightTemplate(t.id, lights);
  }
}

}  // namespace dvrctrl
