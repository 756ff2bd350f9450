// SmSystemLogTest.cpp: the system log's filters, query bound, levels, settings and pruning in the store.
#include "System/SmSystemLog.h"

#include "System/SmStore.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// Drives SmSystemLog over a real store in a temporary folder, with a clock the tests move by hand
// through now. Record builds entries for the filter tests, WriteSized builds entries of a known
// size for the limits, and Ids and Count look at the result through Query, so what is checked is
// what a caller would get. The limits act in two places, within each Write and in a separate
// Prune; WriteBeyondTheLimit exists to leave something over for Prune. Settings live in the store,
// so some tests open further SmSystemLog objects on it to see what was kept.
class SmSystemLogTest : public ::testing::Test {
 protected:
  sm::SmLogRecord Record(const std::string& logId, const std::string& time, const std::string& user,
                         const std::string& device, const std::string& deviceType,
                         const std::string& serviceType, int kind = sm::SmLogRecord::kMessage) {
    sm::SmLogRecord record;
    record.logId = logId;
    record.time = time;
    record.user = user;
    record.device = device;
    record.deviceType = deviceType;
    record.serviceType = serviceType;
    record.kind = kind;
    record.entry = "<logEntry/>";
    return record;
  }
  // Keeps the order Query gives, so a comparison with a list also checks that the newest come
  // first.
  std::vector<std::string> Ids(const sm::SmLogFilter& filter) {
    std::vector<std::string> ids;
    for (const sm::SmLogRecord& record : log.Query(filter)) ids.push_back(record.logId);
    return ids;
  }
  // Only the entry text counts towards the size: every other field empty.
  void WriteSized(std::size_t bytes) {
    sm::SmLogRecord record;
    record.kind = sm::SmLogRecord::kException;
    record.entry.assign(bytes, 'x');
    ASSERT_TRUE(log.Write(record));
  }
  // Written while the size limit is lifted, as if the limit had been
  // lowered since: what only a pruning pass removes.
  void WriteBeyondTheLimit(std::size_t bytes) {
    const sm::SmLogSettings kept = log.Settings();
    sm::SmLogSettings lifted = kept;
    // 0 means no size limit. With the limit in force, Write itself would make room and Prune would
    // find nothing to do.
    lifted.maxLog = 0;
    log.SetSettings(lifted);
    WriteSized(bytes);
    log.SetSettings(kept);
  }
  // Starts from fresh settings, so whatever an earlier call changed goes back to its default. A
  // prunePeriod of 0 switches removal by age off, and a 0 in either argument does the same for
  // that limit.
  void SetLimits(unsigned pruneRecord, unsigned maxLog) {
    sm::SmLogSettings settings;
    settings.prunePeriod = 0;
    settings.pruneRecord = pruneRecord;
    settings.maxLog = maxLog;
    log.SetSettings(settings);
  }
  // Goes through Query and is therefore capped by maxQuery as well.
  std::size_t Count() { return log.Query(sm::SmLogFilter()).size(); }

  // The order of these members matters: the store needs the folder and the log needs the store and
  // the clock. They are destroyed in reverse, so the store is let go before its folder.
  zttest::TempDir dir{"smsyslog"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  std::int64_t now = 1700000000;
  sm::SmSystemLog log{store, [this] { return now; }};
};

TEST_F(SmSystemLogTest, QueriesFilterOnEachIndexedFieldNewestFirst) {
  log.Write(Record("a", "2026-01-01T10:00:00", "ann", "uuid:cam1", "urn:cam", "urn:ptz"));
  log.Write(Record("b", "2026-01-02T10:00:00", "bob", "uuid:cam2", "urn:cam", "urn:lens"));
  log.Write(Record("c", "2026-01-03T10:00:00", "a\"b\\", "uuid:rec1", "urn:rec", "urn:ptz"));
  log.Write(Record("d", "2026-01-04T10:00:00", "ann", "uuid:rec1", "urn:rec", "urn:sched"));
  struct Case {
    const char* what;
    sm::SmLogFilter filter;
    std::vector<std::string> ids;
  };
  // A case that sets no ids expects an empty answer; a filter field left empty does not narrow the
  // result.
  std::vector<Case> cases(12);
  cases[0] = {"no filter", {}, {"d", "c", "b", "a"}};
  cases[1].what = "log id";
  cases[1].filter.logId = "b";
  cases[1].ids = {"b"};
  cases[2].what = "users";
  cases[2].filter.users = {"ann"};
  cases[2].ids = {"d", "a"};
  cases[3].what = "a name with a quote and a backslash is one name";
  cases[3].filter.users = {"a\"b\\"};
  cases[3].ids = {"c"};
  cases[4].what = "a part of a name is none";
  cases[4].filter.users = {"a"};
  cases[5].what = "devices";
  // Values within one field are alternatives: cam2 gives b, and rec1 gives c and d.
  cases[5].filter.devices = {"uuid:cam2", "uuid:rec1"};
  cases[5].ids = {"d", "c", "b"};
  cases[6].what = "device types";
  cases[6].filter.deviceTypes = {"urn:cam"};
  cases[6].ids = {"b", "a"};
  cases[7].what = "service types";
  cases[7].filter.serviceTypes = {"urn:ptz"};
  cases[7].ids = {"c", "a"};
  cases[8].what = "a time range includes both ends";
  cases[8].filter.start = "2026-01-02T10:00:00";
  cases[8].filter.end = "2026-01-03T10:00:00";
  cases[8].ids = {"c", "b"};
  cases[9].what = "all filters at once";
  // Different fields have to match together. The users leave a, b and d, the device type urn:rec
  // leaves d of these, and the service type agrees with it.
  cases[9].filter.users = {"ann", "bob"};
  cases[9].filter.deviceTypes = {"urn:rec"};
  cases[9].filter.serviceTypes = {"urn:sched"};
  cases[9].ids = {"d"};
  cases[10].what = "an SQL text is a name like any other";
  cases[10].filter.users = {"ann' OR '1'='1"};
  cases[11].what = "a control character is a name's own";
  cases[11].filter.users = {"ann\n"};
  for (const Case& c : cases) EXPECT_EQ(Ids(c.filter), c.ids) << c.what;
}

// The names reach the query as one JSON list: each control character is escaped there, the first
// printable one and DEL are not, and each name finds its own entry only.
TEST_F(SmSystemLogTest, ANameWithAnyCharacterFindsItsOwnEntry) {
  // Several of these differ by just one trailing character, so a character dropped, trimmed or
  // wrongly escaped would find a neighbour's entry or none.
  const std::vector<std::string> kNames = {std::string("a\x01"), "a\x1f",  "a\x1f\x1e", "a ", "a\x7f",
                                           "a\x20\x1f",          "\t\n\r", "a\"\\\x1f"};
  for (std::size_t i = 0; i < kNames.size(); ++i)
    log.Write(Record(std::to_string(i), "2026-01-01T10:00:00", kNames[i], "", "", ""));
  // The user "a" is what several of the names would become without their last character. It is not
  // in the list, so the query for all names gives 8 of the 9 entries.
  log.Write(Record("plain", "2026-01-01T10:00:00", "a", "", "", ""));
  for (std::size_t i = 0; i < kNames.size(); ++i) {
    SCOPED_TRACE(i);
    sm::SmLogFilter filter;
    filter.users = {kNames[i]};
    EXPECT_EQ(Ids(filter), std::vector<std::string>{std::to_string(i)});
  }
  sm::SmLogFilter all;
  all.users = kNames;
  EXPECT_EQ(Ids(all).size(), kNames.size());
}

TEST_F(SmSystemLogTest, ADeviceTypeWithoutItsVersionFindsEachVersionOfItAndNothingElse) {
  // The entries differ in what follows "Camera". A version is a colon and digits to the end, so
  // ":1" and ":12" count, while ":", ":a1" and ":1a" do not. All have the same time, so the order
  // expected below is that of writing, newest first.
  log.Write(Record("v1", "t", "", "", "urn:x:device:Camera:1", ""));
  log.Write(Record("v12", "t", "", "", "urn:x:device:Camera:12", ""));
  log.Write(Record("bare", "t", "", "", "urn:x:device:Camera", ""));
  log.Write(Record("longer", "t", "", "", "urn:x:device:CameraArray:1", ""));
  log.Write(Record("word", "t", "", "", "urn:x:device:Camera:a1", ""));
  log.Write(Record("empty", "t", "", "", "urn:x:device:Camera:", ""));
  log.Write(Record("junk", "t", "", "", "urn:x:device:Camera:1a", ""));
  struct Case {
    const char* type;
    std::vector<std::string> ids;
  } cases[] = {
      {"urn:x:device:Camera", {"bare", "v12", "v1"}},
      {"urn:x:device:Camera:1", {"v1"}},
      {"urn:x:device:Camer", {}},
      {"urn:x:device", {}},
      {"urn:x:device:Camera%", {}},
      {"urn:x:device:Camera*", {}},
  };
  // A type given with its version matches exactly: "Camera:1" does not find "Camera:12". The signs
  // % and * are plain characters here and not wildcards.
  for (const Case& c : cases) {
    sm::SmLogFilter filter;
    filter.deviceTypes = {c.type};
    EXPECT_EQ(Ids(filter), c.ids) << c.type;
  }
}

TEST_F(SmSystemLogTest, AQueryAnswersAtMostMaxQueryThousandEntries) {
  sm::SmLogSettings settings;
  // One unit is a thousand entries. Of the 1001 written, the answer holds "1000" down to "1" and
  // leaves out the oldest, "0".
  settings.maxQuery = 1;
  log.SetSettings(settings);
  for (int i = 0; i < 1000; ++i) log.Write(Record(std::to_string(i), "t", "", "", "", ""));
  EXPECT_EQ(Count(), 1000U);
  log.Write(Record("1000", "t", "", "", "", ""));
  const std::vector<sm::SmLogRecord> page = log.Query(sm::SmLogFilter());
  ASSERT_EQ(page.size(), 1000U);
  EXPECT_EQ(page.front().logId, "1000");
  EXPECT_EQ(page.back().logId, "1");
}

TEST_F(SmSystemLogTest, TheLogLevelDecidesWhatIsStored) {
  // Sets the level, writes one entry and checks that the result of Write agrees with the growth of
  // the log. The id "x" is stored twice in this test, so a log id need not be unique.
  const auto stored = [&](unsigned level, int kind) {
    sm::SmLogSettings settings;
    settings.logLevel = level;
    log.SetSettings(settings);
    const std::size_t before = Count();
    const bool written = log.Write(Record("x", "t", "", "", "", "", kind));
    EXPECT_EQ(written, Count() == before + 1);
    return written;
  };
  // Level 0 stores neither kind, level 1 exceptions but not messages, and level 2 messages too.
  EXPECT_FALSE(stored(0, sm::SmLogRecord::kException));
  EXPECT_TRUE(stored(1, sm::SmLogRecord::kException));
  EXPECT_FALSE(stored(1, sm::SmLogRecord::kMessage));
  EXPECT_TRUE(stored(2, sm::SmLogRecord::kMessage));
}

TEST_F(SmSystemLogTest, SettingsOutliveTheObjectAndResetToTheDefaults) {
  sm::SmLogSettings settings;
  settings.prunePeriod = 7;
  settings.maxLog = 3;
  settings.logLevel = 1;
  log.SetSettings(settings);
  {
    // A second object on the same store, which can know the values only from there. Its reset is
    // in turn seen by the third.
    sm::SmSystemLog again(store);
    EXPECT_EQ(again.Settings().prunePeriod, 7U);
    EXPECT_EQ(again.Settings().maxLog, 3U);
    EXPECT_EQ(again.Settings().logLevel, 1U);
    again.ResetSettings();
  }
  sm::SmSystemLog third(store);
  EXPECT_EQ(third.Settings().prunePeriod, sm::SmLogSettings().prunePeriod);
  EXPECT_EQ(third.Settings().logLevel, sm::SmLogSettings().logLevel);
}

// 4294967295 is the largest 32-bit unsigned number and is taken; one more does not fit and gives
// the default, as do trailing letters and an empty text.
TEST_F(SmSystemLogTest, AStoredSettingIsTakenOnlyAsAWholeUnsignedNumber) {
  const struct {
    const char* text;
    unsigned maxQue;
  } cases[] = {
      {"4294967295", 4294967295U},
      {"7", 7},
      {"4294967296", sm::SmLogSettings().maxQue},
      {"12x", sm::SmLogSettings().maxQue},
      {"", sm::SmLogSettings().maxQue},
  };
  for (const auto& c : cases) {
    // Written straight into the table, as SetSettings takes numbers and could not store such
    // texts. The name is the same for each case, so from the second on the row is updated.
    store->Write([&](sm::SmConnection& db) {
      sm::SmStatement(db,
                      "INSERT INTO settings(name, value) VALUES('syslog.MaxQue', ?1)"
                      " ON CONFLICT(name) DO UPDATE SET value = ?1;")
          .Bind(1, std::string(c.text))
          .Run();
    });
    EXPECT_EQ(sm::SmSystemLog(store).Settings().maxQue, c.maxQue) << '"' << c.text << '"';
  }
}

TEST_F(SmSystemLogTest, PruningRemovesEntriesOlderThanThePrunePeriod) {
  sm::SmLogSettings settings;
  settings.prunePeriod = 1;
  // No size limit, so that age alone decides.
  settings.maxLog = 0;
  log.SetSettings(settings);
  WriteSized(10);
  now += 1;
  WriteSized(10);
  // The first is exactly one day old: kept; a second later it goes.
  now += 24 * 3600 - 1;
  EXPECT_EQ(log.Prune(), 0);
  now += 1;
  EXPECT_EQ(log.Prune(), 1);
  EXPECT_EQ(Count(), 1U);
}

TEST_F(SmSystemLogTest, PruningRemovesTheOldestWhileTheLogIsOverMaxLog) {
  sm::SmLogSettings settings;
  settings.prunePeriod = 0;
  settings.maxLog = 1;
  log.SetSettings(settings);
  constexpr std::size_t kMiB = 1024 * 1024;
  WriteSized(kMiB / 2);
  WriteSized(kMiB / 2);
  // Exactly one MiB stays.
  EXPECT_EQ(log.Prune(), 0);
  // 1048577 bytes are one too many, so the older half goes and 524289 remain in two entries.
  WriteBeyondTheLimit(1);
  EXPECT_EQ(log.Prune(), 1);
  EXPECT_EQ(Count(), 2U);
  // 524289 and 1048576 bytes together are over the limit. Without the remaining half it is still
  // one byte over, so the single byte goes too and the new entry fills the log exactly.
  WriteBeyondTheLimit(kMiB);
  EXPECT_EQ(log.Prune(), 2);
  EXPECT_EQ(Count(), 1U);
}

TEST_F(SmSystemLogTest, EachWriteKeepsTheRecordLimitTheOldestGoingFirst) {
  SetLimits(3, 0);
  for (const char* id : {"a", "b", "c"}) ASSERT_TRUE(log.Write(Record(id, "", "", "", "", "")));
  EXPECT_EQ(Ids(sm::SmLogFilter()), (std::vector<std::string>{"c", "b", "a"}));
  ASSERT_TRUE(log.Write(Record("d", "", "", "", "", "")));
  EXPECT_EQ(Ids(sm::SmLogFilter()), (std::vector<std::string>{"d", "c", "b"}));
  // A limit lowered between writes is applied by the next pass.
  SetLimits(2, 0);
  // Changing the settings removes nothing by itself; the pass then takes b, the oldest of the
  // three.
  EXPECT_EQ(log.Prune(), 1);
  EXPECT_EQ(Ids(sm::SmLogFilter()), (std::vector<std::string>{"d", "c"}));
  // No record limit: nothing goes for the count.
  SetLimits(0, 0);
  for (int i = 0; i < 5; ++i) ASSERT_TRUE(log.Write(Record("e", "", "", "", "", "")));
  // The five new entries and the d and c kept before.
  EXPECT_EQ(Count(), 7U);
  EXPECT_EQ(log.Prune(), 0);
}

TEST_F(SmSystemLogTest, EachWriteKeepsTheSizeLimitAndRefusesAnEntryLargerThanIt) {
  SetLimits(0, 1);
  constexpr std::size_t kMiB = 1024 * 1024;
  WriteSized(kMiB / 2);
  WriteSized(kMiB / 2);
  EXPECT_EQ(Count(), 2U);  // exactly one MiB
  // One byte over, so the oldest half makes room: two entries again, but now 524289 bytes.
  WriteSized(1);
  EXPECT_EQ(Count(), 2U);
  // On its own one byte over the limit: left out, and nothing else goes.
  sm::SmLogRecord big;
  big.kind = sm::SmLogRecord::kException;
  big.entry.assign(kMiB + 1, 'x');
  // Refused before anything is removed, as emptying the whole log would not make it fit.
  EXPECT_FALSE(log.Write(big));
  EXPECT_EQ(Count(), 2U);
  // Exactly the limit is taken, in place of all the others.
  WriteSized(kMiB);
  EXPECT_EQ(Count(), 1U);
  EXPECT_EQ(log.Prune(), 0);
}

// The store's counts of an existing log are taken over when the schema
// gains them: the first write after the upgrade already keeps the limit.
TEST_F(SmSystemLogTest, ALogStoredBeforeTheUpgradeCountsTowardsTheLimits) {
  zttest::TempDir older{"smsyslog-older"};
  {
    // The list without its last step makes a store as it was before the newest upgrade, so the
    // test covers whichever step stands last. The inner scope lets go of the old store before the
    // upgraded one opens the file.
    const auto& all = sm::SmStore::Migrations();
    auto old = std::make_shared<sm::SmStore>(older.Path(),
                                             std::vector<sm::SmMigration>(all.begin(), all.end() - 1), 1);
    old->Write([](sm::SmConnection& db) {
      for (int i = 0; i < 3; ++i) {
        sm::SmStatement(
            db,
            "INSERT INTO syslog(log_id, time, user, device, device_type, service_type, kind, entry,"
            " size, stored) VALUES('old', '', '', '', '', '', 1, 'x', 1, 0);")
            .Run();
      }
    });
  }
  auto upgraded = std::make_shared<sm::SmStore>(older.Path());
  sm::SmSystemLog again(upgraded, [this] { return now; });
  sm::SmLogSettings settings;
  settings.prunePeriod = 0;
  settings.pruneRecord = 3;
  again.SetSettings(settings);
  // Three old entries and the new one are four, so one old entry has to go. If the counts had
  // started at zero, this write would look like the first and all four would stay.
  ASSERT_TRUE(again.Write(Record("new", "", "", "", "", "")));
  std::vector<std::string> ids;
  for (const sm::SmLogRecord& record : again.Query(sm::SmLogFilter())) ids.push_back(record.logId);
  EXPECT_EQ(ids, (std::vector<std::string>{"new", "old", "old"}));
}

// A flood of large entries between two pruning passes: the log keeps its
// limits with every write, and the file stops growing once it is full, as
// the pages freed take the next entries.
TEST_F(SmSystemLogTest, AFloodOfLargeEntriesLeavesTheStoreFileWithinItsSize) {
  // The record limit is far above the 1000 writes, so the size limit does the work.
  SetLimits(1000000, 1);
  constexpr std::size_t kEntry = 16 * 1024;
  auto fileBytes = [this] {
    struct stat st {};
    return ::stat(store->Path().c_str(), &st) == 0 ? static_cast<long long>(st.st_size) : -1;
  };
  // The log is full after 64 entries, so the file is measured once removal is already under way.
  for (int i = 0; i < 200; ++i) WriteSized(kEntry);
  const long long full = fileBytes();
  for (int i = 0; i < 800; ++i) WriteSized(kEntry);
  // 64 entries of 16 KiB are the MiB.
  EXPECT_EQ(Count(), 64U);
  const long long after = fileBytes();
  std::printf("store file: %lld bytes after 200 entries, %lld after 1000\n", full, after);
  // Allows 32 KiB of growth over 800 further writes, which bring in 12.5 MiB of entries.
  EXPECT_LE(after, full + static_cast<long long>(2 * kEntry));
  // The limit, its indexes and the other tables' pages: well under twice.
  EXPECT_LT(after, 2 * sm::SmLogSettings::kBytesPerMaxLog);
}

// The first removal is reported at once. Later ones are added up and reported with the first
// removal at least 60 seconds after that notice.
TEST_F(SmSystemLogTest, WhatTheLimitsRemoveOrRefuseIsLoggedOnceAMinute) {
  SetLimits(1, 1);
  zttest::LogCapture capture;
  auto notices = [&] {
    int n = 0;
    for (const auto& line : capture.Lines())
      n += line.second.rfind("SystemManager: the system log is at its limits", 0) == 0 ? 1 : 0;
    return n;
  };
  // With room for one record, the first write removes nothing, the second gives the first notice
  // and the other 18 removals wait for the next one.
  for (int i = 0; i < 20; ++i) WriteSized(10);
  sm::SmLogRecord big;
  big.kind = sm::SmLogRecord::kException;
  big.entry.assign(1024 * 1024 + 1, 'x');
  EXPECT_FALSE(log.Write(big));
  EXPECT_EQ(notices(), 1);
  // 59 seconds after the notice the removal is still just counted, which makes 19.
  now += 59;
  WriteSized(10);
  EXPECT_EQ(notices(), 1);
  // At 60 seconds the next removal makes 20 and brings the second notice, with the one refused
  // entry in it.
  now += 1;
  WriteSized(10);
  ASSERT_EQ(notices(), 2);
  EXPECT_TRUE(
      capture.Has(ZtOS::LevelWarning,
                  "SystemManager: the system log is at its limits: 20 oldest entries removed, 1 entries "
                  "larger than the log refused"));
}

}  // namespace
