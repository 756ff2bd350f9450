// GuiScriptCtrlAg.cpp: a device's scripts through its ScriptControl service.
#include "GuiScriptCtrlAg.h"

#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/IScriptControlAgent.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptQuery.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <QDebug>

#include <string>

namespace {

constexpr int kScriptQueryId = 740;
constexpr int kScriptListId = 720;

IScriptControlAgent* ScriptPart(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(IScriptControlAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<IScriptControlAgent*>(part);
}

// A new value of the class `id` from the loader (one reference for the caller); a failure throws.
template <class T>
T* NewValue(int id) {
  Zentorr<DynamicRef<MultiLock>>* object = nullptr;
  ZentorrLoader::LoadClass(id, &object, 1);
  return static_cast<T*>(object);
}

bool Online(COnlineDeviceObj* pDevice) { return pDevice != nullptr && pDevice->GetState() == ONLINE; }

// Script names are ASCII on the wire: anything else goes out as '?'.
std::string Ascii(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (const QChar c : text) out.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
  return out;
}

}  // namespace

ServiceAgent* CGuiScriptCtrlAg::BindService(COnlineDeviceObj* pDevice) {
  SetDevice(pDevice);
  SetAgent();
  if (m_pDeviceAgent == nullptr) return nullptr;
  const QByteArray serviceType = GetScriptControlService().toLatin1();
  return m_pDeviceAgent->GetServiceAgent(serviceType.constData());
}

bool CGuiScriptCtrlAg::ScriptCall(Call call, const char* operation, COnlineDeviceObj* pDevice,
                                  const QString& strScriptName, int* pPID, int nPID) {
  if (pPID != nullptr) *pPID = -1;
  if (!Online(pDevice)) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindService(pDevice), 0);
    IScriptControlAgent* scripts = ScriptPart(agent.Raw());
    if (scripts == nullptr) return false;
    const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
    agent->SetUserID(user.constData());
    const std::string name = Ascii(strScriptName);
    switch (call) {
      case Call::kExecute: {
        const int pid = scripts->ExecuteScriptSync(name);
        if (pPID != nullptr) *pPID = pid;
        break;
      }
      case Call::kHalt:
        scripts->HaltScriptSync(name, nPID);
        break;
      case Call::kBegin:
        scripts->BeginScriptSync(name);
        break;
      case Call::kEnd:
        scripts->EndScriptSync(name);
        break;
      case Call::kDelete:
        scripts->DeleteScriptSync(name);
        break;
    }
    return true;
  } catch (const CRkException& e) {
    qDebug("CGuiScriptCtrlAg::%s CZtException", operation);
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

CGuiScriptCtrlAg::~CGuiScriptCtrlAg() = default;

bool CGuiScriptCtrlAg::ExecuteScriptSync(COnlineDeviceObj* pDevice, QString strScriptName, int& nPID) {
  return ScriptCall(Call::kExecute, "ExecuteScriptSync", pDevice, strScriptName, &nPID, 0);
}

bool CGuiScriptCtrlAg::HaltScriptSync(COnlineDeviceObj* pDevice, QString strScriptName, int nPID) {
  return ScriptCall(Call::kHalt, "HaltScriptSync", pDevice, strScriptName, nullptr, nPID);
}

bool CGuiScriptCtrlAg::BeginScriptRecordingSync(COnlineDeviceObj* pDevice, QString strScriptName) {
  return ScriptCall(Call::kBegin, "BeginScriptRecordingSync", pDevice, strScriptName, nullptr, 0);
}

bool CGuiScriptCtrlAg::EndScriptRecordingSync(COnlineDeviceObj* pDevice, QString strScriptName) {
  return ScriptCall(Call::kEnd, "EndScriptRecordingSync", pDevice, strScriptName, nullptr, 0);
}

bool CGuiScriptCtrlAg::DeleteScriptSync(COnlineDeviceObj* pDevice, QString strScriptName) {
  return ScriptCall(Call::kDelete, "DeleteScriptSync", pDevice, strScriptName, nullptr, 0);
}

bool CGuiScriptCtrlAg::QueryCameraScripts(COnlineDeviceObj* pDevice, int& nMaxPresets, int& nMaxPatterns,
                                          QList<int>* pScriptIdList, QList<QString>* pScriptNameList) {
  if (!Online(pDevice)) return false;
  try {
    CZtAutoRef<ServiceAgent> agent(BindService(pDevice), 0);
    CZtAutoRef<ScriptQuery> query(NewValue<ScriptQuery>(kScriptQueryId), 0);
    CZtAutoRef<ScriptList> list(NewValue<ScriptList>(kScriptListId), 0);
    if (query.IsEmpty() || list.IsEmpty()) return false;
    query->SetMaxEntries(0);
    IScriptControlAgent* scripts = ScriptPart(agent.Raw());
    if (scripts != nullptr) {
      const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
      agent->SetUserID(user.constData());
      scripts->QueryScriptsSync(query.Raw(), list.Raw());
      // A script manager that has just come up may answer its first query with nothing yet.
      if (list->GetNumberOfScripts() == 0) scripts->QueryScriptsSync(query.Raw(), list.Raw());
    }
    nMaxPresets = static_cast<int>(list->GetMaxPresets());
    nMaxPatterns = static_cast<int>(list->GetMaxPatterns());
    const int count = list->GetNumberOfScripts();
    for (int i = 0; i < count; ++i) {
      CZtAutoRef<ScriptListObj> entry(list->GetScript(i), 0);
      if (entry.IsEmpty()) continue;
      if (pScriptIdList != nullptr) pScriptIdList->append(entry->GetScriptId());
      if (pScriptNameList != nullptr) pScriptNameList->append(QString::fromLatin1(entry->GetName().c_str()));
    }
    return count > 0;
  } catch (const CRkException& e) {
    qDebug("CGuiScriptCtrlAg::QueryScripts Failed");
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}
