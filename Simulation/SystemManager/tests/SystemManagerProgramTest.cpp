// SystemManagerProgramTest.cpp: the SystemManager program on loopback: ready line, its tree, its directory,
// restarts.
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "System/RkException.h"
#include "System/SmStore.h"
#include "System/ZtNameValueSet.h"

#include <arpa/inet.h>
#include <fstream>
#include <sstream>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sqlite3.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

unsigned ModeOf(const std::string& path) {
  struct stat st {};
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0U;
}

// The first value a query of the test answers from the store, read beside the running program.
std::string QueryText(const std::string& db, const char* sql, const std::string& parameter = "") {
  sqlite3* handle = nullptr;
  std::string out = "none";
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(handle, sql, -1, &s, nullptr) == SQLITE_OK) {
      if (!parameter.empty()) sqlite3_bind_text(s, 1, parameter.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW && sqlite3_column_text(s, 0) != nullptr) {
        out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
      }
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(handle);
  return out;
}

TEST(SystemManagerProgramTest, StartsOnAnEmptyDirectoryAndServesItsTree) {
  // The program's own records find its system log at once.
  const auto systemLog = smtest::SystemLogInOwnNetwork();
  smtest::SystemManagerProcess sm;
  ASSERT_TRUE(sm.Start()) << sm.Error();
  if (systemLog) systemLog->SetLocation(sm.DescriptionUrl());
  const int p = sm.KeyPort();
  // The key server's key by its fingerprint, as the installer hands it to the console.
  const std::string ready = sm.ReadyLine();
  const std::string head =
      "ready key=" + std::to_string(p) + " http=" + std::to_string(p + 1) + " fingerprint=SHA1:";
  EXPECT_EQ(ready.rfind(head, 0), 0U) << ready;
  EXPECT_EQ(ready.substr(ready.find(' ', head.size())), " udn=" + sm.RootUdn()) << ready;
  EXPECT_EQ(ready.find(' ', head.size()), head.size() + 40) << "not a SHA-1 in hexadecimal: " << ready;
  EXPECT_EQ(sm.RootUdn().rfind("uuid:", 0), 0U);

  // The device's HTTP server answers on P + 1 (an unsigned reader is turned
  // away once the program's control point has registered; signed readers
  // are shown in SmAgentsTest).
  const std::string answer = smtest::HttpGet(sm.HttpPort(), "/SystemManagerDevice.xml");
  EXPECT_EQ(answer.rfind("HTTP/1.1 ", 0), 0U) << answer.substr(0, 200);
  std::ifstream file(sm.Dir("Public/SystemManagerDevice.xml"));
  std::stringstream text;
  text << file.rdbuf();
  const std::string description = text.str();
  EXPECT_NE(description.find("<UDN>" + sm.RootUdn() + "</UDN>"), std::string::npos);
  for (const char* control :
       {"/control/DeviceRegistry-1", "/control/Key-1", "/control/SystemManagerLocator-1"}) {
    SCOPED_TRACE(control);
    EXPECT_NE(description.find(control), std::string::npos);
  }
  for (const char* part :
       {"urn:schemas-varno-com:device:SystemManagerDevice:1", "urn:schemas-varno-com:device:Varno:1",
        "urn:schemas-varno-com:device:SystemManagerLocatorDevice:1", "urn:schemas-upnp-org:device:Basic:1",
        "urn:schemas-varno-com:device:EventArbiter:1", "urn:schemas-varno-com:device:SystemLogDevice:1",
        "urn:schemas-varno-com:device:EventRouter:1", "urn:schemas-varno-com:device:ScriptManager:1"}) {
    SCOPED_TRACE(part);
    EXPECT_NE(description.find(part), std::string::npos);
  }
  // Its own tree stands in its registry, online, from the start on.
  const std::string db = sm.Dir("Private/SystemManager.db");
  EXPECT_EQ(QueryText(db, "SELECT count(*) FROM devices WHERE state = 2;"), "8");
  EXPECT_EQ(QueryText(db, "SELECT root_udn FROM devices WHERE udn = ?1;", sm.RootUdn()), sm.RootUdn());
  EXPECT_EQ(QueryText(db,
                      "SELECT value FROM attributes a JOIN devices d ON a.udn = d.udn WHERE a.name = "
                      "'SYS_UpnpDevDescUrl' AND d.udn IN (SELECT udn FROM attributes WHERE name = "
                      "'SYS_UpnpDeviceType' AND value = ?1);",
                      "urn:schemas-upnp-org:device:Basic:1"),
            "http://127.0.0.1:" + std::to_string(p + 1) + "/SystemManagerDevice.xml");
  EXPECT_EQ(ModeOf(sm.Dir("Private")), 0700U);
  EXPECT_EQ(ModeOf(sm.Dir("Private/SystemManager.db")), 0600U);

  const int status = sm.Stop();
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// One registration as a device sends it: one send, no terminator, one reply.
std::string Register(int port, const std::string& request) {
  const int fd = smtest::ConnectLoopback(port, 5);
  std::string reply;
  if (fd >= 0 &&
      ::send(fd, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
    pollfd p{fd, POLLIN, 0};
    char buffer[1025];
    if (::poll(&p, 1, 10000) > 0) {
      const ssize_t n = ::recv(fd, buffer, 1024, 0);
      if (n > 0) reply.assign(buffer, static_cast<std::size_t>(n));
    }
  }
  if (fd >= 0) ::close(fd);
  return reply;
}

std::string ValueOf(const std::string& reply, const char* name) {
  CZtNameValueSet fields;
  std::string section, value;
  fields.FromStr(section, reply);
  fields.GetValue(name, value);
  return value;
}

int AcceptedStateOf(const std::string& db, const std::string& udn) {
  sqlite3* handle = nullptr;
  int state = 99;
  if (sqlite3_open_v2(db.c_str(), &handle, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(handle, "SELECT accepted FROM keys WHERE udn = ?1;", -1, &s, nullptr) ==
        SQLITE_OK) {
      sqlite3_bind_text(s, 1, udn.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(s) == SQLITE_ROW) state = sqlite3_column_int(s, 0);
    }
    sqlite3_finalize(s);
  }
  sqlite3_close(handle);
  return state;
}

TEST(SystemManagerProgramTest, RegistersKeysOverTcpAndItsOwnControlPointFirst) {
  // The program's own records find its system log at once.
  const auto systemLog = smtest::SystemLogInOwnNetwork();
  smtest::SystemManagerProcess sm;
  ASSERT_TRUE(sm.Start()) << sm.Error();
  if (systemLog) systemLog->SetLocation(sm.DescriptionUrl());
  // The program's control point registered with its own key server while it started.
  EXPECT_EQ(AcceptedStateOf(sm.Dir("Private/SystemManager.db"), sm.RootUdn()), 1);

  const std::string request =
      "[keyRegRequest]\ndevUdn=uuid:camera-1\ndeviceName=Camera\nkeyNBits=256\npubKeyEBuff=AQEB\n"
      "pubKeyNBuff=WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlo=\n";
  const std::string reply = Register(sm.KeyPort(), request);
  EXPECT_EQ(ValueOf(reply, "dmUdn"), sm.RootUdn()) << reply;
  EXPECT_EQ(ValueOf(reply, "securityMode"), "3");
  EXPECT_FALSE(ValueOf(reply, "dmPubKeyNBuff").empty());
  EXPECT_EQ(Register(sm.KeyPort(), request), reply);  // the same key, the same reply
  EXPECT_EQ(AcceptedStateOf(sm.Dir("Private/SystemManager.db"), "uuid:camera-1"), 1);

  std::string replaced = request;
  replaced.replace(replaced.find("pubKeyNBuff=") + 12, 4, "AAAA");
  const struct {
    const char* what;
    std::string request;
  } kRefused[] = {
      {"an accepted key replaced", replaced},
      {"a request beyond 2 KiB", request + "pad=" + std::string(2100, 'p') + "\n"},
  };
  for (const auto& c : kRefused) {
    SCOPED_TRACE(c.what);
    const std::string answer = Register(sm.KeyPort(), c.request);
    EXPECT_EQ(ValueOf(answer, "dmUdn"), "");
    CRkException sent;
    EXPECT_NE(sent.FromStr(ValueOf(answer, "exception").c_str()), 0) << answer;
  }
}

TEST(SystemManagerProgramTest, RefusesRegistrationsPastTheWindowsAndThePeersMaximum) {
  const auto systemLog = smtest::SystemLogInOwnNetwork();
  smtest::SystemManagerProcess sm;
  {
    // The maximums as an administrator leaves them in the store.
    sm::SmStore store(sm.Dir());
    store.Write([](sm::SmConnection& db) {
      sm::SmStatement(
          db, "INSERT INTO settings(name, value) VALUES('key_window_max', '4'), ('key_peer_max', '2');")
          .Run();
    });
  }
  ASSERT_TRUE(sm.Start()) << sm.Error();
  if (systemLog) systemLog->SetLocation(sm.DescriptionUrl());
  const std::string db = sm.Dir("Private/SystemManager.db");
  // The program's own control point took the window's first place.
  EXPECT_EQ(QueryText(db, "SELECT value FROM settings WHERE name = 'key_window_taken';"), "1");
  const auto registerFrom = [&](const char* from, const std::string& udn) {
    return smtest::Exchange(from, sm.KeyPort(),
                            "[keyRegRequest]\ndevUdn=" + udn +
                                "\ndeviceName=Camera\nkeyNBits=256\npubKeyEBuff=AQEB\n"
                                "pubKeyNBuff=WlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlpaWlo=\n",
                            10);
  };
  const struct {
    const char* from;
    const char* udn;
    bool accepted;
  } kCases[] = {
      {"127.0.0.3", "uuid:made-up-1", true},  {"127.0.0.3", "uuid:made-up-2", true},
      {"127.0.0.3", "uuid:made-up-3", false},  // the peer's third
      {"127.0.0.3", "uuid:made-up-1", true},   // a known one again
      {"127.0.0.4", "uuid:made-up-4", true},   // the window's fourth
      {"127.0.0.5", "uuid:made-up-5", false},  // its fifth
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.from) + " " + c.udn);
    const std::string reply = registerFrom(c.from, c.udn);
    EXPECT_EQ(ValueOf(reply, "dmUdn") == sm.RootUdn(), c.accepted) << reply;
    EXPECT_EQ(AcceptedStateOf(db, c.udn), c.accepted ? 1 : 99);
    if (!c.accepted) {
      CRkException sent;
      EXPECT_NE(sent.FromStr(ValueOf(reply, "exception").c_str()), 0) << reply;
    }
  }
}

TEST(SystemManagerProgramTest, KeepsItsUdnWhenTheDescriptionIsLost) {
  // The program's own records find its system log at once.
  const auto systemLog = smtest::SystemLogInOwnNetwork();
  smtest::SystemManagerProcess sm;
  ASSERT_TRUE(sm.Start()) << sm.Error();
  if (systemLog) systemLog->SetLocation(sm.DescriptionUrl());
  const std::string first = sm.RootUdn();
  sm.Stop();
  ASSERT_EQ(::unlink(sm.Dir("Public/SystemManagerDevice.xml").c_str()), 0);
  // The next program's searches wait for its own address.
  if (systemLog) systemLog->SetLocation("");
  ASSERT_TRUE(sm.Start()) << sm.Error();
  if (systemLog) systemLog->SetLocation(sm.DescriptionUrl());
  EXPECT_EQ(sm.RootUdn(), first);
}

}  // namespace
