// PupnpPeer.cpp: a device or control point built on Debian's pupnp, the outside peer of the SDK layer's
// tests.
//
// Never linked with the SDK layer: it runs as its own process (in a network
// namespace the test makes) and reports what it sees on standard output, one
// line per fact, so the test can read it.
//
//   PupnpPeer device <ifname> <dir> <udn> [<option>]...
//                                           serves a test device until stdin closes;
//                                           without rules it answers every action with
//                                           EchoResponse. Options:
//     --type <serviceType>                  the service's type (default: Test:1)
//     --device-type <deviceType>            the device's type (default: PupnpPeer:1)
//     --reply <action> [<name>=<value>]...  answers <action> with these arguments
//     --error <action> <code>               answers <action> with that UPnP error
//                                           With a rule, an action without one gets 401,
//                                           and each request prints "ACTION <action>
//                                           [userID=<header's userID>] [<name>=<value>]...".
//   PupnpPeer cp <ifname> <deviceType>      finds a device, calls Echo, subscribes
//   PupnpPeer call <ifname> <controlURL> <serviceType> <action> [<name> <value>]...
//                                           calls one action, prints the reply
//                                           ("REPLY 0 name=value ...") or the
//                                           UPnP error ("UPNP_ERROR <code>")
#include <upnp.h>
#include <upnptools.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <fstream>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr const char* kDeviceType = "urn:schemas-varno-com:device:PupnpPeer:1";
constexpr const char* kServiceType = "urn:schemas-varno-com:service:Test:1";
constexpr const char* kServiceId = "urn:varno-com:serviceId:Test";

std::mutex g_out;
UpnpDevice_Handle g_device = -1;
UpnpClient_Handle g_client = -1;
std::atomic<int> g_subscribers{0};
std::atomic<bool> g_done{false};
std::string g_wantedType;
std::string g_wantedUdn;

/// How the device answers one action: these reply arguments, or an error.
struct Rule {
  std::vector<std::pair<std::string, std::string>> reply;
  int error = 0;
};
std::string g_serviceType = kServiceType;
std::string g_deviceType = kDeviceType;
std::map<std::string, Rule> g_rules;

void Say(const std::string& line) {
  std::lock_guard<std::mutex> g(g_out);
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

std::string FirstText(IXML_Document* doc, const char* tag) {
  std::string out;
  IXML_NodeList* list = doc ? ixmlDocument_getElementsByTagName(doc, tag) : nullptr;
  if (list && ixmlNodeList_length(list) > 0) {
    IXML_Node* text = ixmlNode_getFirstChild(ixmlNodeList_item(list, 0));
    if (text && ixmlNode_getNodeValue(text)) out = ixmlNode_getNodeValue(text);
  }
  if (list) ixmlNodeList_free(list);
  return out;
}

IXML_Document* PropertySet(const std::string& value) {
  IXML_Document* doc = nullptr;
  std::string text = "<e:propertyset xmlns:e=\"urn:schemas-upnp-org:event-1-0\"><e:property><Value>" + value +
                     "</Value></e:property></e:propertyset>";
  ixmlParseBufferEx(text.c_str(), &doc);
  return doc;
}

/// The text children of the document's action element, as " name=value" words.
std::string ReplyValues(IXML_Document* response) {
  std::string out;
  IXML_Node* action = response != nullptr ? ixmlNode_getFirstChild(&response->n) : nullptr;
  for (IXML_Node* child = action != nullptr ? ixmlNode_getFirstChild(action) : nullptr; child != nullptr;
       child = ixmlNode_getNextSibling(child)) {
    if (ixmlNode_getNodeType(child) != eELEMENT_NODE) continue;
    IXML_Node* text = ixmlNode_getFirstChild(child);
    const char* value = text != nullptr ? ixmlNode_getNodeValue(text) : nullptr;
    out += std::string(" ") + ixmlNode_getLocalName(child) + "=" + (value != nullptr ? value : "");
  }
  return out;
}

/// Answers by the action's rule: its reply arguments, its error, or 401
/// for an action without one.
void AnswerByRule(UpnpActionRequest* req) {
  const std::string name = UpnpActionRequest_get_ActionName_cstr(req);
  const std::string user = FirstText(UpnpActionRequest_get_SoapHeader(req), "userID");
  Say("ACTION " + name + (user.empty() ? "" : " userID=" + user) +
      ReplyValues(UpnpActionRequest_get_ActionRequest(req)));
  const auto rule = g_rules.find(name);
  if (rule == g_rules.end() || rule->second.error != 0) {
    // pupnp sends its generic 501 instead of a code without a text.
    UpnpActionRequest_set_ErrCode(req, rule == g_rules.end() ? 401 : rule->second.error);
    UpnpActionRequest_strcpy_ErrStr(req, rule == g_rules.end() ? "Invalid Action" : "Action Failed");
    return;
  }
  IXML_Document* result = UpnpMakeActionResponse(name.c_str(), g_serviceType.c_str(), 0, nullptr);
  for (const auto& arg : rule->second.reply)
    UpnpAddToActionResponse(&result, name.c_str(), g_serviceType.c_str(), arg.first.c_str(),
                            arg.second.c_str());
  UpnpActionRequest_set_ActionResult(req, result);
}

int DeviceCallback(Upnp_EventType type, const void* event, void*) {
  if (type == UPNP_CONTROL_ACTION_REQUEST) {
    auto* req = const_cast<UpnpActionRequest*>(static_cast<const UpnpActionRequest*>(event));
    if (!g_rules.empty()) {
      AnswerByRule(req);
      return 0;
    }
    std::string in = FirstText(UpnpActionRequest_get_ActionRequest(req), "In");
    Say("ACTION " + std::string(UpnpActionRequest_get_ActionName_cstr(req)) + " " + in);
    std::string text =
        "<u:EchoResponse xmlns:u=\"" + g_serviceType + "\"><Out>pupnp:" + in + "</Out></u:EchoResponse>";
    IXML_Document* result = nullptr;
    ixmlParseBufferEx(text.c_str(), &result);
    UpnpActionRequest_set_ActionResult(req, result);
  } else if (type == UPNP_EVENT_SUBSCRIPTION_REQUEST) {
    auto* req = static_cast<const UpnpSubscriptionRequest*>(event);
    IXML_Document* props = PropertySet("pupnp-initial");
    int r = UpnpAcceptSubscriptionExt(g_device, UpnpSubscriptionRequest_get_UDN_cstr(req),
                                      UpnpSubscriptionRequest_get_ServiceId_cstr(req), props,
                                      UpnpSubscriptionRequest_get_SID_cstr(req));
    ixmlDocument_free(props);
    Say("SUBSCRIBED " + std::string(UpnpSubscriptionRequest_get_SID_cstr(req)) + " " + std::to_string(r));
    ++g_subscribers;
  }
  return 0;
}

int RunDevice(const char* ifName, const std::string& dir, const std::string& udn) {
  int r = UpnpInit2(ifName, 0);
  if (r != UPNP_E_SUCCESS) {
    Say("ERROR UpnpInit2 " + std::to_string(r));
    return 1;
  }
  std::string ip = UpnpGetServerIpAddress();
  std::string base = "http://" + ip + ":" + std::to_string(UpnpGetServerPort());
  std::ofstream(dir + "/peer.xml")
      << "<?xml version=\"1.0\"?><root xmlns=\"urn:schemas-upnp-org:device-1-0\"><specVersion>"
         "<major>1</major><minor>0</minor></specVersion><device><deviceType>"
      << g_deviceType
      << "</deviceType><friendlyName>Peer</friendlyName><manufacturer>test</manufacturer>"
         "<modelName>peer</modelName><UDN>"
      << udn << "</UDN><serviceList><service><serviceType>" << g_serviceType << "</serviceType><serviceId>"
      << kServiceId
      << "</serviceId>"
         "<SCPDURL>/scpd.xml</SCPDURL><controlURL>/control/Test</controlURL>"
         "<eventSubURL>/event/Test</eventSubURL></service></serviceList></device></root>\n";
  UpnpSetWebServerRootDir(dir.c_str());
  r = UpnpRegisterRootDevice((base + "/peer.xml").c_str(), DeviceCallback, nullptr, &g_device);
  if (r != UPNP_E_SUCCESS) {
    Say("ERROR UpnpRegisterRootDevice " + std::to_string(r));
    UpnpFinish();
    return 1;
  }
  UpnpSendAdvertisement(g_device, 100);
  Say("READY " + base);
  // Runs until the test closes our stdin, at most a minute.
  for (int i = 0; i < 120; ++i) {
    pollfd p{0, POLLIN, 0};
    if (poll(&p, 1, 500) > 0) {
      char c;
      if (read(0, &c, 1) <= 0) break;
    }
    if (i % 2 == 0) UpnpSendAdvertisement(g_device, 100);
    if (g_subscribers > 0) {
      IXML_Document* props = PropertySet("pupnp-changed");
      UpnpNotifyExt(g_device, udn.c_str(), kServiceId, props);
      ixmlDocument_free(props);
    }
  }
  UpnpUnRegisterRootDevice(g_device);
  UpnpFinish();
  return 0;
}

std::string g_location;
std::mutex g_locLock;

int ClientCallback(Upnp_EventType type, const void* event, void*) {
  if (type == UPNP_DISCOVERY_SEARCH_RESULT || type == UPNP_DISCOVERY_ADVERTISEMENT_ALIVE) {
    auto* d = static_cast<const UpnpDiscovery*>(event);
    // Other processes' devices of the type may answer too (those listening
    // on every interface of the host): only the one asked for counts.
    if (std::strcmp(UpnpDiscovery_get_DeviceType_cstr(d), g_wantedType.c_str()) == 0 &&
        (g_wantedUdn.empty() || g_wantedUdn == UpnpDiscovery_get_DeviceID_cstr(d))) {
      std::lock_guard<std::mutex> g(g_locLock);
      if (g_location.empty()) {
        g_location = UpnpDiscovery_get_Location_cstr(d);
        Say("FOUND " + g_location + " " + UpnpDiscovery_get_DeviceID_cstr(d));
      }
    }
  } else if (type == UPNP_EVENT_RECEIVED) {
    auto* e = static_cast<const UpnpEvent*>(event);
    std::string value = FirstText(UpnpEvent_get_ChangedVariables(e), "Value");
    Say("EVENT " + std::to_string(UpnpEvent_get_EventKey(e)) + " " + value);
    if (UpnpEvent_get_EventKey(e) > 0) g_done = true;
  }
  return 0;
}

std::string Resolve(const std::string& base, const std::string& rel) {
  char* out = nullptr;
  std::string result;
  if (UpnpResolveURL2(base.c_str(), rel.c_str(), &out) == UPNP_E_SUCCESS && out) result = out;
  free(out);
  return result;
}

int RunControlPoint(const char* ifName, const char* deviceType, const char* udn) {
  g_wantedType = deviceType;
  g_wantedUdn = udn;
  int r = UpnpInit2(ifName, 0);
  if (r != UPNP_E_SUCCESS) {
    Say("ERROR UpnpInit2 " + std::to_string(r));
    return 1;
  }
  UpnpRegisterClient(ClientCallback, nullptr, &g_client);
  std::string location;
  for (int i = 0; i < 10 && location.empty(); ++i) {
    UpnpSearchAsync(g_client, 2, deviceType, nullptr);
    for (int k = 0; k < 30 && location.empty(); ++k) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      std::lock_guard<std::mutex> g(g_locLock);
      location = g_location;
    }
  }
  int status = 1;
  IXML_Document* desc = nullptr;
  if (!location.empty() && UpnpDownloadXmlDoc(location.c_str(), &desc) == UPNP_E_SUCCESS) {
    std::string control = Resolve(location, FirstText(desc, "controlURL"));
    std::string eventUrl = Resolve(location, FirstText(desc, "eventSubURL"));
    std::string serviceType = FirstText(desc, "serviceType");
    ixmlDocument_free(desc);
    IXML_Document* action = UpnpMakeAction("Echo", serviceType.c_str(), 1, "In", "from-pupnp");
    IXML_Document* resp = nullptr;
    r = UpnpSendAction(g_client, control.c_str(), serviceType.c_str(), nullptr, action, &resp);
    Say("ACTION " + std::to_string(r) + " " + FirstText(resp, "Out"));
    ixmlDocument_free(action);
    ixmlDocument_free(resp);
    Upnp_SID sid;
    int timeout = 60;
    r = UpnpSubscribe(g_client, eventUrl.c_str(), &timeout, sid);
    Say("SUBSCRIBED " + std::to_string(r) + " " + (r == 0 ? std::string(sid) : std::string()));
    for (int i = 0; i < 150 && !g_done; ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    if (r == 0) UpnpUnSubscribe(g_client, sid);
    status = g_done ? 0 : 1;
  } else {
    Say("ERROR no device found");
  }
  UpnpUnRegisterClient(g_client);
  UpnpFinish();
  return status;
}

int RunCall(int argc, char** argv) {
  const char* ifName = argv[2];
  const char* control = argv[3];
  const char* serviceType = argv[4];
  const char* actionName = argv[5];
  int r = UpnpInit2(ifName, 0);
  if (r != UPNP_E_SUCCESS) {
    Say("ERROR UpnpInit2 " + std::to_string(r));
    return 1;
  }
  UpnpRegisterClient(ClientCallback, nullptr, &g_client);
  IXML_Document* action = UpnpMakeAction(actionName, serviceType, 0, nullptr);
  for (int i = 6; i + 1 < argc; i += 2)
    UpnpAddToAction(&action, actionName, serviceType, argv[i], argv[i + 1]);
  IXML_Document* response = nullptr;
  r = UpnpSendAction(g_client, control, serviceType, nullptr, action, &response);
  if (r == UPNP_E_SUCCESS) {
    Say("REPLY 0" + ReplyValues(response));
  } else if (r > 0) {
    // pupnp hands over the code only, not the fault's text.
    Say("UPNP_ERROR " + std::to_string(r));
  } else {
    Say("ERROR " + std::to_string(r));
  }
  ixmlDocument_free(action);
  ixmlDocument_free(response);
  UpnpUnRegisterClient(g_client);
  UpnpFinish();
  return r >= 0 ? 0 : 1;
}

/// Reads the device options after the UDN; false on a malformed one.
bool ReadDeviceOptions(int argc, char** argv) {
  for (int i = 0; i < argc;) {
    const std::string option = argv[i];
    if (option == "--type" && i + 1 < argc) {
      g_serviceType = argv[i + 1];
      i += 2;
    } else if (option == "--device-type" && i + 1 < argc) {
      g_deviceType = argv[i + 1];
      i += 2;
    } else if (option == "--error" && i + 2 < argc) {
      char* end = nullptr;
      const long code = std::strtol(argv[i + 2], &end, 10);
      if (*end != '\0' || code <= 0 || code > 999) return false;
      g_rules[argv[i + 1]].error = static_cast<int>(code);
      i += 3;
    } else if (option == "--reply" && i + 1 < argc) {
      Rule& rule = g_rules[argv[i + 1]];
      for (i += 2; i < argc && std::strncmp(argv[i], "--", 2) != 0; ++i) {
        const char* word = argv[i];
        const char* equals = std::strchr(word, '=');
        if (equals == nullptr) return false;
        rule.reply.emplace_back(std::string(word, equals), std::string(equals + 1));
      }
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 6 && argc % 2 == 0 && std::strcmp(argv[1], "call") == 0) return RunCall(argc, argv);
  if (argc >= 5 && std::strcmp(argv[1], "device") == 0 && ReadDeviceOptions(argc - 5, argv + 5))
    return RunDevice(argv[2], argv[3], argv[4]);
  if ((argc == 4 || argc == 5) && std::strcmp(argv[1], "cp") == 0)
    return RunControlPoint(argv[2], argv[3], argc == 5 ? argv[4] : "");
  std::fprintf(stderr,
               "usage: %s device <ifname> <dir> <udn> [--type <serviceType>] [--device-type <deviceType>] "
               "[--reply <action> [<name>=<value>]...] "
               "[--error <action> <code>]... | cp <ifname> <deviceType> [udn] | call <ifname> "
               "<controlURL> <serviceType> <action> [<name> <value>]...\n",
               argv[0]);
  return 2;
}
