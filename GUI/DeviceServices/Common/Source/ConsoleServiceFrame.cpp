// ConsoleServiceFrame.cpp: the shared frame of the console device's services.
#include "System/ConsoleServiceFrame.h"

#include "System/MainWindow.h"
#include "System/Factory.h"
#include "System/HeldRef.h"
#include "System/RkException.h"
#include "System/ServiceFrame.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/UpnpEventNotification.h"
#include "System/UpnpSubscriptionRequest.h"
#include "System/UpnpActionRequest.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrService.h"
#include "System/ZtPlugin.h"
#include "UpnpSdk.h"

#include <QByteArray>
#include <QDateTime>
#include <QtGlobal>

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <locale>
#include <sstream>

namespace remoteui {

namespace {

// The argument element of the request's action element, by its whole tag name.
bool FindRequestArgument(UpnpActionRequest& request, const char* name, XMLDocument& doc, XMLElement& out) {
  if (name == nullptr) return false;
  request.GetRequestDocument(doc);
  XMLElement root;
  if (doc.GetFirstElement(root) == 0) return false;
  XMLElement child;
  if (root.GetFirstElement(child) == 0) return false;
  for (;;) {
    if (child.GetLocalName() == name) {
      out = child;
      return true;
    }
    XMLElement next;
    if (root.GetNextElement(child, next) == 0) return false;
    child = next;
  }
}

// A second response would leave the first document without an owner.
void DropResponse(UpnpActionRequest& request) {
  Upnp_Action_Request* message = request.GetUpnpMessage();
  if (message != nullptr && message->ActionResult != nullptr) {
    ixmlDocument_free(message->ActionResult);
    message->ActionResult = nullptr;
  }
}

void WriteDebugLine(const Action& action, const char* serviceType, const int* channel) {
  if (!action.mainWindow.IsDebugRemoteAll()) return;
  const QByteArray user = action.caller.userId.toLatin1();
  const QByteArray ucn = action.caller.ucn.toLatin1();
  const QByteArray now = QDateTime::currentDateTime().toString(Qt::TextDate).toLatin1();
  if (channel != nullptr) {
    qDebug("REMOTE_UI %s: [nMonitorID=%d, nChannelID=%d, actionName=%s, userID=%s, UCN=%s] %s", serviceType,
           action.monitor, *channel, action.name.c_str(), user.constData(), ucn.constData(), now.constData());
  } else {
    qDebug("REMOTE_UI %s: [nMonitorID=%d, actionName=%s, userID=%s, UCN=%s] %s", serviceType, action.monitor,
           action.name.c_str(), user.constData(), ucn.constData(), now.constData());
  }
}

}  // namespace

int CheckConsoleServiceUrn(const char* urn, const char* type) {
  return svcframe::CheckServiceUrn(urn, type, "1");
}

void AcceptEmptySubscription(ZentorrService& service, UpnpSubscriptionRequest& request) {
  UpnpEventNotification initial;
  initial.Create();
  const std::string sid = request.GetSID();
  service.AcceptSubscription(sid.c_str(), initial);
}

bool MonitorIndexOf(const std::string& serviceId, const char* type, int& index) {
  if (type == nullptr) return false;
  const std::string head = std::string(SERVICE_ID_PREFIX) + type + "-";
  if (serviceId.compare(0, head.size(), head) != 0) return false;
  // %d: blanks, a sign, then at least one digit; the rest is not looked at.
  const char* number = serviceId.c_str() + head.size();
  char* end = nullptr;
  errno = 0;
  const long value = std::strtol(number, &end, 10);
  if (end == number || errno == ERANGE || value < INT_MIN + 1L || value > INT_MAX) return false;
  index = static_cast<int>(value) - 1;
  return true;
}

int ToNumber(const std::string& text) {
  const long value = std::strtol(text.c_str(), nullptr, 10);
  if (value < INT_MIN) return INT_MIN;
  if (value > INT_MAX) return INT_MAX;
  return static_cast<int>(value);
}

float ToSpeed(const std::string& text) {
  std::istringstream in(text);
  in.imbue(std::locale::classic());
  float value = 0.0F;
  in >> value;
  if (in.fail() || !std::isfinite(value)) return 0.0F;
  return value;
}

std::string ArgumentText(UpnpActionRequest& request, const char* name) {
  try {
    XMLDocument doc;
    XMLElement argument;
    if (!FindRequestArgument(request, name, doc, argument)) return std::string();
    // Child elements are the object itself, not its escaped text.
    if (argument.HasSubElements() != 0) return std::string();
    return argument.GetElementValue();
  } catch (CRkException&) {
    return std::string();
  }
}

bool ReadValueObject(UpnpActionRequest& request, const char* name, IXMLSerializable* object) {
  if (name == nullptr || object == nullptr) return false;
  const std::string text = ArgumentText(request, name);
  if (text.empty()) return request.GetRequestArgument(name, object) != 0;
  try {
    const std::string wrapped = std::string("<") + name + ">" + text + "</" + name + ">";
    XMLDocument parsed;
    parsed.CreateFromString(wrapped.c_str());
    XMLElement root;
    if (parsed.GetFirstElement(root) == 0) return false;
    return object->FromXML(root) != 0;
  } catch (CRkException&) {
    return false;
  }
}

std::string SessionIdOf(StreamParameters& params) {
  svcframe::Ref<StreamSession> session(params.GetStreamSession());
  return session.Get() != nullptr ? session->GetSessionId() : std::string();
}

std::string OutputUdnOf(StreamParameters& params) {
  svcframe::Ref<StreamSession> session(params.GetStreamSession());
  std::string udn;
  std::string serviceId;
  if (session.Get() != nullptr) session->GetOutputURI(udn, serviceId);
  return udn;
}

Caller CallerOf(UpnpActionRequest& request) {
  Caller caller;
  const std::string user = request.GetUserID();
  if (user.empty()) return caller;
  caller.userId = QString::fromStdString(user);
  caller.ucn = QString::fromStdString(request.GetUCN());
  return caller;
}

void Refuse(UpnpActionRequest& request) {
  DropResponse(request);
  request.SetErrorCode(401);
  request.SetErrorString("Invalid Action");
}

MainWindowRef::MainWindowRef() : m_plugin(nullptr), m_window(nullptr) {
  IZtPlugin* plugin = nullptr;
  try {
    GenericPluginParams params(MAIN_WINDOW_PLUGIN, nullptr);
    plugin = CFactory::Instance()->CreatePlugin(&params);
  } catch (CRkException&) {
    plugin = nullptr;
  }
  if (plugin == nullptr) return;
  // The factory answers the name with the main window's own object; anything else is not it.
  IDUIMainWindow* window = AsMainWindow(plugin);
  if (window == nullptr || plugin->GetPluginName() != QLatin1String(MAIN_WINDOW_PLUGIN)) {
    plugin->Release(-1);
    return;
  }
  m_plugin = plugin;
  m_window = window;
}

MainWindowRef::~MainWindowRef() {
  if (m_plugin != nullptr) m_plugin->Release(-1);
}

void Action::Respond() {
  DropResponse(request);
  const std::string urn = service.GetURN();
  request.CreateResponse(urn.c_str(), name.c_str());
}

bool Action::Post(CRemoteUiMonitor* event) {
  if (event == nullptr) return false;
  event->SetUserID(caller.userId);
  event->SetUCN(caller.ucn);
  return PostWithoutCaller(event);
}

bool Action::PostWithoutCaller(CRemoteUiMonitor* event) {
  if (event == nullptr) return false;
  const ZT_REMOTEUI_RESULT result = mainWindow.PostUpnpEvent(event);
  if (result == ZT_REMOTEUI_DROPPED || result == ZT_REMOTEUI_REFUSED) {
    Refuse(request);
    return false;
  }
  return true;
}

void Action::DebugLine(const char* serviceType) const { WriteDebugLine(*this, serviceType, nullptr); }

void Action::DebugLine(const char* serviceType, int channel) const {
  WriteDebugLine(*this, serviceType, &channel);
}

void RunAction(ZentorrService& service, UpnpActionRequest& request, const char* type,
               const std::function<void(Action&)>& body) {
  int monitor = 0;
  try {
    if (!MonitorIndexOf(request.GetServiceID(), type, monitor)) {
      Refuse(request);
      return;
    }
    MainWindowRef window;
    if (window.Get() == nullptr) {
      Refuse(request);
      return;
    }
    Action action{request, service, *window.Get(), monitor, request.GetActionName(), CallerOf(request)};
    body(action);
  } catch (CRkException&) {
    Refuse(request);
  }
}

}  // namespace remoteui
