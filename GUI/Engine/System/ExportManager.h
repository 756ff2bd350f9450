// ExportManager.h: the interface of the export manager plug-in "ExportManager" (one per process), as
// the video tile calls it.
#ifndef ZT_GUIENGINE_EXPORTMANAGER_H
#define ZT_GUIENGINE_EXPORTMANAGER_H

#include "System/ZtPlugin.h"

class COnlineDeviceObj;
class CZtTime;
class QObject;

/// Queues recorded exports and runs live ones. Released with Release(-1).
class CExportManager : public IZtPlugin {
 public:
  /// What StartLiveExport answers.
  enum LIVE_EXPORT_STATUS {
    LIVE_EXPORT_STARTED = 3,
    LIVE_EXPORT_REFUSED = 4,
    LIVE_EXPORT_TOO_MANY = 8,
  };
  /// The event posted to the message object of a live export when it ends.
  static constexpr int kLiveExportEnded = 1958;

  /// Starts a live export of `device`: LIVE_EXPORT_STARTED, LIVE_EXPORT_TOO_MANY when as many live
  /// exports run as the session's limit allows, LIVE_EXPORT_REFUSED otherwise. `msgObject` is told
  /// (kLiveExportEnded) when the export ends.
  virtual int StartLiveExport(COnlineDeviceObj* device, QObject* msgObject) = 0;
  /// Stops the live export started for `msgObject`; false when there is none.
  virtual bool StopLiveExport(QObject* msgObject) = 0;
  /// Queues the export of `device`'s recorded video between the two local times.
  virtual void StartRecordedExport(COnlineDeviceObj* device, CZtTime& start, CZtTime& end) = 0;
};

#endif
