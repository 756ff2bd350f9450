#include "ZtTesting/PrivateNetwork.h"

#include "ZtTesting/Command.h"

#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

namespace zttest {

namespace {
constexpr char kInPrivateNetwork[] = "ZT_TEST_IN_PRIVATE_NETWORK";
}  // namespace

bool InPrivateNetwork() { return getenv(kInPrivateNetwork) != nullptr; }

bool PrivateNetworkAvailable() { return system("unshare --net true >/dev/null 2>&1") == 0; }

bool RunInPrivateNetwork(const std::string& testName, std::string* output) {
  return RunCaseAgain(std::string(kInPrivateNetwork) + "=1 unshare --net", testName, output);
}

bool EnterPrivateNetwork() {
  if (unshare(CLONE_NEWNET) != 0) return false;
  const int fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  ifreq request = {};
  std::strncpy(request.ifr_name, "lo", IFNAMSIZ - 1);
  bool up = ioctl(fd, SIOCGIFFLAGS, &request) == 0;
  if (up) {
    request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP | IFF_RUNNING | IFF_MULTICAST);
    up = ioctl(fd, SIOCSIFFLAGS, &request) == 0;
  }
  close(fd);
  return up;
}

}  // namespace zttest
