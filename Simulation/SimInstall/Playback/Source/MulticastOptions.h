// MulticastOptions.h: the command line of SimLiveMulticast and the multicast transport a simulated
// camera names.
#ifndef SIMINSTALL_MULTICASTOPTIONS_H
#define SIMINSTALL_MULTICASTOPTIONS_H

#include <string>
#include <vector>

namespace simplay {

/// Where a camera's multicast stream goes: an IPv4 multicast group (224.0.0.0 to 239.255.255.255)
/// and an even port from 1024 to 65534 (its RTCP port is the one above), and the text drawn on its
/// pictures.
struct MulticastOptions {
  std::string group;
  unsigned port = 0;
  std::string label;
};

/// "rtp://G.H.I.J:port" of a multicast group and port as MulticastOptions allows them, the whole
/// text; false, the outputs untouched, otherwise.
bool ParseMulticastUrl(const std::string& url, std::string* group, unsigned* port);

/// "--to G.H.I.J:port [--label TEXT]"; false with *error saying which option and why.
bool ParseMulticastOptions(const std::vector<std::string>& args, MulticastOptions* options,
                           std::string* error);

/// The command line that sends `options`, for the camera that starts the program.
std::vector<std::string> MulticastCommandLine(const std::string& program, const MulticastOptions& options);

}  // namespace simplay

#endif
