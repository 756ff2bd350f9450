// VideoWidgetStill.cpp: the current tile's frame saved as a still on the export drive, and the
// picture a paused tile keeps showing.
#include "VideoWidgetStill.h"

#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/UserSettings.h"
#include "System/Utility.h"
#include "System/ZtFormatDateTime.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <sys/statvfs.h>

#include <atomic>
#include <new>
#include <string>

namespace {

// Makes names unique within one second, across every tile of the process.
std::atomic<unsigned> g_captureCounter{0};

// The console's own image format when the user chose none: the application's preference.
constexpr const char* kImageFormatPreference = "ImageExportFormat";

#ifdef ZT_VIDEOTILE_TESTING
// Guards both overrides below, so a test can set them while another thread captures.
QMutex g_seamMutex;
QString g_exportRootForTests;
tile_still::FreeSpaceProbe g_freeSpaceForTests = nullptr;
#endif

// Holds the export drive mounted for one capture; every way out unmounts it.
class DriveMount {
 public:
  DriveMount() : m_mounted(CUtility::mountExternalDevice(3)) {}
  ~DriveMount() {
    // The mount is undone only if it succeeded, so a failed mount is not answered with an unmount.
    if (m_mounted) CUtility::unMountExternalDevice();
  }
  // A copy would unmount the drive a second time, possibly while the other holder is still
  // writing.
  DriveMount(const DriveMount&) = delete;
  DriveMount& operator=(const DriveMount&) = delete;
  bool Mounted() const { return m_mounted; }

 private:
  bool m_mounted;
};

// Whether `path` is `base` or lies below it; both canonical.
bool IsAtOrBelow(const QString& path, const QString& base) {
  // QFileInfo gives an empty canonical path for something that does not exist, so a missing
  // directory or root is refused here.
  if (path.isEmpty() || base.isEmpty()) return false;
  if (path == base) return true;
  // The closing slash keeps siblings out: with base "/mnt/usb", the path "/mnt/usb2/a" starts with
  // the base but not with "/mnt/usb/".
  const QString prefix = base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/');
  return path.startsWith(prefix);
}

}  // namespace

namespace tile_still {

QString PauseLabel(const QDateTime& utc) {
  QDateTime local;
  CUtility::ConvertFromUTC(utc, &local);
  return local.toString(CDataStore::Instance()->GetDateTimeFormat());
}

// Works on whole code points, so a character outside the 16-bit range becomes one underscore, not
// two. A space is 0x20 and fails the lower bound: "Gate 1/A.b" becomes "Gate_1_A_b".
QString SanitisedName(const QString& name) {
  QString out;
  out.reserve(name.size());
  for (const char32_t c : name.toUcs4()) {
    const bool printable = c > 0x20 && c < 0x7F;
    const bool separator = c == U'.' || c == U'-' || c == U':' || c == U'/' || c == U'\\';
    out += printable && !separator ? QChar(static_cast<char16_t>(c)) : QLatin1Char('_');
  }
  return out;
}

bool StaysInside(const QString& root, const QString& dir, const QString& path) {
  const QFileInfo target(path);
  const QString fileName = target.fileName();
  if (fileName.isEmpty() || fileName == QLatin1String(".") || fileName == QLatin1String("..")) return false;
  // Exactly one name below the directory, as written.
  if (QDir::cleanPath(path) != QDir::cleanPath(dir) + QLatin1Char('/') + fileName) return false;
  // A link on the drive must not lead the write elsewhere.
  if (target.isSymLink()) return false;
  // Canonical paths have their links resolved, so a directory that is itself a link out of the
  // root is caught. Only the directory is resolved, since the file to be written need not exist
  // yet.
  const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
  const QString canonicalDir = QFileInfo(dir).canonicalFilePath();
  return IsAtOrBelow(canonicalDir, canonicalRoot);
}

// The result ends with a slash, because CaptureStill appends the directory or file name to it
// directly.
QString ExportRoot() {
#ifdef ZT_VIDEOTILE_TESTING
  QMutexLocker lock(&g_seamMutex);
  if (!g_exportRootForTests.isEmpty()) {
    return g_exportRootForTests.endsWith(QLatin1Char('/')) ? g_exportRootForTests
                                                           : g_exportRootForTests + QLatin1Char('/');
  }
#endif
  return CUtility::ExportRoot() + QLatin1Char('/');
}

// The returned function is called as statvfs is: 0 means that the structure was filled in.
FreeSpaceProbe FreeSpace() {
#ifdef ZT_VIDEOTILE_TESTING
  QMutexLocker lock(&g_seamMutex);
  if (g_freeSpaceForTests != nullptr) return g_freeSpaceForTests;
#endif
  return &::statvfs;
}

#ifdef ZT_VIDEOTILE_TESTING
// An empty root brings back the real export root.
void SetExportRootForTests(const QString& root) {
  QMutexLocker lock(&g_seamMutex);
  g_exportRootForTests = root;
}
void SetFreeSpaceProbeForTests(FreeSpaceProbe probe) {
  QMutexLocker lock(&g_seamMutex);
  g_freeSpaceForTests = probe;
}
#endif

}  // namespace tile_still

QString CVideoWidget::createCaptureBaseFileName() {
  // The name is the current tile's, which need not be this one. House style: every current
  // media widget of a workspace is a tile.
  auto* current = static_cast<CVideoWidget*>(CDataStore::Instance()->GetCurrentMediaWidget());
  if (current == nullptr) return QString();
  QString cameraName;
  qint64 frameTime = 0;
  {
    // This is the current tile's mutex, not this tile's. SwitchToPlayback holds the same one while
    // it replaces a device, so the device, its frame time and its label are read together.
    QMutexLocker<QRecursiveMutex> lock(&current->m_deviceMutex);
    COnlineDeviceObj* device = current->GetDevice();
    if (device == nullptr) return QString();
    const QDateTime frame = current->GetCurrentFrameTime();
    // An invalid time becomes 0 and is refused with it, so no still is named after a time the tile
    // does not have.
    frameTime = frame.isValid() ? frame.toSecsSinceEpoch() : 0;
    if (frameTime <= 0) return QString();
    cameraName = current->DeviceDisplayLabel(device);
    if (tile_device::IsRecorder(device)) {
      // A recording being played: the name of the camera it was recorded from.
      CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
      CZtAutoRef<StreamSession> session;
      if (!params.IsEmpty()) session = params->GetStreamSession();
      if (!session.IsEmpty()) {
        std::string sourceUdn;
        std::string serviceId;
        session->GetSourceURI(sourceUdn, serviceId);
        CDataStore* store = CDataStore::Instance();
        // The list mutex is taken inside the device mutex, the same order as in
        // VideoConnectCallback; the reverse order could deadlock with it.
        QMutexLocker<QRecursiveMutex> listLock(store->GetOnlineListMutex());
        COnlineDeviceObj* camera = store->FindOnlineDevice(QString::fromStdString(sourceUdn));
        // If the source camera is not in the online list, the recorder's own label stays in the
        // name.
        if (camera != nullptr) cameraName = current->DeviceDisplayLabel(camera);
      }
    }
  }
  // fetch_add returns the value before the addition, so the first capture counts as 1. The number
  // passed on wraps: the 999th capture passes 999, the 1000th passes 0 and the 1001st passes 1
  // again.
  const unsigned count = g_captureCounter.fetch_add(1) + 1;
  const QString timeText = QString::fromStdString(
      ZtFormatDateTime::TimeToUTCString(static_cast<long>(frameTime), static_cast<int>(count % 1000)));
  // Cleaning the joined text covers the time as well as the camera name, and leaves the dot before
  // the extension as the only one in the file name.
  return tile_still::SanitisedName(cameraName + QStringLiteral("__UTC_") + timeText);
}

// The result serves both as the file extension and as the format name given to QImage::save, so it
// must be one that Qt can write. An unknown or empty setting ends as PNG.
QString CVideoWidget::getUserFileExtension() {
  QString format = CDataStore::Instance()->GetPreferences()->GetImageExportFormat();
  if (format.isEmpty()) format = CUserSettings::GetAppPreference(QString::fromLatin1(kImageFormatPreference));
  if (format == QLatin1String("ImageFormatBmp")) return QStringLiteral("BMP");
  if (format == QLatin1String("ImageFormatJpeg")) return QStringLiteral("JPEG");
  return QStringLiteral("PNG");
}

SNAPSHOT_STATUS CVideoWidget::CaptureStill() {
  auto* current = static_cast<CVideoWidget*>(CDataStore::Instance()->GetCurrentMediaWidget());
  if (current == nullptr || current->GetDevice() == nullptr) {
    qDebug("Snapshot FAILED!!!: Device null");
    return SNAPSHOT_NO_SOURCE_DEVICE;
  }
  // The name and the frame are obtained before the drive is mounted, so a capture without either
  // returns without touching it.
  const QString baseName = createCaptureBaseFileName();
  if (baseName.isEmpty()) {
    qDebug("Snapshot FAILED!!!: Filename empty");
    return SNAPSHOT_IMAGE_NOT_ACCESSIBLE;
  }

  // The tile's frame, stamped with the camera name and the time as the tile's snapshots are.
  QImage image;
  try {
    m_VWExport.snapshot(&image);
  } catch (const std::bad_alloc&) {
    return SNAPSHOT_UNKNOWN_ERROR;
  }
  if (image.isNull()) return SNAPSHOT_IMAGE_NOT_ACCESSIBLE;

  if (m_ExportImageDir.isEmpty()) m_ExportImageDir = QString::fromLatin1(tile_still::kDefaultImageDir);
  const DriveMount drive;
  if (!drive.Mounted()) return SNAPSHOT_NO_OUTPUT_DEVICE;

  const QString root = tile_still::ExportRoot();
  // The file name is appended without a separator, so m_ExportImageDir must end with a slash. With
  // "Stills" the path would become "Stillsname.PNG" beside the directory, and StaysInside would
  // refuse it.
  QString dir = root + m_ExportImageDir;
  // mkdir creates one level only; if it fails, the still goes into the root itself.
  if (!QFileInfo(dir).isDir() && !QDir().mkdir(dir)) dir = root;
  const QString extension = getUserFileExtension();
  QString path = dir + baseName + QLatin1Char('.') + extension;
  path.replace(QLatin1Char(' '), QLatin1Char('_'));

  const bool inside = tile_still::StaysInside(root, dir, path);
  if (inside && image.save(path, extension.toLatin1().constData())) {
    qDebug("Snapshot saved.");
    return SNAPSHOT_SAVED;
  }
  // Only the space left tells a full drive from a failed write.
  struct statvfs fs {};
  // A path that was refused is not probed and counts as a write error. The probe needs the drive
  // still mounted, which lasts until this method returns.
  const bool known = inside && tile_still::FreeSpace()(QFile::encodeName(dir).constData(), &fs) == 0;
  constexpr double kMiB = 1024.0 * 1024.0;
  const double freeMiB = static_cast<double>(fs.f_bsize) * static_cast<double>(fs.f_bfree) / kMiB;
  const double imageMiB = static_cast<double>(image.sizeInBytes()) / kMiB;
  // The size compared is that of the pixels in memory, not of the encoded file. A 1920 by 1080
  // frame at 4 bytes a pixel is about 7.9 MiB: with 5 MiB free the drive is reported full, with
  // 100 MiB free a write error.
  if (!known || imageMiB <= freeMiB) {
    qDebug("Snapshot save FAILED!!!");
    return SNAPSHOT_ERROR_WRITING_TO_DEVICE;
  }
  qDebug("Snapshot save FAILED!!! No space available.");
  return SNAPSHOT_OUTPUT_DEVICE_FULL;
}

// The picture is only set aside in m_pausedLivePixmap; ShowPausedLiveStill puts it on the tile
// later. The frame time is stored even when a paused picture is already showing.
void CVideoWidget::PausedSnapshot() {
  m_lastLiveFrameTime = m_lastFrameTime;
  if (!m_pausedPixmap.isNull()) return;
  try {
    CZtAutoRef<IAVVideoMediaController> controller(GetAVVideoMediaController(), 0);
    if (!controller.IsEmpty()) {
      QImage image;
      controller->Snapshot(image);
      m_pausedLivePixmap = QPixmap::fromImage(image);
    }
  } catch (const CRkException&) {
    // No frame to keep: the paused tile shows what it can get later.
  }
  QDateTime frameTime;
  if (GetRenderFrameTime(frameTime)) m_strPauseFrameTime = tile_still::PauseLabel(frameTime);
}

void CVideoWidget::ShowPausedLiveStill() {
  if (!m_pausedPixmap.isNull() || m_pausedLivePixmap.isNull()) return;
  m_pausedPixmap = m_pausedLivePixmap;
  // Emptying the stored picture makes a further call do nothing until PausedSnapshot takes a new
  // one.
  m_pausedLivePixmap = QPixmap();
  SetPausedPixmap();
  update();
}

void CVideoWidget::SetPausedPixmap(QPixmap& pixmap) {
  // The first picture stays: another is accepted only after DestroyPausedPixmap.
  if (!m_pausedPixmap.isNull()) return;
  m_pausedPixmap = pixmap;
  QDateTime frameTime;
  if (GetRenderFrameTime(frameTime)) m_strPauseFrameTime = tile_still::PauseLabel(frameTime);
  SetPausedPixmap();
}

void CVideoWidget::DestroyPausedPixmap() {
  if (m_pausedPixmap.isNull()) return;
  m_pausedPixmap = QPixmap();
  // The time label goes with the picture, since SetOverlay shows it only while both are set.
  m_strPauseFrameTime.clear();
  setPixmap(QPixmap());
}
