// PrivateMounts.h: runs one case of the test executable again inside a mount namespace of its own,
// for cases that mount file systems without touching the host's mount table.
#ifndef ZTTESTING_PRIVATEMOUNTS_H
#define ZTTESTING_PRIVATEMOUNTS_H

#include <string>

namespace zttest {

/// True in the process that RunInPrivateMounts started: the inner case runs only there.
bool InPrivateMounts();

/// True where a private mount namespace can be made (unshare --mount needs root).
bool PrivateMountsAvailable();

/// Runs the case `testName` ("Suite.Name") of this test executable under `unshare --mount` with
/// private propagation; *output receives what it printed. True only when the case ran there and
/// passed (a skip inside counts as a failure).
bool RunInPrivateMounts(const std::string& testName, std::string* output);

}  // namespace zttest

#endif
