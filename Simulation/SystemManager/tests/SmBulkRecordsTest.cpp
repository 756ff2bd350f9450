// SmBulkRecordsTest.cpp: record-only devices and users: their text's bounds, the one write, and the
// program's command over a file.
#include "System/SmBulkRecords.h"
#include "System/RkException.h"
#include "System/SmRegistry.h"
#include "System/SmStore.h"
#include "System/SmUsers.h"

#include "SmB64.h"
#include "SmGcrypt.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace {

// The number picks floor n % 3 + 1 and zone n % 2 + 1, so expected values can be worked out by
// hand: 7 gives Floor 2 and Zone 2, 42 gives Floor 1 and Zone 1.
std::string DeviceLine(int n) {
  return "device\tuuid:bulk-" + std::to_string(n) + "\turn:schemas-varno-com:device:Camera:1\tCamera " +
         std::to_string(n) + "\tSite 1/Floor " + std::to_string(n % 3 + 1) + "\tZone " +
         std::to_string(n % 2 + 1) + "\n";
}

std::string UserLine(int n, const std::string& role = "Operators", const std::string& name = "operator") {
  return "user\t" + name + std::to_string(n) + "\t" + role + "\n";
}

std::string Devices(int count) {
  std::string text;
  for (int n = 1; n <= count; ++n) text += DeviceLine(n);
  return text;
}

// Two calls with the same name prefix produce the same user names again from 1, which the write
// test uses to make duplicates.
std::string Users(int count, const std::string& role = "Operators", const std::string& name = "operator") {
  std::string text;
  for (int n = 1; n <= count; ++n) text += UserLine(n, role, name);
  return text;
}

TEST(SmBulkRecordsTest, ReadsRecordsWithinTheirBoundsAndNamesTheLineAtFault) {
  // A field of exactly the longest allowed size; the cases add one character to go over it. The
  // expected messages spell out 128, so changing the constant means changing them too.
  const std::string field128(sm::kMaxBulkFieldBytes, 'a');
  const struct {
    std::string text;
    bool ok;
    const char* error;
  } kCases[] = {
      {DeviceLine(1) + "\n" + UserLine(1), true, ""},
      {"", true, ""},
      {Devices(static_cast<int>(sm::kMaxBulkDevices)), true, ""},
      {Devices(static_cast<int>(sm::kMaxBulkDevices) + 1), false, "line 10001: more than 10000 devices"},
      {Users(static_cast<int>(sm::kMaxBulkUsers)), true, ""},
      {Users(static_cast<int>(sm::kMaxBulkUsers) + 1), false, "line 2001: more than 2000 users"},
      {"user\t" + field128 + "\tViewers\n", true, ""},
      {"user\t" + field128 + "a\tViewers\n", false, "line 1: a field is longer than 128 bytes"},
      {"device\tuuid:x\turn:t\tA\t" + field128 + "\t\n", true, ""},
      {"device\tuuid:x\turn:t\tA\t" + field128 + "b\t\n", false, "line 1: a field is longer"},
      {"device\tuuid:x\turn:t\tA\x01\t\t\n", false,
       "line 1: a field is longer than 128 bytes or holds a control"},
      {"device\tuuid:x\turn:t\tA\r\t\t\n", false, "holds a control character"},
      {"device\tuuid:x\turn:t\tA\t\n", false, "line 1: a device takes UDN, type, name, location and groups"},
      {"device\tuuid:x\turn:t\tA\t\t\t\n", false, "a device takes"},
      {"device\tuuid:\turn:t\tA\t\t\n", false, "line 1: the UDN is no"},
      {"device\tudn:x\turn:t\tA\t\t\n", false, "the UDN is no"},
      {"device\tuuid:x\turn:\tA\t\t\n", false, "line 1: the type is no"},
      {"device\tuuid:x\ttype\tA\t\t\n", false, "the type is no"},
      {"device\tuuid:x\turn:t\t\t\t\n", false, "line 1: the device has no name"},
      {UserLine(1) + "user\tx\n", false, "line 2: a user takes a name and a role"},
      {"user\t\tViewers\n", false, "line 1: a user needs a name and a role"},
      {"user\tx\t\n", false, "a user needs"},
      {"\n\nrole\tx\n", false, "line 3: no device or user record"},
      {std::string(sm::kMaxBulkTextBytes, '\n'), true, ""},
      {std::string(sm::kMaxBulkTextBytes + 1, '\n'), false, "the records are larger than 4194304 bytes"},
  };
  for (const auto& c : kCases) {
    // The trace is cut to 80 characters because some texts run to megabytes.
    SCOPED_TRACE(c.text.substr(0, 80));
    sm::SmBulkRecords records;
    // A record already in the output shows whether a refused text touches it: the size must still
    // be 1 afterwards, even where earlier lines of the text were valid.
    records.users.push_back({"kept", "Viewers"});
    std::string error;
    EXPECT_EQ(sm::ParseBulkRecords(c.text, &records, &error), c.ok);
    if (c.ok) {
      EXPECT_TRUE(error.empty()) << error;
    } else {
      EXPECT_NE(error.find(c.error), std::string::npos) << error;
      // ASSERT leaves the whole test here, so the cases after a failing one are not run.
      ASSERT_EQ(records.users.size(), 1U) << "nothing is written on a refusal";
    }
  }
  // Fresh records, as those in the loop start with a user already in them. This part checks that
  // each field lands in its own member, which the table does not look at.
  sm::SmBulkRecords records;
  std::string error;
  ASSERT_TRUE(sm::ParseBulkRecords(DeviceLine(7) + UserLine(3, "Viewers"), &records, &error));
  ASSERT_EQ(records.devices.size(), 1U);
  EXPECT_EQ(records.devices[0].udn, "uuid:bulk-7");
  EXPECT_EQ(records.devices[0].type, "urn:schemas-varno-com:device:Camera:1");
  EXPECT_EQ(records.devices[0].name, "Camera 7");
  EXPECT_EQ(records.devices[0].location, "Site 1/Floor 2");
  EXPECT_EQ(records.devices[0].groups, "Zone 2");
  ASSERT_EQ(records.users.size(), 1U);
  EXPECT_EQ(records.users[0].name, "operator3");
  EXPECT_EQ(records.users[0].role, "Viewers");
}

// Each test gets its own directory and store, so counts start from a new store and no test sees
// another's rows.
class SmBulkWriteTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { smtest::ReadyGcrypt(); }
  template <std::size_t N>
  int Count(const char (&sql)[N]) {
    return static_cast<int>(store->Read([&](sm::SmConnection& db) {
      sm::SmStatement s(db, sql);
      // A query without a row gives -1, which no COUNT returns, so a missing configuration value
      // can't pass for zero.
      return s.Step() ? s.Int(0) : std::int64_t{-1};
    }));
  }
  sm::SmBulkRecords Parsed(const std::string& text) {
    sm::SmBulkRecords records;
    std::string error;
    EXPECT_TRUE(sm::ParseBulkRecords(text, &records, &error)) << error;
    return records;
  }
  // The directory is declared before the store because members are built in this order and
  // destroyed in reverse: the store needs the path first and is let go before the directory.
  zttest::TempDir dir{"smbulk"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
};

TEST_F(SmBulkWriteTest, WritesALargeSiteInOneChangeAndKeepsWhatIsOnRecord) {
  sm::SmUsers users(store);
  ASSERT_TRUE(users.SeedAdmin(dir.Path(sm::SmUsers::kInitialPasswordFile)));
  // Read after the administrator is seeded, so that a rise seen later comes from the bulk write
  // and not from the seeding.
  const int permSeq = Count("SELECT CAST(value AS INTEGER) FROM sys_config WHERE name = 'SYS_CFG_PermSeq';");
  // The last 100 viewers are named like operators already listed: the first record of a name holds.
  const sm::SmBulkRecords records =
      Parsed(Devices(10000) + Users(1500) + Users(400, "Viewers", "viewer") + Users(100, "Viewers"));
  sm::SmRegistry registry(store);
  const std::int64_t before = registry.Sequence();
  const sm::SmBulkWritten written = sm::WriteBulkRecords(*store, records);
  EXPECT_EQ(written.devices, 10000);
  // The 2000 user records, just within the bound, hold 1500 operators, 400 viewers and 100
  // repeated names. The repeats are skipped, which leaves 1900.
  EXPECT_EQ(written.users, 1900);
  EXPECT_EQ(registry.Sequence(), before + 1) << "one change number for every device";
  EXPECT_EQ(Count("SELECT COUNT(*) FROM devices WHERE state = 3 AND root_udn = udn AND parent_udn IS NULL;"),
            10000);
  EXPECT_EQ(Count("SELECT COUNT(DISTINCT seq) FROM devices;"), 1);
  // Four attributes for each of the 10000 devices: friendly name, location, camera groups and
  // device type.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM attributes;"), 40000);
  std::string value;
  ASSERT_TRUE(registry.Attribute("uuid:bulk-42", "SYS_UpnpFriendlyName", value));
  EXPECT_EQ(value, "Camera 42");
  ASSERT_TRUE(registry.Attribute("uuid:bulk-42", "SYS_Location", value));
  EXPECT_EQ(value, "Site 1/Floor 1");
  ASSERT_TRUE(registry.Attribute("uuid:bulk-42", "SYS_CameraGroups", value));
  EXPECT_EQ(value, "Zone 1");
  ASSERT_TRUE(registry.Attribute("uuid:bulk-42", "SYS_UpnpDeviceType", value));
  EXPECT_EQ(value, "urn:schemas-varno-com:device:Camera:1");
  // The 1900 written users and the seeded administrator.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM users;"), 1901);
  // Still 1500: operator1 to operator100 keep the role of their first record, although a later one
  // names Viewers.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM role_users JOIN roles ON roles.id = role_id WHERE roles.name = "
                  "'Operators';"),
            1500);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM role_users JOIN roles ON roles.id = role_id JOIN users ON users.id ="
                  " user_id WHERE roles.name = 'Viewers' AND users.name LIKE 'viewer%';"),
            400);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM passwords;"), 3) << "the administrator's records only";
  EXPECT_GT(Count("SELECT CAST(value AS INTEGER) FROM sys_config WHERE name = 'SYS_CFG_PermSeq';"), permSeq);
  // Nobody logs in as a record-only user: it has no password, not an empty one.
  sm::SmUserRef bulk;
  bulk.name = "operator1";
  // Each password type is tried with an empty password and with the user's own name, the two
  // guesses a wrongly filled record would most likely accept. Login must return 0 for both.
  for (int type : sm::SmUsers::kPasswordTypes) {
    EXPECT_EQ(users.Login(bulk, type, smtest::B64(""), "127.0.0.1"), 0);
    EXPECT_EQ(users.Login(bulk, type, smtest::B64("operator1"), "127.0.0.1"), 0);
  }

  // The next start of the installation writes them again: an operator's move stays, nothing doubles.
  registry.PutOperatorAttribute("uuid:bulk-42", "SYS_Location", "Gate house");
  // The same records still carry "Site 1/Floor 1" for device 42, so this write would undo the
  // operator's change if it updated existing devices.
  const sm::SmBulkWritten again = sm::WriteBulkRecords(*store, records);
  EXPECT_EQ(again.devices, 0);
  EXPECT_EQ(again.users, 0);
  ASSERT_TRUE(registry.Attribute("uuid:bulk-42", "SYS_Location", value));
  EXPECT_EQ(value, "Gate house");
  EXPECT_EQ(Count("SELECT COUNT(*) FROM devices;"), 10000);
  // 1500 operators, 400 viewers and the administrator, one row each. A second role for any of the
  // 100 repeated names would raise the total.
  EXPECT_EQ(Count("SELECT COUNT(*) FROM role_users;"), 1901);
}

TEST_F(SmBulkWriteTest, ARoleTheStoreDoesNotHoldWritesNothingAtAll) {
  // The unknown role stands in the last record, after three devices and a user that are valid by
  // themselves, so the counts below also show that nothing written ahead of it stays.
  const sm::SmBulkRecords records = Parsed(Devices(3) + UserLine(1) + UserLine(2, "Guards"));
  const std::int64_t before = sm::SmRegistry(store).Sequence();
  EXPECT_THROW(sm::WriteBulkRecords(*store, records), CRkException);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM devices;"), 0);
  EXPECT_EQ(Count("SELECT COUNT(*) FROM users;"), 0);
  // The change number must not move either, or it would announce a change that left no rows.
  EXPECT_EQ(sm::SmRegistry(store).Sequence(), before);
}

// The program's command reads the file within the text's bound, not a byte more.
TEST(SmBulkProgramTest, RecordsAFileUpToTheBoundAndRefusesOneByteMore) {
  zttest::TempDir dir{"smbulkprogram"};
  const std::string file = dir.Path("records.txt");
  // Runs the program on whatever the file holds now, even when there is no file. The paths are in
  // single quotes so that the shell takes each as one word.
  const auto runOnFile = [&] {
    const std::string command =
        std::string(SM_PROGRAM) + " --dir '" + dir.Path() + "' --bulk-records '" + file + "' 2>/dev/null";
    const int status = std::system(command.c_str());
    // std::system returns a wait status, not an exit code, so it has to be unpacked. A program
    // ended by a signal gives -1 and matches neither expected code.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  };
  const auto run = [&](const std::string& text) {
    // The stream is a temporary, destroyed at the end of this statement, so the text is flushed
    // and the file closed before the program opens it.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << text;
    return runOnFile();
  };
  // The runs pad these records with newlines to reach an exact size. Blank lines carry no record,
  // so size alone decides between the refused and the accepted run.
  const std::string records = Devices(2) + UserLine(1);
  // The device's directory is made on the first run: the store is there for a second one.
  EXPECT_EQ(run(records + std::string(sm::kMaxBulkTextBytes - records.size() + 1, '\n')), 1);
  EXPECT_EQ(run("device\tno\n"), 1);
  EXPECT_EQ(run(records + std::string(sm::kMaxBulkTextBytes - records.size(), '\n')), 0);
  sm::SmStore store(dir.Path());
  EXPECT_EQ(store.Read([](sm::SmConnection& db) {
    sm::SmStatement s(db, "SELECT COUNT(*) FROM devices;");
    return s.Step() ? s.Int(0) : -1;
  }),
            2);
  // Counted by name, so other users in the store don't affect the result.
  EXPECT_EQ(store.Read([](sm::SmConnection& db) {
    sm::SmStatement s(db, "SELECT COUNT(*) FROM users WHERE name = 'operator1';");
    return s.Step() ? s.Int(0) : -1;
  }),
            1);
  // An empty file is accepted, just as the parser accepts an empty text.
  EXPECT_EQ(run(std::string()), 0);
  std::remove(file.c_str());
  // Calls runOnFile directly, since run would create the file again.
  EXPECT_EQ(runOnFile(), 1) << "a missing file is refused";
}

}  // namespace
