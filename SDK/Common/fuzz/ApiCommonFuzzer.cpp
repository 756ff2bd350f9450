// ApiCommonFuzzer.cpp: Base64 decoding, the date-time texts and the identifier texts.
#include "ApiCommon/Base64.h"
#include "ApiCommon/TimeUtil.h"
#include "ApiCommon/Trace.h"
#include "RkFoundation/RkUuid.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

using namespace VarnoAPI;

namespace {

void Discard(int, const char*) {}

// Failures are traced: keep them off the host's syslog and the console.
const bool g_quiet = [] {
  Trace::SetSyslogWriter(&Discard);
  Trace::SetOutputLevel(0);
  return true;
}();

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const unsigned int n = static_cast<unsigned int>(size);
  // Decoding into an allocated buffer and into one of exactly the needed size.
  unsigned char* out = nullptr;
  unsigned int outLen = 0;
  if (Base64::Decode(data, n, &out, outLen)) delete[] out;
  std::unique_ptr<unsigned char[]> exact(new unsigned char[Base64::DecodeSize(n)]);
  unsigned char* into = exact.get();
  outLen = Base64::DecodeSize(n);
  Base64::Decode(data, n, &into, outLen);
  out = nullptr;
  if (Base64::Encode(data, n, &out, outLen)) delete[] out;

  const std::string text(reinterpret_cast<const char*>(data), size);
  tm fields;
  TimeUtil::StringToTime(text, fields);
  long seconds = 0;
  TimeUtil::StringToTime(text, seconds);
  timeval tv;
  TimeUtil::StringToTime(text, tv);
  const size_t half = size / 2;
  float duration = 0;
  TimeUtil::Duration(text.substr(0, half), text.substr(half), duration);
  std::string position;
  TimeUtil::GetTimePosition(text.substr(0, half), text.substr(half),
                            size ? static_cast<float>(data[0]) * 3.7f - 100 : 0.0f, position);

  // The identifier texts read NUL-terminated strings.
  const std::string terminated = text.c_str();
  _RK_UUID id;
  RkUuidIsStringValid(terminated.c_str());
  RkUuidFromString(terminated.c_str(), &id);
  return 0;
}
