// SmSystemLogTest.cpp: the system log's filters, query bound, levels, settings and pruning in the store.
#include "System/SmSystemLog.h"

#include "System/SmStore.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// The log takes its time from the member now through the clock it is given, so a test ages entries
// by moving now instead of waiting. The directory, the store and now are declared before the log
// because it is built from them.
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
  std::vector<std::string> Ids(const sm::SmLogFilter& filter) {
    std::vector<std::string> ids;
    // The ids keep the order of the answer, so comparing them checks the sorting as well as the
    // selection.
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
  // This counts through a query, so it sees no more than the maxQuery bound lets through.
  std::size_t Count() { return log.Query(sm::SmLogFilter()).size(); }

  zttest::TempDir dir{"smsyslog"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  std::int64_t now = 1700000000;
  sm::SmSystemLog log{store, [this] { return now; }};
};

TEST_F(SmSystemLogTest, QueriesFilterOnEachIndexedFieldNewestFirst) {
  // The four records share values across the fields, so each filter below has something to keep
  // and something to drop. They are written oldest first, and the answers must come back in
  // reverse.
  log.Write(Record("a", "2026-01-01T10:00:00", "ann", "uuid:cam1", "urn:cam", "urn:ptz"));
  log.Write(Record("b", "2026-01-02T10:00:00", "bob", "uuid:cam2", "urn:cam", "urn:lens"));
  log.Write(Record("c", "2026-01-03T10:00:00", "a\"b\\", "uuid:rec1", "urn:rec", "urn:ptz"));
  log.Write(Record("d", "2026-01-04T10:00:00", "ann", "uuid:rec1", "urn:rec", "urn:sched"));
  struct Case {
    const char* what;
    sm::SmLogFilter filter;
    std::vector<std::string> ids;
  };
  // The cases are filled in by index, and one that sets no ids expects an empty answer: the
  // partial name, the SQL text and the control character.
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
  cases[5].filter.devices = {"uuid:cam2", "uuid:rec1"};
  cases[5].ids = {"d", "c", "b"};
  cases[6].what = "device types";
  cases[6].filter.deviceTypes = {"urn:cam"};
  cases[6].ids = {"b", "a"};
  cases[7].what = "service types";
  cases[7].filter.serviceTypes = {"urn:ptz"};
  cases[7].ids = {"c", "a"};
  cases[8].what = "a time range includes both ends";
  // Both ends equal stored times, those of b and c, while a and d lie a day outside on either
  // side.
  cases[8].filter.start = "2026-01-02T10:00:00";
  cases[8].filter.end = "2026-01-03T10:00:00";
  cases[8].ids = {"c", "b"};
  cases[9].what = "all filters at once";
  // Names within one list are alternatives, while the lists must all match: ann or bob gives a, b
  // and d, and urn:rec then leaves only d.
  cases[9].filter.users = {"ann", "bob"};
  cases[9].filter.deviceTypes = {"urn:rec"};
  cases[9].filter.serviceTypes = {"urn:sched"};
  cases[9].ids = {"d"};
  cases[10].what = "an SQL text is a name like any other";
  // Pasted into the statement, this text would match every record; bound as a value, it equals no
  // stored user.
  cases[10].filter.users = {"ann' OR '1'='1"};
  cases[11].what = "a control character is a name's own";
  // If the line break were trimmed, this would find ann's two entries.
  cases[11].filter.users = {"ann\n"};
  for (const Case& c : cases) EXPECT_EQ(Ids(c.filter), c.ids) << c.what;
}

TEST_F(SmSystemLogTest, AQueryAnswersAtMostMaxQueryThousandEntries) {
  sm::SmLogSettings settings;
  // The setting counts in thousands: 1 allows 1000 entries.
  settings.maxQuery = 1;
  log.SetSettings(settings);
  // All entries carry the same time, so newest first has to follow the order of writing. The
  // 1001st pushes entry 0 out of the answer, which then runs from 1000 down to 1.
  for (int i = 0; i < 1000; ++i) log.Write(Record(std::to_string(i), "t", "", "", "", ""));
  EXPECT_EQ(Count(), 1000U);
  log.Write(Record("1000", "t", "", "", "", ""));
  const std::vector<sm::SmLogRecord> page = log.Query(sm::SmLogFilter());
  ASSERT_EQ(page.size(), 1000U);
  EXPECT_EQ(page.front().logId, "1000");
  EXPECT_EQ(page.back().logId, "1");
}

TEST_F(SmSystemLogTest, TheLogLevelDecidesWhatIsStored) {
  // Sets the level, writes one entry of the given kind and returns what Write says. It also checks
  // that answer against the store: true must go with exactly one more entry, false with none.
  const auto stored = [&](unsigned level, int kind) {
    sm::SmLogSettings settings;
    settings.logLevel = level;
    log.SetSettings(settings);
    const std::size_t before = Count();
    const bool written = log.Write(Record("x", "t", "", "", "", "", kind));
    EXPECT_EQ(written, Count() == before + 1);
    return written;
  };
  // Level 0 stores not even exceptions, level 1 stores exceptions but not messages, and level 2
  // stores messages too.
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
    // A new log on the same store has only the stored settings to go by. The reset has to reach
    // the store as well, since the third log below is built after this one is gone.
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

TEST_F(SmSystemLogTest, AStoredSettingIsTakenOnlyAsAWholeUnsignedNumber) {
  // 4294967295 is the largest 32-bit unsigned value. One more falls back to the default instead of
  // wrapping to 0, and "12x" is not read as 12.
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
    // The row is written past SetSettings, which takes only numbers and could not store such
    // texts. From the second case on the name already exists, hence the update on conflict; a
    // fresh log then reads the value.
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
  // The period is in days. A maxLog of 0 sets no size limit, or the first Prune below would
  // already remove something.
  settings.prunePeriod = 1;
  settings.maxLog = 0;
  log.SetSettings(settings);
  WriteSized(10);
  // The entries are one second apart. After the next two steps the first is 86400 seconds old and
  // stays; one second later it is 86401 and goes, while the second has just reached 86400.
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
  // A period of 0 switches pruning by age off, so only the size counts here.
  settings.prunePeriod = 0;
  settings.maxLog = 1;
  log.SetSettings(settings);
  constexpr std::size_t kMiB = 1024 * 1024;
  WriteSized(kMiB / 2);
  WriteSized(kMiB / 2);
  // Exactly one MiB stays.
  EXPECT_EQ(log.Prune(), 0);
  // One byte over the limit costs the oldest half MiB whole, which leaves 524289 bytes in two
  // entries.
  WriteSized(1);
  EXPECT_EQ(log.Prune(), 1);
  EXPECT_EQ(Count(), 2U);
  // The log now holds 524288 + 1 + 1048576 bytes. Dropping only the oldest still leaves it one
  // byte over, so the single byte goes too and exactly one MiB remains.
  WriteSized(kMiB);
  EXPECT_EQ(log.Prune(), 2);
  EXPECT_EQ(Count(), 1U);
}

}  // namespace
