// libFuzzer target of the announcement parser: any datagram of up to 1200 bytes is read within its
// length, and what it takes is a host and a port of 1 to 65535 found on its LOCATION line.
#include "SystemManagerWrapperPrivate.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 1200) size = 1200;
  // An exact copy, so that a read past the end lands outside the allocation.
  std::vector<char> datagram(data, data + size);
  std::string address, port;
  if (SMWRAPPER::ParseAnnouncement(datagram.data(), datagram.size(), address, port)) {
    int value = 0;
    if (address.empty() || !SMWRAPPER::ParsePort(port, &value)) std::abort();
    const std::string text(datagram.begin(), datagram.end());
    if (text.find("http://" + address + ":" + port + "/") == std::string::npos) std::abort();
  }
  return 0;
}
