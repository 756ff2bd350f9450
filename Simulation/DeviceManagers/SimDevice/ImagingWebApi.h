// ImagingWebApi.h: a simulated thermal camera's web server: the colour palette of its imaging
// configuration, set and read over SOAP at the camera's port 80, where the console sends it.
#ifndef ZT_SIMDEVICE_IMAGINGWEBAPI_H
#define ZT_SIMDEVICE_IMAGINGWEBAPI_H

#include "System/PeerServer.h"

#include <cstddef>
#include <memory>
#include <mutex>
#include <string>

namespace simdevice {

/// The imaging configuration of a thermal camera as its web server serves it: POST to kPath with a
/// SOAP action that ends "/api/ImagingConfiguration/1/<operation>". SetColorPalette takes
/// "WhiteHot", "Rainbow" or "BlackHot"; GetColorPalette tells the palette held. Anything else is
/// answered with an HTTP error or a SOAP fault, and the palette stays. A request longer than the
/// bounds below is refused unread; each connection carries one request.
class ImagingWebApi {
 public:
  /// Where a real camera serves it, and where the console sends it.
  static constexpr int kPort = 80;
  static constexpr const char* kPath = "/control/ImagingConfiguration-1";
  static constexpr std::size_t kMaxHeadBytes = 8192;
  static constexpr std::size_t kMaxBodyBytes = 16384;

  ImagingWebApi() = default;
  ~ImagingWebApi();
  ImagingWebApi(const ImagingWebApi&) = delete;
  ImagingWebApi& operator=(const ImagingWebApi&) = delete;

  /// Listens on `address` (IPv4) : `port` (0: a free one); false with `error` when it cannot.
  bool Start(const std::string& address, int port, std::string* error);
  void Stop();
  /// The port listened on; 0 before Start.
  int Port() const;
  /// The palette held: "WhiteHot" until one is set.
  std::string Palette() const;
  /// The whole HTTP answer to one request: its head (request line and header lines, without the
  /// blank line) and its body.
  std::string Answer(const std::string& head, const std::string& body);

 private:
  void Serve(peerserve::Connection& connection);

  mutable std::mutex m_lock;
  std::string m_palette = "WhiteHot";
  std::unique_ptr<peerserve::PeerServer> m_server;
};

}  // namespace simdevice

#endif
