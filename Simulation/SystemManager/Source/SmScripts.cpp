// SmScripts.cpp: the script manager's scripts, runs and schedule entries.
#include "System/SmScripts.h"

#include "System/RkThrow.h"
#include "System/SmDecimal.h"
#include "System/SmStore.h"
#include "System/SmUsers.h"
#include "UpnpSdk.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <utility>

namespace sm {

namespace {

constexpr const char* kSrc = "Source/SmScripts";
constexpr const char* kMsgSm = "System/MsgSystemManager";

// Every refusal for lack of a user or a right ends here. It is marked noreturn, so callers can go
// on below it as if the check had passed.
[[noreturn]] void Refuse(const char* action, unsigned line) {
  RkThrow<0x13008538>(-3, kMsgSm, line, kSrc, action);
}

// Reports a bad argument by name. It also serves cases where the value is well formed but does not
// fit the present state: a name already taken, a script changed meanwhile, a URL that could not be
// fetched.
[[noreturn]] void Unknown(const char* what, const char* action, unsigned line) {
  RkThrowInvalidArg(what, action, line, kSrc);
}

// 16 random bytes in hex: the name of a download nobody can guess.
std::string RandomName() {
  unsigned char bytes[16] = {};
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  std::size_t got = 0;
  // A read may return fewer bytes than asked for, so the loop goes on from where it stopped until
  // 16 are there. An interrupted read is tried again; end of file or another error leaves the
  // loop.
  while (fd >= 0 && got < sizeof bytes) {
    const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<std::size_t>(n);
  }
  if (fd >= 0) ::close(fd);
  // Also reached when the device could not be opened, as got is then 0. Without it, the unfilled
  // bytes would stay zero and the name would be partly or wholly predictable.
  if (got != sizeof bytes) RkThrow<0x13008538>(-6, kMsgSm, __LINE__, kSrc, "urandom");
  std::string hex;
  for (const unsigned char b : bytes) {
    // Two digits and the closing null. The 02 in the format keeps leading zeros, so byte 10
    // becomes 0a and the name is always 32 characters long.
    char two[3];
    std::snprintf(two, sizeof two, "%02x", b);
    hex += two;
  }
  return hex;
}

// Fills id and owner only, and leaves the row untouched when there is no such script; the user
// field is for Checked to set. It takes an open connection so that EndRecording can call it inside
// its own write.
bool FindScript(SmConnection& db, const std::string& name, SmScripts::ScriptRow& row) {
  SmStatement s(db, "SELECT id, owner FROM scripts WHERE name = ?1;");
  s.Bind(1, name);
  if (!s.Step()) return false;
  row.id = static_cast<int>(s.Int(0));
  row.owner = static_cast<int>(s.Int(1));
  return true;
}

}  // namespace

// Checks the URL in full before opening any connection, then reads the answer under a size and
// time limit. On false, why holds the reason and body is empty; on true, body holds the complete
// answer.
bool SmFetchFromPeer(const std::string& url, const std::string& peer, std::size_t maxBytes, int seconds,
                     std::string& body, std::string& why) {
  body.clear();
  constexpr const char* kScheme = "http://";
  const std::size_t schemeLength = std::char_traits<char>::length(kScheme);
  // An empty peer must fail here: a URL with nothing between the scheme and the path has an empty
  // host, which would otherwise equal it.
  if (peer.empty() || url.compare(0, schemeLength, kScheme) != 0) {
    why = "not an http URL of the caller";
    return false;
  }
  // The search starts behind the scheme, whose own slashes would be found first. A URL with a host
  // but no path is turned down.
  const std::size_t slash = url.find('/', schemeLength);
  if (slash == std::string::npos) {
    why = "no path";
    return false;
  }
  const std::string authority = url.substr(schemeLength, slash - schemeLength);
  // For an authority of host:8080 the colon is at 4, so the host is the first four characters and
  // the port is 8080. Without a colon, substr takes the whole authority as the host.
  const std::size_t colon = authority.find(':');
  const std::string host = authority.substr(0, colon);
  // Only the literal address of the caller: no names, no user part, no other host.
  if (host != peer) {
    why = "another host";
    return false;
  }
  if (colon != std::string::npos) {
    // The host test looks only as far as the first colon, so the rest needs a test of its own. In
    // peer:80@other the text before the colon equals the peer, yet the real host is the one after
    // the at sign.
    const std::string port = authority.substr(colon + 1);
    std::uint64_t number = 0;
    if (!SmPort(port, number)) {
      why = "bad port";
      return false;
    }
  }
  UpnpHttpGetBounds bounds{};
  bounds.maxBytes = maxBytes;
  bounds.connectSeconds = seconds;
  bounds.seconds = seconds;
  void* handle = nullptr;
  char* contentType = nullptr;
  int length = 0;
  int status = 0;
  const int opened = UpnpOpenHttpGetEx(url.c_str(), &handle, &contentType, &length, &status, &bounds);
  if (opened != UPNP_E_SUCCESS || handle == nullptr) {
    why = "GET failed (" + std::to_string(opened) + ")";
    // A handle may have been set even though the open reported an error, so it is closed on this
    // path too.
    if (handle != nullptr) UpnpCloseHttpGet(handle);
    return false;
  }
  // Any status but 200 skips the reading loop, and control still passes the close below.
  bool ok = status == 200;
  if (!ok) why = "HTTP status " + std::to_string(status);
  while (ok) {
    char buffer[16384];
    // The size is both the room offered and the count returned, so it has to be reset before each
    // read.
    std::size_t size = sizeof buffer;
    const int read = UpnpReadHttpGet(handle, buffer, &size, seconds);
    if (read != UPNP_E_SUCCESS) {
      why =
          read == UPNP_E_OUTOF_BOUNDS ? "longer than allowed" : "read failed (" + std::to_string(read) + ")";
      ok = false;
      break;
    }
    if (size == 0) break;
    body.append(buffer, size);
    // The limit is kept here as well as in the bounds given to the library. A body of exactly
    // maxBytes is accepted; one byte more fails.
    if (body.size() > maxBytes) {
      why = "longer than allowed";
      ok = false;
    }
  }
  UpnpCloseHttpGet(handle);
  // A partial body is thrown away, so a caller cannot store half a script by mistake.
  if (!ok) body.clear();
  return ok;
}

SmScripts::SmScripts(std::shared_ptr<SmStore> store, std::shared_ptr<SmUsers> users, std::string webRoot,
                     std::string urlBase)
    : m_store(std::move(store)),
      m_users(std::move(users)),
      m_webRoot(std::move(webRoot)),
      m_urlBase(std::move(urlBase)) {}

// Returns a user id that is never 0, since 0 ends in Refuse. EndRecording can therefore store the
// recorder as an owner, and the owner test in RequireOwnerOrRight can rely on a nonzero id.
int SmScripts::UserOf(int login, const char* action) {
  // Login 0 is a caller the device runtime did not verify, never the system.
  const int user = login > 0 ? m_users->LoginUser(login) : 0;
  if (user == 0) Refuse(action, __LINE__);
  return user;
}

void SmScripts::RequireOwnerOrRight(const std::string& caller, int user, int owner, const std::string& type,
                                    const char* action) {
  // The owner needs no further right. User 0, the system in schedule calls, does not pass here
  // even for an entry stored under 0; it has to hold the write right like anybody who is not the
  // owner.
  if (user != 0 && user == owner) return;
  if (!m_users->MayWrite(caller, SmUsers::WriteToken(type, action))) Refuse(action, __LINE__);
}

// The rights are asked before the store is written: the user manager notes
// a login's use with a write of its own. The writes then take effect only
// while the script still has the owner the check saw.
SmScripts::ScriptRow SmScripts::Checked(int login, const std::string& name, const char* action) {
  // The login is settled before the name is looked up, so a caller without a user is refused the
  // same way whether or not the script exists.
  const int user = UserOf(login, action);
  ScriptRow row;
  if (!m_store->Read([&](SmConnection& db) { return FindScript(db, name, row); }))
    Unknown("scriptName", action, __LINE__);
  RequireOwnerOrRight(std::to_string(login), user, row.owner, kScriptControlType, action);
  // Keeps the caller apart from the owner: Execute records the run under the user, while Delete
  // and SetOwner match on the owner.
  row.user = user;
  return row;
}

// Runs in three stages: check the name and the rights, fetch the content, then write. The fetch
// can take seconds and happens outside both store calls, so the script may have changed by the
// time of the write, and the write has to allow for that.
int SmScripts::Upload(int login, const std::string& name, const std::string& description,
                      const std::string& url, int timeOut, bool overWrite) {
  const int user = UserOf(login, "UploadScript");
  const std::string caller = std::to_string(login);
  if (name.empty()) Unknown("scriptName", "UploadScript", __LINE__);
  ScriptRow row;
  const bool exists = m_store->Read([&](SmConnection& db) { return FindScript(db, name, row); });
  if (exists) {
    if (!overWrite) Unknown("scriptName", "UploadScript", __LINE__);
    // An existing script may be replaced by its owner or by a holder of the right. A new one has
    // no owner yet, so the branch below asks for the right alone.
    RequireOwnerOrRight(caller, user, row.owner, kScriptControlType, "UploadScript");
  } else if (!m_users->MayWrite(caller, SmUsers::WriteToken(kScriptControlType, "UploadScript"))) {
    Refuse("UploadScript", __LINE__);
  }
  // Zero, negative and too large values all become the longest time allowed, so a caller who gives
  // no time still gets a bounded fetch.
  const int seconds = timeOut < 1 || timeOut > kMaxFetchSeconds ? kMaxFetchSeconds : timeOut;
  std::string content;
  std::string why;
  // The content may come only from the address the login belongs to. The precise reason in why is
  // not passed on; the caller learns that scriptURL was at fault.
  if (!SmFetchFromPeer(url, m_users->LoginPeer(login), kMaxScriptBytes, seconds, content, why))
    Unknown("scriptURL", "UploadScript", __LINE__);
  return m_store->Write([&](SmConnection& db) {
    if (!exists) {
      // A script of that name made meanwhile fails the insert.
      SmStatement(db, "INSERT INTO scripts(name, description, owner, content) VALUES(?1, ?2, ?3, ?4);")
          .Bind(1, name)
          .Bind(2, description)
          .Bind(3, static_cast<std::int64_t>(user))
          .Bind(4, content)
          .Run();
      // Must run on the same connection right after the insert, because last_insert_rowid reports
      // the latest insert of that connection.
      SmStatement last(db, "SELECT last_insert_rowid();");
      return last.Step() ? static_cast<int>(last.Int(0)) : 0;
    }
    // The owner is left as it was, even when somebody else with the right does the overwriting.
    // Matching on the old owner makes the update miss if the script was deleted or handed on
    // during the fetch.
    const int changed =
        SmStatement(db, "UPDATE scripts SET description = ?1, content = ?2 WHERE id = ?3 AND owner = ?4;")
            .Bind(1, description)
            .Bind(2, content)
            .Bind(3, static_cast<std::int64_t>(row.id))
            .Bind(4, static_cast<std::int64_t>(row.owner))
            .Run();
    // No row matched, so the script checked above is no longer there under that owner. The throw
    // keeps the caller from taking the upload for done.
    if (changed == 0) Unknown("scriptName", "UploadScript", __LINE__);
    return row.id;
  });
}

// Download calls this under m_downloadLock before it adds a file, so expired files are cleared by
// the next download rather than by a timer.
void SmScripts::RemoveStaleDownloads() {
  const std::string folder = m_webRoot + "/" + kDownloadFolder;
  DIR* dir = ::opendir(folder.c_str());
  // The folder does not exist before the first download; there is nothing to clear then, and
  // Download creates it afterwards.
  if (dir == nullptr) return;
  const std::time_t now = std::time(nullptr);
  while (const dirent* item = ::readdir(dir)) {
    const std::string path = folder + "/" + item->d_name;
    struct stat st {};
    // lstat looks at a link itself rather than its target, and only regular files pass, which also
    // leaves out the . and .. entries. A file exactly kDownloadSeconds old is kept; it goes once
    // it is older.
    if (::lstat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
        now - st.st_mtime > static_cast<std::time_t>(kDownloadSeconds)) {
      ::unlink(path.c_str());
    }
  }
  ::closedir(dir);
}

std::string SmScripts::Download(int login, const std::string& name, unsigned& timeOut) {
  // Called for its refusal alone: the caller must have a user, but neither ownership nor a write
  // right is asked for, as nothing in the store changes.
  UserOf(login, "DownloadScript");
  std::string content;
  // The content is copied out first, so the file work below happens after the store read has
  // ended.
  const bool found = m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT content FROM scripts WHERE name = ?1;");
    s.Bind(1, name);
    if (!s.Step()) return false;
    content = s.Text(0);
    return true;
  });
  if (!found) Unknown("scriptName", "SmScripts::Download", __LINE__);
  // Keeps clearing and writing to one download at a time.
  std::lock_guard<std::mutex> lock(m_downloadLock);
  RemoveStaleDownloads();
  const std::string folder = m_webRoot + "/" + kDownloadFolder;
  ::mkdir(folder.c_str(), 0755);
  // Served under a name nobody can guess, for a short while; the web
  // server hands out only what others may read.
  const std::string file = RandomName() + ".scr";
  const std::string path = folder + "/" + file;
  // O_EXCL makes the open fail if the name exists already, so a file being served is never
  // overwritten, and O_NOFOLLOW refuses a link in its place.
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
  if (fd < 0) RkThrow<0x13008538>(-6, kMsgSm, __LINE__, kSrc, "DownloadScript");
  std::size_t done = 0;
  // write may take only part of the data, so the loop goes on from done. Empty content, as
  // EndRecording stores it, skips the loop, passes the size check below and is served as an empty
  // file.
  while (done < content.size()) {
    const ssize_t n = ::write(fd, content.data() + done, content.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    done += static_cast<std::size_t>(n);
  }
  ::close(fd);
  // A short file is removed before the throw, or it would lie in the served folder until it went
  // stale.
  if (done != content.size()) {
    ::unlink(path.c_str());
    RkThrow<0x13008538>(-6, kMsgSm, __LINE__, kSrc, "DownloadScript");
  }
  // The same constant decides when RemoveStaleDownloads deletes the file, so the time told to the
  // caller and the file's life change together.
  timeOut = kDownloadSeconds;
  // The file was written below m_webRoot and is announced below m_urlBase, so the two must stand
  // for the same folder.
  return m_urlBase + "/" + kDownloadFolder + "/" + file;
}

std::vector<SmScriptRecord> SmScripts::List() {
  return m_store->Read([&](SmConnection& db) {
    std::vector<SmScriptRecord> scripts;
    // The fixed order by id gives QueryScripts a steady sequence to cut its pages from.
    SmStatement s(db, "SELECT id, name, description, owner FROM scripts ORDER BY id;");
    while (s.Step()) {
      SmScriptRecord script;
      script.id = static_cast<int>(s.Int(0));
      script.name = s.Text(1);
      script.description = s.Text(2);
      script.owner = static_cast<int>(s.Int(3));
      scripts.push_back(std::move(script));
    }
    // The runs are added in a second pass, one query per script, within the same store read. A
    // script without runs keeps an empty pid list.
    for (SmScriptRecord& script : scripts) {
      SmStatement runs(db, "SELECT pid FROM script_runs WHERE script_id = ?1 ORDER BY pid;");
      runs.Bind(1, static_cast<std::int64_t>(script.id));
      while (runs.Step()) script.pids.push_back(static_cast<int>(runs.Int(0)));
    }
    return scripts;
  });
}

// Records a run and returns its row id as the pid. Halt later finds the run by that number, so pid
// must remain the row id of script_runs.
unsigned SmScripts::Execute(int login, const std::string& name) {
  const ScriptRow row = Checked(login, name, "ExecuteScript");
  return m_store->Write([&](SmConnection& db) {
    SmStatement(db, "INSERT INTO script_runs(script_id, user_id, started) VALUES(?1, ?2, ?3);")
        .Bind(1, static_cast<std::int64_t>(row.id))
        .Bind(2, static_cast<std::int64_t>(row.user))
        .Bind(3, static_cast<std::int64_t>(std::time(nullptr)))
        .Run();
    SmStatement last(db, "SELECT last_insert_rowid();");
    return last.Step() ? static_cast<unsigned>(last.Int(0)) : 0U;
  });
}

void SmScripts::Halt(int login, const std::string& name, int pid) {
  const ScriptRow row = Checked(login, name, "HaltScript");
  const int ended = m_store->Write([&](SmConnection& db) {
    // The pid alone would be enough to find the run, but the rights were checked for the named
    // script only. With both conditions, a pid that belongs to another script removes nothing and
    // is reported as unknown.
    return SmStatement(db, "DELETE FROM script_runs WHERE pid = ?1 AND script_id = ?2;")
        .Bind(1, static_cast<std::int64_t>(pid))
        .Bind(2, static_cast<std::int64_t>(row.id))
        .Run();
  });
  if (ended == 0) Unknown("pid", "HaltScript", __LINE__);
}

void SmScripts::Delete(int login, const std::string& name) {
  const ScriptRow row = Checked(login, name, "DeleteScript");
  m_store->Write([&](SmConnection& db) {
    // The owner condition ties the delete to the script as it was checked; one handed to somebody
    // else in between is not removed.
    SmStatement(db, "DELETE FROM scripts WHERE id = ?1 AND owner = ?2;")
        .Bind(1, static_cast<std::int64_t>(row.id))
        .Bind(2, static_cast<std::int64_t>(row.owner))
        .Run();
  });
}

void SmScripts::SetOwner(int login, const std::string& name, int userId) {
  const ScriptRow row = Checked(login, name, "SetScriptOwner");
  // The new owner has to be an existing user, or the script would belong to nobody who could use
  // the owner's way past the rights check.
  const bool known = m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT 1 FROM users WHERE id = ?1;");
    s.Bind(1, static_cast<std::int64_t>(userId));
    return s.Step();
  });
  if (!known) Unknown("userId", "SetScriptOwner", __LINE__);
  m_store->Write([&](SmConnection& db) {
    // Changes the owner only from the one that was checked. If owner 4 was seen and the script has
    // since gone to 5, the condition owner = 4 matches no row and 5 keeps it.
    SmStatement(db, "UPDATE scripts SET owner = ?1 WHERE id = ?2 AND owner = ?3;")
        .Bind(1, static_cast<std::int64_t>(userId))
        .Bind(2, static_cast<std::int64_t>(row.id))
        .Bind(3, static_cast<std::int64_t>(row.owner))
        .Run();
  });
}

// Notes the name and its recorder in m_recordings and writes no script to the store. Open
// recordings live in memory only and end with the process; EndRecording is what makes a script of
// one.
void SmScripts::BeginRecording(int login, const std::string& name) {
  const int user = UserOf(login, "BeginScript");
  if (name.empty()) Unknown("scriptName", "BeginScript", __LINE__);
  if (!m_users->MayWrite(std::to_string(login), SmUsers::WriteToken(kScriptControlType, "BeginScript")))
    Refuse("BeginScript", __LINE__);
  ScriptRow row;
  // A stored script blocks a recording of the same name. One may still be uploaded while the
  // recording runs, so EndRecording looks again.
  if (m_store->Read([&](SmConnection& db) { return FindScript(db, name, row); }))
    Unknown("scriptName", "BeginScript", __LINE__);
  std::lock_guard<std::mutex> lock(m_recordLock);
  // emplace adds nothing if the name is already being recorded, by this user or another, so the
  // first recording goes on undisturbed and the second caller gets the error.
  if (!m_recordings.emplace(name, user).second) Unknown("scriptName", "BeginScript", __LINE__);
}

// Returns the recorder, not the caller, since a holder of the right may end or cancel somebody
// else's recording. The lock is released before returning, so the recording may be gone by then;
// callers must go through TakeRecording to claim it.
int SmScripts::CheckedRecording(int login, const std::string& name, const char* action) {
  const int user = UserOf(login, action);
  int recorder = 0;
  {
    std::lock_guard<std::mutex> lock(m_recordLock);
    const auto found = m_recordings.find(name);
    if (found == m_recordings.end()) Unknown("scriptName", action, __LINE__);
    recorder = found->second;
  }
  // Asked without the lock: the rights read and write the store.
  RequireOwnerOrRight(std::to_string(login), user, recorder, kScriptControlType, action);
  return recorder;
}

namespace {

// Takes the recording of `name` by `recorder` out of `recordings`; false
// when it ended meanwhile or another recording of that name replaced it.
bool TakeRecording(std::mutex& guard, std::map<std::string, int>& recordings, const std::string& name,
                   int recorder) {
  std::lock_guard<std::mutex> lock(guard);
  const auto found = recordings.find(name);
  // Finding, comparing and erasing happen under one lock. If two callers end the same recording at
  // once, one gets true and the other finds it gone; if user 4's recording was replaced by one of
  // user 5, the recorder differs and the new one stays.
  if (found == recordings.end() || found->second != recorder) return false;
  recordings.erase(found);
  return true;
}

}  // namespace

// Takes the recording out first, so only one caller can go on to store it, and puts it back if
// storing fails. Returns the new script's id.
int SmScripts::EndRecording(int login, const std::string& name) {
  const int recorder = CheckedRecording(login, name, "EndScript");
  if (!TakeRecording(m_recordLock, m_recordings, name, recorder))
    Unknown("scriptName", "EndScript", __LINE__);
  try {
    return m_store->Write([&](SmConnection& db) {
      // A script uploaded under the name meanwhile is not replaced.
      ScriptRow row;
      // This throw also passes through the handler below, so a clash of names leaves the recording
      // open as well.
      if (FindScript(db, name, row)) Unknown("scriptName", "EndScript", __LINE__);
      // The script starts with an empty description and empty content and belongs to the recorder,
      // even if somebody else ended the recording.
      SmStatement(db, "INSERT INTO scripts(name, description, owner, content) VALUES(?1, '', ?2, '');")
          .Bind(1, name)
          .Bind(2, static_cast<std::int64_t>(recorder))
          .Run();
      SmStatement last(db, "SELECT last_insert_rowid();");
      return last.Step() ? static_cast<int>(last.Int(0)) : 0;
    });
  } catch (...) {
    // Not stored: the recording stays open, for its recorder to cancel or end again.
    std::lock_guard<std::mutex> lock(m_recordLock);
    // emplace does not replace, so if a new recording of that name began in the meantime, that one
    // stands and this one is not restored.
    m_recordings.emplace(name, recorder);
    throw;
  }
}

void SmScripts::CancelRecording(int login, const std::string& name) {
  // Cancelling needs the same ownership or right as ending; taking the recording out is then all
  // there is to do, since nothing was stored for it.
  const int recorder = CheckedRecording(login, name, "CancelScript");
  if (!TakeRecording(m_recordLock, m_recordings, name, recorder))
    Unknown("scriptName", "CancelScript", __LINE__);
}

namespace {

// The user of a schedule caller: the system (0) or a live login's user.
int ScheduleUser(SmUsers& users, const std::string& caller, const char* action) {
  // Schedule calls name their caller as text, and exactly 0 is the system here. That differs from
  // UserOf, where login 0 is refused.
  if (caller == "0") return 0;
  const int user = users.CallerUser(caller);
  // A 0 from the user manager means no user was found. Passing it on would make an unknown caller
  // look like the system.
  if (user == 0) Refuse(action, __LINE__);
  return user;
}

}  // namespace

// The rendered entry contains its own id, which exists only after the insert. So the row goes in
// with an empty entry, its id is read back, and the text is filled in, all within one store write.
// For id 12 and user 3, render(12, 3) supplies the text.
int SmScripts::AddEntry(const std::string& caller, const std::function<std::string(int, int)>& render) {
  const int user = ScheduleUser(*m_users, caller, "AddScheduleEntry");
  if (!m_users->MayWrite(caller, SmUsers::WriteToken(kScheduleType, "AddScheduleEntry")))
    Refuse("AddScheduleEntry", __LINE__);
  return m_store->Write([&](SmConnection& db) {
    SmStatement(db, "INSERT INTO script_schedule(user_id, entry) VALUES(?1, '');")
        .Bind(1, static_cast<std::int64_t>(user))
        .Run();
    SmStatement last(db, "SELECT last_insert_rowid();");
    const int id = last.Step() ? static_cast<int>(last.Int(0)) : 0;
    SmStatement(db, "UPDATE script_schedule SET entry = ?1 WHERE id = ?2;")
        .Bind(1, render(id, user))
        .Bind(2, static_cast<std::int64_t>(id))
        .Run();
    return id;
  });
}

int SmScripts::EntryOwner(int id) {
  return m_store->Read([&](SmConnection& db) {
    SmStatement s(db, "SELECT user_id FROM script_schedule WHERE id = ?1;");
    s.Bind(1, static_cast<std::int64_t>(id));
    // No such entry gives -1 rather than 0, because 0 is a real owner here: the system.
    return s.Step() ? static_cast<int>(s.Int(0)) : -1;
  });
}

void SmScripts::ModifyEntry(const std::string& caller, int id,
                            const std::function<std::string(int, int)>& render) {
  const int user = ScheduleUser(*m_users, caller, "ModifyScheduleEntry");
  const int owner = EntryOwner(id);
  if (owner < 0) Unknown("entryId", "ModifyScheduleEntry", __LINE__);
  RequireOwnerOrRight(caller, user, owner, kScheduleType, "ModifyScheduleEntry");
  const int changed = m_store->Write([&](SmConnection& db) {
    // The entry is rendered for its present owner, not for the caller, so an edit by somebody with
    // the right does not change whose entry it is. The condition on user_id makes the update miss
    // if the entry changed hands or was removed after the check.
    return SmStatement(db, "UPDATE script_schedule SET entry = ?1 WHERE id = ?2 AND user_id = ?3;")
        .Bind(1, render(id, owner))
        .Bind(2, static_cast<std::int64_t>(id))
        .Bind(3, static_cast<std::int64_t>(owner))
        .Run();
  });
  if (changed == 0) Unknown("entryId", "ModifyScheduleEntry", __LINE__);
}

bool SmScripts::DeleteEntry(const std::string& caller, int id) {
  const int user = ScheduleUser(*m_users, caller, "DeleteScheduleEntry");
  const int owner = EntryOwner(id);
  // A missing entry is an ordinary false here, whereas ModifyEntry throws for it. False also comes
  // back when the entry disappears between the check and the delete.
  if (owner < 0) return false;
  RequireOwnerOrRight(caller, user, owner, kScheduleType, "DeleteScheduleEntry");
  return m_store->Write([&](SmConnection& db) {
    return SmStatement(db, "DELETE FROM script_schedule WHERE id = ?1 AND user_id = ?2;")
               .Bind(1, static_cast<std::int64_t>(id))
               .Bind(2, static_cast<std::int64_t>(owner))
               .Run() != 0;
  });
}

void SmScripts::DeleteAllEntries(const std::string& caller) {
  // Called only to refuse a caller without a user. The right is then asked of everyone, the system
  // included, and owning entries does not help, since the delete below takes the entries of all
  // users.
  ScheduleUser(*m_users, caller, "DeleteAllScheduleEntries");
  if (!m_users->MayWrite(caller, SmUsers::WriteToken(kScheduleType, "DeleteAllScheduleEntries")))
    Refuse("DeleteAllScheduleEntries", __LINE__);
  m_store->Write([](SmConnection& db) { SmStatement(db, "DELETE FROM script_schedule;").Run(); });
}

std::vector<SmScheduleRecord> SmScripts::Entries() {
  return m_store->Read([](SmConnection& db) {
    std::vector<SmScheduleRecord> entries;
    // Returns every user's entries in id order, each with the text that render produced.
    SmStatement s(db, "SELECT id, user_id, entry FROM script_schedule ORDER BY id;");
    while (s.Step()) {
      SmScheduleRecord entry;
      entry.id = static_cast<int>(s.Int(0));
      entry.userId = static_cast<int>(s.Int(1));
      entry.entry = s.Text(2);
      entries.push_back(std::move(entry));
    }
    return entries;
  });
}

}  // namespace sm
