// TestSystemManager.cpp: the test installation's devices, their actions, and the key server.
#include "TestSystemManager.h"

#include "System/DmdAttr.h"
#include "System/DmdUpnpDvcInfo.h"
#include "System/ZtAutoRef.h"
#include "UpnpSdk.h"
#include "ixml.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <string>

namespace cptest {

namespace {

constexpr const char* kRegistryType = "urn:schemas-varno-com:service:DeviceRegistry:1";
constexpr const char* kLocatorType = "urn:schemas-varno-com:service:SystemManagerLocator:1";
constexpr const char* kLogServiceType = "urn:schemas-varno-com:service:SystemLog:1";
constexpr const char* kArbitrationType = "urn:schemas-varno-com:service:EventArbitration:1";

std::string NewUdn() {
  uuid_upnp id;
  char text[40];
  uuid_create(&id);
  uuid_unpack(&id, text);
  return std::string("uuid:") + text;
}

std::string Service(const char* type, const char* name) {
  return std::string("<service><serviceType>") + type +
         "</serviceType><serviceId>urn:varno-com:serviceId:" + name + "</serviceId><SCPDURL>/scpd/" + name +
         ".xml</SCPDURL><controlURL>/control/" + name + "</controlURL><eventSubURL>/event/" + name +
         "</eventSubURL></service>";
}

std::string Root(const std::string& device) {
  return "<?xml version=\"1.0\"?>\n<root "
         "xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion><major>1</major>"
         "<minor>0</minor></specVersion>" +
         device + "</root>\n";
}

std::string Device(const char* type, const std::string& udn, const std::string& services,
                   const std::string& embedded = std::string()) {
  return std::string("<device><deviceType>") + type +
         "</deviceType><friendlyName>Test system device</friendlyName>"
         "<UDN>" +
         udn + "</UDN><serviceList>" + services + "</serviceList>" +
         (embedded.empty() ? std::string() : "<deviceList>" + embedded + "</deviceList>") + "</device>";
}

// The text of every child element of the action, by local name.
std::map<std::string, std::string> Arguments(IXML_Document* action) {
  std::map<std::string, std::string> args;
  if (action == nullptr) return args;
  IXML_Node* root = ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(action));
  for (IXML_Node* child = root != nullptr ? ixmlNode_getFirstChild(root) : nullptr; child != nullptr;
       child = ixmlNode_getNextSibling(child)) {
    if (ixmlNode_getNodeType(child) != eELEMENT_NODE) continue;
    const char* name = ixmlNode_getLocalName(child);
    if (name == nullptr) name = ixmlNode_getNodeName(child);
    IXML_Node* text = ixmlNode_getFirstChild(child);
    std::string value;
    if (text != nullptr && ixmlNode_getNodeType(text) == eTEXT_NODE && ixmlNode_getNodeValue(text) != nullptr)
      value = ixmlNode_getNodeValue(text);
    else if (text != nullptr) {
      // An argument written as child elements: its markup.
      DOMString markup = ixmlPrintNode(child);
      if (markup != nullptr) {
        value = markup;
        ixmlFreeDOMString(markup);
      }
    }
    args[name] = value;
  }
  return args;
}

std::string Escape(const std::string& text) {
  std::string out;
  for (const char c : text) {
    if (c == '<') {
      out += "&lt;";
    } else if (c == '>') {
      out += "&gt;";
    } else if (c == '&') {
      out += "&amp;";
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

// ---- key server ----------------------------------------------------------------------------

TestKeyServer::~TestKeyServer() { Stop(); }

bool TestKeyServer::Start(unsigned short port) {
  m_stop = false;
  m_listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (m_listener < 0) return false;
  int on = 1;
  setsockopt(m_listener, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(port);
  inet_pton(AF_INET, "127.0.0.1", &a.sin_addr);
  socklen_t len = sizeof a;
  if (bind(m_listener, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(m_listener, 16) != 0 ||
      getsockname(m_listener, reinterpret_cast<sockaddr*>(&a), &len) != 0) {
    close(m_listener);
    m_listener = -1;
    return false;
  }
  m_port = ntohs(a.sin_port);
  m_thread = std::thread([this] { Run(); });
  return true;
}

void TestKeyServer::Stop() {
  m_stop = true;
  if (m_thread.joinable()) m_thread.join();
  if (m_listener >= 0) close(m_listener);
  m_listener = -1;
}

void TestKeyServer::SetReply(const std::string& text) {
  std::lock_guard<std::mutex> g(m_lock);
  m_reply = text;
}

void TestKeyServer::DropNext(int count) {
  std::lock_guard<std::mutex> g(m_lock);
  m_toDrop = count;
}

int TestKeyServer::Dropped() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_dropped;
}

std::vector<std::string> TestKeyServer::Requests() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_requests;
}

bool TestKeyServer::WaitForRequests(size_t count, int seconds) {
  std::unique_lock<std::mutex> g(m_lock);
  return m_changed.wait_for(g, std::chrono::seconds(seconds), [&] { return m_requests.size() >= count; });
}

std::string TestKeyServer::Reply(const std::string& dmUdn, const std::string& mode, const std::string& n,
                                 const std::string& e) {
  std::string text = "[keyRegReply]\n";
  if (!n.empty()) text += "dmPubKeyEBuff=" + e + "\ndmPubKeyNBuff=" + n + "\n";
  if (!dmUdn.empty()) text += "dmUdn=" + dmUdn + "\n";
  if (!mode.empty()) text += "securityMode=" + mode + "\n";
  return text;
}

void TestKeyServer::Run() {
  while (!m_stop) {
    pollfd p{m_listener, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    const int fd = accept(m_listener, nullptr, nullptr);
    if (fd < 0) continue;
    {
      std::lock_guard<std::mutex> g(m_lock);
      if (m_toDrop > 0) {
        --m_toDrop;
        ++m_dropped;
        close(fd);
        m_changed.notify_all();
        continue;
      }
    }
    std::string request;
    char buffer[2048];
    // The request comes in one send without a terminator: read what is there.
    for (int waited = 0; waited < 2000 && !m_stop; waited += 20) {
      pollfd q{fd, POLLIN, 0};
      if (poll(&q, 1, 20) <= 0) {
        if (!request.empty()) break;
        continue;
      }
      const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      request.append(buffer, static_cast<size_t>(n));
    }
    std::string reply;
    {
      std::lock_guard<std::mutex> g(m_lock);
      m_requests.push_back(request);
      reply = m_reply;
      m_changed.notify_all();
    }
    if (!reply.empty()) {
      send(fd, reply.data(), reply.size(), MSG_NOSIGNAL);
    } else {
      // Silent: hold the connection until the peer gives up or the stop.
      while (!m_stop) {
        pollfd q{fd, POLLIN, 0};
        if (poll(&q, 1, 50) > 0 && recv(fd, buffer, sizeof buffer, 0) <= 0) break;
      }
    }
    close(fd);
  }
}

// ---- devices ---------------------------------------------------------------------------------

int TestSystemManager::SdkCallback(Upnp_EventType type, void* event, void* cookie) {
  return Callback(static_cast<int>(type), event, cookie);
}

TestSystemManager::TestSystemManager()
    : smUdn(NewUdn()), basicUdn(NewUdn()), logUdn(NewUdn()), arbiterUdn(NewUdn()) {}

TestSystemManager::~TestSystemManager() { Unregister(); }

bool TestSystemManager::Register(const std::string& urlBase) {
  base = urlBase;
  smLocation = base + "/SystemManagerDevice.xml";
  logLocation = base + "/SystemLogDevice.xml";
  arbiterLocation = base + "/EventArbiter.xml";
  const std::string documents[][2] = {
      {Root(Device(kSmType, smUdn, Service(kRegistryType, "DeviceRegistry"),
                   Device("urn:schemas-upnp-org:device:Basic:1", basicUdn,
                          Service(kLocatorType, "SystemManagerLocator")))),
       smLocation},
      {Root(Device(kLogType, logUdn, Service(kLogServiceType, "SystemLog"))), logLocation},
      {Root(Device(kArbiterType, arbiterUdn, Service(kArbitrationType, "EventArbitration"))),
       arbiterLocation}};
  for (const auto& document : documents) {
    IXML_Document* description = nullptr;
    if (ixmlParseBufferEx(document[0].c_str(), &description) != IXML_SUCCESS) return false;
    UpnpDevice_Handle handle = -1;
    const int result =
        UpnpRegisterRootDeviceDoc(description, document[1].c_str(), &SdkCallback, this, &handle);
    ixmlDocument_free(description);
    if (result != UPNP_E_SUCCESS) return false;
    m_handles.push_back(handle);
  }
  m_handleOf[smUdn] = m_handles[0];
  m_handleOf[basicUdn] = m_handles[0];
  m_handleOf[logUdn] = m_handles[1];
  m_handleOf[arbiterUdn] = m_handles[2];
  return true;
}

void TestSystemManager::Unregister() {
  for (const int handle : m_handles) UpnpUnRegisterRootDevice(handle);
  m_handles.clear();
  m_handleOf.clear();
}

int TestSystemManager::Notify(const std::string& udn, const std::string& serviceName,
                              const std::string& propertySet) {
  auto it = m_handleOf.find(udn);
  if (it == m_handleOf.end()) return UPNP_E_INVALID_PARAM;
  IXML_Document* props = nullptr;
  if (ixmlParseBufferEx(propertySet.c_str(), &props) != IXML_SUCCESS) return UPNP_E_INVALID_PARAM;
  const std::string serviceId = "urn:varno-com:serviceId:" + serviceName;
  const int result = UpnpNotifyExt(it->second, udn.c_str(), serviceId.c_str(), props);
  ixmlDocument_free(props);
  return result;
}

void TestSystemManager::SetDevice(const std::string& udn, int state, const std::string& url) {
  std::lock_guard<std::mutex> g(m_lock);
  m_devices[udn] = std::make_pair(state, url);
}

void TestSystemManager::SetKey(const std::string& udn, const std::string& n, const std::string& e,
                               int accepted) {
  std::lock_guard<std::mutex> g(m_lock);
  m_keys[udn] = {n, e, std::to_string(accepted)};
}

void TestSystemManager::AddListed(const std::string& type, const std::string& udn, const std::string& url) {
  std::lock_guard<std::mutex> g(m_lock);
  m_listed.push_back({type, udn, url});
}

void TestSystemManager::SetLocation(const std::string& address, unsigned short port, const std::string& n,
                                    const std::string& e) {
  std::lock_guard<std::mutex> g(m_lock);
  m_location = {address, std::to_string(port), n, e};
}

void TestSystemManager::SetAlivePages(const std::vector<std::string>& pages, int eResult) {
  std::lock_guard<std::mutex> g(m_lock);
  m_alivePages = pages;
  m_aliveNext = 0;
  m_aliveResult = eResult;
}

void TestSystemManager::RefuseDeviceAlive2(bool refuse) {
  std::lock_guard<std::mutex> g(m_lock);
  m_refuseAlive2 = refuse;
}

std::vector<std::string> TestSystemManager::Calls() {
  std::lock_guard<std::mutex> g(m_lock);
  return m_calls;
}

int TestSystemManager::CountCalls(const std::string& prefix) {
  std::lock_guard<std::mutex> g(m_lock);
  int n = 0;
  for (const std::string& call : m_calls) n += call.compare(0, prefix.size(), prefix) == 0 ? 1 : 0;
  return n;
}

bool TestSystemManager::WaitForCall(const std::string& prefix, int seconds) {
  std::unique_lock<std::mutex> g(m_lock);
  return m_changed.wait_for(g, std::chrono::seconds(seconds), [&] {
    for (const std::string& call : m_calls)
      if (call.compare(0, prefix.size(), prefix) == 0) return true;
    return false;
  });
}

std::string TestSystemManager::Answer(const std::string& action,
                                      const std::map<std::string, std::string>& args) {
  auto arg = [&](const char* name) {
    auto it = args.find(name);
    return it != args.end() ? it->second : std::string();
  };
  std::lock_guard<std::mutex> g(m_lock);
  if (action == "GetDeviceState") {
    auto it = m_devices.find(arg("deviceUdn"));
    return "<upnpState>" + std::to_string(it != m_devices.end() ? it->second.first : 0) + "</upnpState>";
  }
  if (action == "GetDeviceAttributeValue") {
    auto it = m_devices.find(arg("deviceUdn"));
    const bool found = it != m_devices.end() && arg("attributeName") == "SYS_UpnpDevDescUrl";
    return "<attributeValue>" + Escape(found ? it->second.second : std::string()) +
           "</attributeValue><found>" + (found ? "1" : "0") + "</found>";
  }
  if (action == "GetKey") {
    auto it = m_keys.find(arg("deviceUdn"));
    if (it == m_keys.end()) return "<found>0</found>";
    // The key record's XML form as the argument's children.
    return "<key><deviceUdn>" + Escape(it->first) + "</deviceUdn><publicKey><nbuff>" + it->second[0] +
           "</nbuff><ebuff>" + it->second[1] + "</ebuff></publicKey><acceptedState>" + it->second[2] +
           "</acceptedState></key><found>1</found>";
  }
  if (action == "GetDevices") {
    // The page as child elements: one "item" per listed device of the type.
    std::string items;
    const std::string query = arg("upnpDvcQuery");
    for (const auto& listed : m_listed) {
      if (query.find(listed[0]) == std::string::npos) continue;
      CZtAutoRef<CDmdUpnpDvcInfo> info(new CDmdUpnpDvcInfo(), 0);
      info->SetUdn(listed[1]);
      info->SetType(listed[0]);
      CDmdAttr* attr = info->GetAttrs().Push(nullptr);
      attr->SetName("SYS_UpnpDevDescUrl");
      attr->SetValue(listed[2]);
      items += info->ToStr("item");
    }
    return "<stateDeltaSeqNum>7</stateDeltaSeqNum><page>" + items + "</page>";
  }
  if (action == "GetLocation") {
    if (m_location.size() != 4) return std::string();
    return "<address>" + m_location[0] + "</address><port>" + m_location[1] + "</port><key>" +
           Escape("<key><nbuff>" + m_location[2] + "</nbuff><ebuff>" + m_location[3] + "</ebuff></key>") +
           "</key>";
  }
  if (action == "DeviceAlive2" || action == "DeviceAlive" || action == "GetPage") {
    const bool report = action != "GetPage";
    if (report) m_aliveNext = 0;
    std::string answer = report ? "<eResult>" + std::to_string(m_aliveResult) + "</eResult>" : "";
    if (m_aliveNext < m_alivePages.size()) answer += "<page>" + m_alivePages[m_aliveNext++] + "</page>";
    return answer;
  }
  if (action == "SubscribeToEvent")
    return "<arbiterSubscriptionID>uuid:arbiter-sid-" + std::to_string(++m_nextSid) +
           "</arbiterSubscriptionID>";
  return std::string();
}

int TestSystemManager::Callback(int type, void* event, void* cookie) {
  if (event == nullptr || cookie == nullptr) return 0;
  TestSystemManager* self = static_cast<TestSystemManager*>(cookie);
  if (type == UPNP_EVENT_SUBSCRIPTION_REQUEST) {
    // Every subscription is taken, with an empty initial event.
    auto* subscription = static_cast<Upnp_Subscription_Request*>(event);
    int handle = -1;
    {
      std::lock_guard<std::mutex> g(self->m_lock);
      auto it = self->m_handleOf.find(subscription->UDN != nullptr ? subscription->UDN : "");
      if (it != self->m_handleOf.end()) handle = it->second;
      self->m_calls.push_back(std::string("SUBSCRIBE ") +
                              (subscription->ServiceId != nullptr ? subscription->ServiceId : ""));
      self->m_changed.notify_all();
    }
    IXML_Document* props = nullptr;
    ixmlParseBufferEx(
        "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>0</Value>"
        "</e:property></e:propertyset>",
        &props);
    if (handle >= 0)
      UpnpAcceptSubscriptionExt(handle, subscription->UDN, subscription->ServiceId, props, subscription->Sid);
    ixmlDocument_free(props);
    return 0;
  }
  if (type != UPNP_CONTROL_ACTION_REQUEST) return 0;
  auto* request = static_cast<Upnp_Action_Request*>(event);
  const std::string action = request->ActionName;
  const std::map<std::string, std::string> args = Arguments(request->ActionRequest);
  std::string line = action;
  for (const auto& a : args) line += " " + a.first + "=" + a.second;
  bool refused = false;
  {
    std::lock_guard<std::mutex> g(self->m_lock);
    refused = action == "DeviceAlive2" && self->m_refuseAlive2;
  }
  if (refused) {
    request->ErrCode = 401;
    std::strncpy(request->ErrStr, "Invalid Action", sizeof request->ErrStr - 1);
    std::lock_guard<std::mutex> g(self->m_lock);
    self->m_calls.push_back(line);
    self->m_changed.notify_all();
    return 0;
  }
  const std::string body = self->Answer(action, args);
  std::string serviceType;
  if (std::strstr(request->ServiceID, "DeviceRegistry") != nullptr) serviceType = kRegistryType;
  if (std::strstr(request->ServiceID, "SystemManagerLocator") != nullptr) serviceType = kLocatorType;
  if (std::strstr(request->ServiceID, "SystemLog") != nullptr) serviceType = kLogServiceType;
  if (std::strstr(request->ServiceID, "EventArbitration") != nullptr) serviceType = kArbitrationType;
  const std::string text =
      "<u:" + action + "Response xmlns:u=\"" + serviceType + "\">" + body + "</u:" + action + "Response>";
  ixmlParseBufferEx(text.c_str(), &request->ActionResult);
  std::lock_guard<std::mutex> g(self->m_lock);
  self->m_calls.push_back(line);
  self->m_changed.notify_all();
  return 0;
}

bool StartKeyServerAndSdk(TestKeyServer& keys, int attempts) {
  for (int attempt = 0; attempt < attempts; ++attempt) {
    if (!keys.Start(0)) continue;
    const unsigned short sdkPort = static_cast<unsigned short>(keys.Port() + 1);
    if (sdkPort != 0 && UpnpInit("127.0.0.1", sdkPort) == UPNP_E_SUCCESS) {
      if (UpnpGetServerPort() == sdkPort) return true;
      UpnpFinish();
    }
    keys.Stop();
  }
  return false;
}

}  // namespace cptest
