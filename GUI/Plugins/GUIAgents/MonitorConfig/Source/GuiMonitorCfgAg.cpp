// GuiMonitorCfgAg.cpp: a monitor's settings, layouts, channels, volume, zoom and alert text through
// its MonitorConfiguration service.
#include "System/GuiMonitorCfgAg.h"

#include "System/DataStore.h"
#include "System/IMonitorConfigurationAgent.h"
#include "System/MonitorChannelConfig.h"
#include "System/MonitorConfig.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/UpnpActionRequest.h"
#include "System/Utility.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrLoader.h"

#include <QApplication>
#include <QDebug>
#include <QWidget>

#include <string>

namespace {

// These ids go to ZentorrLoader::LoadClass through NewValue, which casts the result unchecked.
// Each id therefore belongs to one class: 440 is requested as MonitorConfig and 460 as
// MonitorChannelConfig. Pairing an id with the other type would still compile.
constexpr int kMonitorConfigId = 440;
constexpr int kChannelConfigId = 460;
constexpr int kRecallTimeout = 15;
// The access tokens that MayAct checks. Operations that just read use the Get token. Those that
// change the monitor or make it act use the Set token, including Identify, Recall, Zoom and
// RestoreDefaults, although the last one also returns values.
constexpr const char* kGetToken =
    "urn:schemas-varno-com#action#Monitor#MonitorConfiguration#GetConfiguration";
constexpr const char* kSetToken =
    "urn:schemas-varno-com#action#Monitor#MonitorConfiguration#SetConfiguration";

// Tiles of each layout, SINGLE to THREEBYTWO.
constexpr int kLayoutChannels[] = {1, 4, 9, 16, 6, 13, 10, 12, 6};
// The table is indexed by the layout code itself, so its order must follow the LAYOUT enum. With
// nine entries the valid codes are 0 to 8, and SetChannelConfiguration checks a code against this
// count before it indexes the table.
constexpr int kLayoutCount = static_cast<int>(sizeof(kLayoutChannels) / sizeof(kLayoutChannels[0]));

// Remote-UI consoles of these models take the layout with the monitor's settings; the others
// keep their own.
const char* const kLayoutModels[] = {"TQ2700", "LMX2600", "LMX2602", "RDX2200"};
// Remote-UI consoles of these models write each channel themselves; the others take -1.
const char* const kPerChannelModels[] = {"LMX2600", "RDX2200"};

// N is deduced from the array, so a model can be added to a list without changing a count. The
// match is exact and case-sensitive, and an empty model name matches none of the entries.
template <size_t N>
bool IsModel(const QString& model, const char* const (&models)[N]) {
  for (const char* m : models) {
    if (model == QLatin1String(m)) return true;
  }
  return false;
}

// Creates a value object through the loader and returns it as T. The cast is not checked at run
// time, so T must be the class that objectId stands for. If the loader leaves the pointer null,
// null comes back; callers put the result into a CZtAutoRef and test IsEmpty before using it.
template <class T>
T* NewValue(int objectId) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(objectId, &object, 1);
  return static_cast<T*>(object);
}

// A null device gives an empty id, so the access check can still be asked without dereferencing
// the pointer.
QString DeviceUid(COnlineDeviceObj* device) { return device != nullptr ? device->GetUdn() : QString(); }

// Asks the data store whether the action named by the token is permitted on this device. The
// public operations call it before they bind the device or send anything, so a refusal returns
// without touching the agent. The helpers GetConfig and GetChannelConfig do not call it and rely
// on their callers having done so.
bool MayAct(const char* token, COnlineDeviceObj* device) {
  return CDataStore::Instance()->CheckAccess(QLatin1String(token), QStringLiteral("SYS_PERM_DeviceUdn"),
                                             DeviceUid(device));
}

// Whether the device's parent is a remote-UI console, and then its model. The store's "REMOTE_UI"
// text names the remote-UI device type (no device-object kind of its own), so the parent's type
// without its version is compared with it.
bool RemoteUiParentModel(COnlineDeviceObj* device, QString* model) {
  // The model is written just before the return of true. Callers must test the result first, as
  // both do with &&, because on false their string is left as it was.
  if (device == nullptr) return false;
  const QString remoteUi = CDataStore::Instance()->GetDeviceTypeByKey(QStringLiteral("REMOTE_UI"));
  if (remoteUi.isEmpty()) return false;
  // The list lock is taken before the lookup and held until return, because the parent pointer
  // refers to an entry of the shared online list. What leaves the function is the model text, not
  // the pointer.
  ZtOnlineListLocker lock(CDataStore::Instance()->GetOnlineListMutex());
  const COnlineDeviceObj* parent = CDataStore::Instance()->FindOnlineDevice(device->GetParentUdn());
  if (parent == nullptr) return false;
  // Either form of match is enough: the class name as it stands, or the device type with its
  // version removed. The parent is rejected when both differ.
  if (parent->GetClassName() != remoteUi &&
      CUtility::RemoveTypeVersionNum(parent->GetDeviceType()) != remoteUi) {
    return false;
  }
  *model = parent->GetAttribute(QStringLiteral("SYS_UpnpModelName"));
  return true;
}

// One read of the monitor's layout list: under the device's farm lock when it can be had, never
// across an action, since the device manager's threads change the list.
template <class Read>
auto ReadLayouts(COnlineDeviceObj* device, Read read) {
  // The callback's result is stored before the unlock, so it should be a plain value such as a
  // size or a code, not a pointer or iterator into the list. Without a lock farm, or when the lock
  // is not obtained, the list is read all the same. Callers must therefore be ready for the list
  // to differ between two calls.
  CZtMutexLockFarm<unsigned int>* farm = device->GetLockFarm();
  if (farm != nullptr && farm->Lock(device->GetLockKey(), 1)) {
    auto value = read(device->m_layoutList);
    farm->Unlock(device->GetLockKey());
    return value;
  }
  return read(device->m_layoutList);
}

// False when there is no main widget as well as when it is hidden. GetLayout and GetActiveChannel
// use it to decide whether a failure may be shown to the user.
bool MainWindowShows() {
  QWidget* main = CUtility::MainWidget();
  return main != nullptr && !main->isHidden();
}

void Failed(const char* operation) { qDebug("CGuiMonitorCfgAg::%s Failed", operation); }

// Writes the eight display fields the GUI edits and leaves the rest of the object alone, which is
// what lets SetChannelConfiguration read a channel, change it and send it back. The ints are cast
// to their enums without a range check, so the caller supplies valid codes. GetChannelConfig reads
// the same eight fields back.
void WriteChannel(MonitorChannelConfig* config, int nTimeStampLoc, int nNameStampLoc, bool bDisplayMotion,
                  bool bDisplayAnalytics, int nAlertStampLoc, int nNameFontSize, int nDateTimeFontSize,
                  int nAlertFontSize) {
  using namespace MONITOR_CONFIGURATION;
  config->SetTimeStamping(static_cast<STAMP_LOCATION>(nTimeStampLoc));
  config->SetNameStamping(static_cast<STAMP_LOCATION>(nNameStampLoc));
  config->SetAlertTextLocation(static_cast<STAMP_LOCATION>(nAlertStampLoc));
  config->SetNameFontSize(static_cast<FONT_SIZE>(nNameFontSize));
  config->SetDateTimeFontSize(static_cast<FONT_SIZE>(nDateTimeFontSize));
  config->SetAlertFontSize(static_cast<FONT_SIZE>(nAlertFontSize));
  config->SetMotionDetection(bDisplayMotion ? 1 : 0);
  config->SetShowAnalyticsOverlay(bDisplayAnalytics ? 1 : 0);
}

}  // namespace

CGuiMonitorCfgAg::CGuiMonitorCfgAg() = default;
CGuiMonitorCfgAg::~CGuiMonitorCfgAg() = default;

// Gets the monitor interface from the agent currently held. Null means that no agent is bound or
// that the agent does not offer the interface; the emptiness test comes first because the query
// dereferences m_pAgent. The pointer belongs with the agent in m_pAgent, so fetch it again after a
// rebind, as GetConfig and GetChannelConfig do.
IMonitorConfigurationAgent* CGuiMonitorCfgAg::Monitor() {
  INTERFACE_ZT view = nullptr;
  if (m_pAgent.IsEmpty() != 0 || m_pAgent->QueryInterface(IMonitorConfigurationAgent::Guid(), &view) < 0) {
    return nullptr;
  }
  return static_cast<IMonitorConfigurationAgent*>(view);
}

// Makes m_pAgent usable if it can. A CRkException ends here: the agent is cleared and the error
// logged, so callers notice a failed lookup as a null interface and return without showing a
// message.
void CGuiMonitorCfgAg::LoadAgent() {
  try {
    SetAgent();
    // An agent already held is kept unless the device agent was reset, which makes repeated
    // operations on one device cheap. After a reset the lookup runs again even though m_pAgent is
    // not empty.
    if (m_pAgent.IsEmpty() == 0 && !m_bDeviceAgentReset) return;
    const QString type = GetMonitorConfigurationService();
    if (type.isEmpty()) return;
    m_pAgent = GetServiceAgent(type);
    // The reset flag is dropped only once a new agent was found. If the lookup gives nothing the
    // flag stays set, and the next operation tries again.
    if (m_pAgent.IsEmpty() == 0 && m_bDeviceAgentReset) m_bDeviceAgentReset = false;
  } catch (const CRkException& e) {
    m_pAgent.Clear();
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

// The common start of nearly all operations: bind the device, load its service agent, get the
// interface and set the user. The device has to be set before LoadAgent, which looks the agent up
// for it. With bind false the device argument is ignored and the one set earlier stays in use, as
// SetActiveChannel and Identify need. Null means nothing can be sent.
IMonitorConfigurationAgent* CGuiMonitorCfgAg::AgentSteps(COnlineDeviceObj* device, bool bind) {
  if (bind) SetDevice(device);
  LoadAgent();
  IMonitorConfigurationAgent* monitor = Monitor();
  if (monitor == nullptr) return nullptr;
  // The user id is read from the preferences at each operation, so the next action after a change
  // of user carries the new id even when the agent itself is kept.
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
  m_pAgent->SetUserID(user.constData());
  return monitor;
}

// Sends the layout and the monitor-wide settings as two separate actions. A false result therefore
// does not prove that nothing changed: the layout may have been accepted before the settings
// failed.
bool CGuiMonitorCfgAg::SetConfiguration(COnlineDeviceObj* pDevice, RK_BOOL bAudioEnabled, int nMonitorType,
                                        int nLayout, int nTimeFormat, RK_UINT32 nBorderColor,
                                        RK_UINT32 nActiveBorderColor, RK_UINT32 nTextColor,
                                        RK_UINT32 nTextBkgrdColor, RK_UINT32 nAlertTextColor,
                                        RK_UINT32 nAlertTextBkgrdColor, RK_UINT32 nAlertBlinkRate) {
  if (!MayAct(kSetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
    CZtAutoRef<MonitorConfig> config(NewValue<MonitorConfig>(kMonitorConfigId), 0);
    if (config.IsEmpty() != 0) return false;
    config->SetAudioEnable(bAudioEnabled);
    config->SetTimeDisplayMode(static_cast<MONITOR_CONFIGURATION::TIME_DISPLAY_MODE>(nTimeFormat));
    config->SetDisplayType(static_cast<MONITOR_CONFIGURATION::DISPLAY_TYPE>(nMonitorType));
    config->SetBorderColor(nBorderColor);
    config->SetActiveBorderColor(nActiveBorderColor);
    config->SetTextColor(nTextColor);
    config->SetTextBackgroundColor(nTextBkgrdColor);
    config->SetAlertTextColor(nAlertTextColor);
    config->SetAlertTextBackgroundColor(nAlertTextBkgrdColor);
    config->SetAlertTextBlinkFrequency(nAlertBlinkRate);
    QString model;
    // The layout is held back just for a remote-UI parent whose model is not in kLayoutModels. A
    // parent console "TQ2700" is listed, so the layout is sent; a remote-UI console of an unlisted
    // model keeps its own. A monitor without such a parent gets the layout too, because the left
    // side is false and model is not looked at.
    const bool keepsLayout = RemoteUiParentModel(pDevice, &model) && !IsModel(model, kLayoutModels);
    if (!keepsLayout) monitor->SetLayoutSync(static_cast<MONITOR_CONFIGURATION::LAYOUT>(nLayout));
    monitor->SetMonitorConfigurationSync(config.Raw());
    return true;
  } catch (const CRkException& e) {
    // The failure pattern used by most operations here: a CRkException is logged and shown to the
    // user, while other exceptions are swallowed silently. Both end in false, so callers need no
    // try block of their own.
    Failed("SetConfiguration");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

// Checks access and binds the device, then leaves the reading to GetConfig. The split lets
// RestoreDefaults reread the settings after its reset without a second access check or rebind.
bool CGuiMonitorCfgAg::GetConfiguration(COnlineDeviceObj* pDevice, RK_BOOL& bAudioEnabled, int& nMonitorType,
                                        int& nLayout, int& nTimeFormat, RK_UINT32& nBorderColor,
                                        RK_UINT32& nActiveBorderColor, RK_UINT32& nTextColor,
                                        RK_UINT32& nTextBkgrdColor, QList<int>* nLayoutList,
                                        RK_UINT32& nAlertTextColor, RK_UINT32& nAlertTextBkgrdColor,
                                        RK_UINT32& nAlertBlinkRate) {
  if (!MayAct(kGetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
  } catch (const CRkException& e) {
    Failed("GetConfiguration");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayCfgMessageLog(pDevice);
    return false;
  } catch (...) {
    return false;
  }
  // Called outside the try block because GetConfig catches and reports its own failures.
  return GetConfig(pDevice, bAudioEnabled, nMonitorType, nLayout, nTimeFormat, nBorderColor,
                   nActiveBorderColor, nTextColor, nTextBkgrdColor, nLayoutList, nAlertTextColor,
                   nAlertTextBkgrdColor, nAlertBlinkRate);
}

// Reads the settings through the agent already bound; it neither checks access nor calls
// AgentSteps, so a caller must have done both. pDevice serves here for the failure message alone.
bool CGuiMonitorCfgAg::GetConfig(COnlineDeviceObj* pDevice, RK_BOOL& bAudioEnabled, int& nMonitorType,
                                 int& nLayout, int& nTimeFormat, RK_UINT32& nBorderColor,
                                 RK_UINT32& nActiveBorderColor, RK_UINT32& nTextColor,
                                 RK_UINT32& nTextBkgrdColor, QList<int>* nLayoutList,
                                 RK_UINT32& nAlertTextColor, RK_UINT32& nAlertTextBkgrdColor,
                                 RK_UINT32& nAlertBlinkRate) {
  try {
    IMonitorConfigurationAgent* monitor = Monitor();
    if (monitor == nullptr) return false;
    CZtAutoRef<MonitorConfig> config(NewValue<MonitorConfig>(kMonitorConfigId), 0);
    if (config.IsEmpty() != 0) return false;
    // Both remote reads come before the first output is assigned. If either throws, the caller's
    // variables and layout list still hold their earlier values.
    monitor->GetMonitorConfigurationSync(config.Raw());
    MONITOR_CONFIGURATION::LAYOUT layout = MONITOR_CONFIGURATION::SINGLE;
    monitor->GetLayoutSync(&layout);
    nLayout = layout;
    bAudioEnabled = config->GetAudioEnable();
    nTimeFormat = config->GetTimeDisplayMode();
    nMonitorType = config->GetDisplayType();
    nBorderColor = config->GetBorderColor();
    nActiveBorderColor = config->GetActiveBorderColor();
    nTextColor = config->GetTextColor();
    nTextBkgrdColor = config->GetTextBackgroundColor();
    // A null list means the caller does not want the supported layouts. Otherwise the old entries
    // are removed first, so repeated reads do not pile up.
    if (nLayoutList != nullptr) {
      nLayoutList->clear();
      const unsigned int count = config->GetNumberOfLayouts();
      for (unsigned int i = 0; i < count; ++i) nLayoutList->append(config->GetLayout(i));
    }
    nAlertTextColor = config->GetAlertTextColor();
    nAlertTextBkgrdColor = config->GetAlertTextBackgroundColor();
    nAlertBlinkRate = config->GetAlertTextBlinkFrequency();
    return true;
  } catch (const CRkException& e) {
    Failed("GetConfiguration");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayCfgMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

// Resets the monitor, then reads back the monitor-wide settings and those of one channel so that
// the caller can show the defaults. nChannel goes straight to the channel read; -1 gets no special
// treatment here, unlike in SetChannelConfiguration.
bool CGuiMonitorCfgAg::RestoreDefaults(COnlineDeviceObj* pDevice, RK_BOOL& bAudioEnabled, int& nMonitorType,
                                       int& nLayout, int& nTimeFormat, RK_UINT32& nBorderColor,
                                       RK_UINT32& nActiveBorderColor, RK_UINT32& nTextColor,
                                       RK_UINT32& nTextBkgrdColor, QList<int>* nLayoutList,
                                       RK_UINT32& nAlertTextColor, RK_UINT32& nAlertTextBkgrdColor,
                                       RK_UINT32& nAlertBlinkRate, int nChannel, int& nTimeStampLoc,
                                       int& nNameStampLoc, bool& bDisplayMotion, bool& bDisplayAnalytics,
                                       int& nAlertStampLoc, int& nNameFontSize, int& nDateTimeFontSize,
                                       int& nAlertFontSize) {
  if (!MayAct(kSetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
    // Once this call has returned, the reset is done. A false result after it means that the
    // channel could not be read back, not that the monitor kept its old settings.
    monitor->ResetConfigurationSync();
  } catch (const CRkException& e) {
    Failed("RestoreDefaults");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayCfgMessageLog(pDevice);
    return false;
  } catch (...) {
    return false;
  }
  // The monitor-wide read reports its own failure; the caller is told about the channel's.
  GetConfig(pDevice, bAudioEnabled, nMonitorType, nLayout, nTimeFormat, nBorderColor, nActiveBorderColor,
            nTextColor, nTextBkgrdColor, nLayoutList, nAlertTextColor, nAlertTextBkgrdColor, nAlertBlinkRate);
  return GetChannelConfig(pDevice, nChannel, nTimeStampLoc, nNameStampLoc, bDisplayMotion, bDisplayAnalytics,
                          nAlertStampLoc, nNameFontSize, nDateTimeFontSize, nAlertFontSize);
}

// Asks for the current layout alone, with one action. GetLayout also fetches the list of supported
// layouts and shows a wait cursor meanwhile.
bool CGuiMonitorCfgAg::GetCurLayout(COnlineDeviceObj* pDevice, MONITOR_CONFIGURATION::LAYOUT& nLayout) {
  if (!MayAct(kGetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
    monitor->GetLayoutSync(&nLayout);
    return true;
  } catch (const CRkException& e) {
    Failed("GetCurLayout");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

bool CGuiMonitorCfgAg::GetLayout(COnlineDeviceObj* pDevice, int& nLayout, QList<int>* nLayoutList,
                                 bool bWarnUser) {
  if (!MayAct(kGetToken, pDevice)) return false;
  // Set after the access check, so a refused call leaves no override behind. Qt keeps override
  // cursors on a stack, so this one must be matched by exactly one restore on whichever path
  // leaves the method.
  QApplication::setOverrideCursor(Qt::WaitCursor);
  bool result = false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    // Nested tests take the place of early returns here, so that a missing agent or config object
    // still reaches the cursor restore at the end with result false.
    if (monitor != nullptr) {
      CZtAutoRef<MonitorConfig> config(NewValue<MonitorConfig>(kMonitorConfigId), 0);
      if (config.IsEmpty() == 0) {
        monitor->GetMonitorConfigurationSync(config.Raw());
        MONITOR_CONFIGURATION::LAYOUT layout = MONITOR_CONFIGURATION::SINGLE;
        monitor->GetLayoutSync(&layout);
        nLayout = layout;
        if (nLayoutList != nullptr) {
          nLayoutList->clear();
          const unsigned int count = config->GetNumberOfLayouts();
          for (unsigned int i = 0; i < count; ++i) nLayoutList->append(config->GetLayout(i));
        }
        result = true;
      }
    }
  } catch (const CRkException& e) {
    Failed("GetLayout");
    CMsgLogger::Instance()->LogException(e, 1);
    // The message restores the cursor too; the one below then has none left to restore.
    if (bWarnUser && MainWindowShows() && DisplayMessageLog(pDevice)) return false;
  } catch (...) {
  }
  QApplication::restoreOverrideCursor();
  return result;
}

bool CGuiMonitorCfgAg::SetLayout(COnlineDeviceObj* pDevice, int nLayout, int nActiveChannel) {
  if (!MayAct(kSetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
    // The single layout shows one channel, so that channel is selected before the layout is
    // switched. For SINGLE with channel 3, the active channel 3 is sent first and the layout
    // second; if the first action throws, the layout is not sent. With other layouts
    // nActiveChannel is ignored.
    if (nLayout == MONITOR_CONFIGURATION::SINGLE) monitor->SetActiveChannelSync(nActiveChannel);
    monitor->SetLayoutSync(static_cast<MONITOR_CONFIGURATION::LAYOUT>(nLayout));
    return true;
  } catch (const CRkException& e) {
    Failed("SetLayout");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

bool CGuiMonitorCfgAg::GetChannelUID(COnlineDeviceObj* pDevice, int nChannel, QString& strCameraUID,
                                     bool& bRecorded) {
  if (!MayAct(kGetToken, pDevice)) return false;
  // Emptied before the device is asked, so a later failure cannot leave the camera id of an
  // earlier call in place. bRecorded is not reset: read it only when the result is true.
  strCameraUID = QString();
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
    CZtAutoRef<MonitorChannelConfig> config(NewValue<MonitorChannelConfig>(kChannelConfigId), 0);
    if (config.IsEmpty() != 0) return false;
    config->SetChannelId(nChannel);
    monitor->GetChannelConfigurationSync(config.Raw());
    std::string outputUdn;
    std::string outputId;
    std::string sourceUdn;
    std::string sourceId;
    config->GetOutputURI(outputUdn, outputId);
    config->GetSourceURI(sourceUdn, sourceId);
    strCameraUID = QString::fromLatin1(sourceUdn.c_str());
    // The picture counts as recorded when it is delivered by a device other than its source.
    // Output "A" with source "B" gives true; output "B" with source "B", or an empty output, gives
    // false.
    bRecorded = !outputUdn.empty() && outputUdn != sourceUdn;
    return true;
  } catch (const CRkException& e) {
    Failed("GetChannelUID");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

// Checks access and binds the device; GetChannelConfig does the read and reports its own errors,
// hence the call after the try block.
bool CGuiMonitorCfgAg::GetChannelConfiguration(COnlineDeviceObj* pDevice, int nChannel, int& nTimeStampLoc,
                                               int& nNameStampLoc, bool& bDisplayMotion,
                                               bool& bDisplayAnalytics, int& nAlertStampLoc,
                                               int& nNameFontSize, int& nDateTimeFontSize,
                                               int& nAlertFontSize) {
  if (!MayAct(kGetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
  } catch (const CRkException& e) {
    Failed("GetChannelConfiguration");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
    return false;
  } catch (...) {
    return false;
  }
  return GetChannelConfig(pDevice, nChannel, nTimeStampLoc, nNameStampLoc, bDisplayMotion, bDisplayAnalytics,
                          nAlertStampLoc, nNameFontSize, nDateTimeFontSize, nAlertFontSize);
}

// Reads one channel through the agent already bound, for GetChannelConfiguration and
// RestoreDefaults. As in GetConfig, access and binding are the caller's task, and the outputs are
// assigned after the remote read has succeeded.
bool CGuiMonitorCfgAg::GetChannelConfig(COnlineDeviceObj* pDevice, int nChannel, int& nTimeStampLoc,
                                        int& nNameStampLoc, bool& bDisplayMotion, bool& bDisplayAnalytics,
                                        int& nAlertStampLoc, int& nNameFontSize, int& nDateTimeFontSize,
                                        int& nAlertFontSize) {
  try {
    IMonitorConfigurationAgent* monitor = Monitor();
    if (monitor == nullptr) return false;
    CZtAutoRef<MonitorChannelConfig> config(NewValue<MonitorChannelConfig>(kChannelConfigId), 0);
    if (config.IsEmpty() != 0) return false;
    // The device answers for the channel the request names.
    config->SetChannelId(nChannel);
    monitor->GetChannelConfigurationSync(config.Raw());
    nTimeStampLoc = config->GetTimeStamping();
    nNameStampLoc = config->GetNameStamping();
    nAlertStampLoc = config->GetAlertTextLocation();
    nNameFontSize = config->GetNameFontSize();
    nDateTimeFontSize = config->GetDateTimeFontSize();
    nAlertFontSize = config->GetAlertFontSize();
    bDisplayMotion = config->GetMotionDetection() != 0;
    bDisplayAnalytics = config->GetShowAnalyticsOverlay() != 0;
    return true;
  } catch (const CRkException& e) {
    Failed("GetChannelConfiguration");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayCfgMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

// Writes the display settings to one channel, or to several when nChannel is -1. Channels are sent
// one after another, so if one throws, those before it keep the new settings although the result
// is false.
bool CGuiMonitorCfgAg::SetChannelConfiguration(COnlineDeviceObj* pDevice, int nChannel, int nTimeStampLoc,
                                               int nNameStampLoc, bool bDisplayMotion, bool bDisplayAnalytics,
                                               int nAlertStampLoc, int nNameFontSize, int nDateTimeFontSize,
                                               int nAlertFontSize) {
  if (!MayAct(kSetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
    CZtAutoRef<MonitorChannelConfig> config(NewValue<MonitorChannelConfig>(kChannelConfigId), 0);
    if (config.IsEmpty() != 0) return false;
    // Each channel written keeps what the device holds for it in the fields this agent does not
    // write (recording-status and metadata locations, stream URIs): its own configuration is read
    // first, never another channel's.
    auto send = [&](int channel) {
      // The one config object is reused for all channels. Clearing it keeps values of the channel
      // sent before from mixing with what is read for this one.
      config->Clear();
      config->SetChannelId(channel);
      monitor->GetChannelConfigurationSync(config.Raw());
      // The read fills the same object, so the id is set again to make sure that the write names
      // this channel whatever the read put there.
      config->SetChannelId(channel);
      WriteChannel(config.Raw(), nTimeStampLoc, nNameStampLoc, bDisplayMotion, bDisplayAnalytics,
                   nAlertStampLoc, nNameFontSize, nDateTimeFontSize, nAlertFontSize);
      monitor->SetChannelConfigurationSync(config.Raw());
    };
    if (nChannel != -1) {
      send(nChannel);
      return true;
    }
    QString model;
    // A remote-UI parent outside kPerChannelModels gets a single read and write for channel -1. So
    // "TQ2700" takes this path although it is listed in kLayoutModels, while "LMX2600" goes on to
    // the loop below, as does a monitor without a remote-UI parent.
    if (RemoteUiParentModel(pDevice, &model) && !IsModel(model, kPerChannelModels)) {
      send(-1);
      return true;
    }
    int count = 0;
    // The size is read afresh on each pass because the list may change while channels are being
    // sent and the lock is not held then. An empty list sends nothing and still returns true.
    for (int i = 0; i < ReadLayouts(
                            pDevice, [](const QList<int>& list) { return list.size(); });
         ++i) {
      // Gives -1 when the list has shrunk since the size was read. That falls under the same rule
      // as an unknown code, so count stays as it was.
      const int layout =
          ReadLayouts(pDevice, [i](const QList<int>& list) { return i < list.size() ? list[i] : -1; });
      // A code this agent does not know keeps the tile count of the layout before it.
      if (layout >= 0 && layout < kLayoutCount) count = kLayoutChannels[layout];
      // Numbering starts at 0 for each layout. The list {1, 4} gives counts 4 and 6, so channels 0
      // to 3 are sent and then 0 to 5. If the first code is unknown, count is still 0 and that
      // pass sends nothing.
      for (int c = 0; c < count; ++c) send(c);
    }
    return true;
  } catch (const CRkException& e) {
    Failed("SetChannelConfiguration");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

// Takes no device: it acts on the one set by an earlier operation or SetDevice. That device is
// also the one used for the access check and the failure message.
bool CGuiMonitorCfgAg::SetActiveChannel(int nChannel) {
  COnlineDeviceObj* device = GetDevice();
  if (!MayAct(kSetToken, device)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(nullptr, false);
    if (monitor == nullptr) return false;
    monitor->SetActiveChannelSync(nChannel);
    return true;
  } catch (const CRkException& e) {
    Failed("SetActiveChannel");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(device);
  } catch (...) {
  }
  return false;
}

bool CGuiMonitorCfgAg::GetActiveChannel(COnlineDeviceObj* pDevice, RK_INT32& nActiveChannel) {
  if (!MayAct(kGetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
    monitor->GetActiveChannelSync(&nActiveChannel);
    return true;
  } catch (const CRkException& e) {
    Failed("GetActiveChannel");
    CMsgLogger::Instance()->LogException(e, 1);
    // The message is shown only while the main window is visible; with the window hidden the
    // failure is still logged and returned as false.
    if (MainWindowShows()) DisplayMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

// Like SetActiveChannel, this works on the device already set. The name is sent as Latin-1, so
// characters outside that set do not survive.
bool CGuiMonitorCfgAg::Identify(QString friendlyName) {
  COnlineDeviceObj* device = GetDevice();
  if (!MayAct(kSetToken, device)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(nullptr, false);
    if (monitor == nullptr) return false;
    monitor->IdentifySync(friendlyName.toLatin1().toStdString());
    return true;
  } catch (const CRkException& e) {
    Failed("Identify");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(device);
  } catch (...) {
  }
  return false;
}

bool CGuiMonitorCfgAg::GetMonitorVolume(COnlineDeviceObj* pDevice, RK_UINT32& nVolume) {
  if (!MayAct(kGetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
    monitor->GetVolumeSync(&nVolume);
    return true;
  } catch (const CRkException& e) {
    Failed("GetMonitorVolume");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

bool CGuiMonitorCfgAg::SetMonitorVolume(COnlineDeviceObj* pDevice, RK_UINT32 nVolume) {
  if (!MayAct(kSetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
    monitor->SetVolumeSync(nVolume);
    return true;
  } catch (const CRkException& e) {
    Failed("SetMonitorVolume");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

bool CGuiMonitorCfgAg::ClearAlertText(COnlineDeviceObj* pDevice, RK_INT32 nChannel) {
  if (!MayAct(kSetToken, pDevice)) return false;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return false;
    // The cast changes a negative channel into a large number: -1 goes out as 4294967295 where
    // unsigned int has 32 bits.
    monitor->ClearAlertSync(static_cast<unsigned int>(nChannel));
    return true;
  } catch (const CRkException& e) {
    Failed("ClearAlertText");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
  } catch (...) {
  }
  return false;
}

// Builds the "Recall" action by hand and sends it through the control point, so it needs the
// service agent but not the monitor interface, and it does not use AgentSteps. A CRkException is
// logged without a message, and with no return value the caller cannot tell whether the action
// went through.
void CGuiMonitorCfgAg::Recall(COnlineDeviceObj* pDevice) {
  if (!MayAct(kSetToken, pDevice)) return;
  UpnpActionRequest request;
  bool created = false;
  try {
    SetDevice(pDevice);
    LoadAgent();
    if (m_pAgent.IsEmpty() != 0) return;
    CZtAutoRef<ZentorrControlPoint> cp(m_pAgent->GetControlPoint(), 0);
    if (cp.IsEmpty() != 0) return;
    const std::string urn = m_pAgent->GetURN();
    request.Create();
    // Set only after Create has returned, so that the cleanup below does not free a request that
    // was not created.
    created = true;
    request.CreateRequest(urn.c_str(), "Recall");
    // The id the agent holds already: this action sets none of its own.
    request.SetUserID(m_pAgent->GetUserID().c_str());
    cp->SendActionRequestSync(m_pAgent->GetControlURL().c_str(), urn.c_str(), request, kRecallTimeout);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (created) {
    // Freeing has its own try block, so that it also runs after a failed send and a CRkException
    // from Free is logged instead of reaching the caller.
    try {
      request.Free();
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    }
  }
}

void CGuiMonitorCfgAg::Zoom(COnlineDeviceObj* pDevice, DIGITAL_ZOOM nValue, int nCountZ) {
  if (!MayAct(kSetToken, pDevice)) return;
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return;
    // The enum's number is used as a factor: a constant worth -1 with a count of 3 sends -3.
    // Renumbering DIGITAL_ZOOM would therefore change what the monitor receives.
    monitor->ZoomSync(static_cast<int>(nValue) * nCountZ);
  } catch (const CRkException& e) {
    Failed("Zoom");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
  } catch (...) {
  }
}

// Turns a direction and two step counts into a signed x and y offset and sends it. The direction
// is itself the row index of the table, so the rows must stay in the order of DZ_DIRECTION.
void CGuiMonitorCfgAg::ShiftZoomArea(COnlineDeviceObj* pDevice, DZ_DIRECTION nValue, int nCountX,
                                     int nCountY) {
  if (!MayAct(kSetToken, pDevice)) return;
  // Unit steps of each direction, y growing downwards.
  static const int kSteps[][2] = {{0, -1}, {1, -1}, {1, 0}, {1, 1}, {0, 1}, {-1, 1}, {-1, 0}, {-1, -1}};
  int x = 0;
  int y = 0;
  // Guards the table index. A direction outside the range leaves x and y at 0, and that zero shift
  // is still sent. Row 1, {1, -1}, with counts 10 and 5 gives x = 10 and y = -5, that is right and
  // up.
  if (nValue >= DZ_UP && nValue <= DZ_UP_LEFT) {
    x = kSteps[nValue][0] * nCountX;
    y = kSteps[nValue][1] * nCountY;
  }
  try {
    IMonitorConfigurationAgent* monitor = AgentSteps(pDevice, true);
    if (monitor == nullptr) return;
    monitor->ShiftZoomAreaSync(x, y);
  } catch (const CRkException& e) {
    Failed("ShiftZoomArea");
    CMsgLogger::Instance()->LogException(e, 1);
    DisplayMessageLog(pDevice);
  } catch (...) {
  }
}
