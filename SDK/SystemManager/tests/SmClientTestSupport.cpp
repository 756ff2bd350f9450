// SmClientTestSupport.cpp: the scripted SOAP peer of the client's tests.
#include "SmClientTestSupport.h"

namespace smclienttest {

std::string Envelope(const std::string& body) {
  // The body goes in unescaped, so a caller passes well-formed markup and escapes any reserved
  // characters in its text itself.
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\" "
         "xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\" "
         "xmlns:DeviceRegistry=\"urn:schemas-varno-com:service:DeviceRegistry:1\" "
         "xmlns:UserAndRole=\"urn:schemas-varno-com:service:UserAndRole:1\" "
         "xmlns:SystemManagerLocator=\"urn:schemas-varno-com:service:SystemManagerLocator:1\">"
         "<SOAP-ENV:Body>" +
         body + "</SOAP-ENV:Body></SOAP-ENV:Envelope>";
}

std::string Fault(const std::string& text) {
  return Envelope("<SOAP-ENV:Fault><faultcode>SOAP-ENV:Server</faultcode><faultstring>" + text +
                  "</faultstring></SOAP-ENV:Fault>");
}

// Searches the text rather than parsing XML, so the name must carry the same prefix the client
// wrote, as in "SOAP-ENV:Header".
std::string Call::Markup(const std::string& name) const {
  const std::string open = "<" + name;
  size_t at = 0;
  for (;;) {
    at = body.find(open, at);
    if (at == std::string::npos) return "";
    const char after = body[at + open.size()];
    // The character after the name must end it: a search for "User" passes over "<UserName>" and
    // goes on behind it.
    if (after == '>' || after == ' ' || after == '/') break;
    at += open.size();
  }
  const size_t tagEnd = body.find('>', at);
  if (tagEnd == std::string::npos) return "";
  // A self-closing element has no closing tag to look for, so its single tag is the whole result.
  if (body[tagEnd - 1] == '/') return body.substr(at, tagEnd + 1 - at);
  const std::string close = "</" + name + ">";
  const size_t end = body.find(close, tagEnd);
  if (end == std::string::npos) return "";
  return body.substr(at, end + close.size() - at);
}

std::string Call::Element(const std::string& name) const {
  const std::string whole = Markup(name);
  if (whole.empty()) return "<absent>";
  const size_t tagEnd = whole.find('>');
  if (whole[tagEnd - 1] == '/') return "";
  // The closing tag is three characters longer than the name. For "<Id>7</Id>", tagEnd is 3 and
  // the length is 10 - 4 - 5 = 1, which gives "7".
  return whole.substr(tagEnd + 1, whole.size() - (tagEnd + 1) - (name.size() + 3));
}

ScriptedPeer::ScriptedPeer() {
  // The handler uses this peer's lock, scripts and records; m_http is declared after them and so
  // is destroyed before them.
  m_http.SetAnswer([this](const zttest::HttpRequest& request) { return Serve(request); });
}

void ScriptedPeer::Answer(const std::string& op, const std::string& body) {
  Answer(op, [body](const Call&) { return body; });
}

void ScriptedPeer::Answer(const std::string& op, Script script) {
  std::lock_guard<std::mutex> lock(m_lock);
  // A later script for the same operation replaces the earlier one.
  m_scripts[op] = std::move(script);
}

std::vector<Call> ScriptedPeer::Calls() const {
  std::lock_guard<std::mutex> lock(m_lock);
  return m_calls;
}

std::vector<std::string> ScriptedPeer::Ops() const {
  std::vector<std::string> ops;
  // Calls() takes the lock and returns a copy; holding the non-recursive m_lock here as well would
  // deadlock.
  for (const Call& c : Calls()) ops.push_back(c.op);
  return ops;
}

// Forgets only the recorded requests; the scripts stay in force.
void ScriptedPeer::Clear() {
  std::lock_guard<std::mutex> lock(m_lock);
  m_calls.clear();
}

std::string ScriptedPeer::Serve(const zttest::HttpRequest& request) {
  Call call;
  std::string action = request.Header("SOAPAction");
  if (action.size() >= 2 && action.front() == '"') action = action.substr(1, action.size() - 2);
  const size_t hash = action.find('#');
  call.op = hash == std::string::npos ? action : action.substr(hash + 1);
  // "urn:schemas-varno-com:service:UserAndRole:1#X" gives the operation "X" and the service
  // "UserAndRole:1", version kept. Without a "#" the whole action is the operation and the service
  // stays empty.
  const std::string frame = "urn:schemas-varno-com:service:";
  std::string service = hash == std::string::npos ? "" : action.substr(0, hash);
  if (service.compare(0, frame.size(), frame) == 0) service = service.substr(frame.size());
  call.service = service;
  const size_t space = request.requestLine.find(' ');
  // "POST /control HTTP/1.1" has its outer spaces at 4 and 13, so 8 characters from 5 give
  // "/control".
  call.path = request.requestLine.substr(space + 1, request.requestLine.rfind(' ') - space - 1);
  call.body = request.body;
  Script script;
  {
    // The request is recorded even when no script matches. The script is copied out and run after
    // the lock is released, so it may itself call Calls() or Answer(), and finds its own request
    // already recorded.
    std::lock_guard<std::mutex> lock(m_lock);
    m_calls.push_back(call);
    const auto found = m_scripts.find(call.op);
    if (found != m_scripts.end()) script = found->second;
  }
  std::string body = script ? script(call) : "";
  const bool fault = body.empty();
  // Wrapping comes before the headers are built, since Content-Length counts the finished
  // envelope.
  body = fault ? Fault() : Envelope(body);
  return std::string(fault ? "HTTP/1.1 500 Internal Server Error" : "HTTP/1.1 200 OK") +
         "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

void PointAt(VarnoAPI::SystemManagerWrapperPrivate& client, const ScriptedPeer& peer) {
  client.SetSMAddress("127.0.0.1", peer.Port());
  client.SetTimeouts(2, 2);
}

void FreeInfo(VarnoAPI::AttributeValueInfo* info) {
  if (info->pairs != nullptr)
    for (unsigned int i = 0; i < info->count; ++i) VarnoAPI::xfree(&info->pairs[i]);
  // Comes last, as the loop above still reads the pairs through info.
  VarnoAPI::xfree(info);
}

void FreeList(VarnoAPI::AttributeValueInfoList* list) {
  if (list->infos != nullptr)
    for (unsigned int i = 0; i < list->count; ++i)
      if (list->infos[i].pairs != nullptr)
        for (unsigned int p = 0; p < list->infos[i].count; ++p) VarnoAPI::xfree(&list->infos[i].pairs[p]);
  VarnoAPI::xfree(list);
}

}  // namespace smclienttest
