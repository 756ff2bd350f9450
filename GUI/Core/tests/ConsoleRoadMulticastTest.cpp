// ConsoleRoadMulticastTest.cpp: the console road to a camera that streams multicast: set so on the
// administration's devices page, it plays its live picture from its group in its tile, beside the
// unicast cameras of the workspace.
#include "ConsoleRoad.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>

namespace road {
namespace {

// A member of the group `url` ("rtp://G:P") on the case's own network: it hears what a camera sends
// to its group, as any viewer of the group does.
class GroupMember {
 public:
  explicit GroupMember(const std::string& url) {
    const std::string::size_type colon = url.rfind(':');
    if (url.rfind("rtp://", 0) != 0 || colon == std::string::npos) return;
    sockaddr_in at{};
    at.sin_family = AF_INET;
    at.sin_port = htons(static_cast<uint16_t>(std::stoi(url.substr(colon + 1))));
    if (inet_pton(AF_INET, url.substr(6, colon - 6).c_str(), &at.sin_addr) != 1) return;
    m_fd = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    const int one = 1;
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    ip_mreq join{};
    join.imr_multiaddr = at.sin_addr;
    m_ok = bind(m_fd, reinterpret_cast<sockaddr*>(&at), sizeof at) == 0 &&
           setsockopt(m_fd, IPPROTO_IP, IP_ADD_MEMBERSHIP, &join, sizeof join) == 0;
  }
  ~GroupMember() {
    if (m_fd >= 0) close(m_fd);
  }
  GroupMember(const GroupMember&) = delete;
  GroupMember& operator=(const GroupMember&) = delete;
  bool Ok() const { return m_ok; }
  // The datagrams of the next `ms` (older ones dropped first), or `enough` as soon as they came.
  int Datagrams(int ms, int enough) {
    unsigned char packet[2048];
    while (recv(m_fd, packet, sizeof packet, MSG_DONTWAIT) > 0) {
    }
    int count = 0;
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (count < enough) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
      if (left.count() <= 0) break;
      pollfd in{m_fd, POLLIN, 0};
      if (poll(&in, 1, static_cast<int>(left.count())) == 1 && recv(m_fd, packet, sizeof packet, 0) > 0)
        ++count;
    }
    return count;
  }

 private:
  int m_fd = -1;
  bool m_ok = false;
};

class MulticastRoadTest : public ConsoleRoadTest {
 protected:
  static constexpr const char* kRdx = "VARNO_PRODUCT=RDX2200";
};

// Camera 1 (H.264) of the saved workspace plays its RTSP stream and sends nothing to its group. On
// the devices page (the recorder toolbar's Setup, then Ctrl+Tab) its General tab's Multicast box is
// ticked and applied (F2), which asks nothing, as the camera keeps its name: the registry holds the
// setting. Once the console has started again, the workspace's four tiles show pictures, Camera
// 1's from its group, to which the camera now sends.
TEST_F(MulticastRoadTest, ACameraSetToMulticastOnTheDevicesPagePlaysItsLivePictureFromItsGroup) {
  const simtest::Device* camera = InstalledDevice("Camera 1");
  ASSERT_NE(camera, nullptr) << "no Camera 1 in the installation";
  ASSERT_EQ(camera->plan.codec, "h264");
  GroupMember group(camera->multicastUrl);
  ASSERT_TRUE(group.Ok()) << "cannot join " << camera->multicastUrl;
  ASSERT_NO_FATAL_FAILURE(StartLoggedIn("road-multicast-console.log", {kRdx}));
  AwaitPictures("multicast-01-unicast", 2, 2, 4);
  EXPECT_EQ(group.Datagrams(2000, 1), 0) << "the camera sends to its group before it is set to multicast";

  XWin setup;
  ASSERT_NO_FATAL_FAILURE(OpenAdministration(&setup));
  ASSERT_TRUE(ShowAdminPage("deviceListView")) << "Ctrl+Tab reached no devices page";
  ASSERT_NO_FATAL_FAILURE(ChooseCamera(camera->plan.location, camera->plan.name));
  Area box;
  ASSERT_TRUE(WidgetArea(Control(), "enableMultiCastRB", &box)) << "the panel shows no Multicast box";
  // A check box takes a click on its mark or its text only, not on the rest of its row.
  m_x.Click(box.x + 8, box.y + box.height / 2);
  PollUntil([] { return false; }, 1);
  Snapshot("multicast-02-multicast-ticked");
  // The camera keeps its own name, which its base device shares: the page asks nothing.
  NewMessageBox question(m_x, true);
  ASSERT_TRUE(m_x.Press("F2"));
  if (PollUntil([&] { return question() != 0; }, 5)) {
    Snapshot("multicast-03-asked");
    ADD_FAILURE() << "Apply asks about the camera's own, unchanged name";
    ASSERT_TRUE(m_x.Press("F3"));
    EXPECT_TRUE(PollUntil([&] { return question() == 0; }, 10)) << "the question stays";
  }
  const std::string written = "SELECT COUNT(*) FROM attributes WHERE udn = '" + camera->udn +
                              "' AND name = 'enable' AND value = '1';";
  EXPECT_TRUE(PollUntil([&] { return StoreCount(written) == 1; }, 30)) << "the registry holds no multicast";
  Snapshot("multicast-04-applied");
  ASSERT_NO_FATAL_FAILURE(CloseAdministration(setup));
  ASSERT_NO_FATAL_FAILURE(CloseConsole());

  ASSERT_TRUE(StartConsole("road-multicast-again-console.log", {kRdx}));
  ASSERT_NO_FATAL_FAILURE(LogInAsAdministrator());
  AwaitPictures("multicast-05-from-the-group", 2, 2, 4);
  EXPECT_EQ(group.Datagrams(10000, 50), 50)
      << "Camera 1 sends nothing to its group: its tile cannot play from it";
  CloseConsole();
}

}  // namespace
}  // namespace road
