// ConsoleRemoteClient.cpp: the other process of the console's remote-operation tests and benchmark: a
// control point of its own that signs what it sends, the device agent of the console's device and its
// service agents, driven line by line over standard input. Arguments: the device's UDN and its
// description URL. It first prints "key <hex>" (its public key, canonical S-expression) and "ready",
// then for each command one "reply <code> <name>=<value>..." line, a code of 0 meaning success and
// any other the framework exception's result (values have their line ends replaced by blanks):
//   call <service id> <action> [<name>=<value>...] [-> <reply name>...]   ("#<name>": a list of
//        "session" items, answered as "<name>#=<length> items=<a>,<b>...")
//   connect <service id> <output udn> [<source udn>]      VideoInput/AudioInput "Connect"
//   active <service id> / layout <service id> <n> / channel <service id> <n>    the monitor agent's
//   times <service id> <action> <count>   that many calls without arguments through the agent's send
//        path, answered as each call's microseconds
//   stamp <service id> <layout>   the monitor agent's SetLayoutSync, answered as the monotonic clock's
//        nanoseconds when it was sent and when its reply was back
//   foreign / own   sign with a key pair of the same identity that the console does not hold, or
//        with the one whose public half was printed
//   quit
#include "System/DeviceAgent.h"
#include "System/IMonitorConfigurationAgent.h"
#include "System/RkException.h"
#include "System/ServiceAgent.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/StringList.h"
#include "System/UpnpActionRequest.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"
#include "ZtTesting/Exception.h"

#include <gcrypt.h>

#include <chrono>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace {

constexpr const char* kOwnUdn = "uuid:console-remote-client";
// The user the console's runtime sees once it verified this process's signature.
constexpr const char* kUserId = "remote-7";
constexpr int kTimeoutSeconds = 30;

std::string OneLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  return text;
}

void Say(const std::string& line) { std::cout << line << '\n' << std::flush; }

// "reply <code> fault=<parameters>": the framework exception's result and what it names.
std::string FaultReply(const CRkException& e) {
  const zttest::Fault fault = zttest::FaultOf(e);
  std::string out = "reply " + std::to_string(e.GetEResult()) + " fault=";
  for (const std::string& p : fault.params) out += OneLine(p) + "/";
  return out;
}

std::string Hex(const std::vector<unsigned char>& bytes) {
  static const char* const kDigits = "0123456789abcdef";
  std::string out;
  for (unsigned char b : bytes) {
    out += kDigits[b >> 4];
    out += kDigits[b & 15];
  }
  return out;
}

gcry_sexp_t g_ownPrivate = nullptr;
gcry_sexp_t g_ownPublic = nullptr;

// A fresh key pair as this process's signing identity; the public half in canonical form.
std::string MakeIdentity() {
  ZentorrSecurity& security = ZentorrControlPoint::security;
  security.SetUUID(kOwnUdn);
  gcry_sexp_t priv = nullptr;
  gcry_sexp_t pub = nullptr;
  security.GenerateKeyPair(priv, pub);
  security.SetLocalKeyPair(priv, pub);
  const size_t length = gcry_sexp_sprint(pub, GCRYSEXP_FMT_CANON, nullptr, 0);
  std::vector<unsigned char> bytes(length);
  gcry_sexp_sprint(pub, GCRYSEXP_FMT_CANON, bytes.data(), length);
  // Kept for "own"; the process ends holding them.
  g_ownPrivate = priv;
  g_ownPublic = pub;
  // Sign every message sent; replies are not checked here.
  security.Enable(2);
  return Hex(bytes);
}

class Client {
 public:
  Client(ZentorrControlPoint* cp, DeviceAgent* device, std::string udn, std::string urlBase)
      : m_cp(cp), m_device(device), m_udn(std::move(udn)), m_urlBase(std::move(urlBase)) {}
  ~Client() {
    for (auto& held : m_agents) held.second->Release(-1);
  }
  Client(const Client&) = delete;
  Client& operator=(const Client&) = delete;

  ServiceAgent* Agent(const std::string& serviceId) {
    auto found = m_agents.find(serviceId);
    if (found != m_agents.end()) return found->second;
    ServiceAgent* agent = nullptr;
    try {
      agent = m_device->GetServiceAgent(serviceId.c_str());
    } catch (CRkException& e) {
      // A type without an agent library of its own (the benchmark's empty service): the agents' base,
      // whose send path every agent's calls take.
      if (e.GetEResult() != -33) throw;
      agent = PlainAgent(serviceId);
    }
    agent->SetUserID(kUserId);
    m_agents[serviceId] = agent;
    return agent;
  }

  // `action` through the agent's own send path: the agent stamps the user id, the control point signs.
  // The base agent of the service `serviceId` ("urn:varno-com:serviceId:<Type>-<n>") of the device.
  ServiceAgent* PlainAgent(const std::string& serviceId) {
    const size_t colon = serviceId.rfind(':');
    const std::string type = serviceId.substr(colon + 1, serviceId.rfind('-') - colon - 1);
    auto* agent = new ServiceAgent(nullptr, "schemas-varno-com", type.c_str(), "1");
    agent->SetDeviceUDN(m_udn.c_str());
    agent->SetServiceID(serviceId.c_str());
    agent->SetControlURL((m_urlBase + "/control/" + serviceId).c_str());
    agent->SetControlPoint(m_cp);
    return agent;
  }

  std::string Call(const std::string& serviceId, const std::string& action,
                   const std::vector<std::pair<std::string, std::string>>& arguments,
                   const std::vector<std::string>& replies, IXMLSerializable* value = nullptr,
                   const char* valueName = nullptr) {
    UpnpActionRequest request;
    request.Create();
    std::string out;
    try {
      ServiceAgent* agent = Agent(serviceId);
      request.CreateRequest(agent->GetURN().c_str(), action.c_str());
      for (const auto& a : arguments) request.AddRequestArgument(a.first.c_str(), a.second.c_str());
      if (value != nullptr) request.AddRequestArgument(valueName, value);
      agent->SendActionRequestSync(request, kTimeoutSeconds);
      out = "reply 0";
      for (const std::string& name : replies) {
        // "#name": a list of "session" items, answered as its length and its items.
        if (name[0] == '#') {
          StringList list("session");
          request.GetResponseArgument(name.substr(1).c_str(), &list);
          out += " " + name.substr(1) + "#=" + std::to_string(list.GetLength()) + " items=";
          for (int i = 0; i < list.GetLength(); ++i)
            out += (i > 0 ? "," : "") + list.GetItem(static_cast<unsigned int>(i));
          continue;
        }
        std::string text;
        request.GetResponseArgument(name.c_str(), text);
        out += " " + name + "=" + OneLine(text);
      }
      if (value != nullptr && request.GetResponseArgument(valueName, value) != 0) {
        auto* params = dynamic_cast<StreamParameters*>(value);
        StreamSession* session = params != nullptr ? params->GetStreamSession() : nullptr;
        if (session != nullptr) {
          std::string udn;
          std::string service;
          session->GetOutputURI(udn, service);
          out += " sessionId=" + session->GetSessionId() + " output=" + udn;
          session->Release(-1);
        }
      }
    } catch (CRkException& e) {
      out = FaultReply(e);
    }
    request.Free();
    return out;
  }

  std::string Connect(const std::string& serviceId, const std::string& output, const std::string& source) {
    auto* params = new StreamParameters();
    auto* session = new StreamSession();
    session->SetOutputURI(output.c_str(), "urn:varno-com:serviceId:VideoOutput-1");
    if (!source.empty()) session->SetSourceURI(source.c_str(), "urn:varno-com:serviceId:VideoOutput-1");
    params->SetStreamSession(session);
    session->Release(-1);
    std::string out = Call(serviceId, "Connect", {}, {}, params, "streamParameters");
    params->Release(-1);
    return out;
  }

  IMonitorConfigurationAgent* Monitor(const std::string& serviceId) {
    void* view = nullptr;
    if (Agent(serviceId)->QueryInterface(IMonitorConfigurationAgent::Guid(), &view) != 1) return nullptr;
    return static_cast<IMonitorConfigurationAgent*>(view);
  }

  template <typename F>
  static std::string Guarded(F body) {
    try {
      return body();
    } catch (CRkException& e) {
      return FaultReply(e);
    }
  }

 private:
  ZentorrControlPoint* m_cp;
  DeviceAgent* m_device;
  std::string m_udn;
  std::string m_urlBase;
  std::map<std::string, ServiceAgent*> m_agents;
};

std::string Run(Client& client, const std::string& line) {
  std::istringstream in(line);
  std::string verb;
  std::string serviceId;
  in >> verb >> serviceId;
  if (verb == "call") {
    std::string action;
    in >> action;
    std::vector<std::pair<std::string, std::string>> arguments;
    std::vector<std::string> replies;
    bool replyNames = false;
    std::string word;
    while (in >> word) {
      if (word == "->") {
        replyNames = true;
      } else if (replyNames) {
        replies.push_back(word);
      } else {
        const size_t eq = word.find('=');
        arguments.emplace_back(word.substr(0, eq), eq == std::string::npos ? "" : word.substr(eq + 1));
      }
    }
    return client.Call(serviceId, action, arguments, replies);
  }
  if (verb == "connect") {
    std::string output;
    std::string source;
    in >> output >> source;
    return client.Connect(serviceId, output, source);
  }
  if (verb == "foreign" || verb == "own") {
    ZentorrSecurity& security = ZentorrControlPoint::security;
    if (verb == "foreign") {
      gcry_sexp_t priv = nullptr;
      gcry_sexp_t pub = nullptr;
      security.GenerateKeyPair(priv, pub);
      security.SetLocalKeyPair(priv, pub);
      gcry_sexp_release(priv);
      gcry_sexp_release(pub);
    } else {
      security.SetLocalKeyPair(g_ownPrivate, g_ownPublic);
    }
    return "reply 0";
  }
  if (verb == "times") {
    std::string action;
    int count = 0;
    in >> action >> count;
    std::string out = "reply 0";
    for (int i = 0; i < count; ++i) {
      const auto start = std::chrono::steady_clock::now();
      std::string one = client.Call(serviceId, action, {}, {});
      const auto took = std::chrono::steady_clock::now() - start;
      if (one.rfind("reply 0", 0) != 0) return one;
      out += " " + std::to_string(std::chrono::duration_cast<std::chrono::microseconds>(took).count());
    }
    return out;
  }
  if (verb == "active" || verb == "layout" || verb == "channel" || verb == "stamp") {
    int n = 0;
    in >> n;
    return Client::Guarded([&]() -> std::string {
      IMonitorConfigurationAgent* monitor = client.Monitor(serviceId);
      if (monitor == nullptr) return "reply -2";
      if (verb == "stamp") {
        const auto sent = std::chrono::steady_clock::now().time_since_epoch();
        monitor->SetLayoutSync(static_cast<MONITOR_CONFIGURATION::LAYOUT>(n));
        const auto back = std::chrono::steady_clock::now().time_since_epoch();
        return "reply 0 sent=" +
               std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(sent).count()) +
               " back=" + std::to_string(std::chrono::duration_cast<std::chrono::nanoseconds>(back).count());
      }
      if (verb == "layout") {
        monitor->SetLayoutSync(static_cast<MONITOR_CONFIGURATION::LAYOUT>(n));
        return "reply 0";
      }
      if (verb == "channel") {
        monitor->SetActiveChannelSync(n);
        return "reply 0";
      }
      int channel = -9;
      monitor->GetActiveChannelSync(&channel);
      return "reply 0 activeChannel=" + std::to_string(channel);
    });
  }
  return "reply -1 unknown";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <device udn> <description url>\n", argv[0]);
    return 2;
  }
  auto* cp = new ZentorrControlPoint();
  DeviceAgent* device = nullptr;
  try {
    cp->Create(kOwnUdn, "Public", "Private");
    // No system device is followed: nothing searches for one while the commands run.
    cp->DisableSystemCache(nullptr);
    cp->Start("127.0.0.1", 0, static_cast<const NS_ZENTORR_CONTROL_POINT::ControlPointConfig*>(nullptr));
    // After the start, which sets the process's security up from its own configuration.
    Say("key " + MakeIdentity());
    device = cp->GetDeviceAgent(argv[1], argv[2]);
  } catch (CRkException& e) {
    Say("fail " + FaultReply(e));
  }
  if (device != nullptr) {
    Say("ready");
    std::string urlBase = argv[2];
    urlBase = urlBase.substr(0, urlBase.rfind('/'));
    Client client(cp, device, argv[1], urlBase);
    std::string line;
    while (std::getline(std::cin, line) && line != "quit") Say(Run(client, line));
  }
  if (device != nullptr) device->Release(-1);
  try {
    cp->Stop();
  } catch (CRkException&) {
  }
  cp->Release(-1);
  return device != nullptr ? 0 : 1;
}
