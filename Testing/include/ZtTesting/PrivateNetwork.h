// PrivateNetwork.h: runs one case of the test executable again inside a network namespace of its own, for
// cases that must own a fixed port or join multicast groups without touching the host's network.
#ifndef ZTTESTING_PRIVATENETWORK_H
#define ZTTESTING_PRIVATENETWORK_H

#include <string>

namespace zttest {

/// True in the process that RunInPrivateNetwork started: the inner case runs
/// only there (and skips elsewhere). Its loopback starts down.
bool InPrivateNetwork();

/// True where a private network namespace can be made (unshare --net needs root).
bool PrivateNetworkAvailable();

/// Runs the case `testName` ("Suite.Name") of this test executable under
/// `unshare --net`; *output receives what it printed. True only when the case
/// ran there and passed (a skip inside counts as a failure).
bool RunInPrivateNetwork(const std::string& testName, std::string* output);

/// Moves the calling thread, and every thread it starts afterwards, into a
/// network namespace of its own with its loopback up and multicast on, so
/// that other processes' SSDP traffic on the host never reaches the case.
/// Call it before any thread of the case starts. False where no namespace
/// can be made (needs root); the thread's network is then unchanged.
bool EnterPrivateNetwork();

}  // namespace zttest

#endif
