// RkDiagManager.cpp: the change of a storage pool's manager, its report text and XML form.
#include "System/RkDiagManager.h"

#include "StorageDiagCommon.h"
#include "System/ZtResult.h"

namespace {

// Records a change of a pool's manager as a new id, an old id, a reason and a pool name, and turns
// them into a message or XML. SetNew moves the former new id into the old one, so successive calls
// keep the latest pair. A reason of zero means alarm, and together with a new id it selects the
// message that names both managers.
const char kSrc[] = "Source/RkDiagManager";

// The returned reference owns the new text object, so GetMsg keeps it in a local until the text
// has been set.
CZtAutoRef<CRkText> Param(const std::string& text) {
  return CZtAutoRef<CRkText>(CRkTextCs::NewInst(text), 0);
}

}  // namespace

CRkDiagManager::CRkDiagManager() { Clear(); }

CRkDiagManager::CRkDiagManager(const CRkDiagManager& other) : CRkDiagnostic(), IRkDiagAlarm() {
  operator=(other);
}

CRkDiagManager::~CRkDiagManager() {}

E_RESULT CRkDiagManager::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_TYPES::QueryOwn<IRkDiagAlarm>(*this, iid, out);
}

// The unchecked cast needs other to be a CRkDiagManager. String copies may throw and are rethrown
// as the library's own exception; the reason is a plain number and can stay outside the try.
void CRkDiagManager::Assign(const CRkDiagnostic& other) {
  if (&other == this) return;
  CRkDiagnostic::Assign(other);
  const CRkDiagManager& from = static_cast<const CRkDiagManager&>(other);
  try {
    m_new = from.m_new;
    m_old = from.m_old;
    m_poolName = from.m_poolName;
  } catch (...) {
    RkThrowStdException(__LINE__, kSrc);
  }
  m_reason = from.m_reason;
}

int CRkDiagManager::GetMsg(CRkTextFm& text) const {
  text.Clear();
  const bool changed = !m_new.empty() && m_reason == 0;
  // With new id B and reason 0 the message takes pool, old id and B. With B and a nonzero reason
  // it takes only pool and B. Without a new id the number is 0, whatever the reason.
  const RK_UINT32 number = m_new.empty() ? 0 : changed ? 0x33007540 : 0x21007541;
  CZtAutoRef<CRkText> message(CRkTextMf::NewInst(STORAGE_DIAG::kCatalogue, number), 0);
  CZtAutoRef<CRkText> pool = Param(m_poolName);
  CZtAutoRef<CRkText> newId = Param(m_new);
  if (changed) {
    CZtAutoRef<CRkText> oldId = Param(m_old);
    // The count covers the parameters after the message, not the message itself.
    return text.Set(3, message.Raw(), pool.Raw(), oldId.Raw(), newId.Raw());
  }
  // Message 0 takes no parameter: the text's Set stores the format alone.
  return text.Set(2, message.Raw(), pool.Raw(), newId.Raw());
}

// Both ids and the pool name survive; only the base part and the reason are reset.
void CRkDiagManager::Clear() {
  CRkDiagnostic::Clear();
  m_reason = 0;
}

int CRkDiagManager::ToXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::ToXmlAux(element)) return 0;
  RK_DIAG_XML::Append(element, "newId", m_new);
  RK_DIAG_XML::Append(element, "oldId", m_old);
  // Any nonzero reason is written as 1, so a reason of 5 comes back as 1.
  RK_DIAG_XML::Append(element, "reason", m_reason != 0 ? "1" : "0");
  RK_DIAG_XML::Append(element, "friendlyPoolName", m_poolName);
  return 1;
}

// A child that is absent leaves its member as it was, and an unknown one is ignored.
int CRkDiagManager::FromXmlAux(XMLElement& element) {
  if (!CRkDiagnostic::FromXmlAux(element)) return 0;
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "newId") {
      m_new = child.GetElementValue();
    } else if (name == "oldId") {
      m_old = child.GetElementValue();
    } else if (name == "friendlyPoolName") {
      m_poolName = child.GetElementValue();
    } else if (name == "reason") {
      // Only the first character counts: "1" and "10" give 1, while "0", "true" and an empty text
      // give 0.
      m_reason = child.GetElementValue().compare(0, 1, "1") == 0 ? 1 : 0;
    }
    return true;
  });
  return 1;
}

CRkDiagManager& CRkDiagManager::operator=(const CRkDiagManager& other) {
  try {
    Assign(other);
  } catch (...) {
  }
  return *this;
}

int CRkDiagManager::operator==(const CRkDiagManager& other) const {
  return CRkDiagnostic::operator==(other) && m_new == other.m_new && m_old == other.m_old &&
                 m_reason == other.m_reason && m_poolName == other.m_poolName
             ? 1
             : 0;
}

int CRkDiagManager::operator!=(const CRkDiagManager& other) const { return operator==(other) ? 0 : 1; }

int CRkDiagManager::InAlarm() const { return m_reason == 0 ? 1 : 0; }

void CRkDiagManager::SetNew(const char* id) {
  if (id == nullptr) RkThrowInvalidArg("pId", "CRkDiagManager::SetNew", __LINE__, kSrc);
  // Without this return, repeating the same id would overwrite the old id with the current one.
  if (m_new == id) return;
  try {
    // Only this copy can throw, and it happens before either member changes. With new A and old X,
    // setting B goes as follows: the first swap puts B in m_new and A in the local, the second
    // puts A in m_old, and X is dropped with the local.
    std::string formerNew = id;
    formerNew.swap(m_new);
    m_old.swap(formerNew);
  } catch (...) {
    RkThrowStdException(__LINE__, kSrc);
  }
}

// Writes the old id directly; a later SetNew with a different id replaces it.
void CRkDiagManager::SetOld(const char* id) {
  STORAGE_DIAG::StoreText(m_old, id, "pId", "CRkDiagManager::SetOld", __LINE__, kSrc);
}

std::string CRkDiagManager::GetNew() const { return m_new; }

std::string CRkDiagManager::GetOld() const { return m_old; }

std::string CRkDiagManager::GetFriendlyPoolName() const { return m_poolName; }

void CRkDiagManager::SetFriendlyPoolName(const char* name) {
  STORAGE_DIAG::StoreText(m_poolName, name, "pFriendlyPoolName", "CRkDiagManager::SetFriendlyPoolName",
                          __LINE__, kSrc);
}

int CRkDiagManager::GetReason() const { return m_reason; }

// The number is kept as given. Alarm, message and XML only ask whether it is zero, but operator==
// compares the exact value.
void CRkDiagManager::SetReason(int reason) { m_reason = reason; }

int CRkDiagManager::DaInAlarm() const { return InAlarm(); }
