// GuiRecordingScheduleAg.cpp: the recording-schedule agent's frame, recorder exchange, device
// display data, recorder software-version gate, error box and recorder lists.
#include "GuiRecordingScheduleAg.h"

#include "GuiSoftUpdateAg.h"
#include "System/GuiAgentHelpers.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMessageBox.h"
#include "System/ZtUIBase.h"

#include <QGuiApplication>

#include <algorithm>
#include <vector>

namespace {

constexpr int kOkButton = 1024;
const char* const kCameraKind = "COnlineCameraDeviceObj";
const char* const kRecorderKind = "COnlineNVRDeviceObj";

QByteArray Latin1(const QString& text) { return text.toLatin1(); }

using ZtGuiAgentBase::DeviceManager;

QString Attribute(IDMAbstract* dm, const QString& udn, const char* name) {
  QString value;
  if (dm != nullptr) dm->GetDeviceAttributeValue(udn, QLatin1String(name), &value);
  return value;
}

bool IsKind(const COnlineDeviceObj* device, const char* kind) {
  return CDataStore::Instance()->GetDeviceObjClassName(device) == QLatin1String(kind);
}

// Keeps first-seen order and drops empty UDNs, so a camera entry without a recorder adds nothing
// to the lists below. UDNs that differ only in case count as different recorders.
void AppendOnce(QStringList& list, const QString& udn) {
  if (!udn.isEmpty() && !list.contains(udn, Qt::CaseSensitive)) list.append(udn);
}

// The leading decimal digits of `text` as a number; 0 when it starts with none.
int LeadingNumber(const QString& text) {
  int value = 0;
  for (const QChar c : text) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) break;
    if (value > 100000) break;  // versions never get there; keeps the sum in range
    value = value * 10 + (c.unicode() - '0');
  }
  return value;
}

}  // namespace

// ---- frame ----------------------------------------------------------------------------------

CGuiRecordingScheduleAg::CGuiRecordingScheduleAg() {
  m_pCamNVRList.clear();
  m_pEvNVRList.clear();
  m_pDTNVRList.clear();
  m_pNVRList.clear();
  m_bCreatedOnce.store(true);
}

CGuiRecordingScheduleAg::~CGuiRecordingScheduleAg() { CleanUpLists(); }

// ---- recorder exchange ----------------------------------------------------------------------

CGuiRecordingScheduleAg::CRecorderExchange::~CRecorderExchange() {
  // The service is released before ClearAgent because it came from the device agent that m_agent
  // holds. m_pSchedule is another interface of the same service and is only set to null.
  if (m_pService != nullptr) m_pService->Release(-1);
  m_pService = nullptr;
  m_pSchedule = nullptr;
  m_agent.ClearAgent();
}

// Finds the recorder's address, points m_agent at it and takes the schedule interface from its
// service agent; only Bound leaves that interface ready for use. m_agent is the agent object
// itself, so two exchanges must not overlap: the destructor of one would clear the device the
// other uses.
CGuiRecordingScheduleAg::CRecorderExchange::BindResult CGuiRecordingScheduleAg::CRecorderExchange::Bind(
    const QString& strNVRUDN) {
  QString location;
  {
    // The list lock guards the device pointer, so the URL base is copied out and the pointer is
    // not used after the block. The lock is gone before the device agent is set up.
    ZtOnlineListLocker lock(CDataStore::Instance()->GetOnlineListMutex());
    const COnlineDeviceObj* recorder = CDataStore::Instance()->FindOnlineDevice(strNVRUDN);
    if (recorder != nullptr) location = recorder->GetURLBase();
  }
  if (strNVRUDN.isEmpty() || location.isEmpty()) return NoLocation;
  const QByteArray serviceId = Latin1(m_agent.GetRecordingScheduleService());
  m_agent.SetAgent(strNVRUDN, location);
  DeviceAgent* device = m_agent.GetDeviceAgentPtr();
  if (device == nullptr) return NoService;
  m_pService = device->GetServiceAgent(serviceId.constData());
  if (m_pService == nullptr) return NoService;
  INTERFACE_ZT part = nullptr;
  // Both the result and the pointer are tested. On this path m_pService stays set, and the
  // destructor releases it.
  if (m_pService->QueryInterface(IRecordingScheduleAgent::Guid(), &part) < 0 || part == nullptr)
    return NoService;
  const QByteArray user = Latin1(CDataStore::Instance()->GetPreferences()->GetUserID());
  m_pService->SetUserID(user.constData());
  m_pSchedule = static_cast<IRecordingScheduleAgent*>(part);
  return Bound;
}

// ---- wait cursor ----------------------------------------------------------------------------

namespace {
// The agent's wait cursors still on Qt's override stack, innermost last (GUI thread).
std::vector<const void*>& PendingWaitCursors() {
  static std::vector<const void*> pending;
  return pending;
}
}  // namespace

CGuiRecordingScheduleAg::CWaitCursor::CWaitCursor() {
  QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  PendingWaitCursors().push_back(this);
}

CGuiRecordingScheduleAg::CWaitCursor::~CWaitCursor() { Restore(); }

// Does nothing once the cursor has left the pending list. Without that list a failed query would
// pop Qt's stack twice, in DisplayErrorMessage and again in the destructor, and the second pop
// could take off a cursor set elsewhere.
void CGuiRecordingScheduleAg::CWaitCursor::Restore() {
  std::vector<const void*>& pending = PendingWaitCursors();
  const auto at = std::find(pending.begin(), pending.end(), this);
  if (at == pending.end()) return;  // the error box put it back already
  pending.erase(at);
  QGuiApplication::restoreOverrideCursor();
}

// Forgets the innermost pending cursor and pops Qt's stack, which leaves that cursor's destructor
// nothing to do. Qt ignores the pop when no override is set.
void CGuiRecordingScheduleAg::RestoreWaitCursor() {
  std::vector<const void*>& pending = PendingWaitCursors();
  if (!pending.empty()) pending.pop_back();
  // A caller outside the agent may have set the cursor: it is put back as well.
  QGuiApplication::restoreOverrideCursor();
}

// ---- error box ------------------------------------------------------------------------------

void CGuiRecordingScheduleAg::DisplayErrorMessage(QString strNVRName, QString strNVRUDN, QString strError1,
                                                  QString strError2) {
  // The box is modal, so the wait cursor goes first; otherwise it would stay until the user closes
  // the box.
  RestoreWaitCursor();
  // An empty name is filled from the online device, then from the device manager for a recorder
  // that is not online, and last with the UDN itself.
  if (strNVRName.isEmpty()) {
    {
      ZtOnlineListLocker lock(CDataStore::Instance()->GetOnlineListMutex());
      const COnlineDeviceObj* recorder = CDataStore::Instance()->FindOnlineDevice(strNVRUDN);
      if (recorder != nullptr) strNVRName = recorder->GetAttribute(QStringLiteral("friendlyName"));
    }
    if (strNVRName.isEmpty()) {
      DeviceManager dm;
      strNVRName = Attribute(dm.Get(), strNVRUDN, "friendlyName");
    }
    if (strNVRName.isEmpty()) strNVRName = strNVRUDN;
  }
  IZtUIBase ui;
  // strError1 and strError2 are keys of the Labels resources, not texts. The recorder's name
  // replaces %1 in the first, and the second follows on its own line.
  const QString first = ui.SlotGetResource(QStringLiteral("Labels"), strError1, QStringLiteral("text"));
  const QString second = ui.SlotGetResource(QStringLiteral("Labels"), strError2, QStringLiteral("text"));
  const QString message = first.arg(strNVRName, 0, QLatin1Char(' ')) + QLatin1Char('\n') + second;
  ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"), message, kOkButton, 0, 0);
}

// ---- display data of a device ---------------------------------------------------------------

bool CGuiRecordingScheduleAg::GetDeviceInfo(QString strUID, QString& strName, QString& strNVR,
                                            QString& strLocation, QString& strPixmap, QString& strType) {
  // Fills the outputs from the online object when there is one, else from the attributes the
  // device manager keeps. When the answer is false, the outputs still hold what the caller passed
  // in.
  DeviceManager dm;
  CDataStore* store = CDataStore::Instance();
  {
    ZtOnlineListLocker lock(store->GetOnlineListMutex());
    const COnlineDeviceObj* device = store->FindOnlineDevice(strUID);
    if (device != nullptr) {
      strName = device->GetAttribute(QStringLiteral("friendlyName"));
      if (strName.isEmpty()) strName = strUID;
      const QString path = device->GetAttribute(QStringLiteral("SYS_PERM_Location"));
      strLocation = dm.Get() != nullptr ? dm.ToText(dm.ToList(path)) : path;
      strPixmap = device->GetOfflineBM();
      strType = store->GetDeviceObjClassName(device);
      // Only for cameras is a recorder looked up here; for other online devices strNVR keeps the
      // caller's value.
      if (IsKind(device, kCameraKind)) {
        if (m_bRedundantNVR) {
          strNVR = device->GetAttribute(QStringLiteral("SYS_NvrAssocRedundant"));
        } else {
          strNVR = device->GetAttribute(QStringLiteral("SYS_NvrAssoc"));
          // A camera without a stored association falls back to the recorder known to its online
          // object. The redundant recorder has no such fallback and may stay empty.
          if (strNVR.isEmpty()) strNVR = device->GetNVRUdn();
        }
      }
      return true;
    }
  }
  IDMAbstract* manager = dm.Get();
  if (manager == nullptr) return false;
  QString type = CUtility::RemoveTypeVersionNum(Attribute(manager, strUID, "SYS_UpnpDeviceType"));
  QString file, typeName, onlineBM, offlineBM, onlineTN, offlineTN;
  // Asked before any output is written, so an unknown type leaves the caller's values alone.
  if (!store->GetDeviceTypeInfo(type, file, typeName, onlineBM, offlineBM, onlineTN, offlineTN)) return false;
  strType = type;
  strName = Attribute(manager, strUID, "friendlyName");
  if (strName.isEmpty()) strName = strUID;
  strLocation = Attribute(manager, strUID, "SYS_PERM_Location");
  strNVR = Attribute(manager, strUID, m_bRedundantNVR ? "SYS_NvrAssocRedundant" : "SYS_NvrAssoc");
  strPixmap = offlineBM;
  return true;
}

// ---- software-version gate ------------------------------------------------------------------

bool CGuiRecordingScheduleAg::IsVersionNumGreaterThen01_04(QString strNVRUDN) {
  COnlineDeviceObj* recorder = CDataStore::Instance()->FindOnlineDevice(strNVRUDN);
  if (recorder == nullptr || strNVRUDN.isEmpty()) return false;
  QString version = recorder->GetSoftwareVersion();
  // The update plug-in is asked only while no version is stored. A good answer is kept in the
  // device object, so later calls skip this step; a failed read leaves the text empty, which the
  // check below answers with false.
  if (version.isEmpty()) {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_SOFTUPDATE_AGENT);
    if (plugin != nullptr) {
      try {
        QString read;
        if (AsSoftUpdateAg(plugin)->GetVersionNumStr(recorder, read, false)) {
          version = read;
          recorder->SetSoftwareVersion(version);
        } else {
          CMsgLogger::Instance()->LogText(
              QStringLiteral("CGuiRecordingScheduleAg: no software version from %1").arg(strNVRUDN), 1);
        }
      } catch (const CRkException& e) {
        CMsgLogger::Instance()->LogException(e, 1);
      }
      // Placed after the catch so that the plug-in's reference is given back on success, on
      // failure and after a CRkException.
      plugin->Release(-1);
    }
  }
  return VersionAtLeast01_04(version);
}

// Compares numbers, not text: "01.04" and "1.4" pass, "1.10" passes with minor 10, and "1.3.9"
// fails because only the digits right after the first dot count. "2" has no dot, takes minor 0 and
// passes on its major number.
bool CGuiRecordingScheduleAg::VersionAtLeast01_04(const QString& strVersion) {
  const QString version = strVersion.trimmed();
  if (version.isEmpty() || version.at(0) < QLatin1Char('0') || version.at(0) > QLatin1Char('9')) return false;
  const qsizetype dot = version.indexOf(QLatin1Char('.'));
  const int major = LeadingNumber(version.left(dot < 0 ? version.size() : dot));
  const int minor = dot < 0 ? 0 : LeadingNumber(version.mid(dot + 1));
  return major > 1 || (major == 1 && minor >= 4);
}

// ---- recorder lists -------------------------------------------------------------------------

void CGuiRecordingScheduleAg::GetNVRList() {
  m_pNVRList.clear();
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetDeviceListMutex();
  mutex->lock();
  CDataStore::OnlineIterator it(store->m_onlineDeviceList);
  mutex->unlock();
  try {
    for (;;) {
      // The lock is taken for one device at a time, so other threads can reach the list between
      // two steps. The device pointer is valid for this turn only; what is kept is its UDN.
      ZtOnlineListLocker lock(mutex);
      const COnlineDeviceObj* device = it.current();
      if (device == nullptr) break;
      ++it;
      if (device->GetState() != DS_DELETED && IsKind(device, kRecorderKind) && device->GetState() == ONLINE)
        AppendOnce(m_pNVRList, device->GetUdn());
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

void CGuiRecordingScheduleAg::GetCameraNVRList(CScheduleItem* pScheduleItem) {
  // Cleared before the null test, so a missing item gives an empty list and not the one of the
  // previous call. The two functions below do the same.
  m_pCamNVRList.clear();
  if (pScheduleItem == nullptr) return;
  for (int i = 0; i < pScheduleItem->GetNumCameraEntries(); ++i)
    AppendOnce(m_pCamNVRList, pScheduleItem->GetCameraEntry(i)->GetNVRUID());
}

void CGuiRecordingScheduleAg::GetDTNVRList(CScheduleItem* pScheduleItem) {
  m_pDTNVRList.clear();
  if (pScheduleItem == nullptr) return;
  for (int i = 0; i < pScheduleItem->GetNumDateTimeEntries(); ++i) {
    const CScheduleEntry* dt = pScheduleItem->GetDateTimeEntry(i);
    for (int j = 0; j < dt->GetNumNVREntries(); ++j) AppendOnce(m_pDTNVRList, dt->GetNVREntry(j)->GetUID());
  }
}

// The recorders come from the cameras of each event, not from the event's own recorder entries.
void CGuiRecordingScheduleAg::GetEventNVRList(CScheduleItem* pScheduleItem) {
  m_pEvNVRList.clear();
  if (pScheduleItem == nullptr) return;
  for (int i = 0; i < pScheduleItem->GetNumEventEntries(); ++i) {
    const CEventEntry* ev = pScheduleItem->GetEventEntry(i);
    for (int j = 0; j < ev->GetNumCameraEntries(); ++j)
      AppendOnce(m_pEvNVRList, ev->GetCameraEntry(j)->GetNVRUID());
  }
}

// Passes false for bContinuousOnly, so a recorder that has nothing but event-driven entries in
// this item counts as found too.
bool CGuiRecordingScheduleAg::FindNVREntry(QString strCamNVRUID, CScheduleItem* pScheduleItem) {
  if (pScheduleItem == nullptr) return false;
  for (int i = 0; i < pScheduleItem->GetNumDateTimeEntries(); ++i) {
    if (FindNVREntry(strCamNVRUID, pScheduleItem->GetDateTimeEntry(i), false)) return true;
  }
  return false;
}

bool CGuiRecordingScheduleAg::FindNVREntry(QString strCamNVRUID, CScheduleEntry* pTimeDateEntry,
                                           bool bContinuousOnly) {
  if (pTimeDateEntry == nullptr) return false;
  for (int i = 0; i < pTimeDateEntry->GetNumNVREntries(); ++i) {
    const CNVREntry* nvr = pTimeDateEntry->GetNVREntry(i);
    // An event-driven entry is skipped, not taken as a miss: a later continuous entry of the same
    // recorder still matches.
    if (bContinuousOnly && nvr->IsEventEntry()) continue;
    if (nvr->GetUID() == strCamNVRUID) return true;
  }
  return false;
}
