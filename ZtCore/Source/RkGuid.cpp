// RkGuid.cpp: text form, ordering and generation of CRkGuid.
#include "System/RkGuid.h"

#include "System/RkThrow.h"
#include "System/ZtResult.h"
#include "UpnpSdk.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace {

const char kSrcFile[] = "Source/RkGuid";
const size_t kTextLen = 36;

// Throw points of the refused texts; peers and support tools know them.
const unsigned kLineNullText = 52;
const unsigned kLineBadText = 54;
const unsigned kLineBadStreamText = 321;

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool IsDashPos(size_t i) { return i == 8 || i == 13 || i == 18 || i == 23; }

bool IsValidText(const char* text, size_t len) {
  if (len != kTextLen) return false;
  for (size_t i = 0; i < kTextLen; ++i) {
    if (IsDashPos(i) ? text[i] != '-' : HexValue(text[i]) < 0) return false;
  }
  return true;
}

// Reads the hexadecimal digits of text[from, to), skipping the dash at 23.
RK_UINT64 ReadHex(const char* text, size_t from, size_t to) {
  RK_UINT64 v = 0;
  for (size_t i = from; i < to; ++i) {
    if (text[i] != '-') v = (v << 4) | static_cast<RK_UINT64>(HexValue(text[i]));
  }
  return v;
}

// `text` must have passed IsValidText.
CRkGuid ParseValidText(const char* text) {
  return CRkGuid(static_cast<RK_UINT32>(ReadHex(text, 0, 8)), static_cast<RK_UINT16>(ReadHex(text, 9, 13)),
                 static_cast<RK_UINT16>(ReadHex(text, 14, 18)), ReadHex(text, 19, 36));
}

}  // namespace

CRkGuid::CRkGuid(const char* text) {
  Clear();
  if (text == nullptr) RkThrowInvalidArg("guidStr", "CRkGuid::CRkGuid", kLineNullText, kSrcFile);
  const size_t len = std::strlen(text);
  if (!IsValidText(text, len))
    RkThrow<0x03000BBC>(ZT_RESULT::kFailed, "System/MsgZtCommon", kLineBadText, kSrcFile);
  *this = ParseValidText(text);
}

RK_BOOL CRkGuid::IsEqual(const std::string& text) const {
  if (!IsValidText(text.c_str(), text.size())) return 0;
  return IsEqual(ParseValidText(text.c_str()));
}

RK_INT16 CRkGuid::Compare(const CRkGuid& other) const {
  const _ZtGuid& a = m_bGuid;
  const _ZtGuid& b = other.m_bGuid;
  if (a.data1 != b.data1) return a.data1 < b.data1 ? -1 : 1;
  if (a.data2 != b.data2) return a.data2 < b.data2 ? -1 : 1;
  if (a.data3 != b.data3) return a.data3 < b.data3 ? -1 : 1;
  if (a.data4.ull != b.data4.ull) return a.data4.ull < b.data4.ull ? -1 : 1;
  return 0;
}

RK_BOOL CRkGuid::IsValid(const std::string& text) { return IsValidText(text.c_str(), text.size()) ? 1 : 0; }

std::string CRkGuid::ToStr() const {
  std::string text;
  text << *this;
  return text;
}

E_RESULT CRkGuid::FromStr(const std::string& text) {
  if (!IsValidText(text.c_str(), text.size())) return ZT_RESULT::kInvalidArgument;
  *this = ParseValidText(text.c_str());
  return ZT_RESULT::kOk;
}

E_RESULT CRkGuid::Generate() {
  try {
    uuid_upnp id;
    std::memset(&id, 0, sizeof(id));
    // A generator failure must not pass as a fresh GUID made of zeros.
    if (uuid_create(&id) != 1) return ZT_RESULT::kAllocFailed;
    char text[37];
    uuid_unpack(&id, text);
    text[36] = '\0';
    return FromStr(text);
  } catch (const std::exception&) {
    return ZT_RESULT::kStdException;
  } catch (...) {
    return ZT_RESULT::kUnexpected;
  }
}

std::string& operator<<(std::string& text, const CRkGuid& guid) {
  const _ZtGuid& g = *guid.Raw();
  char buf[40];
  std::snprintf(buf, sizeof(buf), "%08x-%04x-%04x-%04x-%012llx", static_cast<unsigned>(g.data1),
                static_cast<unsigned>(g.data2), static_cast<unsigned>(g.data3),
                static_cast<unsigned>(g.data4.ull >> 48),
                static_cast<unsigned long long>(g.data4.ull & 0xFFFFFFFFFFFFull));
  text = buf;
  return text;
}

CRkGuid& operator>>(const std::string& text, CRkGuid& guid) {
  if (!IsValidText(text.c_str(), text.size()))
    RkThrowInvalidArg("guidString", "CRkGuid::operator>>", kLineBadStreamText, kSrcFile);
  guid = ParseValidText(text.c_str());
  return guid;
}
