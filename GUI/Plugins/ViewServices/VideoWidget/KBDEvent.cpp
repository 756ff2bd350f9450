// KBDEvent.cpp: the joystick snapshot's checked axes, its rescaling and comparison.
#include "KBDEvent.h"

#include <algorithm>
#include <climits>
#include <cstdint>

namespace {

// A difference of two ints takes 33 bits; two of them below 2^31 in size multiply within 62.
constexpr std::int64_t kSmall = std::int64_t{1} << 31;

bool IsSmall(std::int64_t v) { return v > -kSmall && v < kSmall; }

template <class T>
int HeldToInt(T v) {
  return static_cast<int>(std::clamp<T>(v, T{INT_MIN}, T{INT_MAX}));
}

}  // namespace

CKBDState::~CKBDState() = default;

void CKBDState::ClearAll() {
  m_iX = m_iY = m_iZ = m_iU = 0;
  m_iXMin = m_iYMin = m_iZMin = m_iUMin = kDefaultMin;
  m_iXMax = m_iYMax = m_iZMax = m_iUMax = kDefaultMax;
  std::fill(std::begin(m_rgbButtons), std::end(m_rgbButtons), false);
}

bool CKBDState::operator==(const CKBDState& other) const {
  return m_iX == other.m_iX && m_iY == other.m_iY && m_iZ == other.m_iZ && m_iU == other.m_iU &&
         std::equal(std::begin(m_rgbButtons), std::end(m_rgbButtons), std::begin(other.m_rgbButtons));
}

bool CKBDState::SetAxis(int value, int min, int max, int* valueField, int* minField, int* maxField) {
  if (valueField == nullptr || minField == nullptr || maxField == nullptr) return false;
  if (min > max || value < min || value > max) return false;
  *valueField = value;
  *minField = min;
  *maxField = max;
  return true;
}

int CKBDState::WideAxisTransform(int value, int min, int max, int outMin, int outMax) {
  const std::int64_t range = std::int64_t{max} - min;
  if (range == 0) return outMin;
  const std::int64_t span = std::int64_t{outMax} - outMin;
  const std::int64_t offset = std::int64_t{value} - min;
  if (IsSmall(span) && IsSmall(offset)) return HeldToInt(outMin + span * offset / range);
  // Ranges wider than the ints' half: the product needs more than 64 bits.
  __extension__ using Wide = __int128;
  return HeldToInt(Wide{outMin} + Wide{span} * offset / range);
}

CConsoleEvent::CConsoleEvent(const CKBDState& state)
    : QEvent(static_cast<QEvent::Type>(kType)), ksData(state) {}

CConsoleEvent::~CConsoleEvent() = default;
