// BitPlanes.h: the four bit planes of a run of alarm inputs or relay outputs, shared by both state arrays.
#ifndef ZT_VALUETYPES_BITPLANES_H
#define ZT_VALUETYPES_BITPLANES_H

#include "System/Base64.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "TypesXml.h"

#include <cstdint>
#include <memory>
#include <string>

namespace STATE_PLANES {

enum Plane { kChanged = 0, kState1 = 1, kState2 = 2, kEnabled = 3, kPlanes = 4 };

/// Element and field names of the planes, in writing order.
const char* const kElements[kPlanes] = {"changed", "state1", "state2", "enabled"};
const char* const kFields[kPlanes] = {"changedArray", "state1Array", "state2Array", "enabledArray"};

/// The most indexes a run may hold. Runs come from peers, so the planes they
/// size are bounded before anything is allocated.
constexpr int kMaxLength = 65536;

/// Bytes of each plane for a run of `length` indexes: one more than the
/// bits need, so that every alignment of the offset is covered.
inline int PlaneSizeFor(int length) { return length % 8 == 0 ? length / 8 + 1 : length / 8 + 2; }

/// The run and its planes. Index i (offset <= i <= lastIndex) is bit i % 8
/// of byte i / 8 - baseByte: planes are aligned on absolute multiples of 8,
/// least significant bit first. Every access is also bounded by planeSize.
struct Run {
  int offset = 0;
  int baseByte = 0;
  int length = 0;
  int planeSize = 0;
  int lastIndex = 0;
  std::unique_ptr<unsigned char[]> planes[kPlanes];

  void ClearRange() {
    offset = 0;
    baseByte = 0;
    length = 0;
    lastIndex = 0;
  }

  void ClearArrays() {
    for (auto& plane : planes) plane.reset();
  }

  /// Four zeroed planes of planeSize bytes; -5 naming the plane that could
  /// not be allocated.
  void InitializeArrays(const char* src) {
    ClearArrays();
    for (int p = 0; p < kPlanes; ++p) {
      const std::size_t size = planeSize > 0 ? static_cast<std::size_t>(planeSize) : 0u;
      try {
        planes[p].reset(new unsigned char[size == 0 ? 1 : size]());
      } catch (const std::bad_alloc&) {
        RkThrowAllocFailed(static_cast<unsigned long>(size), kFields[p], __LINE__, src);
      }
    }
  }

  /// offset + length - 1, or false when it leaves the signed 32-bit range.
  static bool LastIndexOf(int offset, int length, int& last) {
    const std::int64_t value = static_cast<std::int64_t>(offset) + length - 1;
    if (value > INT32_MAX || value < INT32_MIN) return false;
    last = static_cast<int>(value);
    return true;
  }

  /// The byte of index i in a plane and its mask; false when i is outside
  /// the run or its byte outside the planeSize bytes of the planes.
  bool Locate(int i, int& byte, unsigned char& mask) const {
    if (i < offset || i > lastIndex || i < 0) return false;
    const int at = i / 8 - baseByte;
    if (at < 0 || at >= planeSize) return false;
    byte = at;
    mask = static_cast<unsigned char>(1u << (i % 8));
    return true;
  }

  bool Get(Plane p, int i, int& bit) const {
    int byte = 0;
    unsigned char mask = 0;
    if (!planes[p] || !Locate(i, byte, mask)) return false;
    bit = (planes[p][byte] & mask) != 0 ? 1 : 0;
    return true;
  }

  bool Writable(Plane p, int i) const {
    int byte = 0;
    unsigned char mask = 0;
    return planes[p] && Locate(i, byte, mask);
  }

  /// Sets or clears the bit; the caller checked Writable.
  void Put(Plane p, int i, int flag) {
    int byte = 0;
    unsigned char mask = 0;
    if (!planes[p] || !Locate(i, byte, mask)) return;
    if (flag != 0)
      planes[p][byte] = static_cast<unsigned char>(planes[p][byte] | mask);
    else
      planes[p][byte] = static_cast<unsigned char>(planes[p][byte] & ~mask);
  }

  /// A new offset: the owner's planes are dropped, and zeroed ones given
  /// when there is a length; the plane size stays. The caller checked the run.
  template <class Owner>
  void MoveTo(Owner& owner, int to) {
    baseByte = to / 8;
    offset = to;
    owner.ClearArrays();
    if (length != 0) {
      owner.InitializeArrays();
      LastIndexOf(to, length, lastIndex);
    }
  }

  /// A new length with zeroed planes of its size; the caller checked the run.
  template <class Owner>
  void Resize(Owner& owner, int to) {
    length = to;
    planeSize = PlaneSizeFor(to);
    owner.InitializeArrays();
    LastIndexOf(offset, to, lastIndex);
  }

  /// The getters' form: 1 with the bit in *out, 0 for no out or an index
  /// that can't be read.
  int Read(Plane p, int i, int* out) const {
    int bit = 0;
    if (out == nullptr || !Get(p, i, bit)) return 0;
    *out = bit;
    return 1;
  }

  /// Stores 2 x (state1 bit) + (state2 bit); values other than 1 to 3 as 0.
  /// The caller checked both planes Writable.
  void PutState(int i, int state) {
    const bool known = state >= 1 && state <= 3;
    Put(kState1, i, known && (state & 2) != 0);
    Put(kState2, i, known && (state & 1) != 0);
  }

  bool GetState(int i, int& state) const {
    int s1 = 0, s2 = 0;
    if (!Get(kState1, i, s1) || !Get(kState2, i, s2)) return false;
    state = 2 * s1 + s2;
    return true;
  }

  int ReadState(int i, int* out) const {
    int state = 0;
    if (out == nullptr || !GetState(i, state)) return 0;
    *out = state;
    return 1;
  }
};

/// Writes the four planes as Base64 texts (empty for an absent plane or a
/// plane size of 0); an encoder failure throws -6 with its result code.
inline void AppendPlanes(XMLElement& element, const Run& run, const char* src) {
  for (int p = 0; p < kPlanes; ++p) {
    std::string text;
    if (run.planeSize > 0 && run.planes[p]) {
      char* encoded = nullptr;
      int length = 0;
      const int result =
          Base64::Encode(run.planes[p].get(), static_cast<unsigned>(run.planeSize), &encoded, &length);
      std::unique_ptr<char[]> owned(encoded);
      if (result != 1 || encoded == nullptr) {
        const std::string code = std::to_string(result);
        RkThrow<0x2300753Du>(-6, "System/MsgSystemGen", __LINE__, src, "Base64::Encode", code.c_str());
      }
      text.assign(encoded, static_cast<std::size_t>(length));
    }
    TYPES_XML::Append(element, kElements[p], text);
  }
}

/// Decodes `text` into a new plane of at most `maxBytes` bytes; the text is
/// measured first, so that a long text is refused before anything is
/// allocated. False for a failed decode or a text too long.
inline bool DecodePlane(const std::string& text, int maxBytes, std::unique_ptr<unsigned char[]>& plane,
                        int& bytes) {
  // The encoder's text of maxBytes bytes; anything longer holds more.
  if (maxBytes < 1 ||
      text.size() > static_cast<std::size_t>(Base64::EncodeSize(static_cast<unsigned>(maxBytes))))
    return false;
  unsigned char* decoded = nullptr;
  int length = 0;
  const int result = Base64::Decode(text.c_str(), static_cast<unsigned>(text.size()), &decoded, &length);
  std::unique_ptr<unsigned char[]> owned(decoded);
  if (result < 1 || decoded == nullptr || length < 1 || length > maxBytes) return false;
  plane = std::move(owned);
  bytes = length;
  return true;
}

/// Refuses (-7 naming `arg`) an offset and length that the planes cannot hold.
inline void CheckRun(int offset, int length, const char* arg, const char* op, int line, const char* src) {
  int last = 0;
  if (offset < 0 || length < 0 || length > kMaxLength || !Run::LastIndexOf(offset, length, last))
    RkThrowInvalidArg(arg, op, line, src);
}

/// The first element `name` of the subtree, the element itself counting.
inline bool Find(XMLElement& element, const char* name, XMLElement& out) {
  return TYPES_XML::Lookup(element, name, out);
}

}  // namespace STATE_PLANES

#endif
