// ObjectAddress.cpp: the address text of log lines.
#include "MPF/SDK/ObjectAddress.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>

namespace MPF_SDK {

std::string AddressText(const void* address) {
  char text[2 * sizeof(void*) + 1];
  std::snprintf(text, sizeof text, "%08" PRIxPTR, reinterpret_cast<std::uintptr_t>(address));
  return text;
}

}  // namespace MPF_SDK
