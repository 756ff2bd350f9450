// DriveListener.cpp: the removable-drive listener.
#include "DriveListener.h"

#include "System/ConsolePlugins.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/FileDialogHelper.h"
#include "System/QtCleanup.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QFile>
#include <QMutexLocker>

// Keeps a process-wide listener that switches the session's export directory as removable drives
// come and go. InitPlugin saves the directory in force, registers with the disk plug-in and asks
// it for a check. AddHotplugDevice then points the preferences at the export root, and
// RemoveHotplugDevice puts the saved directory back. Mount and Unmount share one mutex and
// maintain the atomic flag that GetUserExportDir reads without a lock.
std::atomic<LMXDriveListener*> LMXDriveListener::s_instance{nullptr};
QMutex LMXDriveListener::s_createMutex;

namespace {

// The disk plug-in for one call, or empty.
CZtAutoRef<HotplugDisk> Disk() {
  return CZtAutoRef<HotplugDisk>(static_cast<HotplugDisk*>(CFactory::Instance()->GetPlugin("HotplugDisk")),
                                 0);
}

// Read on every use: the setting may name another directory than the last drive's.
QByteArray MountPoint() { return QFile::encodeName(CUtility::ExportRoot()); }

void SetExportDirectory(const QString& dir) {
  CDataStore::Instance()->GetPreferences()->SetExportDirectory(CFileDialogHelper::FormatAsDirectoryName(dir));
}

}  // namespace

LMXDriveListener::~LMXDriveListener() { Detach(); }

LMXDriveListener* LMXDriveListener::Instance() {
  LMXDriveListener* p = s_instance.load(std::memory_order_acquire);
  if (p != nullptr) return p;
  QMutexLocker lock(&s_createMutex);
  // Another thread may have made the listener while this one waited for the mutex; without the
  // second look there would be two.
  p = s_instance.load(std::memory_order_acquire);
  if (p == nullptr) {
    p = new LMXDriveListener();
    s_instance.store(p, std::memory_order_release);
  }
  return p;
}

IZtPlugin* LMXDriveListener::Clone(IPluginParams* /*params*/) {
  LMXDriveListener* p = Instance();
  p->AddRef(1);
  return p;
}

RK_INT32 LMXDriveListener::Release(RK_INT32 n) {
  bool reachedZero = false;
  const RK_INT32 count = CountRelease(n, &reachedZero);
  if (!reachedZero) return count;
  LMXDriveListener* self = this;
  // Empties the slot only if it holds this object, which also tells the shared listener from one
  // made directly.
  if (s_instance.compare_exchange_strong(self, nullptr)) {
    CFactory::Instance()->ForgetPlugin(GetPluginName().toLatin1().constData());
    // Read before the delete, since no member can be reached after it.
    QLibrary* library = GetQLibrary();
    CQtCleanup::QtCleanup();
    delete this;
    if (library != nullptr) CFactory::Instance()->UnloadLibrary(library);
    return count;
  }
  // A listener made directly by its owner: nothing can reach it once its last reference is gone.
  delete this;
  return count;
}

QString LMXDriveListener::ExportBaseDir() {
  QMutexLocker lock(&m_baseMutex);
  return m_exportBaseDir;
}

void LMXDriveListener::InitPlugin() {
  {
    // Held only for the copy: RemoveHotplugDevice takes this non-recursive mutex too, so a
    // callback during the check below would otherwise block.
    QMutexLocker lock(&m_baseMutex);
    m_exportBaseDir = CDataStore::Instance()->GetPreferences()->GetExportDirectory();
  }
  CZtAutoRef<HotplugDisk> disk = Disk();
  if (disk.IsEmpty() != 0) return;
  // The exchange lets only the first call register, however often InitPlugin runs; Detach uses its
  // counterpart to leave the list once.
  if (!m_registered.exchange(true)) disk->AddListener(this);
  disk->Check();
}

void LMXDriveListener::Detach() {
  if (!m_registered.exchange(false)) return;
  CZtAutoRef<HotplugDisk> disk = Disk();
  if (disk.IsEmpty() == 0) disk->RemoveListener(this);
}

void LMXDriveListener::AddHotplugDevice(const char* devicePath) {
  if (devicePath == nullptr || m_mounted.load()) return;
  SetExportDirectory(CUtility::ExportRoot());
}

void LMXDriveListener::RemoveHotplugDevice(const char* devicePath) {
  // A null path skips the unmount, but the flag and the export directory are still reset.
  if (devicePath != nullptr) Unmount();
  m_mounted.store(false);
  SetExportDirectory(ExportBaseDir());
}

bool LMXDriveListener::Mount() {
  QMutexLocker lock(&m_mountMutex);
  CZtAutoRef<HotplugDisk> disk = Disk();
  // Without the disk plug-in the flag keeps its last value, and that is what is returned.
  if (disk.IsEmpty() == 0) m_mounted.store(disk->Mount(MountPoint().constData()));
  return m_mounted.load();
}

bool LMXDriveListener::Unmount() {
  QMutexLocker lock(&m_mountMutex);
  CZtAutoRef<HotplugDisk> disk = Disk();
  if (disk.IsEmpty() == 0) disk->Unmount(MountPoint().constData());
  m_mounted.store(false);
  return true;
}

std::uint64_t LMXDriveListener::Free() {
  CZtAutoRef<HotplugDisk> disk = Disk();
  return disk.IsEmpty() == 0 ? disk->Free(MountPoint().constData()) : 0;
}

QString LMXDriveListener::GetUserExportDir() {
  if (m_mounted.load()) return CUtility::ExportRoot() + QLatin1String(kSeparator);
  return CDataStore::Instance()->GetPreferences()->GetExportDirectory();
}
