// SystemCommandFixture.h: a device tree with echo services and a loopback listener for system commands.
#ifndef ZT_ZTHOST_TESTS_SYSTEMCOMMANDFIXTURE_H
#define ZT_ZTHOST_TESTS_SYSTEMCOMMANDFIXTURE_H

#include "HostTestSupport.h"
#include "System/DmdRenewal.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/UpnpActionRequest.h"
#include "System/VarnoConfig.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrSecurity.h"
#include "System/ZtObjListPageReq.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LogCapture.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <ctime>
#include <string>
#include <vector>

namespace hosttest {

constexpr const char* kGenericType = "urn:schemas-varno-com:device:HostGeneric:1";
constexpr const char* kOtherType = "urn:schemas-varno-com:device:HostOther:1";
constexpr const char* kSmType = "urn:schemas-varno-com:device:SystemManagerDevice:1";

inline void NoOp(unsigned int, void*) {}

/// A created root "uuid:cmd-root" with the echo service, and two embedded
/// devices of different types with the echo service each.
class SystemCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.Ok());
    const std::string a = Device(kGenericType, "uuid:cmd-a", Service(kEchoType, kEchoId), "", "", false);
    const std::string b = Device(kOtherType, "uuid:cmd-b", Service(kEchoType, kEchoId), "", "", false);
    const std::string path =
        dir.Write("Public/Device.xml",
                  Description(Device(kRootType, "uuid:cmd-root", Service(kEchoType, kEchoId), a + b)));
    root = new ZentorrDevice();
    root->Create(path.c_str(), nullptr);
    ZentorrDevice::eventTimer.EtDefine(1, &NoOp, 0, 1, root);
  }
  void TearDown() override {
    if (listener >= 0) close(listener);
    ZentorrDevice::sock = -1;
    if (root != nullptr) root->Release(-1);
  }
  /// How many services ran the action `name`.
  int Ran(const std::string& name) {
    int count = 0;
    for (const auto& line : log.Lines())
      if (line.second.rfind("echo action " + name + " ", 0) == 0) ++count;
    return count;
  }
  /// The datagram a control point sends for `action` of the echo type.
  static std::string Command(const char* action, const char* deviceType, const std::string& in = "x") {
    UpnpActionRequest request;
    request.CreateRequest(kEchoType, action);
    request.AddRequestArgument("In", in.c_str());
    if (deviceType != nullptr) request.AddRequestArgument("deviceType", deviceType);
    std::string text;
    request.ToStr("http://239.255.255.250:2900/*", kEchoType, text);
    return text;
  }
  /// A loopback datagram socket made the device's listener; its port.
  unsigned short Listen() {
    listener = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "no loopback socket";
      return 0;
    }
    ZentorrDevice::sock = listener;
    return ntohs(address.sin_port);
  }
  /// Sends `text` to the listener and runs one tick of the command poll.
  void Deliver(const std::string& text) {
    const int out = socket(AF_INET, SOCK_DGRAM, 0);
    sockaddr_in to = {};
    to.sin_family = AF_INET;
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    to.sin_port = htons(port);
    ASSERT_EQ(sendto(out, text.data(), text.size(), 0, reinterpret_cast<sockaddr*>(&to), sizeof to),
              static_cast<ssize_t>(text.size()));
    close(out);
    pollfd ready = {listener, POLLIN, 0};
    ASSERT_EQ(poll(&ready, 1, 2000), 1);
    root->OnSystemAction();
  }

  HostDir dir;
  zttest::LogCapture log;
  ZentorrDevice* root = nullptr;
  int listener = -1;
  unsigned short port = 0;
};

}  // namespace hosttest

#endif
