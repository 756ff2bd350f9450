// SmStore.cpp: the system manager's SQLite store: opening, modes, migrations, reader pool.
#include "System/SmStore.h"

#include "System/RkThrow.h"

#include <cassert>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace sm {

namespace {

// Opens one SQLite file with a single writer connection and a bounded pool of read-only ones, and
// brings its schema up to date. SmConnection owns a database handle and its cache of prepared
// statements; SmStatement borrows a cached statement or owns a private one until it goes out of
// scope. Opening has a fixed order: private folder, owner-only file, writer, version check, WAL,
// migrations. Failures in opening, preparing, binding and stepping leave as exceptions.
// Connections are opened without SQLite's own mutexes, so two threads must not use one at the same
// time.
constexpr const char* kMsgSm = "System/MsgSystemManager";
constexpr const char* kSrc = "Source/SmStore";

// The first schema: the settings of the program (the registration window,
// counters), the device keys and the installation's configuration keys.
constexpr const char kSchema1[] =
    "CREATE TABLE settings(name TEXT PRIMARY KEY, value TEXT NOT NULL);"
    "CREATE TABLE keys(udn TEXT PRIMARY KEY, name TEXT NOT NULL DEFAULT '', n_buff TEXT NOT NULL,"
    " e_buff TEXT NOT NULL, accepted INTEGER NOT NULL, registered INTEGER NOT NULL);"
    "CREATE INDEX keys_by_state ON keys(accepted);"
    "CREATE TABLE sys_config(name TEXT PRIMARY KEY, value TEXT NOT NULL);";

std::string ErrnoText(int err) { return "system error " + std::to_string(err); }

// The device registry: devices with their place in their tree, state, lapse
// time and last change number, their attributes and services.
constexpr const char kSchema2[] =
    "CREATE TABLE devices(udn TEXT PRIMARY KEY, parent_udn TEXT REFERENCES devices(udn) ON DELETE CASCADE,"
    " root_udn TEXT NOT NULL, state INTEGER NOT NULL, lapse_s INTEGER NOT NULL, last_report INTEGER NOT NULL,"
    " seq INTEGER NOT NULL);"
    "CREATE INDEX devices_by_root ON devices(root_udn);"
    "CREATE TABLE attributes(udn TEXT NOT NULL REFERENCES devices(udn) ON DELETE CASCADE, name TEXT NOT NULL,"
    " value TEXT NOT NULL, PRIMARY KEY(udn, name));"
    "CREATE TABLE services(udn TEXT NOT NULL REFERENCES devices(udn) ON DELETE CASCADE,"
    " service_id TEXT NOT NULL, service_type TEXT NOT NULL, control_url TEXT NOT NULL,"
    " event_url TEXT NOT NULL, PRIMARY KEY(udn, service_id));";

// Users, roles and their members, password records (salt and PBKDF2 hash,
// never the password), logins, permission tokens, token sets and the
// permissions of roles; the three seed roles.
constexpr const char kSchema3[] =
    "CREATE TABLE users(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, max_logins INTEGER NOT NULL);"
    "CREATE TABLE roles(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, priority INTEGER NOT NULL);"
    "CREATE TABLE role_users(role_id INTEGER NOT NULL REFERENCES roles(id) ON DELETE CASCADE,"
    " user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE, PRIMARY KEY(role_id, user_id));"
    "CREATE INDEX role_users_by_user ON role_users(user_id);"
    "CREATE TABLE passwords(user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
    " type INTEGER NOT NULL, salt TEXT NOT NULL, hash TEXT NOT NULL, cost INTEGER NOT NULL,"
    " PRIMARY KEY(user_id, type));"
    "CREATE TABLE logins(id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL REFERENCES users(id) ON DELETE "
    "CASCADE,"
    " peer TEXT NOT NULL, started INTEGER NOT NULL, last_used INTEGER NOT NULL);"
    "CREATE INDEX logins_by_user ON logins(user_id, started);"
    "CREATE TABLE perm_tokens(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE token_sets(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
    "CREATE TABLE token_set_members(set_id INTEGER NOT NULL REFERENCES token_sets(id) ON DELETE CASCADE,"
    " token_id INTEGER NOT NULL REFERENCES perm_tokens(id) ON DELETE CASCADE, PRIMARY KEY(set_id, token_id));"
    "CREATE TABLE perms(id INTEGER PRIMARY KEY, role_id INTEGER NOT NULL REFERENCES roles(id) ON DELETE "
    "CASCADE,"
    " token_set_id INTEGER NOT NULL REFERENCES token_sets(id) ON DELETE CASCADE,"
    " expression TEXT NOT NULL DEFAULT '', priority INTEGER);"
    "CREATE INDEX perms_by_role ON perms(role_id);"
    "INSERT INTO roles(id, name, priority) VALUES(1, 'Administrators', 100), (2, 'Operators', 50),"
    " (3, 'Viewers', 10);";

// The event arbiter's combined-event catalog and the recorded
// acknowledgements and snoozes of events.
constexpr const char kSchema4[] =
    "CREATE TABLE combined_events(id INTEGER PRIMARY KEY, uri TEXT NOT NULL UNIQUE, entry TEXT NOT NULL);"
    "CREATE TABLE sync_events(id INTEGER PRIMARY KEY, udn TEXT NOT NULL, event_id INTEGER NOT NULL,"
    " time_s INTEGER NOT NULL, snooze_min INTEGER, user_id TEXT NOT NULL, peer TEXT NOT NULL,"
    " recorded INTEGER NOT NULL);";

// The system log (entries with their filter columns indexed) and the script
// manager's scripts, runs and schedule entries.
constexpr const char kSchema5[] =
    "CREATE TABLE syslog(id INTEGER PRIMARY KEY, log_id TEXT NOT NULL, time TEXT NOT NULL, user TEXT NOT "
    "NULL,"
    " device TEXT NOT NULL, device_type TEXT NOT NULL, service_type TEXT NOT NULL, kind INTEGER NOT NULL,"
    " entry TEXT NOT NULL, size INTEGER NOT NULL, stored INTEGER NOT NULL);"
    "CREATE INDEX syslog_by_log_id ON syslog(log_id);"
    "CREATE INDEX syslog_by_time ON syslog(time);"
    "CREATE INDEX syslog_by_user ON syslog(user, time);"
    "CREATE INDEX syslog_by_device ON syslog(device, time);"
    "CREATE INDEX syslog_by_device_type ON syslog(device_type, time);"
    "CREATE INDEX syslog_by_service_type ON syslog(service_type, time);"
    "CREATE INDEX syslog_by_stored ON syslog(stored);"
    "CREATE TABLE scripts(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE, description TEXT NOT NULL,"
    " owner INTEGER NOT NULL, content BLOB NOT NULL);"
    "CREATE TABLE script_runs(pid INTEGER PRIMARY KEY, script_id INTEGER NOT NULL REFERENCES scripts(id) ON "
    "DELETE CASCADE, user_id INTEGER NOT NULL, started INTEGER NOT NULL);"
    "CREATE TABLE script_schedule(id INTEGER PRIMARY KEY, user_id INTEGER NOT NULL, entry TEXT NOT NULL);";

// The attributes of users and of roles, kept with their owner.
constexpr const char kSchema6[] =
    "CREATE TABLE user_attrs(owner_id INTEGER NOT NULL REFERENCES users(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(owner_id, name));"
    "CREATE TABLE role_attrs(owner_id INTEGER NOT NULL REFERENCES roles(id) ON DELETE CASCADE,"
    " name TEXT NOT NULL, value TEXT NOT NULL, PRIMARY KEY(owner_id, name));";

// Running totals of the system log, kept by triggers, so that every write
// can hold the log to its record and size limits without counting the table.
constexpr const char kSchema7[] =
    "CREATE TABLE syslog_totals(id INTEGER PRIMARY KEY CHECK(id = 1), records INTEGER NOT NULL,"
    " bytes INTEGER NOT NULL);"
    "INSERT INTO syslog_totals(id, records, bytes) SELECT 1, COUNT(*), COALESCE(SUM(size), 0) FROM syslog;"
    "CREATE TRIGGER syslog_added AFTER INSERT ON syslog BEGIN"
    " UPDATE syslog_totals SET records = records + 1, bytes = bytes + NEW.size WHERE id = 1; END;"
    "CREATE TRIGGER syslog_removed AFTER DELETE ON syslog BEGIN"
    " UPDATE syslog_totals SET records = records - 1, bytes = bytes - OLD.size WHERE id = 1; END;";

// Must not return: the callers would go on as if the path were usable.
[[noreturn]] void FailOpen(const std::string& path, const std::string& why, unsigned line) {
  RkThrow<0x23008534>(-1, kMsgSm, line, kSrc, path.c_str(), why.c_str());
}

// The folder holds keys: owner only, and never a link to somewhere else.
void MakePrivateDir(const std::string& dir) {
  // EEXIST is the normal case on a later start; what stands there is checked next.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    FailOpen(dir, ErrnoText(errno), __LINE__);
  }
  struct stat st {};
  // Unlike stat, lstat looks at a link itself, so a link to a folder fails S_ISDIR and is refused.
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    FailOpen(dir, "not a directory", __LINE__);
  }
  // Narrows a folder that was there before with wider permissions, such as 0755.
  if ((st.st_mode & 0777) != 0700 && ::chmod(dir.c_str(), 0700) != 0) {
    FailOpen(dir, ErrnoText(errno), __LINE__);
  }
}

// SQLite would create the file with the process's umask; it gives its
// journals the file's mode, so making the file owner-only first covers all.
void MakePrivateFile(const std::string& path) {
  // O_NOFOLLOW makes the open fail if the file itself is a link. Without O_TRUNC an existing store
  // keeps its content.
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) {
    FailOpen(path, ErrnoText(errno), __LINE__);
  }
  // The mode passed to open applies just to a file it creates; this also sets 0600 on one that
  // existed.
  const int rc = ::fchmod(fd, 0600);
  // Saved now, because close may overwrite errno.
  const int err = errno;
  ::close(fd);
  if (rc != 0) {
    FailOpen(path, ErrnoText(err), __LINE__);
  }
}

}  // namespace

// ---- SmConnection ----------------------------------------------------------

SmConnection::SmConnection(const std::string& path, bool readOnly) {
  // No SQLITE_OPEN_CREATE: the file must exist already, which MakePrivateFile has seen to.
  const int flags =
      (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_NOFOLLOW;
  if (sqlite3_open_v2(path.c_str(), &m_db, flags, nullptr) != SQLITE_OK) {
    // SQLite normally hands back a handle even when opening fails; it holds the message and must
    // be closed. The message is copied first, since closing frees it, and the destructor does not
    // run after a throw from here.
    const std::string why = m_db != nullptr ? sqlite3_errmsg(m_db) : "out of memory";
    sqlite3_close(m_db);
    m_db = nullptr;
    FailOpen(path, why, __LINE__);
  }
  sqlite3_extended_result_codes(m_db, 1);
  sqlite3_busy_timeout(m_db, SmStore::kBusyTimeoutMs);
  // SQLite sets this per connection; without it the ON DELETE CASCADE clauses of the schemas would
  // do nothing.
  Exec("PRAGMA foreign_keys = ON;");
}

SmConnection::~SmConnection() {
  for (auto& kept : m_prepared) sqlite3_finalize(kept.second.stmt);
  // The v2 form tolerates a statement that is still open: the handle is then freed when the last
  // one is finalized.
  sqlite3_close_v2(m_db);
}

// Finds a statement by the address of its SQL text. Returns null when that statement is in use or
// the cache is full, and SmStatement then prepares its own. The caller keeps the pointer until it
// is done, so entries must stay in place while others come and go.
SmConnection::Prepared* SmConnection::TakePrepared(const char* sql) {
  auto found = m_prepared.find(sql);
  if (found != m_prepared.end()) {
    Prepared& kept = found->second;
    // The same query is running further up, perhaps in a loop around this one; sharing the
    // statement would disturb its position.
    if (kept.busy) return nullptr;
    // The same address with another text: a constant of a library unloaded since.
    if (std::strcmp(sqlite3_sql(kept.stmt), sql) == 0) {
      kept.busy = true;
      return &kept;
    }
    sqlite3_finalize(kept.stmt);
    m_prepared.erase(found);
  }
  // Nothing is evicted: once kMaxPrepared is reached, further texts are prepared afresh at each
  // use.
  if (m_prepared.size() >= kMaxPrepared) return nullptr;
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v3(m_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt);
    Fail(sql, __LINE__);
  }
  // Entered after the prepare succeeded, so a failed one leaves no empty entry behind.
  Prepared& kept = m_prepared[sql];
  kept.stmt = stmt;
  kept.busy = true;
  return &kept;
}

// Takes the message of the connection's latest call, so nothing else may run on the connection
// between the failure and this.
void SmConnection::Fail(const char* what, unsigned line) const {
  RkThrow<0x23008535>(-1, kMsgSm, line, kSrc, what, sqlite3_errmsg(m_db));
}

// Runs a text of several statements, as the schemas are; SmStatement would compile just the first
// of them.
void SmConnection::ExecText(const char* sql) {
  if (sqlite3_exec(m_db, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    Fail(sql, __LINE__);
  }
}

// ---- SmStatement -----------------------------------------------------------

SmStatement::SmStatement(SmConnection& db, const char* sql, int) : m_db(db), m_kept(db.TakePrepared(sql)) {
  // The connection stays the owner of a cached statement; the destructor resets it but does not
  // finalize it.
  if (m_kept != nullptr) {
    m_stmt = m_kept->stmt;
    return;
  }
  // Busy or cache full: this one belongs to the object, and the destructor finalizes it.
  if (sqlite3_prepare_v2(db.Handle(), sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
    sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
    db.Fail(sql, __LINE__);
  }
}

SmStatement::~SmStatement() {
  if (m_kept == nullptr) {
    sqlite3_finalize(m_stmt);
    return;
  }
  // Reset at once: a statement left part-way holds its read open.
  sqlite3_reset(m_stmt);
  // A reset keeps the bindings, so the next user would find old values in parameters it does not
  // bind.
  sqlite3_clear_bindings(m_stmt);
  // Given free last, when the statement is as good as new.
  m_kept->busy = false;
}

SmStatement& SmStatement::Bind(int index, const std::string& text) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary string may be bound. Parameter
  // indexes start at 1.
  if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) !=
      SQLITE_OK) {
    m_db.Fail("bind", __LINE__);
  }
  return *this;
}

SmStatement& SmStatement::Bind(int index, std::int64_t value) {
  if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) {
    m_db.Fail("bind", __LINE__);
  }
  return *this;
}

SmStatement& SmStatement::BindNull(int index) {
  if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) {
    m_db.Fail("bind", __LINE__);
  }
  return *this;
}

bool SmStatement::Step() {
  const int rc = sqlite3_step(m_stmt);
  if (rc == SQLITE_ROW) {
    return true;
  }
  if (rc == SQLITE_DONE) {
    return false;
  }
  // Neither a row nor the end, for instance a lock still held by another after the busy timeout.
  // Fail throws, so no value is needed here.
  m_db.Fail(sqlite3_sql(m_stmt), __LINE__);
}

// Steps to the end, dropping rows, and returns the number changed. SQLite counts the latest
// INSERT, UPDATE or DELETE without cascades and triggers; after a statement such as BEGIN the
// number is that of an earlier one.
int SmStatement::Run() {
  while (Step()) {
  }
  return sqlite3_changes(m_db.Handle());
}

// Makes the statement ready for another run with the same bindings. The result repeats an error
// that Step has already thrown.
void SmStatement::Reset() { sqlite3_reset(m_stmt); }

std::string SmStatement::Text(int column) const {
  // Fetched before the byte count, because fetching may convert the value and change its length.
  // NULL becomes an empty string; IsNull tells the two apart.
  const auto* text = sqlite3_column_text(m_stmt, column);
  if (text == nullptr) {
    return std::string();
  }
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column)));
}

// NULL reads as 0.
std::int64_t SmStatement::Int(int column) const { return sqlite3_column_int64(m_stmt, column); }

bool SmStatement::IsNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

// ---- SmStore ---------------------------------------------------------------

const std::vector<SmMigration>& SmStore::Migrations() {
  // New steps go at the end: Open takes the last version as the newest. A change to an earlier
  // step does not reach a store that has passed it.
  static const std::vector<SmMigration> steps = {{1, kSchema1}, {2, kSchema2}, {3, kSchema3}, {4, kSchema4},
                                                 {5, kSchema5}, {6, kSchema6}, {7, kSchema7}};
  return steps;
}

SmStore::SmStore(const std::string& deviceDir, int maxReaders)
    : SmStore(deviceDir, Migrations(), maxReaders) {}

// At least one reader is allowed; with 0, TakeReader would wait forever.
SmStore::SmStore(const std::string& deviceDir, const std::vector<SmMigration>& migrations, int maxReaders)
    : m_maxReaders(maxReaders < 1 ? 1 : maxReaders) {
  Open(deviceDir, migrations);
}

SmStore::~SmStore() {
  // Readers go first, so that the writer closes last and can move the WAL into the database file,
  // which a read-only connection cannot do.
  m_idle.clear();
  m_writer.reset();
}

void SmStore::Open(const std::string& deviceDir, const std::vector<SmMigration>& migrations) {
  MakePrivateDir(deviceDir + "/Private");
  m_path = deviceDir + "/" + kFileName;
  MakePrivateFile(m_path);
  m_writer = std::make_unique<SmConnection>(m_path, false);
  // Before WAL is switched on, so that a refused file is left as it was.
  const int version = SchemaVersion();
  const int newest = migrations.empty() ? 0 : migrations.back().version;
  // A file from a newer program is refused. With the seven steps above, version 8 throws, while 7
  // or lower goes on.
  if (version > newest) {
    RkThrow<0x33008536>(-1, kMsgSm, __LINE__, kSrc, m_path.c_str(), std::to_string(version).c_str(),
                        std::to_string(newest).c_str());
  }
  {
    SmStatement wal(*m_writer, "PRAGMA journal_mode = WAL;");
    if (!wal.Step() || wal.Text(0) != "wal") {
      FailOpen(m_path, "the journal cannot be switched to WAL", __LINE__);
    }
  }
  Migrate(migrations);
}

// Takes m_writeLock itself, so a caller must not hold it. A new file answers 0.
int SmStore::SchemaVersion() {
  std::lock_guard<std::mutex> lock(m_writeLock);
  SmStatement version(*m_writer, "PRAGMA user_version;");
  return version.Step() ? static_cast<int>(version.Int(0)) : 0;
}

// Runs each step above the stored version in a transaction of its own, together with its version
// number. A file at 5 gets 6 and then 7; should 7 fail, it stays at 6 and the next opening tries 7
// again.
void SmStore::Migrate(const std::vector<SmMigration>& migrations) {
  int expected = 1;
  for (const auto& step : migrations) {
    assert(step.version == expected && "schema steps are numbered from 1 without gaps");
    ++expected;
    if (step.version <= SchemaVersion()) {
      continue;
    }
    // Taken after SchemaVersion has let go of it; held earlier, the two would deadlock.
    std::lock_guard<std::mutex> lock(m_writeLock);
    WriteBegin();
    try {
      m_writer->ExecText(step.sql);
      // The version is a number of this program's table, not outside input.
      const std::string setVersion = "PRAGMA user_version = " + std::to_string(step.version) + ";";
      m_writer->ExecText(setVersion.c_str());
      WriteCommit();
    } catch (...) {
      WriteRollback();
      throw;
    }
  }
}

// IMMEDIATE takes SQLite's write lock at once, so waiting for another process happens here and not
// half-way through the work.
void SmStore::WriteBegin() { SmStatement(*m_writer, "BEGIN IMMEDIATE;").Run(); }

void SmStore::WriteCommit() { SmStatement(*m_writer, "COMMIT;").Run(); }

void SmStore::WriteRollback() {
  // A failed statement may have ended the transaction already.
  if (sqlite3_get_autocommit(m_writer->Handle()) == 0) {
    // The result is ignored, as an earlier error is already on its way to the caller.
    sqlite3_exec(m_writer->Handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
  }
}

std::unique_ptr<SmConnection> SmStore::TakeReader() {
  std::unique_lock<std::mutex> lock(m_poolLock);
  // Waits while no reader is idle and the limit is reached.
  m_poolFree.wait(lock, [this] { return !m_idle.empty() || m_readersMade < m_maxReaders; });
  ++m_readersOut;
  if (!m_idle.empty()) {
    auto conn = std::move(m_idle.back());
    m_idle.pop_back();
    return conn;
  }
  ++m_readersMade;
  // Opening is slow and needs no lock, since the place is already counted. With a limit of 4 and 3
  // made, the first of two callers raises the count to 4 and the second waits.
  lock.unlock();
  try {
    return std::make_unique<SmConnection>(m_path, true);
  } catch (...) {
    // Gives the place back and wakes a waiter, which may now try to open one; otherwise failures
    // would use up the pool.
    lock.lock();
    --m_readersMade;
    --m_readersOut;
    m_poolFree.notify_one();
    throw;
  }
}

void SmStore::GiveReader(std::unique_ptr<SmConnection> conn) {
  {
    std::lock_guard<std::mutex> lock(m_poolLock);
    // The connection stays open, so its prepared statements serve the next holder.
    m_idle.push_back(std::move(conn));
    --m_readersOut;
  }
  m_poolFree.notify_one();
}

// Each lease takes a place in the pool, so with one reader a second lease nested in the same
// thread waits forever.
SmStore::Lease::Lease(SmStore& store) : m_store(store), m_conn(store.TakeReader()) {}

SmStore::Lease::~Lease() {
  // A connection returned inside a transaction would make the next holder's BEGIN fail.
  if (m_open) {
    // Ends a read: nothing to keep should it fail, and a destructor throws nothing.
    try {
      SmStatement(*m_conn, "COMMIT;").Run();
    } catch (...) {
      sqlite3_exec(m_conn->Handle(), "ROLLBACK;", nullptr, nullptr, nullptr);
    }
  }
  m_store.GiveReader(std::move(m_conn));
}

void SmStore::Lease::Begin() {
  // A plain BEGIN is deferred: the view of the data is fixed at the first read and stays the same
  // for the reads that follow.
  SmStatement(*m_conn, "BEGIN;").Run();
  // Set after BEGIN succeeded, so the destructor ends just what was begun.
  m_open = true;
}

}  // namespace sm
