// ExportedKeyCoding.h: what the two exported key types share: wiped Base64 coding, XML parts, logged
// steps and holder forms.
#ifndef ZT_VALUETYPES_EXPORTEDKEYCODING_H
#define ZT_VALUETYPES_EXPORTEDKEYCODING_H

#include "System/Base64.h"
#include "System/GCryAutoExp.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtOS.h"
#include "System/ZtResult.h"
#include "TypesXml.h"

#include <gcrypt.h>
#include <string.h>

#include <cstring>
#include <string>

namespace EXPORTED_KEY {

/// Message of a failed Base64 coding: the routine's name and its result.
const RK_UINT32 kMsgBase64Failed = 0x2300753Du;

/// Raises the Base64 failure (-6) with the routine's name and result.
[[noreturn]] inline void ThrowBase64(const char* routine, int result, unsigned line, const char* src) {
  const std::string code = std::to_string(result);
  RkThrow<kMsgBase64Failed>(ZT_RESULT::kUnexpected, "System/MsgSystemGen", line, src, routine, code.c_str());
}

/// Owns a buffer the Base64 coder allocated and wipes it before freeing:
/// these buffers hold key material.
template <class T>
class WipedBuffer {
 public:
  WipedBuffer() : data(nullptr), size(0) {}
  WipedBuffer(const WipedBuffer&) = delete;
  WipedBuffer& operator=(const WipedBuffer&) = delete;
  ~WipedBuffer() {
    if (data != nullptr) {
      explicit_bzero(data, size);
      delete[] data;
    }
  }

  T* data;
  std::size_t size;
};

/// Wipes a text that held key material when it goes out of scope.
class WipedString {
 public:
  WipedString() {}
  WipedString(const WipedString&) = delete;
  WipedString& operator=(const WipedString&) = delete;
  ~WipedString() {
    if (!text.empty()) explicit_bzero(&text[0], text.size());
  }

  std::string text;
};

/// The Base64 text of `count` bytes into `out`; a coder failure raises the
/// Base64 error at `line` of `src`.
inline void Encode(const unsigned char* bytes, int count, std::string& out, unsigned line, const char* src) {
  WipedBuffer<char> buffer;
  int length = 0;
  const unsigned n = count > 0 ? static_cast<unsigned>(count) : 0u;
  buffer.size = static_cast<std::size_t>(Base64::EncodeSize(n));
  const int result = Base64::Encode(bytes, n, &buffer.data, &length);
  if (result < 0) ThrowBase64("Base64::Encode", result, line, src);
  out.assign(buffer.data, static_cast<std::size_t>(length));
}

/// Decodes the whole of `text` into `out` (allocated by the coder); a coder
/// failure raises the Base64 error at `line` of `src`. Answers the count.
inline int Decode(const std::string& text, WipedBuffer<unsigned char>& out, unsigned line, const char* src) {
  int length = 0;
  const unsigned n = static_cast<unsigned>(text.size());
  out.size = static_cast<std::size_t>(Base64::DecodeSize(n));
  const int result = Base64::Decode(text.c_str(), n, &out.data, &length);
  if (result < 0) ThrowBase64("Base64::Decode", result, line, src);
  return length;
}

/// Reads the first element `name` at any depth below `element` and decodes
/// its whole text into `buffer` of `capacity` bytes, storing the count in
/// `length`; false (and the part unchanged) when there is none. A coder
/// failure raises the Base64 error at `line`; a result over `capacity` is
/// refused with -7 naming `name` and `op` at `refuseLine`, the part kept.
inline bool ReadPart(XMLElement& element, const char* name, unsigned line, const char* src, const char* op,
                     unsigned refuseLine, unsigned char* buffer, int capacity, int& length) {
  XMLElement child;
  if (!TYPES_XML::FindFirst(element, name, child)) return false;
  WipedString text;
  text.text = child.GetElementValue();
  WipedBuffer<unsigned char> bytes;
  const int count = Decode(text.text, bytes, line, src);
  if (count > capacity) RkThrowInvalidArg(name, op, refuseLine, src);
  if (count > 0) std::memcpy(buffer, bytes.data, static_cast<std::size_t>(count));
  length = count;
  return true;
}

/// Runs `step`, answering 1, or 0 when it throws; a Base64 failure is
/// logged at level 3: the exception names the coder and its result only,
/// never the key.
template <class Step>
int Logged(Step step) {
  try {
    step();
    return 1;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
    return 0;
  } catch (...) {
    return 0;
  }
}

/// The holder form of `<<`: the holder's previous S-expression is freed.
template <class Key>
GCryAutoSExp& ToHolder(GCryAutoSExp& out, Key& key) {
  gcry_sexp_t fresh = nullptr;
  fresh << key;
  out.Reset(fresh);
  return out;
}

template <class Key>
GCryAutoSExp& FromHolder(GCryAutoSExp& in, Key& key) {
  gcry_sexp_t handle = in.Get();
  handle >> key;
  return in;
}

}  // namespace EXPORTED_KEY

#endif
