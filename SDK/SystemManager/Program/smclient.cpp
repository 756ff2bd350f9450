// smclient: the system-manager client library at work against a running system manager: locate it, log
// in, list the devices of one type, read attributes of the first of them and a configuration key, log out.
//
//   smclient [--address A [--port P]] [--discover SECONDS] [--user NAME [--password-file FILE]]
//            [--list TYPE] [--device UDN] [--key NAME]
//
// The password is read from FILE (a regular file of the caller's, readable by the owner only), or
// without it from the terminal with echo off; never from the command line.
#include "ApiCommon/XString.h"
#include "SystemManager/SystemManagerWrapper.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace {

// The devices of the listing, in the order they came.
class PrintingStorage : public VarnoAPI::IDeviceStorage {
 public:
  void Clear() override { m_udns.clear(); }
  int RemoveDevice(const char*) override { return 0; }
  int AddDevice(const char* udn, const char* text) override { return Keep(udn, text); }
  int HasDevice(const char* udn) override {
    for (const auto& held : m_udns)
      if (held == udn) return 1;
    return 0;
  }
  int UpdateDevice(const char* udn, const char* text) override { return Keep(udn, text); }
  const std::vector<std::string>& Udns() const { return m_udns; }

 private:
  int Keep(const char* udn, const char* text) {
    std::printf("device %s %s\n", udn, text);
    if (HasDevice(udn) == 0) m_udns.emplace_back(udn);
    return 1;
  }
  std::vector<std::string> m_udns;
};

// An xstring that frees itself.
struct Text {
  VarnoAPI::xstring x{nullptr, 0};
  ~Text() { VarnoAPI::xfree(&x); }
  const char* c_str() const { return x.data != nullptr ? x.data : ""; }
};

void Erase(std::string& secret) {
  if (!secret.empty()) explicit_bzero(&secret[0], secret.size());
  secret.clear();
}

// The first line of a file that only its owner, the caller, may read.
bool ReadPasswordFile(const std::string& path, std::string& password) {
  const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) {
    std::fprintf(stderr, "smclient: cannot open the password file\n");
    return false;
  }
  struct stat info {};
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != geteuid() ||
      (info.st_mode & (S_IRWXG | S_IRWXO)) != 0) {
    std::fprintf(stderr, "smclient: the password file must be a regular file of yours with mode 0600\n");
    close(fd);
    return false;
  }
  char buffer[1024];
  const ssize_t n = read(fd, buffer, sizeof buffer);
  close(fd);
  if (n < 0) {
    std::fprintf(stderr, "smclient: cannot read the password file\n");
    return false;
  }
  password.assign(buffer, static_cast<size_t>(n));
  explicit_bzero(buffer, sizeof buffer);
  const size_t end = password.find_first_of("\r\n");
  if (end != std::string::npos) password.resize(end);
  return true;
}

// A line typed on the terminal with echo off.
bool PromptPassword(std::string& password) {
  const int fd = open("/dev/tty", O_RDWR | O_CLOEXEC);
  if (fd < 0) {
    std::fprintf(stderr, "smclient: no terminal to ask for the password (use --password-file)\n");
    return false;
  }
  termios saved{};
  const bool terminal = tcgetattr(fd, &saved) == 0;
  if (terminal) {
    termios quiet = saved;
    quiet.c_lflag &= static_cast<tcflag_t>(~ECHO);
    tcsetattr(fd, TCSAFLUSH, &quiet);
  }
  static const char kPrompt[] = "Password: ";
  (void)!write(fd, kPrompt, sizeof kPrompt - 1);
  char c;
  password.clear();
  while (read(fd, &c, 1) == 1 && c != '\n' && password.size() < 1024) password += c;
  if (terminal) tcsetattr(fd, TCSAFLUSH, &saved);
  (void)!write(fd, "\n", 1);
  close(fd);
  return true;
}

int Usage() {
  std::fprintf(stderr,
               "usage: smclient [--address A [--port P]] [--discover SECONDS] [--user NAME "
               "[--password-file FILE]] [--list TYPE] [--device UDN] [--key NAME]\n");
  return 64;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> options;
  for (int i = 1; i < argc; ++i) {
    const std::string name = argv[i];
    static const char* const kKnown[] = {"--address",       "--port", "--discover", "--user",
                                         "--password-file", "--list", "--device",   "--key"};
    bool known = false;
    for (const char* k : kKnown) known = known || name == k;
    if (!known || i + 1 >= argc) return Usage();
    options[name] = argv[++i];
  }
  auto has = [&](const char* name) { return options.count(name) != 0; };

  VarnoAPI::SystemManagerWrapper sm;
  if (has("--address"))
    sm.SetSMAddress(
        options["--address"].c_str(),
        has("--port") ? static_cast<int>(std::strtol(options["--port"].c_str(), nullptr, 10)) : -1);
  if (has("--discover")) {
    const int found =
        sm.AutoDiscoverSM(static_cast<int>(std::strtol(options["--discover"].c_str(), nullptr, 10)));
    if (found == 0) {
      std::fprintf(stderr, "smclient: the system manager was not found\n");
      return 2;
    }
  }
  Text address;
  int port = 60001;
  if (sm.GetSMAddress(&address.x, &port) == 1) std::printf("system manager %s:%d\n", address.c_str(), port);

  int login = 0;
  if (has("--user")) {
    std::string password;
    const bool read = has("--password-file") ? ReadPasswordFile(options["--password-file"], password)
                                             : PromptPassword(password);
    if (!read) return 3;
    login = sm.UserLogin(options["--user"].c_str(), password.c_str());
    Erase(password);
    if (login == -1) {
      std::fprintf(stderr, "smclient: the login was refused\n");
      return 3;
    }
    std::printf("logged in\n");
  }

  int status = 0;
  std::string device = has("--device") ? options["--device"] : "";
  if (has("--list")) {
    PrintingStorage storage;
    int sequence = 0;
    const int listed = sm.GetDevices(login, &sequence, options["--list"].c_str(), &storage);
    std::printf("%zu devices of type %s\n", storage.Udns().size(), options["--list"].c_str());
    if (device.empty() && !storage.Udns().empty()) device = storage.Udns().front();
    if (listed != 1) {
      std::fprintf(stderr, "smclient: the listing was cut: the system manager's answer passed a bound\n");
      status = 5;
    } else if (storage.Udns().empty()) {
      status = 4;
    }
  }
  if (!device.empty()) {
    // The name as the registry keeps it, and as the device describes itself.
    for (const char* attribute : {"friendlyName", "SYS_UpnpFriendlyName"}) {
      Text name;
      sm.GetDeviceAttributeValue(login, device.c_str(), attribute, &name.x);
      std::printf("%s %s %s\n", device.c_str(), attribute, name.c_str());
    }
    Text service;
    if (sm.GetServiceID(login, device.c_str(), "VideoOutput", &service.x) == 1) {
      Text url;
      sm.GetDeviceServiceAttribute(login, device.c_str(), service.c_str(), "SYS_UpnpControlUrl", &url.x);
      std::printf("%s VideoOutput %s SYS_UpnpControlUrl %s\n", device.c_str(), service.c_str(), url.c_str());
    } else {
      std::printf("%s has no VideoOutput service\n", device.c_str());
    }
  }
  if (has("--key")) {
    Text value;
    sm.GetSystemAttribute(login, options["--key"].c_str(), &value.x);
    std::printf("%s=%s\n", options["--key"].c_str(), value.c_str());
  }
  if (login > 0) {
    sm.UserLogout(login);
    std::printf("logged out\n");
  }
  return status;
}
