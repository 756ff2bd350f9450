// RkDiagnostic.cpp: identity, copy, report decision and XML form shared by every diagnostic state.
#include "System/RkDiagnostic.h"

#include "System/RkDiagObjIdToGuidMap.h"
#include "System/RkDiagXml.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtResult.h"

#include <cstdio>
#include <new>

namespace {

const char kSrc[] = "Source/RkDiagnostic";
const char kCatalogue[] = "System/MsgRkDiagnostics";

typedef Zentorr<DynamicRef<MultiLock>> Object;

// -7, 0x23007532: `other` is of another class than `self`.
[[noreturn]] void ThrowClassMismatch(const CRkDiagnostic& other, const CRkDiagnostic& self, unsigned line) {
  const std::string otherGuid = other.ObjGuid().ToStr();
  const std::string selfGuid = self.ObjGuid().ToStr();
  RkThrow<0x23007532>(ZT_RESULT::kInvalidArgument, kCatalogue, line, kSrc, otherGuid.c_str(),
                      selfGuid.c_str());
}

// Replaces `field` with a copy of `text`, leaving it as it was when the copy
// cannot be made.
template <RK_UINT32 Msg>
void CopyText(std::string& field, const char* text, unsigned line) {
  try {
    std::string copy(text);
    field.swap(copy);
  } catch (const std::exception&) {
    RkThrow<Msg>(ZT_RESULT::kStdException, kCatalogue, line, kSrc);
  }
}

}  // namespace

CRkDiagnostic::CRkDiagnostic() {}

CRkDiagnostic::CRkDiagnostic(const CRkDiagnostic& other)
    : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(other) {
  // This class's own assignment, also for a derived object under
  // construction: its parts are not built yet.
  CRkDiagnostic::operator=(other);
}

CRkDiagnostic::~CRkDiagnostic() {}

E_RESULT CRkDiagnostic::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  // Foreign GUIDs have always been answered with -20 here, not the base's -2.
  return ZENTORR::QueryXmlInterface(*this, iid, out, ZT_RESULT::kUnavailable);
}

CRkDiagnostic& CRkDiagnostic::operator=(const CRkDiagnostic& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagnostic::operator==(const CRkDiagnostic& other) const {
  return ObjGuid().IsEqual(other.ObjGuid()) && m_context == other.m_context &&
                 m_friendlyContext == other.m_friendlyContext
             ? 1
             : 0;
}

int CRkDiagnostic::operator!=(const CRkDiagnostic& other) const { return operator==(other) ? 0 : 1; }

void CRkDiagnostic::SetContext(const char* context) {
  if (context == nullptr) RkThrowInvalidArg("pContext", "CRkDiagnostic::SetContext()", __LINE__, kSrc);
  CopyText<0x03007531>(m_context, context, __LINE__);
}

const std::string& CRkDiagnostic::GetContext() const { return m_context; }

const std::string& CRkDiagnostic::GetFriendlyContext() const { return m_friendlyContext; }

void CRkDiagnostic::SetFriendlyContext(const char* friendlyContext) {
  if (friendlyContext == nullptr) {
    RkThrowInvalidArg("pFriendlyContext", "CRkDiagnostic::SetFriendlyContext()", __LINE__, kSrc);
  }
  CopyText<0x03007959>(m_friendlyContext, friendlyContext, __LINE__);
}

int CRkDiagnostic::IsInstantaneous() const { return 0; }

int CRkDiagnostic::ReportNeeded(const CRkDiagnostic& other) {
  if (!ObjGuid().IsEqual(other.ObjGuid())) ThrowClassMismatch(other, *this, __LINE__);
  if (IsInstantaneous()) return 1;
  // The base comparison: a derived class's typed equality plays no part.
  return CRkDiagnostic::operator!=(other);
}

void CRkDiagnostic::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  Clear();
  if (!ObjGuid().IsEqual(other.ObjGuid())) ThrowClassMismatch(other, *this, __LINE__);
  SetContext(other.GetContext().c_str());
  SetFriendlyContext(other.GetFriendlyContext().c_str());
}

CRkDiagnostic* CRkDiagnostic::Clone() { return Clone(*this); }

void CRkDiagnostic::Clear() {
  m_context.clear();
  m_friendlyContext.clear();
}

RK_BOOL CRkDiagnostic::ToXML(XMLElement& element) {
  try {
    return ToXmlAux(element);
  } catch (...) {
    return 0;
  }
}

RK_BOOL CRkDiagnostic::FromXML(XMLElement& element) {
  try {
    Clear();
    return FromXmlAux(element);
  } catch (...) {
    return 0;
  }
}

std::string CRkDiagnostic::ToStr(const char* rootName) {
  try {
    XMLDocument doc;
    doc.Create();
    XMLElement root;
    root.Create(doc, rootName != nullptr && rootName[0] != '\0' ? rootName : "root", nullptr);
    doc.AppendElement(root);
    if (ToXML(root) == 0) return std::string();
    std::string text;
    text << doc;
    return text;
  } catch (...) {
    return std::string();
  }
}

void CRkDiagnostic::OnReported() {}

int CRkDiagnostic::ToXmlAux(XMLElement& element) {
  RK_DIAG_XML::Append(element, "objGuid", ObjGuid().ToStr());
  const OBJECT_ID id = GetObjId();
  if (!RkDiagObjIdToGuidMap(id).IsEmpty()) {
    char digits[16];
    std::snprintf(digits, sizeof digits, "%d", static_cast<int>(id));
    RK_DIAG_XML::Append(element, "objId", digits);
  }
  if (!m_context.empty()) RK_DIAG_XML::Append(element, "context", m_context);
  if (!m_friendlyContext.empty()) RK_DIAG_XML::Append(element, "friendlyContext", m_friendlyContext);
  return 1;
}

int CRkDiagnostic::FromXmlAux(XMLElement& element) {
  const bool any = RK_DIAG_XML::ForEachElement(element, [this](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "context") {
      SetContext(child.GetElementValue().c_str());
    } else if (name == "friendlyContext") {
      SetFriendlyContext(child.GetElementValue().c_str());
    }
    return true;
  });
  return any ? 1 : 0;
}

CRkDiagnostic* CRkDiagnostic::Clone(const CRkDiagnostic& source) {
  const CRkGuid guid = source.ObjGuid();
  CZtAutoRef<Object> created;
  ZentorrLoader::LoadClass(guid, &created.Raw(), 1);
  // Only an object that claims the class may be taken for a diagnostic; a
  // library map that points elsewhere fails here instead of in a cast.
  if (created.IsEmpty() || !created->ObjGuid().IsEqual(guid)) {
    const std::string want = guid.ToStr();
    const std::string got = created.IsEmpty() ? CRkGuid().ToStr() : created->ObjGuid().ToStr();
    RkThrow<0x23007532>(ZT_RESULT::kInvalidArgument, kCatalogue, __LINE__, kSrc, want.c_str(), got.c_str());
  }
  CRkDiagnostic* copy = static_cast<CRkDiagnostic*>(created.Raw());
  copy->Assign(source);
  created.Raw() = nullptr;
  return copy;
}
