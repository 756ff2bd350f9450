// StreamSettings.h: the camera's one live stream and session limit as its device's configuration gives them.
#ifndef ZT_SIMINSTALL_STREAMSETTINGS_H
#define ZT_SIMINSTALL_STREAMSETTINGS_H

#include "System/XMLSerializable.h"

#include <string>

namespace simvo {

/// The section "SimVideoOutput" of "Private/Config.xml": "TransportURL",
/// "Codec" ("H264", "MPEG4" or "JPEG"), "Width", "Height", "FrameRate",
/// "MaxSessions" (whole numbers from 1) and "MulticastURL" (the
/// "rtp://group:port" the camera streams to while it is set to multicast,
/// as simplay::ParseMulticastUrl takes it). A key that is missing or not of
/// its form keeps its default, so that a damaged file still gives a camera
/// that streams.
class StreamSettings : public IXMLSerializable {
 public:
  static constexpr const char* kSection = "SimVideoOutput";
  static constexpr const char* kFile = "Private/Config.xml";

  std::string transportUrl = "rtsp://127.0.0.1:8554/stream";
  std::string codec = "H264";
  unsigned width = 640;
  unsigned height = 480;
  unsigned frameRate = 25;
  unsigned maxSessions = 16;
  std::string multicastUrl = "rtp://239.255.90.1:46000";

  /// The quality's format text of the codec: "H.264", "Mpeg-4" or "JPEG".
  std::string Format() const { return FormatOf(codec); }
  static std::string FormatOf(const std::string& codec);

  /// The device's section, read from its configuration file; defaults for
  /// whatever it lacks. False (defaults kept) when the file or the section
  /// cannot be read.
  bool Load();

  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
};

}  // namespace simvo

#endif
