// GuiDiagnosticReportingAg.cpp: a device's diagnostics through its DiagnosticReporting service.
#include "GuiDiagnosticReportingAg.h"

#include "AlarmSubscription.h"
#include "System/DataStore.h"
#include "System/DiagnosticReportingAgent.h"
#include "System/IDiagnosticReportingAgent.h"
#include "System/DiagnosticState.h"
#include "System/InterfaceIds.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/RkDiagClass.h"
#include "System/RkDiagStatesQuery.h"
#include "System/RkDiagnostic.h"
#include "System/RkException.h"
#include "System/RkObjFromXml.h"
#include "System/ServiceAgent.h"
#include "System/StringList.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <QDebug>

#include <string>

namespace {

using Object = Zentorr<DynamicRef<MultiLock>>;

// The ids NewValue hands to the loader. Each must belong to the class its caller names as T,
// because the cast there is not checked at run time. A device's text that names 330 itself is
// refused by ReadDiagnostic.
constexpr int kStringListId = 330;
constexpr int kStatesQueryId = 20030;

// Models that answer only an empty query.
const char* const kWholeDeviceModels[] = {"RX470", "MVS2300"};

// Null when the loader reports a negative result. The caller takes the new object over: both
// callers put it in a CZtAutoRef and test IsEmpty before using it.
template <class T>
T* NewValue(int objectId) {
  Object* object = nullptr;
  if (ZentorrLoader::LoadClass(objectId, &object, 0) < 0) return nullptr;
  return static_cast<T*>(object);
}

// The agent's view of the service's actions; a service agent without it sends nothing.
IDiagnosticReportingAgent* AsDiag(ServiceAgent* agent) {
  INTERFACE_ZT view = nullptr;
  // The view is not released by the callers, so it may be used only while m_pServiceAgent holds
  // the agent, that is between Bind and Unbind.
  if (agent == nullptr || agent->QueryInterface(IDiagnosticReportingAgent::Guid(), &view) < 0 ||
      view == nullptr) {
    return nullptr;
  }
  return static_cast<IDiagnosticReportingAgent*>(view);
}

// Null for an object of another class. This cast is checked, unlike the one in NewValue, because
// here the class was chosen by the device's text.
CRkDiagnostic* AsDiagnostic(Object* object) { return dynamic_cast<CRkDiagnostic*>(object); }

void Dropped(const char* why, const std::string& named) {
  // Both places are filled by one arg call, so a percent sequence inside the device's own text is
  // not taken for a place marker. The "%s" below keeps the line from being read as a format.
  const QString line = QStringLiteral("CGuiDiagnosticReportingAg::GetRkDiagnostics dropped %1 (%2)")
                           .arg(QLatin1String(why), QString::fromStdString(named));
  qWarning("%s", qPrintable(line));
  CMsgLogger::Instance()->LogText(line, 1);
}

// The diagnostic the text's XML form names, with one reference; null when it yields none or
// names anything but a diagnostic.
CRkDiagnostic* ReadDiagnostic(const std::string& text) {
  XMLDocument document;
  // Text that is not well formed ends in a CRkException, which leaves this function and stops the
  // loop in ReadDiagnostics. The null returns below drop just the one text.
  document.CreateFromString(text.c_str());
  XMLElement element;
  if (document.GetFirstElement(element) != 1) return nullptr;
  std::string named;
  // Checked before anything is created: an element with objId 330 stops here, so a device cannot
  // have objects of unrelated classes made.
  if (!rkdiag::NamesDiagnosticClass(element, &named)) {
    Dropped("a class outside the diagnostic types", named);
    return nullptr;
  }
  Object* object = nullptr;
  CRkObjFromXml reader;
  IXMLSerializable* read = reader.CfgFromXML(&object, 1);
  // The reader was given the address of object, so object is filled by this call and can be tested
  // only after it.
  read->FromXML(element);
  if (object == nullptr) return nullptr;
  CRkDiagnostic* diagnostic = AsDiagnostic(object);
  // The object itself must be of a diagnostic class, whatever the element claimed.
  if (diagnostic == nullptr ||
      !rkdiag::IsDiagnosticLibrary(ZentorrLoader::GetLibraryName(object->ObjGuid(), 0))) {
    Dropped("an object that is no diagnostic", named);
    // The object was created for this call and goes to no one else, so its reference is given back
    // here.
    object->Release(-1);
    return nullptr;
  }
  return diagnostic;
}

}  // namespace

CGuiDiagnosticReportingAg::~CGuiDiagnosticReportingAg() { Unbind(); }

// Points the agent at the device and fetches its service agent, which stays in m_pServiceAgent
// until Unbind. False means the device has no such service. The user id is set here so that it is
// in place before an action is sent.
bool CGuiDiagnosticReportingAg::Bind(COnlineDeviceObj* pDevice) {
  SetDevice(pDevice);
  SetAgent();
  m_pServiceAgent = GetServiceAgent(GetDiagnosticReportingService());
  if (m_pServiceAgent == nullptr) return false;
  const QByteArray user = CDataStore::Instance()->GetPreferences()->GetUserID().toLatin1();
  m_pServiceAgent->SetUserID(user.constData());
  return true;
}

// Also runs after a Bind that found no service, so with a null pointer, and once more from the
// destructor for an agent still held then.
void CGuiDiagnosticReportingAg::Unbind() { alarmsubscription::Drop(&m_pServiceAgent); }

void CGuiDiagnosticReportingAg::Subscribe(COnlineDeviceObj* pDevice, QString strServiceType) {
  alarmsubscription::Subscribe(this, &m_pServiceAgent, pDevice, strServiceType);
}

void CGuiDiagnosticReportingAg::Unsubscribe(COnlineDeviceObj* pDevice, QString strSID,
                                            QString strServiceType) {
  alarmsubscription::Unsubscribe(this, &m_pServiceAgent, pDevice, strSID, strServiceType);
}

// Bind is inside the try because it may throw as well, and Unbind comes after the catch so that
// success, a missing service and a logged exception all let the agent go. The caller is not told
// of a failure; without the service diagnosticState is left as it was.
void CGuiDiagnosticReportingAg::GetDiagnosticState(COnlineDeviceObj* pDevice, QString reportId,
                                                   DiagnosticState* diagnosticState) {
  try {
    IDiagnosticReportingAgent* diag = Bind(pDevice) ? AsDiag(m_pServiceAgent) : nullptr;
    if (diag != nullptr) diag->GetDiagnosticStateSync(reportId.toLatin1().toStdString(), diagnosticState);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  Unbind();
}

void CGuiDiagnosticReportingAg::ClearDiagnosticState(COnlineDeviceObj* pDevice, RK_INT32 diagId) {
  try {
    IDiagnosticReportingAgent* diag = Bind(pDevice) ? AsDiag(m_pServiceAgent) : nullptr;
    if (diag != nullptr) diag->ClearDiagnosticStateSync(diagId);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  Unbind();
}

// Shared by both reading methods. Diagnostics are appended in the order of the texts, each with
// one reference that the owner of the list must release. An exception ends the reading but leaves
// what was already appended.
void CGuiDiagnosticReportingAg::ReadDiagnostics(COnlineDeviceObj* pDevice, CRkDiagStatesQuery* query,
                                                ZtPtrList<CRkDiagnostic>* list, bool skipEmpty) {
  try {
    CZtAutoRef<StringList> texts(NewValue<StringList>(kStringListId), 0);
    // Nothing is bound yet, so this return needs no Unbind.
    if (texts.IsEmpty()) return;
    // Must come before the request, because the service agent fills this list during the call.
    texts->SetItemTag(DIAGNOSTIC_REPORTING::RK_DIAG_ITEM_TAG);
    IDiagnosticReportingAgent* diag = Bind(pDevice) ? AsDiag(m_pServiceAgent) : nullptr;
    if (diag != nullptr) {
      diag->GetRkDiagnosticsSync(query, texts.Raw());
      const int count = texts->GetLength();
      for (int i = 0; i < count; ++i) {
        const std::string text = texts->GetItem(static_cast<unsigned int>(i));
        // Without skipEmpty an empty text reaches the parser, fails there and ends the reading.
        if (skipEmpty && text.empty()) continue;
        CRkDiagnostic* diagnostic = ReadDiagnostic(text);
        if (diagnostic != nullptr && list != nullptr) {
          list->append(diagnostic);
        } else if (diagnostic != nullptr) {
          // With no list to take it, the diagnostic would otherwise keep its reference for good.
          diagnostic->Release(-1);
        }
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  Unbind();
}

void CGuiDiagnosticReportingAg::GetRkDiagnostics(COnlineDeviceObj* pDevice, CRkDiagStatesQuery* diagQuery,
                                                 ZtPtrList<CRkDiagnostic>* rkDiagnosticList) {
  ReadDiagnostics(pDevice, diagQuery, rkDiagnosticList, false);
}

// Builds a query of the given UDNs and reads with empty texts skipped. For a whole-device model,
// or when both UDNs are empty, the query stays empty.
void CGuiDiagnosticReportingAg::GetCurrentDiagnostics(COnlineDeviceObj* pDevice,
                                                      ZtPtrList<CRkDiagnostic>* rkDiagnosticList,
                                                      QString deviceUdn, QString varnodeviceudn) {
  CZtAutoRef<CRkDiagStatesQuery> query(NewValue<CRkDiagStatesQuery>(kStatesQueryId), 0);
  if (query.IsEmpty()) return;
  try {
    bool wholeDevice = false;
    if (pDevice != nullptr) {
      const QString model = pDevice->GetAttribute(QStringLiteral("SYS_UpnpModelName"));
      // The whole name must match: "RX470" counts as a whole-device model, "RX4700" does not.
      for (const char* name : kWholeDeviceModels) wholeDevice = wholeDevice || model == QLatin1String(name);
    }
    if (!wholeDevice) {
      if (!deviceUdn.isEmpty()) query->Add(0, deviceUdn.toLatin1().constData());
      if (!varnodeviceudn.isEmpty()) query->Add(0, varnodeviceudn.toLatin1().constData());
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    // A query that is only partly built is not sent; the list stays untouched and nothing has been
    // bound.
    return;
  }
  ReadDiagnostics(pDevice, query.Raw(), rkDiagnosticList, true);
}

void CGuiDiagnosticReportingAg::OnCancelSubscriptionAsync() { ClearAgent(); }

E_RESULT CGuiDiagnosticReportingAg::QueryInterface(INTERFACE_ID id, INTERFACE_ZT* out) {
  // Tested first, since the paths below write through out.
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  // An id without a GUID names no interface of this object.
  const CRkGuid iid = ZENTORR::QiInterfaceIdToGuid(id);
  if (iid.IsEmpty()) {
    *out = nullptr;
    return ZT_RESULT::kNoInterface;
  }
  return QueryInterface(iid, out);
}
