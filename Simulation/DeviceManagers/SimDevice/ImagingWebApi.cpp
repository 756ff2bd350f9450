// ImagingWebApi.cpp: the simulated thermal camera's imaging configuration over SOAP.
#include "ImagingWebApi.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <utility>

namespace simdevice {

namespace {

// Answers one HTTP request per connection with a SOAP reply that sets or tells a colour palette.
// Serve gathers the head up to the blank line, checks the declared length, gathers the body and
// passes both to Answer, which uses no socket and returns the complete response. Requests that
// break the size or length rules are refused in Serve and never reach Answer. The palette is
// shared by the connections and is read and written under m_lock.
constexpr const char* kActionPart = "/api/ImagingConfiguration/1/";
constexpr const char* kPalettes[] = {"WhiteHot", "Rainbow", "BlackHot"};

// The value of the header `name` (case-insensitive) in `head`, without surrounding blanks; empty
// without one. `found` tells an empty value from a missing header.
std::string HeaderValue(const std::string& head, const char* name, bool* found = nullptr) {
  const std::size_t length = std::strlen(name);
  if (found != nullptr) *found = false;
  // The search starts at the first line break, so the request line is never taken for a header.
  // The first header that matches wins.
  for (std::size_t at = head.find("\r\n"); at != std::string::npos; at = head.find("\r\n", at + 2)) {
    const std::size_t start = at + 2;
    // The last header line has no line break, because the head is cut off before the blank line;
    // find then gives npos and min picks the end of the head.
    const std::size_t end = std::min(head.find("\r\n", start), head.size());
    // The colon must follow the name directly, so "Content-Length-X: 5" does not match
    // "Content-Length". The length test also keeps the index inside the line.
    if (end - start <= length || head[start + length] != ':') continue;
    bool same = true;
    for (std::size_t i = 0; i < length && same; ++i)
      same = std::tolower(static_cast<unsigned char>(head[start + i])) ==
             std::tolower(static_cast<unsigned char>(name[i]));
    if (!same) continue;
    std::size_t from = start + length + 1;
    std::size_t to = end;
    while (from < to && (head[from] == ' ' || head[from] == '\t')) ++from;
    while (to > from && (head[to - 1] == ' ' || head[to - 1] == '\t')) --to;
    if (found != nullptr) *found = true;
    return head.substr(from, to - from);
  }
  return std::string();
}

// Whether `text` may stand in an XML attribute as it is: visible ASCII without quotes, '<', '>'
// or '&'. The action's namespace goes back into the answer.
bool PlainAttribute(const std::string& text) {
  if (text.empty()) return false;
  for (const char c : text) {
    // Bytes from 0x80 up are refused whether char is signed or not: they are either negative or
    // above 0x7E.
    if (c < 0x21 || c > 0x7E || c == '"' || c == '\'' || c == '<' || c == '>' || c == '&') return false;
  }
  return true;
}

std::string Http(const char* status, const std::string& body) {
  return std::string("HTTP/1.1 ") + status +
         "\r\nContent-Type: text/xml; charset=utf-8\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\n\r\n" + body;
}

std::string Envelope(const std::string& ns, const std::string& inner) {
  std::string declared;
  // Without a namespace the prefix stays undeclared, which suits only answers that do not use it,
  // such as the fault sent before an action is accepted. The namespace is pasted in unescaped, so
  // it must have passed PlainAttribute.
  if (!ns.empty()) declared = " xmlns:ImagingConfiguration=\"" + ns + "\"";
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<SOAP-ENV:Envelope "
         "xmlns:SOAP-ENV=\"http://schemas.xmlsoap.org/soap/envelope/\"" +
         declared + "><SOAP-ENV:Body>" + inner + "</SOAP-ENV:Body></SOAP-ENV:Envelope>\n";
}

// The text goes in unescaped too: callers pass literals or a piece of an action that
// PlainAttribute has accepted.
std::string Fault(const std::string& ns, const char* code, const std::string& text) {
  return Http("500 Internal Server Error",
              Envelope(ns, std::string("<SOAP-ENV:Fault><faultcode>SOAP-ENV:") + code +
                               "</faultcode><faultstring>" + text + "</faultstring></SOAP-ENV:Fault>"));
}

// The text of the unqualified element `name` in `body`, without surrounding blanks; false without
// one.
bool ElementText(const std::string& body, const std::string& name, std::string* text) {
  // Only the bare tag matches; a prefix or an attribute on it makes the element count as missing.
  // "<ColorPalette> Rainbow </ColorPalette>" gives "Rainbow".
  const std::string open = "<" + name + ">";
  const std::size_t start = body.find(open);
  if (start == std::string::npos) return false;
  const std::size_t end = body.find("</" + name + ">", start);
  if (end == std::string::npos) return false;
  std::size_t from = start + open.size();
  std::size_t to = end;
  while (from < to && std::isspace(static_cast<unsigned char>(body[from])) != 0) ++from;
  while (to > from && std::isspace(static_cast<unsigned char>(body[to - 1])) != 0) --to;
  *text = body.substr(from, to - from);
  return true;
}

}  // namespace

ImagingWebApi::~ImagingWebApi() { Stop(); }

bool ImagingWebApi::Start(const std::string& address, int port, std::string* error) {
  const int listener = peerserve::PeerServer::ListenTcp(address, port);
  if (listener < 0) {
    if (error != nullptr) *error = "cannot listen on " + address + ":" + std::to_string(port);
    return false;
  }
  peerserve::Limits limits;
  limits.readSeconds = 10;
  limits.maxPerPeer = 8;
  limits.maxConnections = 32;
  m_server = std::make_unique<peerserve::PeerServer>(
      "imaging configuration", limits, [this](peerserve::Connection& connection) { Serve(connection); });
  if (!m_server->Start(listener)) {
    // Dropping the server keeps Port at 0 after a failed start.
    m_server.reset();
    if (error != nullptr) *error = "no thread for the imaging configuration";
    return false;
  }
  return true;
}

void ImagingWebApi::Stop() {
  if (m_server) m_server->Stop();
  m_server.reset();
}

int ImagingWebApi::Port() const { return m_server ? m_server->Port() : 0; }

std::string ImagingWebApi::Palette() const {
  std::lock_guard<std::mutex> held(m_lock);
  return m_palette;
}

void ImagingWebApi::Serve(peerserve::Connection& connection) {
  std::string data;
  char buffer[4096];
  std::size_t headEnd = std::string::npos;
  while ((headEnd = data.find("\r\n\r\n")) == std::string::npos) {
    // With this much and no blank line, the head runs past its bound.
    if (data.size() >= kMaxHeadBytes + 4) break;
    const ssize_t n = connection.Read(buffer, sizeof buffer);
    if (n <= 0) return;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  std::string answer;
  // Covers both ways to be too long: no blank line within 8196 bytes, or one that the last read
  // brought in beyond 8192. A head of exactly 8192 bytes ends with its blank line at 8196 and
  // passes.
  if (headEnd == std::string::npos || headEnd > kMaxHeadBytes) {
    answer = Http("431 Request Header Fields Too Large", std::string());
  } else {
    const std::string head = data.substr(0, headEnd);
    bool given = false;
    const std::string length = HeaderValue(head, "Content-Length", &given);
    std::size_t bodyBytes = 0;
    // At most nine digits and nothing else, so stoul can neither throw nor overflow: 999999999 is
    // the largest value it sees. A sign, a blank inside or an empty value gives 411, just as a
    // missing header does.
    bool valid = given && !length.empty() && length.size() <= 9 &&
                 length.find_first_not_of("0123456789") == std::string::npos;
    if (valid) bodyBytes = static_cast<std::size_t>(std::stoul(length));
    if (!valid) {
      // Chunked requests included: the console's client always sends a length.
      answer = Http("411 Length Required", std::string());
    } else if (bodyBytes > kMaxBodyBytes) {
      answer = Http("413 Payload Too Large", std::string());
    } else {
      // The reads for the head may already have brought in part of the body, or all of it.
      std::string body = data.substr(headEnd + 4);
      while (body.size() < bodyBytes) {
        const ssize_t n = connection.Read(buffer, sizeof buffer);
        // A peer that ends or fails before the declared length is reached gets no answer, and the
        // palette stays.
        if (n <= 0) return;
        body.append(buffer, static_cast<std::size_t>(n));
      }
      // Bytes beyond the declared length are cut off and not treated as a second request.
      body.resize(bodyBytes);
      answer = Answer(head, body);
    }
  }
  connection.Write(answer.data(), answer.size());
  // What a refused request still sends is read away until the peer pauses, ends or reaches the
  // connection's read deadline, so that closing on unread bytes does not reset the connection
  // before the peer has read the refusal.
  while (connection.Wait(200) == 1 && connection.Read(buffer, sizeof buffer) > 0) {
  }
}

std::string ImagingWebApi::Answer(const std::string& head, const std::string& body) {
  const std::string line = head.substr(0, head.find("\r\n"));
  const std::size_t space = line.find(' ');
  // A missing first space is carried on as npos, so one test below catches both. In "POST
  // /control/ImagingConfiguration-1 HTTP/1.1" the spaces are at 4 and 36, and the 31 characters
  // between them are the path.
  const std::size_t second = space == std::string::npos ? space : line.find(' ', space + 1);
  if (second == std::string::npos || line.compare(second + 1, 5, "HTTP/") != 0)
    return Http("400 Bad Request", std::string());
  if (line.compare(0, space, "POST") != 0) return Http("405 Method Not Allowed", std::string());
  // The path is compared whole, so one with a query string behind it gets 404.
  if (line.compare(space + 1, second - space - 1, kPath) != 0) return Http("404 Not Found", std::string());

  std::string action = HeaderValue(head, "SOAPAction");
  // The action may come in quotes. The size test keeps a single quote character from counting as
  // both ends; PlainAttribute then refuses it.
  if (action.size() >= 2 && action.front() == '"' && action.back() == '"')
    action = action.substr(1, action.size() - 2);
  const std::size_t part = action.rfind(kActionPart);
  // An empty or missing action fails PlainAttribute, and the last test refuses an action with no
  // operation after the final slash.
  if (!PlainAttribute(action) || part == std::string::npos ||
      part + std::strlen(kActionPart) == action.size())
    return Fault(std::string(), "Client", "no imaging configuration action");
  // The answer's elements are in the namespace the request's action names.
  const std::string ns = action.substr(0, part + std::strlen(kActionPart) - 1);
  // For "urn:x/api/ImagingConfiguration/1/GetColorPalette" the namespace is
  // "urn:x/api/ImagingConfiguration/1", without the slash, and the operation is "GetColorPalette".
  const std::string operation = action.substr(part + std::strlen(kActionPart));

  if (operation == "SetColorPalette") {
    std::string palette;
    if (!ElementText(body, "ColorPalette", &palette)) return Fault(ns, "Client", "no ColorPalette");
    for (const char* known : kPalettes) {
      // The comparison is exact, so "whitehot" ends in the fault below and the held palette stays.
      // Since only names from the list are stored, GetColorPalette can put the value into its XML
      // unescaped.
      if (palette != known) continue;
      {
        std::lock_guard<std::mutex> held(m_lock);
        m_palette = palette;
      }
      return Http("200 OK", Envelope(ns, "<ImagingConfiguration:SetColorPaletteResponse/>"));
    }
    return Fault(ns, "Client", "no such palette");
  }
  if (operation == "GetColorPalette") {
    // Palette takes m_lock itself, so it must not be called with the lock held; std::mutex is not
    // recursive.
    return Http("200 OK",
                Envelope(ns, "<ImagingConfiguration:GetColorPaletteResponse><ColorPalette>" + Palette() +
                                 "</ColorPalette></ImagingConfiguration:GetColorPaletteResponse>"));
  }
  return Fault(ns, "Client", "not served by this camera: " + operation);
}

}  // namespace simdevice
