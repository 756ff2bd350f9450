// SmScripts.h: the script manager's scripts, their runs and the scripting schedule, with the rights on them.
#ifndef ZT_SYSTEMMANAGER_SMSCRIPTS_H
#define ZT_SYSTEMMANAGER_SMSCRIPTS_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace sm {

class SmStore;
class SmUsers;

/// A stored script as a listing shows it, with the pids of its runs.
struct SMCORE_EXPORT SmScriptRecord {
  int id = 0;
  std::string name;
  std::string description;
  int owner = 0;
  std::vector<int> pids;
};

/// A scripting-schedule entry: its id, the user who made it, and the entry
/// as the XML text of a "scriptScheduleEntry" element.
struct SMCORE_EXPORT SmScheduleRecord {
  int id = 0;
  int userId = 0;
  std::string entry;
};

/// Fetches `url` into `body` only from `peer` itself: the URL must be
/// "http://" + `peer` (a literal address, an optional port) + "/..." and the
/// body at most `maxBytes`, within `seconds`. False with `why` set for any
/// other URL, a failed GET, a status other than 200 or a longer body.
SMCORE_EXPORT bool SmFetchFromPeer(const std::string& url, const std::string& peer, std::size_t maxBytes,
                                   int seconds, std::string& body, std::string& why);

/// Scripts (name, description, owner and content) and their runs, and the
/// scripting schedule, in the store. Callers are named by login id (the
/// scripts) or by the verified user id text (the schedule): 0 and the empty
/// text are callers not identified and may change nothing. A change of a
/// script or entry is its owner's, or needs the action's token; a new
/// script needs the token of "UploadScript". Refusals throw CRkException -3,
/// unknown scripts and bad arguments -7; store failures throw too.
///
/// Recording: a begun script is a session of its recorder's user, kept in
/// memory (a restart ends it) until it is ended, which stores it as that
/// user's script, or cancelled. Scripts are not run against devices here,
/// so a recorded script holds no content.
class SMCORE_EXPORT SmScripts {
 public:
  static constexpr std::size_t kMaxScriptBytes = 1024 * 1024;
  static constexpr int kMaxFetchSeconds = 60;
  static constexpr unsigned kDownloadSeconds = 120;
  static constexpr const char* kScriptControlType = "urn:schemas-varno-com:service:ScriptControl:1";
  static constexpr const char* kScheduleType = "urn:schemas-varno-com:service:ScriptingSchedule:1";
  /// The folder of the web root the downloads are served from.
  static constexpr const char* kDownloadFolder = "Script";

  /// `webRoot` is the device's public folder, `urlBase` the URL it is served
  /// under ("http://address:port", no "/" at the end).
  SmScripts(std::shared_ptr<SmStore> store, std::shared_ptr<SmUsers> users, std::string webRoot,
            std::string urlBase);

  /// 5a9e2c71-6b3d-4f18-a2c4-8d0e7f1b3a65
  static CRkGuid Guid() { return CRkGuid(0x5A9E2C71u, 0x6B3D, 0x4F18, 0xA2C48D0E7F1B3A65ull); }

  /// Fetches the script from the login's own address and stores it; its id.
  /// An existing name is replaced only with `overWrite`.
  int Upload(int login, const std::string& name, const std::string& description, const std::string& url,
             int timeOut, bool overWrite);
  /// A URL under the web root the script can be read from for `timeOut` seconds.
  std::string Download(int login, const std::string& name, unsigned& timeOut);
  std::vector<SmScriptRecord> List();
  /// Records a run; its pid.
  unsigned Execute(int login, const std::string& name);
  /// Ends the run `pid` of the script.
  void Halt(int login, const std::string& name, int pid);
  void Delete(int login, const std::string& name);
  void SetOwner(int login, const std::string& name, int userId);
  /// Opens the recording of a new script `name`: needs the token of
  /// "BeginScript"; a stored script or an open recording of that name is -7.
  void BeginRecording(int login, const std::string& name);
  /// Stores the recording as a script of its recorder; its id. The
  /// recorder's, or needs the token of "EndScript".
  int EndRecording(int login, const std::string& name);
  /// Drops the recording. The recorder's, or needs the token of "CancelScript".
  void CancelRecording(int login, const std::string& name);

  /// Adds an entry made by `render(id, userId)`; its id.
  int AddEntry(const std::string& caller, const std::function<std::string(int, int)>& render);
  /// Replaces entry `id` with `render(id, userId)` (the maker stays).
  void ModifyEntry(const std::string& caller, int id, const std::function<std::string(int, int)>& render);
  /// False when there was no such entry.
  bool DeleteEntry(const std::string& caller, int id);
  void DeleteAllEntries(const std::string& caller);
  std::vector<SmScheduleRecord> Entries();

  /// A script as a check saw it, with the caller's user.
  struct ScriptRow {
    int id = 0;
    int owner = 0;
    int user = 0;
  };

 private:
  /// The script `name` once `login` may do `action` on it (its owner, or holding the token).
  ScriptRow Checked(int login, const std::string& name, const char* action);
  /// The maker of entry `id`; -1 for none.
  int EntryOwner(int id);
  /// The user of a live login; refuses login 0 and ended logins.
  int UserOf(int login, const char* action);
  /// Refuses unless `user` (of `caller`) is `owner` or `caller` holds the token of `action`.
  void RequireOwnerOrRight(const std::string& caller, int user, int owner, const std::string& type,
                           const char* action);
  void RemoveStaleDownloads();
  /// The user recording `name`, once `login` may do `action` on that recording.
  int CheckedRecording(int login, const std::string& name, const char* action);

  std::shared_ptr<SmStore> m_store;
  std::shared_ptr<SmUsers> m_users;
  std::string m_webRoot;
  std::string m_urlBase;
  std::mutex m_downloadLock;
  std::mutex m_recordLock;
  /// Open recordings: script name to the recorder's user id.
  std::map<std::string, int> m_recordings;
};

}  // namespace sm

#endif
