// RtspServerOptions.cpp: the command line of SimRtspServer, read and checked before anything is served.
#include "RtspServerOptions.h"

#include <arpa/inet.h>
#include <fcntl.h>

#include <climits>
#include <cstdint>

namespace simrtsp {
namespace {

// A decimal number without sign or spaces, within [low, high].
bool ReadNumber(const std::string& text, long low, long high, long* value) {
  // The ten-digit cap, leading zeros included, keeps the sum within a 64-bit long: at most
  // 9999999999. Without the empty test, "" would read as 0.
  if (text.empty() || text.size() > 10) return false;
  long v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  // The range is checked on the finished number: "65536" for a port passes every digit and fails
  // here, with *value left untouched.
  if (v < low || v > high) return false;
  *value = v;
  return true;
}

// The name becomes one path segment after "/", so '/', spaces and '%' are refused: "gate_2"
// passes, "a/b" and ".gate" do not. Plain ASCII ranges keep the result independent of the locale.
bool ValidMountName(const std::string& name) {
  if (name.empty() || name.size() > kMaxMountName || name[0] == '.') return false;
  for (char c : name) {
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '_' || c == '-';
    if (!ok) return false;
  }
  return true;
}

// Well-formed UTF-8 (shortest forms, no surrogates) of 1 to kMaxLabel characters, none of
// them a control character: the label is drawn as plain text and shown in logs of peers.
bool ValidLabel(const std::string& label) {
  size_t characters = 0;
  // Each pass takes one whole character; i moves on by its byte length at the end of the pass.
  for (size_t i = 0; i < label.size();) {
    const auto lead = static_cast<unsigned char>(label[i]);
    uint32_t cp = 0;
    size_t length = 0;
    // The lead byte decides the length. 0x80 to 0xBF can only continue a character, 0xC0 and 0xC1
    // could only start an overlong form, and 0xF5 upwards would pass 0x10FFFF, so all of them fall
    // to the last branch.
    if (lead < 0x80) {
      cp = lead;
      length = 1;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      cp = lead & 0x1Fu;
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      cp = lead & 0x0Fu;
      length = 3;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      cp = lead & 0x07u;
      length = 4;
    } else {
      return false;
    }
    // A character cut off by the end of the label is refused before its missing bytes are read.
    if (i + length > label.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<unsigned char>(label[i + k]);
      if ((next & 0xC0u) != 0x80u) return false;
      // Every following byte adds six bits: for C3 A9 the lead gives 3, and (3 << 6) | 0x29 is
      // 0xE9.
      cp = (cp << 6) | (next & 0x3Fu);
    }
    // The lead byte alone cannot rule these out: E0 80 80 decodes to 0, an overlong form; ED A0 80
    // to 0xD800, a surrogate; F4 90 80 80 to 0x110000, past the last code point.
    if ((length == 3 && cp < 0x800) || (length == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
        (cp >= 0xD800 && cp <= 0xDFFF))
      return false;
    // Control characters from 0x80 to 0x9F take two well-formed bytes, such as C2 85, so the test
    // has to be on the code point, not on the bytes.
    if (cp < 0x20 || (cp >= 0x7F && cp <= 0x9F)) return false;
    i += length;
    ++characters;
  }
  // The limit counts characters: 64 four-byte ones, 256 bytes in all, still pass.
  return characters >= 1 && characters <= kMaxLabel;
}

bool ReadCodec(const std::string& text, Codec* codec) {
  if (text == "h264") {
    *codec = Codec::H264;
  } else if (text == "mpeg4") {
    *codec = Codec::Mpeg4;
  } else if (text == "jpeg") {
    *codec = Codec::Jpeg;
  } else {
    return false;
  }
  return true;
}

// "<name>:<codec>:<label>"; the label is the rest, colons and all.
bool ReadMount(const std::string& text, Mount* mount, std::string* error) {
  const size_t first = text.find(':');
  // "gate:h264:Gate 2: north" gives first = 4 and second = 9, so the codec is the 4 characters
  // between them and the label is "Gate 2: north". With no first colon the second search is
  // skipped, as npos + 1 wraps to 0.
  const size_t second = first == std::string::npos ? std::string::npos : text.find(':', first + 1);
  if (second == std::string::npos) {
    *error = "--mount takes <name>:<codec>:<label>";
    return false;
  }
  mount->name = text.substr(0, first);
  mount->label = text.substr(second + 1);
  // The name is checked first, so that the later messages quote only a valid one.
  if (!ValidMountName(mount->name)) {
    *error = "--mount: the name must be 1 to " + std::to_string(kMaxMountName) +
             " letters, digits, '.', '_' or '-', not starting with '.'";
    return false;
  }
  if (!ReadCodec(text.substr(first + 1, second - first - 1), &mount->codec)) {
    *error = "--mount " + mount->name + ": the codec must be h264, mpeg4 or jpeg";
    return false;
  }
  if (!ValidLabel(mount->label)) {
    *error = "--mount " + mount->name + ": the label must be 1 to " + std::to_string(kMaxLabel) +
             " characters of UTF-8 without control characters";
    return false;
  }
  return true;
}

bool ValidAddress(const std::string& address) {
  // Sized for IPv6's 16 bytes, which also hold IPv4's 4. inet_pton resolves no host names, so
  // "localhost" is refused.
  unsigned char buffer[sizeof(in6_addr)];
  return inet_pton(AF_INET, address.c_str(), buffer) == 1 ||
         inet_pton(AF_INET6, address.c_str(), buffer) == 1;
}

}  // namespace

const char* CodecName(Codec codec) {
  switch (codec) {
    case Codec::H264:
      return "h264";
    case Codec::Mpeg4:
      return "mpeg4";
    case Codec::Jpeg:
      return "jpeg";
  }
  return "";
}

const char* Usage() {
  return "usage: SimRtspServer [--address A] [--port R] [--mount <name>:<h264|mpeg4|jpeg>:<label>]...\n"
         "                     [--file <h264 file> [--auth none|basic|digest] [--user U --password P "
         "[--digest]]\n"
         "                      [--session-timeout S]] [--ready-fd N]\n"
         "Serves each mount as a live stream at rtsp://A:R/<name> and the file at rtsp://A:R/stream;\n"
         "prints \"PORT <n>\" once it listens (and writes it to descriptor N), then serves until\n"
         "SIGTERM or SIGINT. The file mode also prints \"REQ <method>\" for every request.\n";
}

bool ParseOptions(const std::vector<std::string>& args, Options* options, std::string* error) {
  // Everything is gathered here and copied to *options only at the very end, so a failure leaves
  // the caller's options as they were. Options other than --mount may be repeated; the last value
  // holds.
  Options o;
  bool authGiven = false;
  bool digest = false;
  bool userGiven = false;
  bool passwordGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& option = args[i];
    // The one option without a value, so it is handled before a value is asked for.
    if (option == "--digest") {
      digest = true;
      continue;
    }
    if (option != "--address" && option != "--port" && option != "--mount" && option != "--file" &&
        option != "--auth" && option != "--user" && option != "--password" && option != "--session-timeout" &&
        option != "--ready-fd") {
      *error = "unknown option " + option.substr(0, 64);
      return false;
    }
    if (i + 1 >= args.size()) {
      *error = option + " needs a value";
      return false;
    }
    // The next argument is taken as the value whatever it looks like: "--port --digest" fails as a
    // bad port and does not switch Digest on.
    const std::string& value = args[++i];
    long number = 0;
    if (option == "--address") {
      if (!ValidAddress(value)) {
        *error = "--address must be a numeric IPv4 or IPv6 address";
        return false;
      }
      o.address = value;
    } else if (option == "--port") {
      if (!ReadNumber(value, 0, 65535, &number)) {
        *error = "--port must be a number from 0 to 65535";
        return false;
      }
      o.port = static_cast<int>(number);
    } else if (option == "--mount") {
      if (o.mounts.size() >= kMaxMounts) {
        *error = "at most " + std::to_string(kMaxMounts) + " mounts";
        return false;
      }
      Mount mount;
      if (!ReadMount(value, &mount, error)) return false;
      for (const Mount& m : o.mounts) {
        if (m.name == mount.name) {
          *error = "--mount " + mount.name + " is given twice";
          return false;
        }
      }
      o.mounts.push_back(mount);
    } else if (option == "--file") {
      if (value.empty()) {
        *error = "--file needs a path";
        return false;
      }
      o.file = value;
    } else if (option == "--auth") {
      if (value == "none") {
        o.auth = Auth::None;
      } else if (value == "basic") {
        o.auth = Auth::Basic;
      } else if (value == "digest") {
        o.auth = Auth::Digest;
      } else {
        *error = "--auth must be none, basic or digest";
        return false;
      }
      // Tells an explicit "--auth none" from the default None, which the checks after the loop
      // treat differently.
      authGiven = true;
    } else if (option == "--user" || option == "--password") {
      if (value.size() > kMaxCredential) {
        *error = option + " is longer than " + std::to_string(kMaxCredential) + " bytes";
        return false;
      }
      if (option == "--user") {
        // Basic credentials are joined as user:password, so a colon in the user name would move
        // the split. An empty password is accepted.
        if (value.empty() || value.find(':') != std::string::npos) {
          *error = "--user must be a non-empty name without ':'";
          return false;
        }
        o.user = value;
        userGiven = true;
      } else {
        o.password = value;
        passwordGiven = true;
      }
    } else if (option == "--session-timeout") {
      if (!ReadNumber(value, 0, kMaxSessionTimeout, &number)) {
        *error =
            "--session-timeout must be a number of seconds from 0 to " + std::to_string(kMaxSessionTimeout);
        return false;
      }
      o.sessionTimeout = static_cast<int>(number);
    } else {
      // INT_MAX as the upper bound keeps the cast exact, and F_GETFD fails on a number that is no
      // open descriptor.
      if (!ReadNumber(value, 0, INT_MAX, &number) || fcntl(static_cast<int>(number), F_GETFD) < 0) {
        *error = "--ready-fd must be an open descriptor";
        return false;
      }
      o.readyFd = static_cast<int>(number);
    }
  }

  // --user and --password alone ask for Basic, with --digest for Digest; --auth says it outright.
  if (digest) {
    // Options come in any order, so combinations are judged only after the loop. "--digest" with
    // "--auth basic" or "--auth none" is refused.
    if (authGiven && o.auth != Auth::Digest) {
      *error = "--digest contradicts --auth";
      return false;
    }
    o.auth = Auth::Digest;
  } else if (!authGiven && (userGiven || passwordGiven)) {
    o.auth = Auth::Basic;
  }
  if (o.auth != Auth::None) {
    // The flags are tested, not the strings, so a password given as "" counts as given.
    if (!userGiven || !passwordGiven) {
      *error = "authentication needs both --user and --password";
      return false;
    }
    if (o.file.empty() || !o.mounts.empty()) {
      *error = "authentication applies to --file alone: live mounts are open";
      return false;
    }
  } else {
    // Credentials given with "--auth none" are not used; they are not kept either.
    o.user.clear();
    o.password.clear();
  }
  if (!o.mounts.empty() && !o.file.empty()) {
    // The file takes "/stream"; without --file a mount may use that name.
    for (const Mount& m : o.mounts) {
      if (m.name == "stream") {
        *error = "--mount stream is the file's mount";
        return false;
      }
    }
  }
  if (o.mounts.empty() && o.file.empty()) {
    *error = "nothing to serve: give --mount or --file";
    return false;
  }
  *options = o;
  return true;
}

}  // namespace simrtsp
