// MulticastOptions.cpp: SimLiveMulticast's command line and a camera's multicast transport.
#include "MulticastOptions.h"

#include <arpa/inet.h>

namespace simplay {

namespace {

bool Fail(std::string* error, const std::string& text) {
  *error = text;
  return false;
}

/// "G.H.I.J:port" as ParseMulticastUrl takes it after its scheme.
bool GroupAndPort(const std::string& text, std::string* group, unsigned* port) {
  const std::string::size_type colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  const std::string address = text.substr(0, colon);
  in_addr parsed{};
  if (inet_pton(AF_INET, address.c_str(), &parsed) != 1 || (ntohl(parsed.s_addr) >> 28) != 0xE) return false;
  const std::string digits = text.substr(colon + 1);
  if (digits.empty() || digits.size() > 5) return false;
  unsigned value = 0;
  for (const char c : digits) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + static_cast<unsigned>(c - '0');
  }
  // RTCP takes the port above: an odd port, or the last, leaves it none.
  if (value < 1024 || value > 65534 || value % 2 != 0) return false;
  *group = address;
  *port = value;
  return true;
}

}  // namespace

bool ParseMulticastUrl(const std::string& url, std::string* group, unsigned* port) {
  static const std::string kScheme = "rtp://";
  if (url.compare(0, kScheme.size(), kScheme) != 0) return false;
  return GroupAndPort(url.substr(kScheme.size()), group, port);
}

bool ParseMulticastOptions(const std::vector<std::string>& args, MulticastOptions* options,
                           std::string* error) {
  MulticastOptions o;
  bool to = false;
  for (std::size_t i = 0; i < args.size(); i += 2) {
    const std::string& name = args[i];
    if (i + 1 >= args.size()) return Fail(error, name + " needs a value");
    const std::string& value = args[i + 1];
    if (name == "--to") {
      if (!GroupAndPort(value, &o.group, &o.port))
        return Fail(error, "--to is not a multicast group with an even port from 1024 to 65534: " + value);
      to = true;
    } else if (name == "--label") {
      o.label = value;
    } else {
      return Fail(error, "unknown option " + name);
    }
  }
  if (!to) return Fail(error, "--to is required");
  *options = o;
  return true;
}

std::vector<std::string> MulticastCommandLine(const std::string& program, const MulticastOptions& options) {
  return {program, "--to", options.group + ":" + std::to_string(options.port), "--label", options.label};
}

}  // namespace simplay
