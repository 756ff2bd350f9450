// SmStoreTest.cpp: the store's file, modes, journal, foreign keys, migrations and transactions.
#include "System/SmStore.h"

#include "ZtTesting/Exception.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Opens SmStore on temporary folders and checks what is left on disk and on its connections after
// an open, a write, a refused open or a body that throws. ModeOf reads permissions, while RawExec
// and RawText reach the file through plain sqlite3 calls, so that a file can be prepared before
// the store sees it and inspected without the store's own code. Refusals are caught with FaultFrom
// and compared by message number. Some tests open the store in an inner scope, so that it is
// closed before the file is looked at or opened again. The last test covers the statements a
// connection keeps by their text.
unsigned ModeOf(const std::string& path) {
  struct stat st {};
  // lstat looks at a link itself, not at what it names. A path that does not exist gives 0, which
  // the link test uses to show that no file was made.
  return ::lstat(path.c_str(), &st) == 0 ? static_cast<unsigned>(st.st_mode & 07777) : 0U;
}

// foreign_keys and busy_timeout belong to a connection and not to the file, so the value has to be
// asked on the connection under test. Any name but the first two is answered with busy_timeout.
std::string PragmaText(sm::SmConnection& db, const std::string& which) {
  if (which == "journal_mode") {
    sm::SmStatement s(db, "PRAGMA journal_mode;");
    return s.Step() ? s.Text(0) : "";
  }
  if (which == "foreign_keys") {
    sm::SmStatement s(db, "PRAGMA foreign_keys;");
    return s.Step() ? s.Text(0) : "";
  }
  sm::SmStatement s(db, "PRAGMA busy_timeout;");
  return s.Step() ? s.Text(0) : "";
}

// Writes a file outside the store, as another program (or an older one) would.
void RawExec(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  // A failed ASSERT_EQ leaves just this helper; the calling test runs on.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Opened read-only, so that looking does not alter the database being checked. A file that does
// not open, a statement that does not compile and a result without rows all give an empty string.
std::string RawText(const std::string& path, const char* sql) {
  sqlite3* db = nullptr;
  std::string out;
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* s = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &s, nullptr) == SQLITE_OK && sqlite3_step(s) == SQLITE_ROW) {
      out = reinterpret_cast<const char*>(sqlite3_column_text(s, 0));
    }
    // Finalized before the close, as sqlite3_close refuses a connection that still has a
    // statement. For a null statement this does nothing.
    sqlite3_finalize(s);
  }
  sqlite3_close(db);
  return out;
}

TEST(SmStoreTest, FreshStoreIsOwnerOnlyWalWithForeignKeysAndBusyTimeout) {
  zttest::TempDir dir("smstore");
  ASSERT_FALSE(dir.Path().empty());
  ::umask(022);
  // With a umask of 022 a file created with 0666 ends up as 0644 and a folder created with 0777 as
  // 0755, so the 0700 and 0600 expected below cannot come from the umask.
  sm::SmStore store(dir.Path());
  EXPECT_EQ(store.Path(), dir.Path("Private/SystemManager.db"));
  EXPECT_EQ(store.SchemaVersion(), sm::SmStore::Migrations().back().version);
  store.Write([](sm::SmConnection& db) {
    sm::SmStatement(db, "INSERT INTO settings(name, value) VALUES(?1, ?2);")
        .Bind(1, std::string("a"))
        .Bind(2, std::string("b"))
        .Run();
    for (const char* p : {"journal_mode", "foreign_keys", "busy_timeout"}) {
      SCOPED_TRACE(p);
      EXPECT_EQ(PragmaText(db, p), std::string(p) == "journal_mode"   ? "wal"
                                   : std::string(p) == "foreign_keys" ? "1"
                                                                      : "5000");
    }
  });
  // Asked again on a reader, since foreign_keys and busy_timeout set on the writer's connection
  // would not carry over to another one.
  store.Read([](sm::SmConnection& db) {
    EXPECT_EQ(PragmaText(db, "foreign_keys"), "1");
    EXPECT_EQ(PragmaText(db, "busy_timeout"), "5000");
    EXPECT_EQ(PragmaText(db, "journal_mode"), "wal");
  });
  EXPECT_EQ(ModeOf(dir.Path("Private")), 0700U);
  // The store has to be open still and to have been written to: SQLite normally removes the -wal
  // and -shm files when the last connection closes, and ModeOf would then give 0.
  for (const char* f :
       {"Private/SystemManager.db", "Private/SystemManager.db-wal", "Private/SystemManager.db-shm"}) {
    SCOPED_TRACE(f);
    EXPECT_EQ(ModeOf(dir.Path(f)), 0600U);
  }
}

TEST(SmStoreTest, TightensAnOpenFolderAndFileAndRefusesALinkedFile) {
  zttest::TempDir dir("smstore");
  ASSERT_FALSE(dir.Path().empty());
  ASSERT_EQ(::mkdir(dir.Path("Private").c_str(), 0755), 0);
  // The umask cuts the mode given to mkdir but not the one given to chmod, so the folder surely
  // starts at 0755.
  ASSERT_EQ(::chmod(dir.Path("Private").c_str(), 0755), 0);
  // SQLite takes an empty file for an empty database, so the store can open it and just the modes
  // are in question.
  dir.Write("Private/SystemManager.db", "");
  ASSERT_EQ(::chmod(dir.Path("Private/SystemManager.db").c_str(), 0644), 0);
  { sm::SmStore store(dir.Path()); }
  EXPECT_EQ(ModeOf(dir.Path("Private")), 0700U);
  EXPECT_EQ(ModeOf(dir.Path("Private/SystemManager.db")), 0600U);

  // A link planted at the file's place would move the keys elsewhere.
  zttest::TempDir other("smstore");
  const std::string target = other.Write("elsewhere.db", "");
  ASSERT_EQ(::mkdir(other.Path("Private").c_str(), 0700), 0);
  ASSERT_EQ(::symlink(target.c_str(), other.Path("Private/SystemManager.db").c_str()), 0);
  const auto fault = zttest::FaultFrom([&] { sm::SmStore store(other.Path()); });
  EXPECT_EQ(fault.msg, 0x23008534U);
  EXPECT_EQ(fault.catalogue, "System/MsgSystemManager");
}

// A link planted at the folder's or at the file's place is refused, and what it names is left as it
// was: no mode tightened there and no file made there, though the link's target itself would open.
TEST(SmStoreTest, ALinkInPlaceOfTheFolderOrTheFileIsRefusedAndItsTargetLeftAlone) {
  const struct {
    const char* place;
    bool folder;
  } kCases[] = {{"Private", true}, {"Private/SystemManager.db", false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.place);
    zttest::TempDir dir("smstore");
    zttest::TempDir elsewhere("smstore");
    // For the folder case the link names the whole other folder, for the file case an empty
    // database in it.
    const std::string target = c.folder ? elsewhere.Path() : elsewhere.Write("elsewhere.db", "");
    // Looser than the store's own 0700 and 0600, so a mode tightened through the link would show.
    ASSERT_EQ(::chmod(target.c_str(), c.folder ? 0755 : 0644), 0);
    // Made for the file case alone: in the folder case the link itself takes the name Private, and
    // symlink fails on a name that exists.
    if (!c.folder) ASSERT_EQ(::mkdir(dir.Path("Private").c_str(), 0700), 0);
    ASSERT_EQ(::symlink(target.c_str(), dir.Path(c.place).c_str()), 0);
    const auto fault = zttest::FaultFrom([&] { sm::SmStore store(dir.Path()); });
    EXPECT_EQ(fault.msg, 0x23008534U);
    EXPECT_EQ(fault.catalogue, "System/MsgSystemManager");
    EXPECT_EQ(ModeOf(target), c.folder ? 0755U : 0644U);
    // A store that followed the folder link would have made its database here; 0 means there is
    // none.
    EXPECT_EQ(ModeOf(elsewhere.Path("SystemManager.db")), 0U);
  }
}

TEST(SmStoreTest, RefusesAFileOfANewerVersionAndLeavesItAlone) {
  zttest::TempDir dir("smstore");
  ASSERT_EQ(::mkdir(dir.Path("Private").c_str(), 0700), 0);
  const std::string file = dir.Path("Private/SystemManager.db");
  // One above the last step's version, the smallest number the store does not know.
  const int newer = sm::SmStore::Migrations().back().version + 1;
  const std::string set = "PRAGMA user_version = " + std::to_string(newer) + ";";
  RawExec(file, set.c_str());
  const auto fault = zttest::FaultFrom([&] { sm::SmStore store(dir.Path()); });
  EXPECT_EQ(fault.msg, 0x33008536U);
  // Stops the test before params[1] is read from a shorter list.
  ASSERT_EQ(fault.params.size(), 3U);
  EXPECT_EQ(fault.params[1], std::to_string(newer));
  EXPECT_EQ(RawText(file, "PRAGMA user_version;"), std::to_string(newer));
  // WAL mode is recorded in the file and "delete" is SQLite's default, so the refusal came before
  // the store switched the journal.
  EXPECT_EQ(RawText(file, "PRAGMA journal_mode;"), "delete");

  // The newest version itself is taken.
  const std::string same = "PRAGMA user_version = " + std::to_string(newer - 1) + ";";
  zttest::TempDir ok("smstore");
  ASSERT_EQ(::mkdir(ok.Path("Private").c_str(), 0700), 0);
  // This file carries the version but no tables; with no step left to run, it still opens.
  RawExec(ok.Path("Private/SystemManager.db"), same.c_str());
  EXPECT_NO_THROW(sm::SmStore store(ok.Path()));
}

TEST(SmStoreTest, EachMigrationIsOneTransactionAndRunsOnce) {
  zttest::TempDir dir("smstore");
  const std::vector<sm::SmMigration> first = {{1, "CREATE TABLE a(x);"}};
  { sm::SmStore store(dir.Path(), first, 1); }
  // The second step fails half-way: its first table must not stay behind.
  const std::vector<sm::SmMigration> broken = {{1, "CREATE TABLE a(x);"},
                                               {2, "CREATE TABLE b(x); CREATE TABLE a(y);"}};
  // Step 1 is skipped as already done. Step 2 makes b and then fails, because a exists from the
  // first open.
  const auto fault = zttest::FaultFrom([&] { sm::SmStore store(dir.Path(), broken, 1); });
  EXPECT_EQ(fault.msg, 0x23008535U);
  const std::string file = dir.Path("Private/SystemManager.db");
  // The version stays with the tables: 1 and no b, so the next open starts again at step 2.
  EXPECT_EQ(RawText(file, "PRAGMA user_version;"), "1");
  EXPECT_EQ(RawText(file, "SELECT count(*) FROM sqlite_master WHERE name = 'b';"), "0");
  // Step 1 is not run again (it would fail on the table it made).
  const std::vector<sm::SmMigration> fixed = {{1, "CREATE TABLE a(x);"}, {2, "CREATE TABLE b(x);"}};
  // Opens only if step 1 is skipped and no b was left over, as either CREATE TABLE would fail on
  // an existing table.
  sm::SmStore store(dir.Path(), fixed, 1);
  EXPECT_EQ(store.SchemaVersion(), 2);
}

TEST(SmStoreTest, WritesAreBoundVerbatimAndRolledBackOnThrow) {
  zttest::TempDir dir("smstore");
  sm::SmStore store(dir.Path());
  // Pasted between quotes, this text would end the INSERT and drop the table; bound, it is stored
  // and read back unchanged.
  const std::string hostile = "x'); DROP TABLE settings; --";
  store.Write([&](sm::SmConnection& db) {
    sm::SmStatement(db, "INSERT INTO settings(name, value) VALUES(?1, ?2);")
        .Bind(1, hostile)
        .Bind(2, hostile)
        .Run();
  });
  // The DELETE has run by the time the body throws, so the row found below is there because of the
  // rollback. The exception reaches the caller with its own type.
  EXPECT_THROW(store.Write([](sm::SmConnection& db) {
    sm::SmStatement(db, "DELETE FROM settings;").Run();
    throw std::runtime_error("body failed");
  }),
               std::runtime_error);
  const auto values = store.Read([](sm::SmConnection& db) {
    std::vector<std::string> out;
    sm::SmStatement s(db, "SELECT name, value FROM settings;");
    while (s.Step()) {
      out.push_back(s.Text(0) + "|" + s.Text(1));
    }
    return out;
  });
  EXPECT_EQ(values, std::vector<std::string>{hostile + "|" + hostile});
  // The writer is usable again after the rollback.
  EXPECT_NO_THROW(
      store.Write([](sm::SmConnection& db) { sm::SmStatement(db, "DELETE FROM settings;").Run(); }));
}

// One text, so that every use meets the connection's kept statement.
std::vector<std::string> NamesAfter(sm::SmConnection& db, const std::string& after, std::size_t most) {
  // The loop tests the count before it steps, so with most at 1 the statement is left in the
  // middle of its rows.
  sm::SmStatement s(db, "SELECT name FROM settings WHERE name > ?1 ORDER BY name;");
  s.Bind(1, after);
  std::vector<std::string> names;
  while (names.size() < most && s.Step()) names.push_back(s.Text(0));
  return names;
}

bool FirstIsNull(sm::SmConnection& db, const std::string* bound) {
  sm::SmStatement s(db, "SELECT ?1 IS NULL;");
  // A parameter without a binding is NULL in SQLite, so a null pointer gives true unless an
  // earlier value is still bound.
  if (bound != nullptr) s.Bind(1, *bound);
  return s.Step() && s.Int(0) == 1;
}

TEST(SmStoreTest, KeptStatementsStartAfreshAndOneInUseIsNotSharedWithAnother) {
  zttest::TempDir dir{"smstore"};
  sm::SmStore store(dir.Path());
  store.Write([](sm::SmConnection& db) {
    sm::SmStatement(db, "INSERT INTO settings(name, value) VALUES('a', '1'), ('b', '2'), ('c', '3');").Run();
  });
  store.Read([](sm::SmConnection& db) {
    // Left after one row: the next use starts at the first again, without the old binding.
    EXPECT_EQ(NamesAfter(db, "", 1), std::vector<std::string>{"a"});
    EXPECT_EQ(NamesAfter(db, "", 3), (std::vector<std::string>{"a", "b", "c"}));
    const std::string x = "x";
    EXPECT_FALSE(FirstIsNull(db, &x));
    EXPECT_TRUE(FirstIsNull(db, nullptr)) << "a binding of an earlier use stayed";
    // The same text again while the first is part-way through its rows.
    sm::SmStatement outer(db, "SELECT name FROM settings WHERE name > ?1 ORDER BY name;");
    outer.Bind(1, std::string());
    EXPECT_TRUE(outer.Step());
    EXPECT_EQ(outer.Text(0), "a");
    // Runs to its end while outer stands on "a". If both used one statement, this call would reset
    // and rebind it, and outer would lose its place before "b".
    EXPECT_EQ(NamesAfter(db, "a", 3), (std::vector<std::string>{"b", "c"}));
    EXPECT_TRUE(outer.Step());
    EXPECT_EQ(outer.Text(0), "b");
    return 0;
  });
}

}  // namespace
