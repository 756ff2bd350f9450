// UpnpAction.cpp: the request and response documents of a SOAP action and their typed arguments.
#include "System/UpnpAction.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "System/ZtResult.h"

#include "UpnpRecordSupport.h"

#include <exception>
#include <string>
#include <utility>

namespace {

constexpr const char* kSrc = "Source/UpnpAction";
constexpr const char* kMsgGen = "System/MsgSystemGen";
constexpr const char* kMsgUpnp = "System/MsgSystemUpnp";

// Throw points of the actions' failures; peers and support tools know them.
constexpr unsigned kLineCreate = 93;
constexpr unsigned kLineFree = 102;
constexpr unsigned kLineCreateRequestUrn = 119;
constexpr unsigned kLineCreateRequestName = 123;
constexpr unsigned kLineCreateRequestRoot = 133;
constexpr unsigned kLineCreateResponseUrn = 149;
constexpr unsigned kLineCreateResponseName = 153;
constexpr unsigned kLineCreateResponseRoot = 164;
constexpr unsigned kLineCreateArgumentName = 177;
constexpr unsigned kLineCreateArgumentRoot = 187;
constexpr unsigned kLineAddTextName = 208;
constexpr unsigned kLineAddTextValue = 215;
constexpr unsigned kLineAddText = 226;
constexpr unsigned kLineAddObjectName = 239;
constexpr unsigned kLineAddObjectValue = 246;
constexpr unsigned kLineAddObject = 257;
constexpr unsigned kLineAddArgObjName = 1344;
constexpr unsigned kLineAddArgObjValue = 1346;
constexpr unsigned kLineAddArgObj = 1357;
constexpr unsigned kLineAddArgStrName = 1372;
constexpr unsigned kLineAddArgStrValue = 1374;
constexpr unsigned kLineAddArgStr = 1385;
constexpr unsigned kLineAddArgStdStr = 1405;
constexpr unsigned kLineAddArgBase64 = 1742;
constexpr unsigned kLineGetArgObjValue = 1762;
constexpr unsigned kLineGetArgObjMissing = 1801;
constexpr unsigned kLineGetArgStrMissing = 1843;
constexpr unsigned kLineFindArgMissing = 1880;

// A CRkException passes unchanged; anything else becomes -21 or -6.
template <typename F>
auto Guard(unsigned line, F&& body) -> decltype(body()) {
  return UpnpRecordSupport::Guard(kSrc, line, std::forward<F>(body));
}

const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

// The typed adders report every failure as "argument could not be added",
// naming the argument and the action; a framework exception stays as cause.
template <typename F>
static void AddGuard(UpnpAction& action, const char* name, unsigned line, F&& body) {
  try {
    body();
  } catch (const CRkException& cause) {
    const std::string actionName = action.GetActionName();
    RkThrowWithCause<0x21007937>(cause, ZT_RESULT::kWrapped, kMsgUpnp, line, kSrc, OrEmpty(name),
                                 actionName.c_str());
  } catch (...) {
    const std::string actionName = action.GetActionName();
    RkThrow<0x21007937>(ZT_RESULT::kUnexpected, kMsgUpnp, line, kSrc, OrEmpty(name), actionName.c_str());
  }
}

void UpnpAction::Create() {
  Guard(kLineCreate, [&] { UpnpMessage::Create(); });
}

void UpnpAction::Free() {
  Guard(kLineFree, [&] { UpnpMessage::Free(); });
}

std::string UpnpAction::GetActionName() { return std::string(); }

static void CreateRoot(XMLDocument& doc, const char* serviceURN, const std::string& name) {
  XMLElement root;
  root.Create(doc, name.c_str(), nullptr);
  XMLAttribute ns;
  ns.Create(root, "xmlns:u", serviceURN);
  root.AddAttribute(ns);
  doc.AppendElement(root);
}

void UpnpAction::CreateRequest(XMLDocument& doc, const char* serviceURN, const char* actionName) {
  if (serviceURN == nullptr || *serviceURN == '\0') {
    RkThrowInvalidArg("serviceURN", "UpnpAction::CreateRequest", kLineCreateRequestUrn, kSrc);
  }
  if (actionName == nullptr || *actionName == '\0') {
    RkThrowInvalidArg("actionName", "UpnpAction::CreateRequest", kLineCreateRequestName, kSrc);
  }
  Guard(kLineCreateRequestRoot, [&] { CreateRoot(doc, serviceURN, std::string("u:") + actionName); });
}

void UpnpAction::CreateResponse(XMLDocument& doc, const char* serviceURN, const char* actionName) {
  if (serviceURN == nullptr || *serviceURN == '\0') {
    RkThrowInvalidArg("serviceURN", "UpnpAction::CreateResponse", kLineCreateResponseUrn, kSrc);
  }
  if (actionName == nullptr || *actionName == '\0') {
    RkThrowInvalidArg("actionName", "UpnpAction::CreateResponse", kLineCreateResponseName, kSrc);
  }
  Guard(kLineCreateResponseRoot,
        [&] { CreateRoot(doc, serviceURN, std::string("u:") + actionName + "Response"); });
}

int UpnpAction::FindArgument(XMLDocument& doc, const char* name, XMLElement& out) {
  if (name == nullptr) return 0;
  try {
    XMLElement root;
    if (!doc.GetFirstElement(root)) return 0;
    XMLElement child;
    if (!root.GetFirstElement(child)) return 0;
    for (;;) {
      // The whole tag name counts: "p:x" is not the argument "x".
      if (child.GetLocalName() == name) {
        out = child;
        return 1;
      }
      XMLElement next;
      if (!root.GetNextElement(child, next)) return 0;
      child = next;
    }
  } catch (...) {
    return 0;
  }
}

int UpnpAction::FindArg(MODE mode, const char* name, XMLElement& out, int* status) {
  XMLDocument doc;
  GetDoc(mode, doc, status);
  if (status != nullptr && *status < 0) return 0;
  if (FindArgument(doc, name, out)) return 1;
  if (status != nullptr) {
    *status = ZT_RESULT::kMissing;
    return 0;
  }
  RkThrow<0x030075DA>(ZT_RESULT::kMissing, kMsgGen, kLineFindArgMissing, kSrc);
}

void UpnpAction::CreateArgument(XMLDocument& doc, const char* name, XMLElement& out) {
  if (name == nullptr) RkThrowNullArg("pName", "UpnpAction::CreateArgument()", kLineCreateArgumentName, kSrc);
  XMLElement root;
  if (!doc.GetFirstElement(root))
    RkThrow<0x03007939>(ZT_RESULT::kMissing, kMsgUpnp, kLineCreateArgumentRoot, kSrc);
  XMLElement argument;
  argument.Create(doc, name, nullptr);
  root.AppendElement(argument);
  out = argument;
}

void UpnpAction::AddArgument(XMLDocument& doc, const char* name, const char* value) {
  if (name == nullptr) RkThrowNullArg("name", "UpnpAction::AddArgument()", kLineAddTextName, kSrc);
  if (value == nullptr) RkThrowNullArg("value", "UpnpAction::AddArgument()", kLineAddTextValue, kSrc);
  Guard(kLineAddText, [&] {
    XMLElement argument;
    CreateArgument(doc, name, argument);
    argument.SetElementValue(value);
  });
}

void UpnpAction::AddArgument(XMLDocument& doc, const char* name, IXMLSerializable* value) {
  if (name == nullptr) RkThrowNullArg("name", "UpnpAction::AddArgument()", kLineAddObjectName, kSrc);
  if (value == nullptr) RkThrowNullArg("value", "UpnpAction::AddArgument()", kLineAddObjectValue, kSrc);
  Guard(kLineAddObject, [&] {
    XMLElement argument;
    CreateArgument(doc, name, argument);
    // A value that could not write itself must not travel as if complete.
    if (!value->ToXML(argument)) RkThrowUnexpected(kLineAddObject, kSrc);
  });
}

int UpnpAction::GetArgument(XMLDocument& doc, const char* name, std::string& value) {
  XMLElement argument;
  if (!FindArgument(doc, name, argument)) return 0;
  value = argument.GetElementValue();
  return 1;
}

int UpnpAction::GetArgument(XMLDocument& doc, const char* name, IXMLSerializable* value) {
  if (name == nullptr || *name == '\0' || value == nullptr) return 0;
  try {
    XMLElement argument;
    if (!FindArgument(doc, name, argument)) return 0;
    const std::string text = argument.GetElementValue();
    if (text.empty()) return value->FromXML(argument) ? 1 : 0;
    // The object came as escaped XML text: parse it inside an element of the
    // argument's name, so that FromXML sees the same shape as nested content.
    XMLElement empty;
    empty.Create(doc, name, nullptr);
    std::string wrapped;
    wrapped << empty;
    const std::string::size_type close = wrapped.find("</");
    if (close == std::string::npos) return 0;
    wrapped.insert(close, text);
    XMLDocument parsed;
    parsed.CreateFromString(wrapped.c_str());
    XMLElement root;
    if (!parsed.GetFirstElement(root)) return 0;
    return value->FromXML(root) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

std::string UpnpAction::GetArgStr(MODE mode, const char* name, int* status) {
  XMLDocument doc;
  GetDoc(mode, doc, status);
  if (status != nullptr && *status < 0) return std::string();
  XMLElement argument;
  if (!FindArgument(doc, name, argument)) {
    if (status != nullptr) {
      *status = ZT_RESULT::kMissing;
      return std::string();
    }
    RkThrow<0x030075DA>(ZT_RESULT::kMissing, kMsgGen, kLineGetArgStrMissing, kSrc);
  }
  return argument.GetElementValue(status);
}

static int GetStrNoThrow(UpnpAction& action, UpnpAction::MODE mode, const char* name, std::string& value) {
  value.clear();
  try {
    int status = 1;
    value = action.GetArgStr(mode, name, &status);
    if (status == 1) return 1;
  } catch (...) {
  }
  value.clear();
  return 0;
}

int UpnpAction::GetRequestArgument(const char* name, std::string& value) {
  return GetStrNoThrow(*this, REQUEST, name, value);
}

int UpnpAction::GetResponseArgument(const char* name, std::string& value) {
  return GetStrNoThrow(*this, RESPONSE, name, value);
}

void UpnpAction::AddArgStr(MODE mode, const char* name, const char* value) {
  if (name == nullptr) RkThrowInvalidArg("name", "UpnpAction::AddArgStr", kLineAddArgStrName, kSrc);
  if (value == nullptr) RkThrowInvalidArg("value", "UpnpAction::AddArgStr", kLineAddArgStrValue, kSrc);
  Guard(kLineAddArgStr, [&] {
    XMLDocument doc;
    GetDoc(mode, doc, nullptr);
    AddArgument(doc, name, value);
  });
}

void UpnpAction::AddArgStr(MODE mode, const char* name, const std::string& value) {
  AddGuard(*this, name, kLineAddArgStdStr, [&] { AddArgStr(mode, name, value.c_str()); });
}

void UpnpAction::GetArgObj(MODE mode, const char* name, IXMLSerializable* value, int* status) {
  if (value == nullptr) {
    if (status != nullptr) {
      *status = ZT_RESULT::kNullArgument;
      return;
    }
    RkThrowInvalidArg("pValue", "UpnpAction::GetArg()", kLineGetArgObjValue, kSrc);
  }
  XMLDocument doc;
  GetDoc(mode, doc, status);
  if (status != nullptr && *status < 0) return;
  if (GetArgument(doc, name, value)) {
    if (status != nullptr) *status = ZT_RESULT::kOk;
    return;
  }
  if (status != nullptr) {
    *status = ZT_RESULT::kMissing;
    return;
  }
  RkThrow<0x030075DA>(ZT_RESULT::kMissing, kMsgGen, kLineGetArgObjMissing, kSrc);
}

static int GetObjNoThrow(UpnpAction& action, UpnpAction::MODE mode, const char* name,
                         IXMLSerializable* value) {
  try {
    int status = 1;
    action.GetArgObj(mode, name, value, &status);
    return status == 1 ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int UpnpAction::GetRequestArgument(const char* name, IXMLSerializable* value) {
  return GetObjNoThrow(*this, REQUEST, name, value);
}

int UpnpAction::GetResponseArgument(const char* name, IXMLSerializable* value) {
  return GetObjNoThrow(*this, RESPONSE, name, value);
}

void UpnpAction::AddArgObj(MODE mode, const char* name, IXMLSerializable* value) {
  if (name == nullptr) RkThrowInvalidArg("name", "UpnpAction::AddArgObj", kLineAddArgObjName, kSrc);
  if (value == nullptr) RkThrowInvalidArg("value", "UpnpAction::AddArgObj", kLineAddArgObjValue, kSrc);
  Guard(kLineAddArgObj, [&] {
    XMLDocument doc;
    GetDoc(mode, doc, nullptr);
    AddArgument(doc, name, value);
  });
}

// The last argument is the typed adder's throw point, which peers and support tools know.
#define ZT_UPNP_ACTION_TYPED_IMPL(T, V, THROW_LINE)                   \
  V UpnpAction::GetArg##T(MODE mode, const char* name, int* status) { \
    XMLElement argument;                                              \
    if (!FindArg(mode, name, argument, status)) return 0;             \
    return argument.GetElementValue##T(status);                       \
  }                                                                   \
  void UpnpAction::AddArg##T(MODE mode, const char* name, V value) {  \
    AddGuard(*this, name, THROW_LINE, [&] {                           \
      XMLDocument doc;                                                \
      GetDoc(mode, doc, nullptr);                                     \
      XMLElement argument;                                            \
      CreateArgument(doc, name, argument);                            \
      argument.SetElementValue##T(value);                             \
    });                                                               \
  }

ZT_UPNP_ACTION_TYPED_IMPL(Uint64, RK_UINT64, 1433)
ZT_UPNP_ACTION_TYPED_IMPL(Int64, RK_INT64, 1461)
ZT_UPNP_ACTION_TYPED_IMPL(Uint32, RK_UINT32, 1489)
ZT_UPNP_ACTION_TYPED_IMPL(Int32, RK_INT32, 1517)
ZT_UPNP_ACTION_TYPED_IMPL(Uint16, RK_UINT16, 1545)
ZT_UPNP_ACTION_TYPED_IMPL(Int16, RK_INT16, 1573)
ZT_UPNP_ACTION_TYPED_IMPL(Uint8, RK_UINT8, 1601)
ZT_UPNP_ACTION_TYPED_IMPL(Int8, RK_INT8, 1629)
ZT_UPNP_ACTION_TYPED_IMPL(Bool, int, 1657)
ZT_UPNP_ACTION_TYPED_IMPL(Double, double, 1685)
ZT_UPNP_ACTION_TYPED_IMPL(Float, float, 1713)
#undef ZT_UPNP_ACTION_TYPED_IMPL

CZtMemRef<char, 0>& UpnpAction::GetArgBase64(MODE mode, const char* name, CZtMemRef<char, 0>& buffer,
                                             int* status) {
  XMLElement argument;
  if (!FindArg(mode, name, argument, status)) {
    buffer.DecRef();
    return buffer;
  }
  return argument.GetElementValueBase64(buffer, status);
}

CZtMemRef<char, 0> UpnpAction::GetArgBase64(MODE mode, const char* name, int* status) {
  CZtMemRef<char, 0> buffer;
  GetArgBase64(mode, name, buffer, status);
  return buffer;
}

void UpnpAction::AddArgBase64(MODE mode, const char* name, const char* data, int length) {
  AddGuard(*this, name, kLineAddArgBase64, [&] {
    XMLDocument doc;
    GetDoc(mode, doc, nullptr);
    XMLElement argument;
    CreateArgument(doc, name, argument);
    argument.SetElementValueBase64(data, length);
  });
}
