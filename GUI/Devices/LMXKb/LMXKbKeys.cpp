// LMXKbKeys.cpp: the console keyboard's key table and its light templates.
#include "LMXKbKeys.h"

#include "System/IZtDevice.h"
#include "System/OstrelKeys.h"

#include <initializer_list>
#include <utility>

namespace lmxkb {

// The row order matters: createKeyEvent derives the key bit from the usage, and that matches the
// first column only while row n holds bit n. Row 4, for example, is Key_5 with bit 0x10 and usage
// 0x90005. The digits are mono lamps numbered 0 to 9, the keys from camera to help are colour
// lamps numbered 0 to 18, and the last three rows have no lamp.
OstrelCtrlMapping stc_KeyMapping[kKeyRows] = {
    {0x00000001u, 0x90001u, Ostrel::Key_1, 0, Ostrel::MONO_LIGHT, 2, 0, 0},
    {0x00000002u, 0x90002u, Ostrel::Key_2, 0, Ostrel::MONO_LIGHT, 2, 1, 0},
    {0x00000004u, 0x90003u, Ostrel::Key_3, 0, Ostrel::MONO_LIGHT, 2, 2, 0},
    {0x00000008u, 0x90004u, Ostrel::Key_4, 0, Ostrel::MONO_LIGHT, 2, 3, 0},
    {0x00000010u, 0x90005u, Ostrel::Key_5, 0, Ostrel::MONO_LIGHT, 2, 4, 0},
    {0x00000020u, 0x90006u, Ostrel::Key_6, 0, Ostrel::MONO_LIGHT, 2, 5, 0},
    {0x00000040u, 0x90007u, Ostrel::Key_7, 0, Ostrel::MONO_LIGHT, 2, 6, 0},
    {0x00000080u, 0x90008u, Ostrel::Key_8, 0, Ostrel::MONO_LIGHT, 2, 7, 0},
    {0x00000100u, 0x90009u, Ostrel::Key_9, 0, Ostrel::MONO_LIGHT, 2, 8, 0},
    {0x00000200u, 0x9000Au, Ostrel::Key_0, 0, Ostrel::MONO_LIGHT, 2, 9, 0},
    {0x00000400u, 0x9000Bu, Ostrel::Key_Camera, 0, Ostrel::COLOR_LIGHT, 1, 0, 4},
    {0x00000800u, 0x9000Cu, Ostrel::Key_Single, 0, Ostrel::COLOR_LIGHT, 1, 1, 4},
    {0x00001000u, 0x9000Du, Ostrel::Key_Quad, 0, Ostrel::COLOR_LIGHT, 1, 2, 4},
    {0x00002000u, 0x9000Eu, Ostrel::Key_Nine, 0, Ostrel::COLOR_LIGHT, 1, 3, 4},
    {0x00004000u, 0x9000Fu, Ostrel::Key_Hex, 0, Ostrel::COLOR_LIGHT, 1, 4, 4},
    {0x00008000u, 0x90010u, Ostrel::Key_Monitor, 0, Ostrel::COLOR_LIGHT, 1, 5, 4},
    {0x00010000u, 0x90011u, Ostrel::Key_LMenu, 0, Ostrel::COLOR_LIGHT, 1, 6, 4},
    {0x00020000u, 0x90012u, Ostrel::Key_RMenu, 0, Ostrel::COLOR_LIGHT, 1, 7, 4},
    {0x00040000u, 0x90013u, Ostrel::Key_Play, 0, Ostrel::COLOR_LIGHT, 1, 8, 0},
    {0x00080000u, 0x90014u, Ostrel::Key_Record, 0, Ostrel::COLOR_LIGHT, 1, 9, 0},
    {0x00100000u, 0x90015u, Ostrel::Key_Live, 0, Ostrel::COLOR_LIGHT, 1, 10, 0},
    {0x00200000u, 0x90016u, Ostrel::Key_F1, 0, Ostrel::COLOR_LIGHT, 1, 11, 4},
    {0x00400000u, 0x90017u, Ostrel::Key_F2, 0, Ostrel::COLOR_LIGHT, 1, 12, 4},
    {0x00800000u, 0x90018u, Ostrel::Key_F3, 0, Ostrel::COLOR_LIGHT, 1, 13, 4},
    {0x01000000u, 0x90019u, Ostrel::Key_F4, 0, Ostrel::COLOR_LIGHT, 1, 14, 4},
    {0x02000000u, 0x9001Au, Ostrel::Key_Plus, 0, Ostrel::COLOR_LIGHT, 1, 15, 4},
    {0x04000000u, 0x9001Bu, Ostrel::Key_Minus, 0, Ostrel::COLOR_LIGHT, 1, 16, 4},
    {0x08000000u, 0x9001Cu, Ostrel::Key_Aux, 0, Ostrel::COLOR_LIGHT, 1, 17, 4},
    {0x10000000u, 0x9001Du, Ostrel::Key_Help, 0, Ostrel::COLOR_LIGHT, 1, 18, 4},
    {0x20000000u, 0x9001Eu, Ostrel::Key_Enter, 0, Ostrel::NO_LIGHT, 0, 0, 0},
    {0x40000000u, 0x9001Fu, Ostrel::Key_Unused1, 0, Ostrel::NO_LIGHT, 0, 0, 0},
    {0x80000000u, 0x90020u, Ostrel::Key_Unused2, 0, Ostrel::NO_LIGHT, 0, 0, 0},
};

// Changes the table only. The lamps follow when the rows are next written, as SyncLights does.
void clearMapValues() {
  for (auto& row : stc_KeyMapping) row.value = 0;
}

namespace {

using Entries = std::initializer_list<std::pair<Ostrel::KeyType, uint8_t>>;

// Collects key and colour pairs in a list that To() hands to the device. There is no destructor to
// free the list, so each Template must end in To(), and nothing may be added after it.
class Template {
 public:
  // Returns the template itself so that calls can be chained. A key added twice gives two entries,
  // since nothing checks for duplicates.
  Template& Add(Ostrel::KeyType key, uint8_t color) {
    m_lights->Push(new ZtKeyColor(key, color));
    return *this;
  }
  Template& Add(Entries entries) {
    for (const auto& e : entries) Add(e.first, e.second);
    return *this;
  }
  // Adds the ten digit keys with one colour. They are mono lamps, for which SetLightOn turns any
  // colour other than 0 into 1, so 7 simply means lit there.
  Template& Digits(uint8_t color) {
    for (Ostrel::KeyType key : {Ostrel::Key_1, Ostrel::Key_2, Ostrel::Key_3, Ostrel::Key_4, Ostrel::Key_5,
                                Ostrel::Key_6, Ostrel::Key_7, Ostrel::Key_8, Ostrel::Key_9, Ostrel::Key_0})
      Add(key, color);
    return *this;
  }
  void To(IZtDevice& device, uint16_t id) {
    // The device takes over the list, and the pointer is cleared because it is no longer this
    // object's to use.
    device.CreateLightTemplate(id, m_lights);
    m_lights = nullptr;
  }

 private:
  LIGHTTEMPLATE* m_lights = new LIGHTTEMPLATE();
};

// Shared by the default template and "all on".
void Default(Template& t) {
  using namespace Ostrel;
  // Play, record and live get no entry here. That differs from listing them with colour 0, as the
  // all-off template does.
  t.Add({{Key_F1, 6}, {Key_F2, 3}, {Key_F3, 2}, {Key_F4, 1}, {Key_LMenu, 4}, {Key_RMenu, 4}})
      .Digits(7)
      .Add({{Key_Camera, 6},
            {Key_Monitor, 2},
            {Key_Single, 2},
            {Key_Quad, 2},
            {Key_Nine, 2},
            {Key_Hex, 2},
            {Key_Plus, 7},
            {Key_Minus, 7},
            {Key_Help, 4},
            {Key_Aux, 7}});
}

}  // namespace

// InitPlugin calls this before the reader is made, so nothing here may depend on open nodes. Each
// template is a separate list, registered under its own id.
void LoadKeyboardTemplates(IZtDevice& device) {
  using namespace Ostrel;
  {
    // Names all 29 keys that have a lamp in the table: the 10 digits and 19 colour keys. A new key
    // with a lamp has to be added here too, or this template will leave it out.
    Template t;
    t.Add({{Key_LMenu, 0},
           {Key_RMenu, 0},
           {Key_Play, 0},
           {Key_Record, 0},
           {Key_Live, 0},
           {Key_F1, 0},
           {Key_F2, 0},
           {Key_F3, 0},
           {Key_F4, 0}})
        .Digits(0)
        .Add({{Key_Camera, 0},
              {Key_Monitor, 0},
              {Key_Single, 0},
              {Key_Quad, 0},
              {Key_Nine, 0},
              {Key_Hex, 0},
              {Key_Plus, 0},
              {Key_Minus, 0},
              {Key_Aux, 0},
              {Key_Help, 0}})
        .To(device, AllOff);
  }
  {
    // Default() only fills the list, so the same colours can be registered under two ids.
    Template t;
    Default(t);
    t.To(device, DefaultTemplate);
  }
  {
    Template t;
    // Lights what is needed to type and confirm: the digits, F1, F4, plus, minus and help. The
    // other lamps are listed with 0, so they are named as dark and not merely left out.
    t.Add({{Key_F1, 6},
           {Key_F2, 0},
           {Key_F3, 0},
           {Key_F4, 1},
           {Key_Play, 0},
           {Key_Record, 0},
           {Key_Live, 0},
           {Key_LMenu, 0},
           {Key_RMenu, 0}})
        .Digits(7)
        .Add({{Key_Camera, 0},
              {Key_Monitor, 0},
              {Key_Single, 0},
              {Key_Quad, 0},
              {Key_Nine, 0},
              {Key_Hex, 0},
              {Key_Plus, 7},
              {Key_Minus, 7},
              {Key_Help, 4},
              {Key_Aux, 0}})
        .To(device, Login);
  }
  // The chain works on a temporary, which lives until the end of the full statement and therefore
  // until To() has run. Only the digits are listed, so the template says nothing about other keys.
  Template().Digits(7).To(device, NumbersOn);
  Template().Digits(0).To(device, NumbersOff);
  // These nine keys are the usages 0x90011 to 0x90019, exactly the range that
  // getDeviceHandleFromRawKey assigns to the jog and shuttle unit.
  Template()
      .Add({{Key_LMenu, 0},
            {Key_RMenu, 0},
            {Key_Play, 0},
            {Key_Record, 0},
            {Key_Live, 0},
            {Key_F1, 0},
            {Key_F2, 0},
            {Key_F3, 0},
            {Key_F4, 0}})
      .To(device, JogPadOff);
  // The keys with lamps on the joystick unit, usages 0x9001A to 0x9001D. The unit's remaining
  // three rows have no lamp.
  Template().Add({{Key_Plus, 0}, {Key_Minus, 0}, {Key_Aux, 0}, {Key_Help, 0}}).To(device, JoyPadOff);
  // The sixteen keys of the key unit, usages 0x90001 to 0x90010. With the nine and the four keys
  // of the two templates above, this makes up the 29 of the all-off template.
  Template()
      .Digits(0)
      .Add({{Key_Camera, 0}, {Key_Monitor, 0}, {Key_Single, 0}, {Key_Quad, 0}, {Key_Nine, 0}, {Key_Hex, 0}})
      .To(device, NumPadOff);
  {
    // Needs a list of its own with the same content, because the device has already taken the one
    // made for the default template.
    Template t;
    Default(t);
    t.To(device, AllOn);
  }
  // Only F3 and F4 are lit, in the same colours as in the default template. Play, record and live
  // have no entry.
  Template()
      .Add({{Key_F1, 0}, {Key_F2, 0}, {Key_F3, 2}, {Key_F4, 1}, {Key_LMenu, 0}, {Key_RMenu, 0}})
      .Digits(0)
      .Add({{Key_Camera, 0},
            {Key_Monitor, 0},
            {Key_Single, 0},
            {Key_Quad, 0},
            {Key_Nine, 0},
            {Key_Hex, 0},
            {Key_Plus, 0},
            {Key_Minus, 0},
            {Key_Help, 0},
            {Key_Aux, 0}})
      .To(device, OkCancelOn);
  // Lights the digits 1 to 3, the monitor key and F4. The digits are written out one by one
  // because Digits() can give only one colour to all ten.
  Template()
      .Add({{Key_F1, 0},     {Key_F2, 0},   {Key_F3, 0},   {Key_F4, 1},  {Key_LMenu, 0},  {Key_RMenu, 0},
            {Key_1, 7},      {Key_2, 7},    {Key_3, 7},    {Key_4, 0},   {Key_5, 0},      {Key_6, 0},
            {Key_7, 0},      {Key_8, 0},    {Key_9, 0},    {Key_0, 0},   {Key_Camera, 0}, {Key_Monitor, 2},
            {Key_Single, 0}, {Key_Quad, 0}, {Key_Nine, 0}, {Key_Hex, 0}, {Key_Plus, 0},   {Key_Minus, 0},
            {Key_Help, 0},   {Key_Aux, 0}})
      .To(device, MonitorSelect);
  // Lists four keys only, in the colours they have in the default template.
  Template().Add({{Key_F1, 6}, {Key_F2, 3}, {Key_F3, 2}, {Key_F4, 1}}).To(device, F1toF4On);
}

}  // namespace lmxkb
