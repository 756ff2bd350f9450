// KBDEvent.h: one snapshot of the console keyboard's joystick (four axes with their ranges, 32
// buttons) and the posted event that carries a whole snapshot to a tile.
#ifndef ZT_VIDEOTILE_KBDEVENT_H
#define ZT_VIDEOTILE_KBDEVENT_H

#include <QEvent>

#include <climits>

/// A value record of the joystick: axes X, Y, Z and U, each a value with the range the keyboard
/// reports it in and a rest position, and 32 buttons. A new record has every value and rest
/// position 0, every range -100 to 100 and every button released. A value outside its range, or
/// a range whose ends are reversed, is refused and leaves the axis as it was; a button index
/// outside 0 to 31 reads as released and is never written. The fields are plain values, readable
/// by whoever holds a copy; the setters are the checked way to change them.
class CKBDState {
 public:
  static constexpr int kButtonCount = 32;
  static constexpr int kDefaultMin = -100;
  static constexpr int kDefaultMax = 100;

  CKBDState() = default;
  virtual ~CKBDState();
  CKBDState(const CKBDState&) = default;
  CKBDState& operator=(const CKBDState&) = default;

  bool SetX(int value, int min, int max) { return SetAxis(value, min, max, &m_iX, &m_iXMin, &m_iXMax); }
  bool SetY(int value, int min, int max) { return SetAxis(value, min, max, &m_iY, &m_iYMin, &m_iYMax); }
  bool SetZ(int value, int min, int max) { return SetAxis(value, min, max, &m_iZ, &m_iZMin, &m_iZMax); }
  bool SetU(int value, int min, int max) { return SetAxis(value, min, max, &m_iU, &m_iUMin, &m_iUMax); }

  /// The axis value rescaled from its own range to outMin..outMax.
  int GetX(int outMin, int outMax) const { return AxisTransform(m_iX, m_iXMin, m_iXMax, outMin, outMax); }
  int GetY(int outMin, int outMax) const { return AxisTransform(m_iY, m_iYMin, m_iYMax, outMin, outMax); }
  int GetZ(int outMin, int outMax) const { return AxisTransform(m_iZ, m_iZMin, m_iZMax, outMin, outMax); }
  int GetU(int outMin, int outMax) const { return AxisTransform(m_iU, m_iUMin, m_iUMax, outMin, outMax); }

  int GetX() const { return m_iX; }
  int GetY() const { return m_iY; }
  int GetZ() const { return m_iZ; }
  int GetU() const { return m_iU; }
  int GetXMin() const { return m_iXMin; }
  int GetYMin() const { return m_iYMin; }
  int GetZMin() const { return m_iZMin; }
  int GetUMin() const { return m_iUMin; }
  int GetXZero() const { return m_iXZero; }
  int GetYZero() const { return m_iYZero; }
  int GetZZero() const { return m_iZZero; }
  int GetUZero() const { return m_iUZero; }
  int GetXMax() const { return m_iXMax; }
  int GetYMax() const { return m_iYMax; }
  int GetZMax() const { return m_iZMax; }
  int GetUMax() const { return m_iUMax; }

  bool GetButton(int index) const { return IsButtonIndex(index) && m_rgbButtons[index]; }
  /// False, and nothing written, for an index outside 0 to 31.
  bool SetButton(int index, bool pressed) {
    if (!IsButtonIndex(index)) return false;
    m_rgbButtons[index] = pressed;
    return true;
  }

  /// Every value 0, every range back to -100 to 100, every button released; the rest positions
  /// stay.
  void ClearAll();

  /// Equal when the four values and the 32 buttons are: ranges and rest positions do not count.
  bool operator==(const CKBDState& other) const;
  bool operator!=(const CKBDState& other) const { return !(*this == other); }

  /// Stores value and range through the three fields when min <= value <= max; false, nothing
  /// written, otherwise or for a missing field.
  static bool SetAxis(int value, int min, int max, int* valueField, int* minField, int* maxField);
  /// outMin + ((outMax - outMin) * (value - min)) / (max - min): the multiplication first, the
  /// division truncating toward zero, without overflow for any ints; outMin for an empty range.
  /// A value outside its range gives a result beyond outMin..outMax, held to the ints.
  static int AxisTransform(int value, int min, int max, int outMin, int outMax) {
    // Joystick and pixel ranges, read within their range: the formula in plain ints is exact there
    // (the product stays below 2^31 and the result between the output's ends).
    const long long range = static_cast<long long>(max) - min;
    const long long offset = static_cast<long long>(value) - min;
    const long long span = static_cast<long long>(outMax) - outMin;
    if (range > 0 && range <= INT_MAX && offset >= 0 && offset <= range && offset <= kPlainLimit &&
        span >= -kPlainLimit && span <= kPlainLimit) {
      return outMin + static_cast<int>(span) * static_cast<int>(offset) / static_cast<int>(range);
    }
    return WideAxisTransform(value, min, max, outMin, outMax);
  }

  int m_iX = 0;
  int m_iY = 0;
  int m_iZ = 0;
  int m_iU = 0;
  bool m_rgbButtons[kButtonCount] = {};
  int m_iXMin = kDefaultMin;
  int m_iYMin = kDefaultMin;
  int m_iZMin = kDefaultMin;
  int m_iUMin = kDefaultMin;
  int m_iXZero = 0;
  int m_iYZero = 0;
  int m_iZZero = 0;
  int m_iUZero = 0;
  int m_iXMax = kDefaultMax;
  int m_iYMax = kDefaultMax;
  int m_iZMax = kDefaultMax;
  int m_iUMax = kDefaultMax;

 private:
  /// Factors up to this size multiply within an int.
  static constexpr long long kPlainLimit = 46340;
  static bool IsButtonIndex(int index) { return index >= 0 && index < kButtonCount; }
  /// AxisTransform for any ints, in wider arithmetic.
  static int WideAxisTransform(int value, int min, int max, int outMin, int outMax);
};

/// The console's whole keyboard state, posted to a tile. Its type number is also that of the
/// configuration-update event (ICONFIG_UPDATE): a receiver reads ksData only after a dynamic_cast
/// to this class succeeded.
class CConsoleEvent : public QEvent {
 public:
  static constexpr int kType = 1200;

  explicit CConsoleEvent(const CKBDState& state);
  ~CConsoleEvent() override;
  CConsoleEvent(const CConsoleEvent&) = delete;
  CConsoleEvent& operator=(const CConsoleEvent&) = delete;

  CKBDState ksData;
};

#endif
