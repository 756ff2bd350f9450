// RtspServerOptions.h: the command line of SimRtspServer, read and checked before anything is served.
#ifndef SIMINSTALL_RTSPSERVEROPTIONS_H
#define SIMINSTALL_RTSPSERVEROPTIONS_H

#include <string>
#include <vector>

namespace simrtsp {

enum class Codec { H264, Mpeg4, Jpeg };
enum class Auth { None, Basic, Digest };

/// One live mount: served at "/<name>", the label drawn over its pictures.
struct Mount {
  std::string name;
  Codec codec = Codec::H264;
  std::string label;
};

/// What the server is to serve and how.
struct Options {
  std::string address = "127.0.0.1";
  int port = 8554;
  std::vector<Mount> mounts;
  /// An H.264 elementary-stream file served at "/stream" (empty: none).
  std::string file;
  Auth auth = Auth::None;
  std::string user;
  std::string password;
  /// Seconds a session of the file lives without a keep-alive (0: the server's default).
  int sessionTimeout = 0;
  /// Descriptor that gets the ready line too (-1: none).
  int readyFd = -1;
};

/// Longest mount name, in bytes (letters, digits, '.', '_' and '-', not starting with '.').
constexpr size_t kMaxMountName = 64;
/// Longest label, in characters (UTF-8, no control characters).
constexpr size_t kMaxLabel = 64;
/// Most mounts one server serves.
constexpr size_t kMaxMounts = 32;
/// Longest session time-out of the file mode, in seconds.
constexpr int kMaxSessionTimeout = 3600;
/// Longest user name and password, in bytes.
constexpr size_t kMaxCredential = 256;

/// Reads `args` (the program's arguments, without its name) into *options. On a bad
/// option it returns false with *error saying which one and why; the error never holds
/// the password.
bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error);

/// The codec's command-line name ("h264", "mpeg4", "jpeg").
const char* CodecName(Codec codec);

/// The usage text.
const char* Usage();

}  // namespace simrtsp

#endif
