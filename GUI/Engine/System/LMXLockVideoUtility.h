// LMXLockVideoUtility.h: locking and unlocking a camera's recorded video on its recorder.
#ifndef ZT_GUIENGINE_LMXLOCKVIDEOUTILITY_H
#define ZT_GUIENGINE_LMXLOCKVIDEOUTILITY_H

#include "GuiEngineExport.h"

#include <QDateTime>

class COnlineDeviceObj;
class LMXDateTimeRangeDialog;
class StreamParameters;

/// Writes a time range into a camera's stream parameters and asks the camera's video-output agent
/// to lock or unlock it, with a system-log entry through the control point. GUI thread only; the
/// agent's calls run under the wait cursor, which is restored on every path.
class GUIENGINE_EXPORT LMXLockVideoUtility {
 public:
  LMXLockVideoUtility() = default;
  LMXLockVideoUtility(const LMXLockVideoUtility&) = delete;
  LMXLockVideoUtility& operator=(const LMXLockVideoUtility&) = delete;
  virtual ~LMXLockVideoUtility();

  /// Asks the operator for the range, opening at `start` and ending at the recording's end, then
  /// locks (`lock`) or unlocks it: the device's own stream when the range is left at the
  /// recording's bounds. A lock failure passes on as CRkException.
  virtual void showDialog(COnlineDeviceObj* pDevice, bool lock, const QDateTime& start);
  /// The range dialog, made and prepared on first use only.
  LMXDateTimeRangeDialog* dialog();

  /// Locks the range in the stream parameters (`useStreamTime`) or the device's own stream;
  /// failures are logged and passed on as CRkException.
  static void lockClip(COnlineDeviceObj* pDevice, bool useStreamTime);
  /// As lockClip; failures are logged and reported to the operator, not passed on: false then.
  static bool unlockClip(COnlineDeviceObj* pDevice, bool useStreamTime);
  /// The local range `start` to `end`, when markDeviceStream takes it; false when nothing was sent.
  static bool lockClip(COnlineDeviceObj* pDevice, const QDateTime& start, const QDateTime& end);
  /// As above; false also when the recorder refused (already reported to the operator).
  static bool unlockClip(COnlineDeviceObj* pDevice, const QDateTime& start, const QDateTime& end);
  /// Writes the range (local with `local`, else UTC) into the device's stream parameters as UTC;
  /// false, nothing changed, unless it starts before it ends and ends no later than now.
  static bool markDeviceStream(COnlineDeviceObj* pDevice, const QDateTime& start, const QDateTime& end,
                               bool local);
  /// The system-log entry of a lock or unlock of `pStream`'s source.
  static void logMaster(bool lock, StreamParameters* pStream);

 private:
  LMXDateTimeRangeDialog* _dialog = nullptr;
};

#endif
