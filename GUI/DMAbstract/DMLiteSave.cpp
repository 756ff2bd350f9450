// DMLiteSave.cpp: the logged-in user's saved device list "DevicesOnline.dat".
#include "DMAbstract.h"
#include "DMLite.h"

#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ZtDataStream.h"

#include <QDir>
#include <QMutexLocker>
#include <QSaveFile>

#include <memory>
#include <thread>

namespace {
// One record: class name, the object's block, attributes and services.
void WriteRecord(QDataStream& out, const COnlineDeviceObj& device) {
  out << device.GetClassName();
  device.WriteToStream(out);
  ZtWriteMap(out, device.GetAttributes());
  ZtWriteMap(out, device.GetServices());
}
}  // namespace

void CDMLite::SaveDevicesOnlineToFile() {
  // The previous run's file stays until the load thread has read it.
  if (!GetDevicesLoadedFlag()) return;
  std::lock_guard<std::mutex> saving(m_saveMutex);
  CDataStore* store = CDataStore::Instance();
  const QString user = store->GetPreferences()->GetUserName();
  // The name becomes a directory: a name that is not bare would lead elsewhere.
  if (!user.isEmpty() && !CDataStore::IsBareUserName(user)) {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("DMLite: device list not saved for a user name that is not bare"), 1);
    return;
  }
  const QString dir = QDir::currentPath() + QStringLiteral("/Packages/UserConfigs/") + user;
  if (!QDir(dir).exists()) QDir().mkdir(dir);  // the last level only

  // The records first, one device per hold of the list mutex, so that the count written is the
  // number of records that follow.
  QByteArray records;
  quint32 count = 0;
  try {
    ZtDataStream out(&records, QIODevice::WriteOnly);
    QRecursiveMutex* mutex = store->GetOnlineListMutex();
    ZtOnlineListLocker lock(mutex);
    CDataStore::OnlineIterator it(store->m_onlineDeviceList);
    for (COnlineDeviceObj* d = it.toFirst(); d != nullptr;) {
      // Under the mutex only a copy of the device is taken (its texts and maps are shared with the
      // listed object, not copied): about a tenth of the cost of writing the record. The record is
      // written from the copy once the mutex is free, as the listed object may be gone by then; so
      // the writing, the buffer's growth and the first touch of its pages keep nobody out of the
      // list.
      std::unique_ptr<const COnlineDeviceObj> copy;
      if (d->GetState() != DS_DELETED) copy.reset(d->Clone());
      lock.unlock();
      if (copy != nullptr) {
        WriteRecord(out, *copy);
        copy.reset();
        ++count;
      }
      // A thread waiting for the list gets its turn here too: the mutex is not fair, and taking it
      // again at once would keep a waiter out for the whole save.
      std::this_thread::yield();
      lock.relock();
      // A device removed from the list meanwhile leaves the iterator on its successor already:
      // stepping on would leave that one out of the file. Only the pointer's value is compared.
      d = it.current() == d ? ++it : it.current();
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return;
  }

  QSaveFile file(dir + QStringLiteral("/DevicesOnline.dat"));
  if (!file.open(QIODevice::WriteOnly)) return;
  CDMAbstract* dm = CDMAbstract::Instance();
  QDataStream header(&file);
  header.setVersion(QDataStream::Qt_4_6);
  header << static_cast<quint32>(dm->GetSMSeqNum()) << static_cast<quint32>(dm->GetSMPermSeqNum())
         << QString::number(COnlineDeviceObj::kStreamVersion) << QString::number(count);
  header.writeRawData(records.constData(), static_cast<int>(records.size()));
  if (header.status() != QDataStream::Ok || !file.commit()) {
    CMsgLogger::Instance()->LogText(QStringLiteral("DMLite: the device list could not be written"), 1);
  }
}

bool CDMLite::GetDevicesfromDevicesOnlineFile(QStringList* /*list*/, bool /*flag*/) { return false; }
