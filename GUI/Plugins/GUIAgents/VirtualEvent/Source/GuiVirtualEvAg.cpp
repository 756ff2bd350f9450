// GuiVirtualEvAg.cpp: the virtual-event agent's frame, the display data of an alarm source's device
// and the error report of the event-arbiter operations.
#include "GuiVirtualEvAg.h"

#include "GuiVirtualEvShared.h"
#include "System/DataStore.h"
#include "System/GuiMessages.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/Utility.h"
#include "System/ZtUIBase.h"

#include <QDebug>
#include <QGuiApplication>

#include <string>

CGuiVirtualEvAg::CGuiVirtualEvAg() { m_bCreatedOnce.store(true); }

CGuiVirtualEvAg::~CGuiVirtualEvAg() = default;

// ---- display data of a device ---------------------------------------------------------------

bool CGuiVirtualEvAg::GetDeviceInfo(QString strUID, QString& strName, QString& strLocation,
                                    QString& strPixmap, QString& strType) {
  strName.clear();
  strLocation.clear();
  strPixmap.clear();
  strType.clear();
  bool found = false;
  try {
    CDataStore* store = CDataStore::Instance();
    QRecursiveMutex* mutex = store->GetDeviceListMutex();
    mutex->lock();
    CDataStore::OnlineIterator it(store->m_onlineDeviceList);
    mutex->unlock();
    virtualev::DeviceManager dm;
    // What the listed object gives is copied under the list mutex; the device manager is asked
    // only after it is released, so a registry round trip never holds the list.
    QString locationPath;
    for (;;) {
      ZtOnlineListLocker lock(mutex);
      const COnlineDeviceObj* device = it.current();
      if (device == nullptr) break;
      ++it;
      if (device->GetState() == DS_DELETED || device->GetUdn() != strUID) continue;
      strName = device->GetAttribute(QStringLiteral("friendlyName"));
      if (strName.isEmpty()) strName = strUID;
      locationPath = device->GetAttribute(QStringLiteral("SYS_PERM_Location"));
      strPixmap = device->GetOfflineBM();
      strType = device->GetDeviceType();
      found = true;
      break;
    }
    IDMAbstract* manager = dm.Get();
    if (found) {
      strLocation = manager != nullptr
                        ? manager->ConvertStringListToString(manager->ConvertStringToStringList(locationPath))
                        : locationPath;
      return true;
    }
    if (manager == nullptr) return false;
    strType = CUtility::RemoveTypeVersionNum(virtualev::Attribute(manager, strUID, "SYS_UpnpDeviceType"));
    QString file, typeName, onlineBM, offlineBM, onlineTN, offlineTN;
    if (!store->GetDeviceTypeInfo(strType, file, typeName, onlineBM, offlineBM, onlineTN, offlineTN))
      return false;
    strName = virtualev::Attribute(manager, strUID, "friendlyName");
    if (strName.isEmpty()) strName = strUID;
    strLocation = virtualev::Attribute(manager, strUID, "SYS_PERM_Location");
    strPixmap = offlineBM;
    found = true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return found;
}

// ---- error report ---------------------------------------------------------------------------

void CGuiVirtualEvAg::LogException(const CRkException& e) {
  CMsgLogger::Instance()->LogException(e, 1);
  DisplayError();
}

void CGuiVirtualEvAg::LogConfigFailure(const CRkException& e, const char* debugLine,
                                       COnlineDeviceObj* device) {
  CMsgLogger::Instance()->LogException(e, 1);
  qDebug("%s", debugLine);
  DisplayCfgMessageLog(device);
}

void CGuiVirtualEvAg::DisplayError() {
  QGuiApplication::restoreOverrideCursor();
  if (m_strEventArbiterTr.isEmpty()) {
    IZtUIBase ui;
    const QString text = ui.SlotGetResource(QStringLiteral("Labels"), QLatin1String(m_strEventArbiter),
                                            QStringLiteral("text"));
    // Kept as one character per UTF-8 byte: the message takes the 8-bit form, its UTF-8 bytes.
    m_strEventArbiterTr = QString::fromLatin1(text.toUtf8());
  }
  const QByteArray name = m_strEventArbiterTr.toLatin1();
  CRkText* message = CRkText::MfiMsg(kMsgGUIGen, virtualev::MSG_ERR_UNABLE_TO_CONNECT_1, name.constData());
  std::string words;
  if (message != nullptr) {
    CRkTextEvaluator evaluator;
    message->Eval(&evaluator, words, nullptr);
  }
  CMsgLogger::Instance()->DisplayMessage(QString::fromUtf8(words.c_str()), QStringLiteral("Ostrel"));
  if (message != nullptr) message->Release(-1);
}
