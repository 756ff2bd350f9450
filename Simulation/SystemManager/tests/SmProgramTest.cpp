// SmProgramTest.cpp: the program's options, its service library names and its ready line.
#include "System/SmDevice.h"
#include "System/SmProgram.h"
#include "System/SmStore.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

namespace {

// The table covers acceptance and refusal at the bounds; the checks after it cover which field
// each option fills, the defaults, and the options that take more than one word.
TEST(SmProgramTest, ParsesItsOptionsAndRefusesPortsOutsideThePair) {
  const struct {
    std::vector<std::string> args;
    bool ok;
    // The base port expected after a successful parse; a refused row's 0 is not compared. Rows
    // that set some other option expect 60000, which shows the default stays in place.
    int port;
  } kCases[] = {
      {{"--dir", "/d"}, true, 60000},
      {{"--dir", "/d", "--base-port", "65534"}, true, 65534},  // P + 1 is the last port
      {{"--dir", "/d", "--base-port", "65535"}, false, 0},
      {{"--dir", "/d", "--base-port", "0"}, false, 0},
      {{"--dir", "/d", "--base-port", "1"}, true, 1},
      {{"--dir", "/d", "--base-port", "6x"}, false, 0},
      {{"--dir", "/d", "--base-port"}, false, 0},
      {{"--base-port", "61000"}, false, 0},  // no directory
      {{"--dir", "/d", "--what"}, false, 0},
      {{"--dir", "/d", "--ready-fd", "-1"}, false, 0},
      // The other numbers' bounds, each at the bound and one past it; nine digits at most.
      {{"--dir", "/d", "--ready-fd", "1048576"}, true, 60000},
      {{"--dir", "/d", "--ready-fd", "1048577"}, false, 0},
      {{"--dir", "/d", "--ready-fd", "000000005"}, true, 60000},
      {{"--dir", "/d", "--ready-fd", "0000000005"}, false, 0},
      {{"--dir", "/d", "--lapse-seconds", "1"}, true, 60000},
      {{"--dir", "/d", "--lapse-seconds", "0"}, false, 0},
      {{"--dir", "/d", "--lapse-seconds", "86400"}, true, 60000},
      {{"--dir", "/d", "--lapse-seconds", "86401"}, false, 0},
      {{"--dir", "/d", "--ptz-port", "65535"}, true, 60000},
      {{"--dir", "/d", "--ptz-port", "65536"}, false, 0},
      {{"--dir", "/d", "--ptz-max-lock-seconds", "1"}, true, 60000},
      {{"--dir", "/d", "--ptz-max-lock-seconds", "0"}, false, 0},
      {{"--dir", "/d", "--ptz-max-lock-seconds", "86400"}, true, 60000},
      {{"--dir", "/d", "--ptz-max-lock-seconds", "86401"}, false, 0},
      {{"--dir", "/d", "--key-read-seconds", "1"}, true, 60000},
      {{"--dir", "/d", "--key-read-seconds", "0"}, false, 0},
      {{"--dir", "/d", "--ptz-read-seconds", "3600"}, true, 60000},
      {{"--dir", "/d", "--ptz-read-seconds", "3601"}, false, 0},
      {{"--dir", "/d", "--max-connections-per-address", "1"}, true, 60000},
      {{"--dir", "/d", "--max-connections-per-address", "0"}, false, 0},
      {{"--dir", "/d", "--max-connections", "4096"}, true, 60000},
      {{"--dir", "/d", "--max-connections", "4097"}, false, 0},
      // The operator's attribute takes all three values; an empty UDN or name is refused.
      {{"--dir", "/d", "--set-attribute", "uuid:c", "SYS_NvrAssoc", ""}, true, 60000},
      {{"--dir", "/d", "--set-attribute", "uuid:c", "SYS_NvrAssoc"}, false, 0},
      {{"--dir", "/d", "--set-attribute", "", "SYS_NvrAssoc", "uuid:r"}, false, 0},
      {{"--dir", "/d", "--set-attribute", "uuid:c", "", "uuid:r"}, false, 0},
  };
  // Each row parses into options of its own, so no value carries over from the row before.
  for (const auto& c : kCases) {
    std::string trace;
    // The joined arguments name the row in a failure message, since the rows have no titles.
    for (const auto& a : c.args) trace += a + " ";
    SCOPED_TRACE(trace);
    sm::SmOptions options;
    std::string error;
    EXPECT_EQ(options.Parse(c.args, error), c.ok);
    // The result and the error text must agree: a refusal always gives a text, and an accepted
    // line leaves it empty.
    EXPECT_EQ(error.empty(), c.ok);
    if (c.ok) {
      EXPECT_EQ(options.basePort, c.port);
    }
  }
  // This object is parsed into several times. The defaults are therefore read right after the
  // first call, before later calls set those same options.
  sm::SmOptions all;
  std::string error;
  ASSERT_TRUE(all.Parse({"--dir", "/d", "--address", "10.0.0.1", "--no-announce", "--ready-fd", "5"}, error));
  EXPECT_EQ(all.address, "10.0.0.1");
  EXPECT_FALSE(all.announce);
  EXPECT_EQ(all.readyFd, 5);
  // The ports' limits unless set: the key port's read time is its request's own bound.
  EXPECT_EQ(all.keyReadSeconds, 5);
  EXPECT_EQ(all.ptzReadSeconds, 10);
  EXPECT_EQ(all.maxConnectionsPerAddress, 16);
  EXPECT_EQ(all.maxConnections, 128);
  // The option itself refuses 0, as the table shows, so 0 here can only mean that it was not
  // given.
  EXPECT_EQ(all.ptzMaxLockSeconds, 0) << "the store's setting decides";
  // Four different numbers, so that a value stored in a neighbour's field would show.
  ASSERT_TRUE(all.Parse({"--dir", "/d", "--key-read-seconds", "7", "--ptz-read-seconds", "8",
                         "--max-connections-per-address", "9", "--max-connections", "10"},
                        error));
  EXPECT_EQ(all.keyReadSeconds, 7);
  EXPECT_EQ(all.ptzReadSeconds, 8);
  EXPECT_EQ(all.maxConnectionsPerAddress, 9);
  EXPECT_EQ(all.maxConnections, 10);
  ASSERT_TRUE(all.Parse({"--dir", "/d", "--ptz-max-lock-seconds", "7200"}, error));
  EXPECT_EQ(all.ptzMaxLockSeconds, 7200);
  // The option stands first here: after its three words, "--dir" must be read as an option again
  // and not be swallowed as a value.
  ASSERT_TRUE(all.Parse({"--set-attribute", "uuid:c", "SYS_NvrAssoc", "uuid:r", "--dir", "/d"}, error));
  EXPECT_EQ(all.setAttributeUdn, "uuid:c");
  EXPECT_EQ(all.setAttributeName, "SYS_NvrAssoc");
  EXPECT_EQ(all.setAttributeValue, "uuid:r");
  // Likewise with two words, a name and its value, followed by another option.
  ASSERT_TRUE(all.Parse({"--default-config", "SYS_CFG_PTZLockTime", "45", "--dir", "/d"}, error));
  EXPECT_EQ(all.defaultConfigName, "SYS_CFG_PTZLockTime");
  EXPECT_EQ(all.defaultConfigValue, "45");
  // Only the installation's own keys: the store's other settings (the login slowing) stay its own.
  for (const char* name : {"login_first_delay_ms", "SYS_CFG_", "sys_cfg_SmtpAddr", ""}) {
    // The refused names are one without the prefix, the bare prefix with nothing after it, the
    // prefix in lower case, and an empty name. So the prefix is matched with its case, and
    // something must follow it.
    sm::SmOptions refused;
    EXPECT_FALSE(refused.Parse({"--dir", "/d", "--default-config", name, "1"}, error)) << name;
  }
  // The name is allowed, but its value is missing at the end of the line.
  EXPECT_FALSE(sm::SmOptions().Parse({"--dir", "/d", "--default-config", "SYS_CFG_SmtpAddr"}, error));
  ASSERT_TRUE(all.Parse({"--dir", "/d", "--bulk-records", "/d/records.txt"}, error));
  EXPECT_EQ(all.bulkRecordsFile, "/d/records.txt");
  EXPECT_FALSE(sm::SmOptions().Parse({"--dir", "/d", "--bulk-records"}, error));
  // An empty path is refused just like the missing one above.
  EXPECT_FALSE(sm::SmOptions().Parse({"--dir", "/d", "--bulk-records", ""}, error));
  // Only the key port is passed in; the HTTP port is derived as one more, 61000 giving 61001. The
  // line ends with a newline.
  EXPECT_EQ(sm::SmReadyLine(61000, "SHA1:ab", "uuid:x"),
            "ready key=61000 http=61001 fingerprint=SHA1:ab udn=uuid:x\n");
  // Without a fingerprint the whole field is left out, rather than written with an empty value.
  EXPECT_EQ(sm::SmReadyLine(61000, "", "uuid:x"), "ready key=61000 http=61001 udn=uuid:x\n");
}

// The library's name is "Sm" followed by the service name taken from the type. A type that yields
// no service name gives an empty string.
TEST(SmProgramTest, NamesServiceLibrariesWithItsOwnPrefix) {
  // The third row has another domain and still gives a name, so the domain does not matter. The
  // last three fail for an empty service name, a device type in place of a service type, and a
  // bare name that is no URN.
  const struct {
    const char* type;
    const char* library;
  } kCases[] = {
      {"urn:schemas-varno-com:service:DeviceRegistry:1", "SmDeviceRegistry"},
      {"urn:schemas-varno-com:service:Key:1", "SmKey"},
      {"urn:schemas-upnp-org:service:SystemManagerLocator:1", "SmSystemManagerLocator"},
      {"urn:schemas-varno-com:service::1", ""},
      {"urn:schemas-varno-com:device:Varno:1", ""},
      {"DeviceRegistry", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(sm::SmDevice::LibraryOf(c.type), c.library);
  }
}

// A value outside its setting's range, or one that is no number, gives that setting's default, not
// the nearest bound: a first delay of 10001 reads as kDefaultFirstDelayMs, not as 10000.
TEST(SmProgramTest, ReadsTheSlowingOfFailedLoginsFromTheStoreWithinEachSettingsRange) {
  using Options = sm::SmLoginThrottleOptions;
  const struct {
    const char* name;
    const char* value;
    // A pointer to member, so that one loop can check a different field for each row.
    int Options::*field;
    int expected;
  } kCases[] = {
      {"login_pair_failures", "0", &Options::pairFailures, 0},
      {"login_pair_failures", "1000000", &Options::pairFailures, 1000000},
      {"login_pair_failures", "1000001", &Options::pairFailures, Options::kDefaultPairFailures},
      {"login_pair_failures", "-1", &Options::pairFailures, Options::kDefaultPairFailures},
      {"login_peer_failures", "7", &Options::peerFailures, 7},
      {"login_peer_failures", "1000001", &Options::peerFailures, Options::kDefaultPeerFailures},
      {"login_user_failures", "1000000", &Options::userFailures, 1000000},
      {"login_user_failures", "1000001", &Options::userFailures, Options::kDefaultUserFailures},
      {"login_first_delay_ms", "10000", &Options::firstDelayMs, 10000},
      {"login_first_delay_ms", "10001", &Options::firstDelayMs, Options::kDefaultFirstDelayMs},
      {"login_max_delay_ms", "0", &Options::maxDelayMs, 0},
      {"login_max_delay_ms", "10000", &Options::maxDelayMs, 10000},
      {"login_max_delay_ms", "10001", &Options::maxDelayMs, Options::kDefaultMaxDelayMs},
      {"login_max_delay_ms", "1s", &Options::maxDelayMs, Options::kDefaultMaxDelayMs},
      {"login_quiet_seconds", "1", &Options::quietSeconds, 1},
      {"login_quiet_seconds", "0", &Options::quietSeconds, Options::kDefaultQuietSeconds},
      {"login_quiet_seconds", "86400", &Options::quietSeconds, 86400},
      {"login_quiet_seconds", "86401", &Options::quietSeconds, Options::kDefaultQuietSeconds},
  };
  // Declared before the store, so that the directory is removed only after the store has been
  // destroyed.
  zttest::TempDir dir{"smthrottle"};
  sm::SmStore store(dir.Path());
  // Read before the loop writes any row, so these are the values for settings that the test has
  // not stored.
  const Options defaults = sm::SmLoginThrottleSettings(store);
  EXPECT_EQ(defaults.pairFailures, Options::kDefaultPairFailures);
  EXPECT_EQ(defaults.maxDelayMs, Options::kDefaultMaxDelayMs);
  // All rows share one store, and what earlier rows wrote stays there. That does no harm, because
  // each row replaces its own setting and checks only that setting's field.
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + "=" + c.value);
    store.Write([&](sm::SmConnection& db) {
      // OR REPLACE is needed because several rows write the same name one after another. Bind
      // counts from 1, matching ?1 and ?2.
      sm::SmStatement(db, "INSERT OR REPLACE INTO settings(name, value) VALUES(?1, ?2);")
          .Bind(1, std::string(c.name))
          .Bind(2, std::string(c.value))
          .Run();
    });
    // The settings are read afresh from the store for each row, so the value just written is the
    // one judged.
    EXPECT_EQ(sm::SmLoginThrottleSettings(store).*c.field, c.expected);
  }
}

}  // namespace
