#include "ZtTesting/PrivateMounts.h"

#include "ZtTesting/Command.h"

#include <unistd.h>

#include <cstdlib>

namespace zttest {

namespace {
constexpr char kInPrivateMounts[] = "ZT_TEST_IN_PRIVATE_MOUNTS";
}  // namespace

bool InPrivateMounts() { return getenv(kInPrivateMounts) != nullptr; }

bool PrivateMountsAvailable() {
  return geteuid() == 0 && system("unshare --mount --propagation private true >/dev/null 2>&1") == 0;
}

bool RunInPrivateMounts(const std::string& testName, std::string* output) {
  return RunCaseAgain(std::string(kInPrivateMounts) + "=1 unshare --mount --propagation private", testName,
                      output);
}

}  // namespace zttest
