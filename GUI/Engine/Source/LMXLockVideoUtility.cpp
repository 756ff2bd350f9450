// LMXLockVideoUtility.cpp: the clip lock: a range into the stream parameters, the agent's lock or
// unlock, and the system-log entry.
#include "System/LMXLockVideoUtility.h"

#include "ControlPtPlugin.h"
#include "Source/UtilityInternal.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/GuiVideoOutputAg.h"
#include "System/LMXDateTimeRangeDialog.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtIsoText.h"

#include <QApplication>
#include <QCursor>
#include <QMutex>
#include <QMutexLocker>

#include <string>
#include <utility>

namespace {

QMutex g_makerMutex;
LMXDateTimeRangeDialog::Maker g_maker;

QString MessageText(RK_UINT32 id) {
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id);
  if (text == nullptr) return QString();
  std::string words;
  {
    CRkTextEvaluator evaluator;
    text->Eval(&evaluator, words, nullptr);
  }
  text->Release(-1);
  return QString::fromUtf8(words.c_str());
}

// The wait cursor for the life of the object.
class WaitCursor {
 public:
  WaitCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
  ~WaitCursor() { Restore(); }
  WaitCursor(const WaitCursor&) = delete;
  WaitCursor& operator=(const WaitCursor&) = delete;
  void Restore() {
    if (!m_on) return;
    m_on = false;
    QApplication::restoreOverrideCursor();
  }

 private:
  bool m_on = true;
};

template <class T>
void ReleaseRef(T*& p) {
  if (p != nullptr) p->Release(-1);
  p = nullptr;
}

// The agent's lock or unlock of the device's stream; exceptions pass on, with the cursor restored
// and every reference given back.
void Apply(COnlineDeviceObj* pDevice, bool lock, bool useStreamTime) {
  WaitCursor cursor;
  StreamParameters* params = pDevice->GetStreamParameters();
  IZtPlugin* plugin = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("GuiVideoOutputAg");
    IGuiVideoOutputAg* agent = AsVideoOutputAgent(plugin);
    if (agent == nullptr) {
      ReleaseRef(plugin);
      ReleaseRef(params);
      return;
    }
    agent->SetDevice(pDevice);
    if (lock) {
      if (useStreamTime)
        agent->LockStream(params);
      else
        agent->LockStream(QString());
    } else {
      if (useStreamTime)
        agent->UnlockStream(params);
      else
        agent->UnlockStream();
    }
    LMXLockVideoUtility::logMaster(lock, params);
  } catch (...) {
    ReleaseRef(plugin);
    ReleaseRef(params);
    throw;
  }
  cursor.Restore();
  ReleaseRef(plugin);
  ReleaseRef(params);
}

}  // namespace

void LMXDateTimeRangeDialog::SetMaker(Maker maker) {
  QMutexLocker lock(&g_makerMutex);
  g_maker = std::move(maker);
}

LMXDateTimeRangeDialog* LMXDateTimeRangeDialog::Make() {
  Maker maker;
  {
    QMutexLocker lock(&g_makerMutex);
    maker = g_maker;
  }
  return maker ? maker() : nullptr;
}

LMXLockVideoUtility::~LMXLockVideoUtility() { delete _dialog; }

bool LMXLockVideoUtility::markDeviceStream(COnlineDeviceObj* pDevice, const QDateTime& start,
                                           const QDateTime& end, bool local) {
  if (pDevice == nullptr) return false;
  QDateTime utcStart = start;
  QDateTime utcEnd = end;
  if (local) {
    CUtility::ConvertToUTC(start, &utcStart, true);
    CUtility::ConvertToUTC(end, &utcEnd, true);
  }
  utcStart.setTimeSpec(Qt::UTC);
  utcEnd.setTimeSpec(Qt::UTC);
  if (!(utcStart < utcEnd) || utcEnd > QDateTime::currentDateTimeUtc()) return false;
  StreamParameters* params = pDevice->GetStreamParameters();
  if (params == nullptr) return false;
  params->SetStartTime(ZtIsoText(utcStart).toLatin1().constData());
  params->SetEndTime(ZtIsoText(utcEnd).toLatin1().constData());
  params->Release(-1);
  return true;
}

bool LMXLockVideoUtility::lockClip(COnlineDeviceObj* pDevice, const QDateTime& start, const QDateTime& end) {
  if (!markDeviceStream(pDevice, start, end, true)) return false;
  lockClip(pDevice, true);
  return true;
}

bool LMXLockVideoUtility::unlockClip(COnlineDeviceObj* pDevice, const QDateTime& start,
                                     const QDateTime& end) {
  return markDeviceStream(pDevice, start, end, true) && unlockClip(pDevice, true);
}

void LMXLockVideoUtility::lockClip(COnlineDeviceObj* pDevice, bool useStreamTime) {
  if (pDevice == nullptr) return;
  try {
    Apply(pDevice, true, useStreamTime);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    throw CRkException(e);
  }
}

bool LMXLockVideoUtility::unlockClip(COnlineDeviceObj* pDevice, bool useStreamTime) {
  if (pDevice == nullptr) return false;
  try {
    Apply(pDevice, false, useStreamTime);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    CMsgLogger::Instance()->DisplayMessage(MessageText(MSG_ERR_UNLOCK_FAILED_0), QStringLiteral("Ostrel"));
    return false;
  }
  return true;
}

void LMXLockVideoUtility::logMaster(bool lock, StreamParameters* pStream) {
  IZtPlugin* cp = CFactory::Instance()->GetPlugin(STR_CTRLPOINT_PLUGIN);
  if (cp == nullptr) return;
  StreamSession* session = pStream != nullptr ? pStream->GetStreamSession() : nullptr;
  if (session == nullptr) {
    cp->Release(-1);
    return;
  }
  std::string udn;
  std::string serviceId;
  session->GetSourceURI(udn, serviceId);
  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* device = store->FindOnlineDevice(QString::fromUtf8(udn.c_str()));
  if (device != nullptr) {
    QString serviceType;
    QString record;
    store->GetServiceInfo(QStringLiteral("VideoOutput"), &serviceType, &record);
    const QByteArray user = store->GetPreferences()->GetUserName().toUtf8();
    CRkText* message =
        lock ? CRkText::MfiMsg(kMsgGUIGen, MSG_INFO_USER_LOCKED_VIDEO_2, user.constData(), "")
             : CRkText::MfiMsg(kMsgGUIGen, MSG_INFO_USER_UNLOCKED_VIDEO_1, user.constData(), "");
    if (message != nullptr) {
      const QByteArray deviceUdn = device->GetUdn().toUtf8();
      const QByteArray deviceType = device->GetDeviceType().toUtf8();
      const QByteArray service = serviceType.toUtf8();
      if (ZentorrControlPoint* point = AsControlPoint(cp))
        point->LogMessage(*message, deviceUdn.constData(), deviceType.constData(), service.constData(),
                          user.constData(), -1);
      message->Release(-1);
    }
  }
  session->Release(-1);
  cp->Release(-1);
}

LMXDateTimeRangeDialog* LMXLockVideoUtility::dialog() {
  if (_dialog == nullptr) {
    _dialog = LMXDateTimeRangeDialog::Make();
    if (_dialog != nullptr) _dialog->Initialize();
  }
  return _dialog;
}

void LMXLockVideoUtility::showDialog(COnlineDeviceObj* pDevice, bool lock, const QDateTime& start) {
  if (_dialog == nullptr) _dialog = LMXDateTimeRangeDialog::Make();
  if (_dialog == nullptr) return;
  _dialog->Initialize();
  _dialog->setTitle(
      UtilityInternal::LabelText(lock ? QStringLiteral("LMX_LOCK_CLIP") : QStringLiteral("LMX_UNLOCK_CLIP")));
  StreamParameters* params = pDevice != nullptr ? pDevice->GetStreamParameters() : nullptr;
  if (params == nullptr) return;
  QString minText;
  QString maxText;
  CUtility::ConvertFromUTC(QString::fromUtf8(params->GetStartTime().c_str()), &minText);
  CUtility::ConvertFromUTC(QString::fromUtf8(params->GetEndTime().c_str()), &maxText);
  const QDateTime min = UtilityInternal::WallFromIso(minText);
  const QDateTime max = UtilityInternal::WallFromIso(maxText);
  _dialog->setStartDateTime(start);
  _dialog->setEndDateTime(max);
  try {
    if (_dialog->Show() != 0) {
      const QDateTime from = _dialog->startDateTime();
      const QDateTime to = _dialog->endDateTime();
      const bool whole = from == min && to == max;
      if (lock) {
        if (whole)
          lockClip(pDevice, false);
        else
          lockClip(pDevice, from, to);
      } else {
        if (whole)
          unlockClip(pDevice, false);
        else
          unlockClip(pDevice, from, to);
      }
    }
  } catch (...) {
    params->Release(-1);
    throw;
  }
  params->Release(-1);
}
