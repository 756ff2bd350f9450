// ExportModel.h: one export job as the export video dialog put it together and the export plug-in
// carries it out; storing it checks it against its destination, a disc or a removable drive.
#ifndef ZT_EXPORTDIALOGS_EXPORTMODEL_H
#define ZT_EXPORTDIALOGS_EXPORTMODEL_H

#include "System/ExportManager.h"
#include "System/ExportTargets.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"

#include <QDateTime>
#include <QString>

#include <functional>

class StreamParameters;

/// The job: its clips, destination kind, format, player, range, camera name, the bytes it needs
/// and the bytes the destination offers. GUI thread.
class ExportModel {
 public:
  ExportModel();
  ~ExportModel();
  ExportModel(const ExportModel&) = delete;
  ExportModel& operator=(const ExportModel&) = delete;

  /// Measures the destination (a disc or a removable drive), asks the operator when the job is
  /// larger, and stores the job. True when stored: the model then owns `params`; on false nothing
  /// changes and the caller keeps `params`.
  bool Set(StreamParameters* cameraParams, ExportParamsList* params, EXPORT_ITEM_TYPE type, QString format,
           bool includePlayer, QDateTime startUTC, QDateTime endUTC, QString cameraName, bool verify);
  /// The estimated bytes of the clips; 0 without camera parameters or export manager.
  static RK_UINT64 GetExportClipSize(StreamParameters* cameraParams, ExportParamsList* params);

  /// Mounts the removable drive afresh: up to four attempts, the operator asked to attach it
  /// before the last.
  bool MountUSB();
  bool UnmountUSB();
  /// The free bytes of the mounted removable drive.
  bool GetUSBSpace(RK_UINT64& bytes);

  RK_UINT64 ExportSize() const { return _exportSize; }
  RK_UINT64 ExportDestinationSize() const { return _exportDestinationSize; }
  ExportParamsList* Params() const { return _params; }
  EXPORT_ITEM_TYPE ExportType() const { return _type; }
  QString ExportFormat() const { return _format; }
  bool IsPlayerIncluded() const { return _player; }
  QDateTime StartUTC() const { return _startUTC; }
  QDateTime EndUTC() const { return _endUTC; }
  QString CameraName() const { return _cameraName; }
  bool VerifySuccess() const { return _verify; }

  /// The pause between mount attempts, for tests; an empty function restores the real one.
  static void SetMountPause(std::function<void(int seconds)> pause);

 private:
  CZtAutoRef<CExportManager> _exportManager;
  ExportParamsList* _params = nullptr;
  EXPORT_ITEM_TYPE _type = EXPORT_ITEM_TYPE_GENERIC;
  QString _format;
  bool _player = false;
  QDateTime _startUTC;
  QDateTime _endUTC;
  QString _cameraName;
  RK_UINT64 _exportSize = 0;
  RK_UINT64 _exportDestinationSize = 0;
  bool _verify = false;
};

#endif
