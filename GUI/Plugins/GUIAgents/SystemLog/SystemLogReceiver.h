// SystemLogReceiver.h: what a receiver of system-log query results offers the system-log GUI agent.
#ifndef ZT_GUIAGENTS_SYSTEMLOGRECEIVER_H
#define ZT_GUIAGENTS_SYSTEMLOGRECEIVER_H

class LogEntry;

/// The four calls a query's receiver gets, on the GUI thread. The agent calls them only on a
/// QObject whose meta-object class is one of the known receiver classes ("CSysLogPlugin",
/// "CSearchResultsTab", "CDVRSysLogTab") and that also implements this interface.
class __attribute__((visibility("default"))) ISystemLogReceiver {
 public:
  virtual ~ISystemLogReceiver() = default;
  /// The number of entries the service reported (100 when it reported none).
  virtual void SetProgressTotal(int total) = 0;
  /// The result is complete.
  virtual void EndResult() = 0;
  /// The query the receiver stopped has ended.
  virtual void CancelComplete() = 0;
  /// One entry, in result order; the receiver takes over its reference.
  virtual void SetResults(LogEntry* entry) = 0;
};

#endif
