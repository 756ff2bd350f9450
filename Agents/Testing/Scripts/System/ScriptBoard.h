// ScriptBoard.h: what the scripted device-side services answer, and what they were asked.
#ifndef ZT_AGENTS_TESTING_SCRIPTBOARD_H
#define ZT_AGENTS_TESTING_SCRIPTBOARD_H

#include "AgentScriptsExport.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace agenttest {

typedef std::vector<std::pair<std::string, std::string>> Arguments;

/// One request a scripted service took: its service type, action, arguments
/// in order (name and text), the header's "userID" and "UCN", "asyncId"
/// (also among the arguments, where the agent put it), the action's
/// namespace and the arguments' raw XML.
struct Recorded {
  std::string type;
  std::string action;
  Arguments args;
  std::string userID;
  std::string ucn;
  bool hasAsyncId = false;
  std::string asyncId;
  /// The namespace of the action element (the service type URN it names).
  std::string ns;
  /// Each argument element as it came, printed whole (value types' children
  /// included), in the order of `args`.
  std::vector<std::string> raw;
  /// What the service fetched from a URL argument while it handled the
  /// action (the decoder-display service's "configURI"): one line per
  /// client, "<client> <status> <body>" ("sdk 200 ...", "curl 0 ...").
  std::vector<std::string> fetched;
};

/// How a scripted service answers an action.
struct Row {
  Arguments reply;        ///< reply arguments, in order
  int upnpError = 0;      ///< a UPnP error code instead of a reply
  int exceptionCode = 0;  ///< with upnpError: also a thrown CRkException of this code
  int delayMs = 0;        ///< waited before answering
  bool hold = false;      ///< no answer until Release (at most kHoldSeconds)
  int times = 0;          ///< answers so this many times, then the row is gone (0: until replaced)
};

/// The one board of the process, shared by the scripted services' plug-in
/// and the tests. Thread-safe; every wait is bounded.
class AGENTSCRIPTS_EXPORT ScriptBoard {
 public:
  static constexpr int kHoldSeconds = 20;

  static ScriptBoard& Instance();

  /// The answer to `action` from now on, until replaced or cleared.
  void Script(const std::string& action, const Row& row);
  /// No scripts (every action answers an empty reply), no records, nothing held.
  void Clear();
  /// Lets every held answer go.
  void Release();
  std::vector<Recorded> Records();
  /// Waits up to `seconds` for `count` records at least.
  bool WaitRecords(size_t count, int seconds);
  /// Requests being held right now.
  int Holding();

  /// A reply made from the request itself, for a service whose answer
  /// depends on what it was asked (a catalog read page by page): from now
  /// on `action` answers what `respond` returns, called outside the board's
  /// lock, until Clear. It takes precedence over a scripted row.
  typedef std::function<Row(const Recorded&)> Responder;
  void Respond(const std::string& action, Responder respond);

  /// The service side: records `request` and gives its row.
  Row Take(const Recorded& request);
  /// The service side: as Take; `scripted` tells whether a script gave the row.
  Row Take(const Recorded& request, bool& scripted);
  /// The service side: waits while the row holds (bounded).
  void WaitHeld();

 private:
  ScriptBoard() = default;
  std::mutex m_lock;
  std::condition_variable m_changed;
  std::vector<std::pair<std::string, Row>> m_rows;
  std::vector<Recorded> m_records;
  unsigned m_releases = 0;
  int m_holding = 0;
  std::vector<std::pair<std::string, Responder>> m_responders;
};

}  // namespace agenttest

#endif
