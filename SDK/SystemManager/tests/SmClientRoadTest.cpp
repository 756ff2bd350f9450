// The client against the system manager stand-in: smclient finding an announced installation and
// listing its cameras, and the user and role calls under the client's login.
#include "SimInstallation.h"
#include "SystemManagerProcess.h"
#include "SystemManagerWrapperPrivate.h"
#include "TraceCapture.h"
#include "ZtTesting/Command.h"
#include "ZtTesting/PrivateNetwork.h"
#include "ZtTesting/TempDir.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <string>
#include <thread>

namespace {

using siminstall::PlannedDevice;

std::string ReadLine(const std::string& path) {
  std::string line;
  std::getline(std::ifstream(path), line);
  return line;
}

// smclient, started with the announcement as its only lead, finds the system manager; with the address
// found it logs in and reads the cameras of the simulated installation.
TEST(SmClientRoadTest, SmclientFindsTheAnnouncedInstallationAndListsItsCameras) {
  unsetenv("VARNO_SM_NET_CONFIG");  // NOLINT(concurrency-mt-unsafe): before any thread of the case
  if (!zttest::EnterPrivateNetwork() || std::system("ip route add 224.0.0.0/4 dev lo 2>/dev/null") != 0)
    GTEST_SKIP() << "no network namespace with multicast (needs root)";
  zttest::TempDir tmp("smclient");
  const std::string passwordFile = tmp.Path("password");
  simtest::SimInstallation install;
  simtest::SimInstallation::Options options;
  PlannedDevice gate, yard;
  gate.name = "Gate Camera";
  gate.codec = "h264";
  yard.name = "Yard Camera";
  yard.codec = "jpeg";
  options.devices = {gate, yard};
  options.announce = true;
  // The system manager announces itself as it starts and again only minutes later: smclient listens
  // before it starts, and reads the password once the installation has written it.
  const std::string base = std::string(SMCLIENT_PROGRAM) + " --user admin --password-file " + passwordFile;
  bool discovered = false;
  std::string found;
  std::thread discovery([&] {
    found =
        zttest::RunCommand(std::string(SMCLIENT_PROGRAM) + " --discover 60 --key TimeZone 2>&1", &discovered);
  });
  const bool started = install.Start(options, 120);
  discovery.join();
  ASSERT_TRUE(started) << install.Error();
  EXPECT_TRUE(discovered) << found;
  EXPECT_NE(found.find("Automatically Discover System Manager succeeded!"), std::string::npos) << found;
  EXPECT_NE(found.find("system manager 127.0.0.1:" + std::to_string(install.Sm().HttpPort()) + "\n"),
            std::string::npos)
      << found;
  EXPECT_NE(found.find("TimeZone="), std::string::npos) << found;

  const std::string password = install.AdminPassword();
  ASSERT_FALSE(password.empty());
  { std::ofstream(passwordFile) << password << "\n"; }
  ASSERT_EQ(chmod(passwordFile.c_str(), 0600), 0);
  // Through the address found: the login, the cameras of the installation, the first one's name and
  // video output, a configuration key, and the logout.
  // The cameras enter the registry as they report alive after their ready lines: asked again, for a
  // bounded time, until both are listed.
  bool ran = false;
  std::string out;
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  do {
    out = zttest::RunCommand(base + " --address 127.0.0.1 --port " + std::to_string(install.Sm().HttpPort()) +
                                 " --list Camera --key SYS_CFG_PermSeq 2>&1",
                             &ran);
    if (out.find("2 devices of type Camera\n") != std::string::npos) break;
    std::this_thread::sleep_for(std::chrono::milliseconds(250));
  } while (std::chrono::steady_clock::now() < until);
  EXPECT_TRUE(ran) << out;
  EXPECT_NE(out.find("logged in\n"), std::string::npos) << out;
  EXPECT_NE(out.find("2 devices of type Camera\n"), std::string::npos) << out;
  for (const auto& d : install.Devices())
    EXPECT_NE(out.find("device " + d.udn + " "), std::string::npos) << out;
  EXPECT_NE(out.find("<name>SYS_UpnpFriendlyName</name><value>Gate Camera</value>"), std::string::npos)
      << out;
  EXPECT_TRUE(out.find(" SYS_UpnpFriendlyName Gate Camera\n") != std::string::npos ||
              out.find(" SYS_UpnpFriendlyName Yard Camera\n") != std::string::npos)
      << out;
  EXPECT_NE(out.find(" friendlyName "), std::string::npos) << out;
  EXPECT_NE(out.find(" VideoOutput urn:varno-com:serviceId:VideoOutput-1 SYS_UpnpControlUrl "
                     "/device/VideoOutput-1/control\n"),
            std::string::npos)
      << out;
  EXPECT_NE(out.find("SYS_CFG_PermSeq=1"), std::string::npos) << out;
  EXPECT_NE(out.find("logged out\n"), std::string::npos) << out;
  EXPECT_EQ(out.find(password), std::string::npos);

  // A password file that others may read is refused before anything is sent.
  ASSERT_EQ(chmod(passwordFile.c_str(), 0644), 0);
  const std::string refused = zttest::RunCommand(
      base + " --address 127.0.0.1 --port " + std::to_string(install.Sm().HttpPort()) + " 2>&1", &ran);
  EXPECT_FALSE(ran);
  EXPECT_NE(refused.find("mode 0600"), std::string::npos) << refused;
  EXPECT_EQ(refused.find("logged in"), std::string::npos) << refused;
}

// Listing users and roles and reading attributes work under the client's login; the stand-in grants
// writes only to signed requests, and the client signs nothing, so every write is refused.
TEST(SmClientRoadTest, UsersAndRolesReadUnderTheLoginAndWritesAreRefused) {
  smtest::SystemManagerProcess sm;
  ASSERT_TRUE(sm.Start(60)) << sm.Error();
  VarnoAPI::SystemManagerWrapperPrivate client;
  client.SetSMAddress("127.0.0.1", sm.HttpPort());
  const std::string password = ReadLine(sm.Dir("Private/initial-admin-password"));
  ASSERT_FALSE(password.empty());
  const int login = client.UserLogin("admin", password.c_str());
  ASSERT_GT(login, 0);

  VarnoAPI::xstring* users = nullptr;
  const int userCount = client.GetAllUsers(login, &users);
  ASSERT_GT(userCount, 0);
  bool admin = false;
  for (int i = 0; i < userCount; ++i) {
    admin = admin || std::string(users[i].data) == "admin";
    VarnoAPI::xfree(&users[i]);
  }
  delete[] users;
  EXPECT_TRUE(admin);
  EXPECT_GE(client.GetUserDbId(login, "admin"), 0);
  VarnoAPI::AttributeValueInfo roles{nullptr, 0};
  ASSERT_GT(client.GetAllRoles(login, &roles), 0);
  const std::string role = roles.pairs[0].name.data;
  for (unsigned i = 0; i < roles.count; ++i) VarnoAPI::xfree(&roles.pairs[i]);
  VarnoAPI::xfree(&roles);
  EXPECT_GE(client.GetRoleDbId(login, role.c_str()), 0);
  VarnoAPI::AttributeValueInfo attributes{nullptr, 0};
  EXPECT_GE(client.GetAllUserAttributes(login, "admin", &attributes), 0);
  for (unsigned i = 0; i < attributes.count; ++i) VarnoAPI::xfree(&attributes.pairs[i]);
  VarnoAPI::xfree(&attributes);
  EXPECT_GE(client.GetAllRoleAttributes(login, role.c_str(), &attributes), 0);
  for (unsigned i = 0; i < attributes.count; ++i) VarnoAPI::xfree(&attributes.pairs[i]);
  VarnoAPI::xfree(&attributes);
  VarnoAPI::AttributeValueInfo adminRoles{nullptr, 0};
  EXPECT_GE(client.GetAllUserRoles(login, "admin", &adminRoles), 0);
  for (unsigned i = 0; i < adminRoles.count; ++i) VarnoAPI::xfree(&adminRoles.pairs[i]);
  VarnoAPI::xfree(&adminRoles);

  TraceCapture capture;
  EXPECT_EQ(client.CreateUser(login, "visitor", "Initial-1", role.c_str()), 0);
  EXPECT_EQ(client.SetPassword(login, "admin", password.c_str(), "Another-2"), 0);
  EXPECT_EQ(client.SetUserAttribute(login, "admin", "Language", "en"), 0);
  EXPECT_EQ(client.DeleteUser(login, "visitor"), 0);
  EXPECT_EQ(capture.Joined(),
            "UserAndRole failed to create a new user visitor\n"
            "UserAndRole failed to set password for user admin\n"
            "UserAndRole failed to set attribute Language for user admin\n"
            "UserAndRole failed to delete user visitor\n");
  // The password still holds: nothing was written.
  client.UserLogout(login);
  const int again = client.UserLogin("admin", password.c_str());
  EXPECT_GT(again, 0);
  client.UserLogout(again);
}

}  // namespace
