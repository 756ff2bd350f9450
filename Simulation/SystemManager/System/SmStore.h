// SmStore.h: the system manager's SQLite store: one writer, pooled readers, numbered migrations.
#ifndef ZT_SYSTEMMANAGER_SMSTORE_H
#define ZT_SYSTEMMANAGER_SMSTORE_H

#include "SmCoreExport.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace sm {

/// One open database connection; used by one thread at a time (the store
/// hands it out under its lock or from its reader pool).
class SMCORE_EXPORT SmConnection {
 public:
  SmConnection(const std::string& path, bool readOnly);
  ~SmConnection();
  SmConnection(const SmConnection&) = delete;
  SmConnection& operator=(const SmConnection&) = delete;

  /// Runs statements without parameters (schema changes, transaction
  /// control). Only text of this program may come here: the array form keeps
  /// run-time strings out, so that outside input reaches SQL only as a bound
  /// parameter of SmStatement.
  template <std::size_t N>
  void Exec(const char (&sql)[N]) {
    ExecText(sql);
  }
  /// The handle, for SmStatement.
  sqlite3* Handle() const { return m_db; }
  /// Throws the store's failure for `what` with the connection's last error.
  [[noreturn]] void Fail(const char* what, unsigned line) const;

 private:
  friend class SmStore;
  friend class SmStatement;
  /// A statement kept prepared for its text; `busy` while an SmStatement
  /// holds it.
  struct Prepared {
    sqlite3_stmt* stmt = nullptr;
    bool busy = false;
  };
  /// The texts are this program's constants, so the cache cannot grow
  /// without bound; the cap only guards against a mistake.
  static constexpr std::size_t kMaxPrepared = 512;
  void ExecText(const char* sql);
  /// The kept statement of `sql` (prepared on first use) when it is free,
  /// else null.
  Prepared* TakePrepared(const char* sql);
  sqlite3* m_db = nullptr;
  std::unordered_map<const char*, Prepared> m_prepared;
};

/// A prepared statement whose values all come in as bound parameters
/// (numbered from 1); columns are numbered from 0. Throws CRkException
/// when preparing or running fails. Each connection keeps its statements
/// prepared between uses (preparing cost more than running the small
/// statements of a renewal); one in use elsewhere on the connection is
/// prepared afresh.
class SMCORE_EXPORT SmStatement {
 public:
  template <std::size_t N>
  SmStatement(SmConnection& db, const char (&sql)[N]) : SmStatement(db, sql, 0) {}
  ~SmStatement();
  SmStatement(const SmStatement&) = delete;
  SmStatement& operator=(const SmStatement&) = delete;

  SmStatement& Bind(int index, const std::string& text);
  SmStatement& Bind(int index, std::int64_t value);
  SmStatement& BindNull(int index);
  /// Steps once: true while a row is there, false when done.
  bool Step();
  /// Steps to the end; the number of rows changed.
  int Run();
  /// Back to before the first step, keeping the bindings.
  void Reset();

  std::string Text(int column) const;
  std::int64_t Int(int column) const;
  bool IsNull(int column) const;

 private:
  SmStatement(SmConnection& db, const char* sql, int);
  SmConnection& m_db;
  sqlite3_stmt* m_stmt = nullptr;
  /// The connection's kept statement, or null for one of this object's own.
  SmConnection::Prepared* m_kept = nullptr;
};

/// One step of the schema: run as one transaction that also sets the
/// file's version to `version`.
struct SmMigration {
  int version;
  const char* sql;
};

/// The store of one device directory: "Private/SystemManager.db" (the
/// folder 0700, the file and its journals 0600), in WAL mode with foreign
/// keys on and a busy time-out of 5 s. Opening brings the schema up to the
/// last migration, each step in a transaction of its own; a file written by
/// a newer program (a higher version) is refused and left as it is. Every
/// failure throws CRkException.
class SMCORE_EXPORT SmStore {
 public:
  static constexpr const char* kFileName = "Private/SystemManager.db";
  static constexpr int kBusyTimeoutMs = 5000;
  static constexpr int kDefaultReaders = 4;

  /// The system manager's own schema steps, numbered from 1 without gaps.
  static const std::vector<SmMigration>& Migrations();

  explicit SmStore(const std::string& deviceDir, int maxReaders = kDefaultReaders);
  /// As above with other schema steps (tests of the migration rules).
  SmStore(const std::string& deviceDir, const std::vector<SmMigration>& migrations, int maxReaders);
  ~SmStore();
  SmStore(const SmStore&) = delete;
  SmStore& operator=(const SmStore&) = delete;

  /// The path of the database file.
  const std::string& Path() const { return m_path; }
  /// The file's schema version.
  int SchemaVersion();

  /// Runs `body(SmConnection&)` in a write transaction under the writer's
  /// lock: committed when it returns, rolled back when it throws.
  template <typename F>
  decltype(auto) Write(F&& body) {
    std::lock_guard<std::mutex> lock(m_writeLock);
    WriteBegin();
    try {
      if constexpr (std::is_void_v<decltype(body(*m_writer))>) {
        body(*m_writer);
        WriteCommit();
      } else {
        auto result = body(*m_writer);
        WriteCommit();
        return result;
      }
    } catch (...) {
      WriteRollback();
      throw;
    }
  }

  /// Runs `body(SmConnection&)` on a reader of the pool (one read
  /// transaction: it sees one committed state throughout).
  template <typename F>
  decltype(auto) Read(F&& body) {
    Lease lease(*this);
    lease.Begin();
    return body(lease.Connection());
  }

 private:
  class SMCORE_EXPORT Lease {
   public:
    explicit Lease(SmStore& store);
    ~Lease();
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    void Begin();
    SmConnection& Connection() { return *m_conn; }

   private:
    SmStore& m_store;
    std::unique_ptr<SmConnection> m_conn;
    bool m_open = false;
  };

  void Open(const std::string& deviceDir, const std::vector<SmMigration>& migrations);
  void Migrate(const std::vector<SmMigration>& migrations);
  void WriteBegin();
  void WriteCommit();
  void WriteRollback();
  std::unique_ptr<SmConnection> TakeReader();
  void GiveReader(std::unique_ptr<SmConnection> conn);

  std::string m_path;
  int m_maxReaders;
  std::mutex m_writeLock;
  std::unique_ptr<SmConnection> m_writer;
  std::mutex m_poolLock;
  std::condition_variable m_poolFree;
  std::vector<std::unique_ptr<SmConnection>> m_idle;
  int m_readersOut = 0;
  int m_readersMade = 0;
};

}  // namespace sm

#endif
