// ScriptServiceHost.h: what the script service's tests and their stand-ins share: the rights the
// stand-in device manager grants, the answers of the stand-in script agent and its calls, in order.
#ifndef ZT_SCRIPTSERVICE_TESTS_HOST_H
#define ZT_SCRIPTSERVICE_TESTS_HOST_H

#include <QSet>
#include <QString>
#include <QStringList>

struct ScriptServiceHost {
  /// Granted access tokens.
  QSet<QString> rights;
  /// How the agent's query ends.
  enum class Query { kAnswer, kFalse, kThrow };
  Query query = Query::kAnswer;
  int maxPresets = 0;
  int maxPatterns = 0;
  QStringList names;
  /// The agent's calls: "query", "execute NAME", "halt NAME PID", "begin NAME", "end NAME",
  /// "delete NAME".
  QStringList calls;
  /// The pid the agent's next ExecuteScriptSync gives.
  int nextPid = 100;
  /// The system manager's address the device manager gives; empty for none.
  QString smAddress;
  /// The layout of the workspace that holds any tile; empty: no workspace holds it.
  QString layout;
};

/// The test program's host record; the stand-ins find it by name.
extern "C" ScriptServiceHost* ScriptServiceTestHost();

#endif
