// ExportModel.cpp: storing an export job after sizing its destination.
#include "ExportModel.h"

#include "System/ConsoleOptionsPlugin.h"
#include "System/DVDUtility.h"
#include "System/ExportText.h"
#include "System/Factory.h"
#include "System/InfoBar.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/ZtMessageBox.h"

#include <QCoreApplication>
#include <QMutex>
#include <QMutexLocker>
#include <QThread>

#include <utility>

namespace {

constexpr int kMountAttempts = 4;
constexpr int kYes = 0x4000;
constexpr int kNo = 0x10000;
// The information bar's message entry of the drive check, as the console shows it.
constexpr int kInfoBarMessage = 0;
constexpr int kCheckingPriority = 60;
constexpr int kCheckingSeconds = 6;

QMutex g_pauseMutex;
std::function<void(int)> g_pause;

void Pause(int seconds) {
  std::function<void(int)> pause;
  {
    QMutexLocker lock(&g_pauseMutex);
    pause = g_pause;
  }
  if (pause) {
    pause(seconds);
    return;
  }
  QThread::sleep(static_cast<unsigned long>(seconds));
}

/// The export manager by name, logging the factory's exception; empty when there is none.
CZtAutoRef<CExportManager> ExportManager() {
  IZtPlugin* plugin = nullptr;
  try {
    if (CFactory::Instance()->CreatePluginByName("ExportManager", &plugin) != 1) plugin = nullptr;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    plugin = nullptr;
  }
  return CZtAutoRef<CExportManager>(static_cast<CExportManager*>(plugin), 0);
}

/// The options plug-in, released when the reference goes; empty when there is none.
CZtAutoRef<LMXOptionsPI> Options() {
  IZtPlugin* plugin = nullptr;
  if (CFactory::Instance()->CreatePluginByName("LMXOptions", &plugin) != 1) plugin = nullptr;
  return CZtAutoRef<LMXOptionsPI>(static_cast<LMXOptionsPI*>(plugin), 0);
}

}  // namespace

ExportModel::ExportModel() : _exportManager(ExportManager()) {}

ExportModel::~ExportModel() { delete _params; }

void ExportModel::SetMountPause(std::function<void(int seconds)> pause) {
  QMutexLocker lock(&g_pauseMutex);
  g_pause = std::move(pause);
}

RK_UINT64 ExportModel::GetExportClipSize(StreamParameters* cameraParams, ExportParamsList* params) {
  if (cameraParams == nullptr || params == nullptr) return 0;
  try {
    CZtAutoRef<CExportManager> manager = ExportManager();
    if (manager.Raw() == nullptr) return 0;
    RK_UINT64 total = 0;
    for (int i = 0; i < params->count(); ++i) {
      ExportParams* clip = params->at(i);
      if (clip->Device == nullptr) continue;
      CZtAutoRef<StreamParameters> audio(clip->Device->GetAudioStreamParameters(), 0);
      CZtTime start = clip->StartUTC;
      CZtTime end = clip->EndUTC;
      RK_UINT64 bytes = 0;
      manager->EstimateFileSize(start, end, cameraParams, audio.Raw(), bytes);
      total += bytes;
    }
    return total;
  } catch (...) {
    return 0;
  }
}

bool ExportModel::Set(StreamParameters* cameraParams, ExportParamsList* params, EXPORT_ITEM_TYPE type,
                      QString format, bool includePlayer, QDateTime startUTC, QDateTime endUTC,
                      QString cameraName, bool verify) {
  if (params == nullptr || params->count() == 0) return false;
  // The player's size and the size text are the export manager's: without it the job cannot be
  // checked against its destination.
  if (_exportManager.Raw() == nullptr) return false;
  try {
    RK_UINT64 destination = 0;
    if (type == EXPORT_ITEM_TYPE_DVD) {
      const DRIVE_MEDIA_TYPE media = GetDriveMediaType();
      if (media == DRIVE_MEDIA_TYPE_UNKNOWN) return false;
      destination = GetMediaTypeSize(media);
    } else if (type == EXPORT_ITEM_TYPE_USB) {
      const int entry = LMXInfoBar::createInfoBar(kInfoBarMessage, exporttext::Text("CHECKING_FOR_USB"),
                                                  kCheckingPriority, kCheckingSeconds);
      // Painted before the mount blocks the GUI thread.
      QCoreApplication::processEvents();
      const bool measured = MountUSB() && GetUSBSpace(destination);
      LMXInfoBar::close(entry);
      if (!measured) return false;
    } else {
      // No destination to size: nothing is stored.
      return false;
    }

    RK_UINT64 required = GetExportClipSize(cameraParams, params);
    if (includePlayer) required += _exportManager->ExportPlayerSize();
    if (required > destination) {
      QString size;
      _exportManager->BytesToSizeString(required, size);
      const QString text =
          exporttext::Text("LMX_EXPORT_DEVICE_TOOSMALL_WARNING").arg(size, 0, QLatin1Char(' '));
      const int answer = ZtMessageBox::information(nullptr, exporttext::Text("EXPORT_VIDEO_FAILED_TITLE"),
                                                   text, kYes, kNo, 0);
      if (answer == kNo) {
        UnmountUSB();
        return false;
      }
    }

    if (_params != params) delete _params;
    _type = type;
    _params = params;
    _format = format;
    _player = includePlayer;
    _startUTC = startUTC;
    _endUTC = endUTC;
    _cameraName = cameraName;
    _exportSize = required;
    _exportDestinationSize = destination;
    _verify = verify;
    return true;
  } catch (...) {
    return false;
  }
}

bool ExportModel::MountUSB() {
  bool mounted = false;
  try {
    CZtAutoRef<LMXOptionsPI> options = Options();
    if (options.Raw() == nullptr) return false;
    LMXHotplugDriveListener* drive = options->GetHotplugDrivePtr();
    if (drive == nullptr) return false;
    // Mounted afresh, so that the free space is the drive's as it is now.
    if (drive->IsMounted()) drive->Unmount();
    for (int attempt = 1; attempt <= kMountAttempts; ++attempt) {
      mounted = drive->Mount();
      if (mounted || attempt == kMountAttempts) break;
      if (attempt < kMountAttempts - 1) {
        Pause(1);
      } else {
        ZtMessageBox::information(nullptr, exporttext::Text("EXPORT_VIDEO_TITLE"),
                                  exporttext::Text("LMX_EXPORT_MOUNT_DRIVE"), exporttext::Text("DLG_OK"),
                                  QString(), QString(), 0, -1);
      }
    }
  } catch (...) {
    // The result so far stands.
  }
  return mounted;
}

bool ExportModel::GetUSBSpace(RK_UINT64& bytes) {
  bytes = 0;
  try {
    CZtAutoRef<LMXOptionsPI> options = Options();
    if (options.Raw() == nullptr) return false;
    LMXHotplugDriveListener* drive = options->GetHotplugDrivePtr();
    if (drive == nullptr) return false;
    bytes = drive->Free();
    return true;
  } catch (...) {
    return false;
  }
}

bool ExportModel::UnmountUSB() {
  try {
    CZtAutoRef<LMXOptionsPI> options = Options();
    if (options.Raw() == nullptr) return false;
    LMXHotplugDriveListener* drive = options->GetHotplugDrivePtr();
    return drive != nullptr && drive->Unmount();
  } catch (...) {
    return false;
  }
}
