#include "ZtTesting/PrivateNetwork.h"

#include "ZtTesting/Command.h"

#include <unistd.h>

#include <cstdlib>

namespace zttest {

namespace {
constexpr char kInPrivateNetwork[] = "ZT_TEST_IN_PRIVATE_NETWORK";
}  // namespace

bool InPrivateNetwork() { return getenv(kInPrivateNetwork) != nullptr; }

bool PrivateNetworkAvailable() { return system("unshare --net true >/dev/null 2>&1") == 0; }

bool RunInPrivateNetwork(const std::string& testName, std::string* output) {
  char self[4096] = {};
  if (readlink("/proc/self/exe", self, sizeof self - 1) <= 0) return false;
  const std::string command =
      std::string(kInPrivateNetwork) + "=1 unshare --net " + self + " --gtest_filter=" + testName + " 2>&1";
  bool ran = false;
  *output = RunCommand(command, &ran);
  // A skip inside would exit 0 too: the case must have run and passed.
  return ran && output->find("[       OK ] " + testName) != std::string::npos;
}

}  // namespace zttest
