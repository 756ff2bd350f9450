// GuiScriptManagerAg.cpp: the script-manager agent's frame, its script operations, the script
// folder, URL escaping and the connect message.
#include "GuiScriptManagerAg.h"
#include "ScriptManagerParts.h"

#include "ControlPtPlugin.h"
#include "System/DMAbstractSlots.h"
#include "System/DataStore.h"
#include "System/DeviceAgent.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/IScriptControlAgent.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/ScriptActionList.h"
#include "System/ScriptList.h"
#include "System/ScriptListObj.h"
#include "System/ScriptQuery.h"
#include "System/ServiceAgent.h"
#include "System/Utility.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtUIBase.h"

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSaveFile>
#include <QUrl>

using namespace scriptmanager;  // NOLINT(google-build-using-namespace): the agent's own helpers

namespace {

constexpr int kScriptQueryId = 740;
constexpr int kScriptListId = 720;

IScriptControlAgent* ScriptPart(ServiceAgent* agent) {
  INTERFACE_ZT part = nullptr;
  if (agent == nullptr || agent->QueryInterface(IScriptControlAgent::Guid(), &part) < 0) return nullptr;
  return static_cast<IScriptControlAgent*>(part);
}

// A buffer of the control point's download (its new[]), freed when the scope ends.
struct Download {
  unsigned char* data = nullptr;
  int length = 0;
  Download() = default;
  ~Download() { delete[] data; }  // NOLINT(cppcoreguidelines-owning-memory): the control point's buffer
  Download(const Download&) = delete;
  Download& operator=(const Download&) = delete;
};

}  // namespace

CGuiScriptManagerAg::CGuiScriptManagerAg() { m_bCreatedOnce.store(true); }

CGuiScriptManagerAg::~CGuiScriptManagerAg() { ClearAgent(); }

// ---- reaching the script manager ------------------------------------------------------------

bool CGuiScriptManagerAg::GetDeviceAgent() {
  try {
    Plugin cp(STR_CTRLPOINT_PLUGIN);
    ZentorrControlPoint* point = AsControlPoint(cp.Get());
    if (point == nullptr) return false;
    DeviceManager dm;
    if (dm.Get() == nullptr) return false;
    const QString udn = dm.Get()->GetScriptManagerUDN();
    const QString location = dm.Get()->GetScriptManagerLocation();
    if (udn.isEmpty() || location.isEmpty()) {
      DisplayError();
      return false;
    }
    // A fresh binding each time: a script manager that moved or restarted is found again.
    ClearAgent();
    const QByteArray udnText = udn.toLatin1();
    const QByteArray locationText = location.toLatin1();
    DeviceAgent* device = point->GetDeviceAgent(udnText.constData(), locationText.constData());
    if (device == nullptr) return false;
    SetDeviceAgentPtr(device);
    device->Release(-1);  // the base holds its own reference
    return GetDeviceAgentPtr() != nullptr;
  } catch (const CRkException& e) {
    LogException(e);
  } catch (...) {  // NOLINT(bugprone-empty-catch): any other failure only means no script manager
  }
  return false;
}

ServiceAgent* CGuiScriptManagerAg::ScriptControl() {
  return OperatorService(GetDeviceAgentPtr(), GetScriptControlService());
}

bool CGuiScriptManagerAg::OnScriptControl(const std::function<bool(IScriptControlAgent*)>& action,
                                          bool bQuiet) {
  if (!GetDeviceAgent()) return false;
  AgentScope scope(*this);
  try {
    CZtAutoRef<ServiceAgent> service(ScriptControl(), 0);
    IScriptControlAgent* scripts = ScriptPart(service.Raw());
    if (scripts == nullptr) return false;
    return action(scripts);
  } catch (const CRkException& e) {
    if (bQuiet)
      CMsgLogger::Instance()->LogException(e, 1);
    else
      LogException(e);
    return false;
  }
}

// ---- single-script operations ---------------------------------------------------------------

bool CGuiScriptManagerAg::ScriptCall(Call call, const QString& strName, int pid) {
  // A halt that fails is only logged.
  return OnScriptControl(
      [&](IScriptControlAgent* scripts) {
        switch (call) {
          case Call::kExecute:
            // The process id is the script manager's business; callers find it in the list.
            scripts->ExecuteScriptSync(Utf8(strName));
            break;
          case Call::kHalt:
            scripts->HaltScriptSync(Utf8(strName), pid);
            break;
          case Call::kDelete:
            scripts->DeleteScriptSync(Utf8(strName));
            break;
        }
        return true;
      },
      call == Call::kHalt);
}

bool CGuiScriptManagerAg::ExecuteScript(QString strScriptFileName) {
  if (strScriptFileName.isEmpty()) return false;
  return ScriptCall(Call::kExecute, strScriptFileName, 0);
}

bool CGuiScriptManagerAg::HaltScriptSync(QString strScriptFileName, int pid) {
  if (strScriptFileName.isEmpty()) return false;
  return ScriptCall(Call::kHalt, strScriptFileName, pid);
}

bool CGuiScriptManagerAg::DeleteScriptSync(QString strFileName) {
  return ScriptCall(Call::kDelete, strFileName, 0);
}

// ---- queries --------------------------------------------------------------------------------

bool CGuiScriptManagerAg::QueryScriptsSync(int nScriptId, QString* pScriptNames, QString* pScriptDesc) {
  if (pScriptNames != nullptr) pScriptNames->clear();
  if (pScriptDesc != nullptr) pScriptDesc->clear();
  return OnScriptControl([&](IScriptControlAgent* scripts) {
    CZtAutoRef<ScriptQuery> query(NewValue<ScriptQuery>(kScriptQueryId), 0);
    CZtAutoRef<ScriptList> list(NewValue<ScriptList>(kScriptListId), 0);
    if (query.IsEmpty() || list.IsEmpty()) return false;
    query->SetId(nScriptId);
    query->SetSelected("id", true);
    scripts->QueryScriptsSync(query.Raw(), list.Raw());
    if (list->GetNumberOfScripts() < 1) return false;
    CZtAutoRef<ScriptListObj> script(list->GetScript(0), 0);
    if (script.IsEmpty()) return false;
    if (pScriptNames != nullptr) *pScriptNames = FromUtf8(script->GetName());
    if (pScriptDesc != nullptr) *pScriptDesc = FromUtf8(script->GetDescription());
    return true;
  });
}

bool CGuiScriptManagerAg::QueryScriptsSync(QList<int>* pScriptIds, QList<QStringList>* pPids,
                                           QList<QString>* pScriptNames, QList<QString>* pScriptDesc) {
  // The four lists stay parallel: each is filled with every script or not at all.
  if (pScriptIds != nullptr) pScriptIds->clear();
  if (pPids != nullptr) pPids->clear();
  if (pScriptNames != nullptr) pScriptNames->clear();
  if (pScriptDesc != nullptr) pScriptDesc->clear();
  bool result = false;
  // What the earlier pages gave stays the caller's, even when a later one fails.
  OnScriptControl([&](IScriptControlAgent* scripts) {
    CZtAutoRef<ScriptQuery> query(NewValue<ScriptQuery>(kScriptQueryId), 0);
    if (query.IsEmpty()) return false;
    query->SetSelected("executing", true);
    for (;;) {
      CZtAutoRef<ScriptList> page(NewValue<ScriptList>(kScriptListId), 0);
      if (page.IsEmpty()) break;
      scripts->QueryScriptsSync(query.Raw(), page.Raw());
      result = true;
      for (int i = 0; i < page->GetNumberOfScripts(); ++i) {
        CZtAutoRef<ScriptListObj> script(page->GetScript(i), 0);
        if (script.IsEmpty()) continue;
        QStringList pids;
        for (int j = 0; j < script->GetNumberOfPids(); ++j)
          pids << QString::number(static_cast<unsigned>(script->GetPid(j)));
        if (pScriptIds != nullptr) pScriptIds->append(script->GetScriptId());
        if (pPids != nullptr) pPids->append(pids);
        if (pScriptNames != nullptr) pScriptNames->append(FromUtf8(script->GetName()));
        if (pScriptDesc != nullptr) pScriptDesc->append(FromUtf8(script->GetDescription()));
      }
      const unsigned next = page->GetNextEntry();
      std::string queryId;
      unsigned timeOut = 0;
      page->GetQueryId(queryId, &timeOut);
      if (queryId.empty() || next == 0) break;
      query->SetNextEntry(next);
      query->SetQueryId(queryId.c_str());
    }
    return result;
  });
  return result;
}

bool CGuiScriptManagerAg::QueryActionsSync(ScriptActionList* pScriptActionList, unsigned nextEntry,
                                           std::string queryId) {
  if (pScriptActionList == nullptr) return false;
  return OnScriptControl([&](IScriptControlAgent* scripts) {
    if (nextEntry != 0 && !queryId.empty()) {
      pScriptActionList->SetNextEntry(nextEntry);
      pScriptActionList->SetQueryId(queryId.c_str(), kActionQueryTimeOut);
    }
    scripts->QueryActionsSync(pScriptActionList);
    return true;
  });
}

// ---- transfers ------------------------------------------------------------------------------

bool CGuiScriptManagerAg::UploadScriptSync(QString strFileName, QString strDesc, int& nScriptID) {
  // The name becomes part of a URL on the console's own web server: one plain file of the script
  // folder, nothing that climbs out of it.
  if (!CUtility::CheckForValidFileName(strFileName)) return false;
  if (!GetDeviceAgent()) return false;
  AgentScope scope(*this);
  Plugin device("ZentorrDevice");
  if (device.Get() == nullptr || GetDeviceAgentPtr() == nullptr) return false;
  try {
    auto* console = dynamic_cast<ZentorrDevice*>(device.Get());
    if (console == nullptr) return false;
    CZtAutoRef<ServiceAgent> service(ScriptControl(), 0);
    IScriptControlAgent* scripts = ScriptPart(service.Raw());
    if (scripts == nullptr) return false;
    const std::string url = console->GetURLBase() + m_strScriptFolder + insertEscapeChars(Utf8(strFileName));
    nScriptID = scripts->UploadScriptSync(Utf8(strFileName), Utf8(strDesc), url, kTransferTimeOut, 1);
    return true;
  } catch (const CRkException& e) {
    LogException(e);
    return false;
  }
}

bool CGuiScriptManagerAg::IsScriptManagerUrl(const QString& url, const QString& strLocation) {
  const QUrl fetched(url, QUrl::StrictMode);
  const QUrl manager(strLocation);
  if (!fetched.isValid() || fetched.scheme() != QLatin1String("http") || !fetched.userInfo().isEmpty())
    return false;
  return !fetched.host().isEmpty() && fetched.host().compare(manager.host(), Qt::CaseInsensitive) == 0;
}

QString CGuiScriptManagerAg::ScriptFolderTarget(const QString& strPath) {
  const QFileInfo target(strPath);
  if (!CUtility::CheckForValidFileName(target.fileName())) return QString();
  QString base;
  GetBaseFolder(base);
  if (!QDir().mkpath(base)) return QString();
  const QString folder = QFileInfo(base).canonicalFilePath();
  const QString parent = QFileInfo(target.absolutePath()).canonicalFilePath();
  if (folder.isEmpty() || parent.isEmpty()) return QString();
  if (parent != folder && !parent.startsWith(folder + QLatin1Char('/'))) return QString();
  return parent + QLatin1Char('/') + target.fileName();
}

bool CGuiScriptManagerAg::DownLoadScriptSync(QString strFileName, QString strPath) {
  const QString target = ScriptFolderTarget(strPath);
  if (target.isEmpty()) return false;
  return OnScriptControl([&](IScriptControlAgent* scripts) {
    std::string url;
    scripts->DownloadScriptSync(Utf8(strFileName), url);
    if (url.empty()) return false;
    // Only the script manager's own web server is asked for the file.
    QString location;
    {
      DeviceManager dm;
      if (dm.Get() != nullptr) location = dm.Get()->GetScriptManagerLocation();
    }
    if (!IsScriptManagerUrl(QString::fromStdString(url), location)) {
      CMsgLogger::Instance()->LogText(
          QStringLiteral("CGuiScriptManagerAg: download URL not on the script manager: %1")
              .arg(QString::fromStdString(url)),
          1);
      return false;
    }
    Plugin cp(STR_CTRLPOINT_PLUGIN);
    ZentorrControlPoint* point = AsControlPoint(cp.Get());
    if (point == nullptr) return false;
    const std::string escaped = insertEscapeChars(url);
    Download file;
    point->GetFileFromURL(escaped.c_str(), &file.data, &file.length, kTransferTimeOut);
    // Written beside the target and renamed over it: a failed transfer leaves the old script.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) return false;
    if (file.length > 0 &&
        out.write(reinterpret_cast<const char*>(file.data), file.length) != static_cast<qint64>(file.length))
      return false;
    return out.commit();
  });
}

void CGuiScriptManagerAg::GetBaseFolder(QString& strBaseURL) {
  strBaseURL = QLatin1String(m_strBasePath) + QLatin1String(m_strScriptFolder);
}

// ---- escaping and reports -------------------------------------------------------------------

std::string CGuiScriptManagerAg::insertEscapeChars(std::string inString) {
  static const char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(inString.size());
  for (const char c : inString) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x80) {
      out += '%';
      out += kHex[byte >> 4];
      out += kHex[byte & 0x0F];
    } else if (c == ' ') {
      out += "%20";
    } else if (c == '[') {
      out += "%5B";
    } else if (c == ']') {
      out += "%5D";
    } else {
      out += c;
    }
  }
  return out;
}

void CGuiScriptManagerAg::LogException(const CRkException& e) {
  CMsgLogger::Instance()->LogException(e, 1);
  DisplayError();
}

void CGuiScriptManagerAg::DisplayError() {
  QGuiApplication::restoreOverrideCursor();
  if (m_strScriptManagerTr.isEmpty()) {
    IZtUIBase ui;
    m_strScriptManagerTr = ui.SlotGetResource(QStringLiteral("Labels"), QLatin1String(m_strScriptManager),
                                              QStringLiteral("text"));
    // Held as its UTF-8 bytes, one character each, so that the 8-bit form below is UTF-8.
    const QByteArray utf8 = m_strScriptManagerTr.toUtf8();
    m_strScriptManagerTr = QString::fromLatin1(utf8.constData());
  }
  const QByteArray name = m_strScriptManagerTr.toLatin1();
  CRkText* text = CRkText::MfiMsg(kMsgGUIGen, MSG_ERR_UNABLE_TO_CONNECT_1, name.constData());
  QString message = QString::fromUtf8(name.constData());
  if (text != nullptr) {
    std::string words;
    {
      CRkTextEvaluator evaluator;
      text->Eval(&evaluator, words, nullptr);
    }
    message = QString::fromUtf8(words.c_str());
    text->Release(-1);
  }
  CMsgLogger::Instance()->DisplayMessage(message, QStringLiteral("Ostrel"));
}
