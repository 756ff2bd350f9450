// SystemLogAgTest.h: the query receivers of the system-log agent's road cases.
#ifndef ZT_GUIAGENTS_SYSTEMLOGAGTEST_H
#define ZT_GUIAGENTS_SYSTEMLOGAGTEST_H

#include "SystemLogReceiver.h"
#include "System/LogEntry.h"

#include <QObject>
#include <QStringList>

#include <functional>
#include <vector>

// A receiver of the system-log tab's class: it records every call; `onEntry` runs after each
// entry it keeps.
class CDVRSysLogTab : public QObject, public ISystemLogReceiver {
  Q_OBJECT

 public:
  void SetProgressTotal(int total) override { calls << QStringLiteral("total %1").arg(total); }
  void EndResult() override { calls << QStringLiteral("end"); }
  void CancelComplete() override { calls << QStringLiteral("cancel"); }
  void SetResults(LogEntry* entry) override {
    indexes.push_back(entry->GetIndex());
    entry->Release(-1);
    if (onEntry) onEntry();
  }
  bool Ended() const {
    return calls.contains(QStringLiteral("end")) || calls.contains(QStringLiteral("cancel"));
  }

  QStringList calls;
  std::vector<int> indexes;
  std::function<void()> onEntry;
};

// Of no known receiver class, though it offers the calls.
class CLogWindow : public QObject, public ISystemLogReceiver {
  Q_OBJECT

 public:
  void SetProgressTotal(int /*total*/) override { ++calls; }
  void EndResult() override { ++calls; }
  void CancelComplete() override { ++calls; }
  void SetResults(LogEntry* entry) override {
    ++calls;
    entry->Release(-1);
  }
  int calls = 0;
};

#endif
