// RkDiagNetInfo.cpp: the addresses of the device's network interfaces.
#include "System/RkDiagNetInfo.h"

#include "DiagEntryList.h"
#include "DiagTypesCommon.h"
#include "System/RkDiagXml.h"

#include <cstring>
#include <exception>

namespace {

const char kSrc[] = "Source/RkDiagNetInfo";

// -21: a text could not be copied.
[[noreturn]] void ThrowNoMemory(unsigned line) {
  RkThrow<0x03007532>(ZT_RESULT::kStdException, "System/MsgSystemGen", line, kSrc);
}

}  // namespace

namespace RK_DIAG_NET_INFO {

CRkNic::CRkNic() : m_isSet(0) {}

CRkNic::CRkNic(const CRkNic& other)
    : Zentorr<DynamicRef<MultiLock>>(other),
      IXMLSerializable(other),
      m_isSet(other.m_isSet),
      m_ipAddr(other.m_ipAddr),
      m_netAddr(other.m_netAddr),
      m_gwAddr(other.m_gwAddr),
      m_macAddr(other.m_macAddr) {}

CRkNic::~CRkNic() {}

E_RESULT CRkNic::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return RK_DIAG_ENTRIES::QueryEntry(*this, iid, out);
}

CRkNic& CRkNic::operator=(const CRkNic& other) {
  if (&other == this) return *this;
  try {
    m_isSet = other.m_isSet;
    m_ipAddr = other.m_ipAddr;
    m_netAddr = other.m_netAddr;
    m_gwAddr = other.m_gwAddr;
    m_macAddr = other.m_macAddr;
  } catch (const std::exception&) {
    Clear();
    ThrowNoMemory(__LINE__);
  }
  return *this;
}

int CRkNic::operator==(const CRkNic& other) const {
  return m_isSet == other.m_isSet && m_ipAddr == other.m_ipAddr && m_netAddr == other.m_netAddr &&
                 m_gwAddr == other.m_gwAddr && m_macAddr == other.m_macAddr
             ? 1
             : 0;
}

int CRkNic::operator!=(const CRkNic& other) const { return operator==(other) ? 0 : 1; }

void CRkNic::Store(std::string& field, const std::string& text, unsigned line) {
  m_isSet = 1;
  try {
    // Up to the first NUL, as a C text would end there.
    field.assign(text.c_str(), std::strlen(text.c_str()));
  } catch (const std::exception&) {
    ThrowNoMemory(line);
  }
}

void CRkNic::SetIpAddr(const std::string& text) { Store(m_ipAddr, text, __LINE__); }
const std::string& CRkNic::GetIpAddr() const { return m_ipAddr; }
void CRkNic::SetNetAddr(const std::string& text) { Store(m_netAddr, text, __LINE__); }
const std::string& CRkNic::GetNetAddr() const { return m_netAddr; }
void CRkNic::SetGwAddr(const std::string& text) { Store(m_gwAddr, text, __LINE__); }
const std::string& CRkNic::GetGwAddr() const { return m_gwAddr; }
void CRkNic::SetMacAddr(const std::string& text) { Store(m_macAddr, text, __LINE__); }
const std::string& CRkNic::GetMacAddr() const { return m_macAddr; }
int CRkNic::IsSet() const { return static_cast<int>(m_isSet); }

void CRkNic::Clear() {
  m_isSet = 0;
  m_ipAddr.clear();
  m_netAddr.clear();
  m_gwAddr.clear();
  m_macAddr.clear();
}

RK_BOOL CRkNic::ToXML(XMLElement& element) {
  return RK_DIAG_ENTRIES::Guarded([&] { return ToXmlAux(element); });
}

RK_BOOL CRkNic::FromXML(XMLElement& element) {
  return RK_DIAG_ENTRIES::Guarded([&] {
    Clear();
    return FromXmlAux(element);
  });
}

int CRkNic::ToXmlAux(XMLElement& element) {
  if (m_isSet == 0) return 1;
  RK_DIAG_XML::Append(element, "isSet", nullptr);
  const struct {
    const char* name;
    const std::string& text;
  } fields[] = {{"ipAddr", m_ipAddr}, {"netAddr", m_netAddr}, {"gwAddr", m_gwAddr}, {"macAddr", m_macAddr}};
  for (const auto& f : fields)
    if (!f.text.empty()) RK_DIAG_XML::Append(element, f.name, f.text);
  return 1;
}

int CRkNic::FromXmlAux(XMLElement& element) {
  RK_DIAG_XML::ForEachElement(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == "isSet") {
      m_isSet = 1;
    } else if (name == "ipAddr") {
      SetIpAddr(child.GetElementValue());
    } else if (name == "netAddr") {
      SetNetAddr(child.GetElementValue());
    } else if (name == "gwAddr") {
      SetGwAddr(child.GetElementValue());
    } else if (name == "macAddr") {
      SetMacAddr(child.GetElementValue());
    }
    return true;
  });
  return 1;
}

}  // namespace RK_DIAG_NET_INFO

using RK_DIAG_NET_INFO::CRkNic;

CRkDiagNetInfo::CRkDiagNetInfo() {}

CRkDiagNetInfo::CRkDiagNetInfo(const CRkDiagNetInfo& other) : CRkDiagEntryList() { operator=(other); }

CRkDiagNetInfo::~CRkDiagNetInfo() {}

int CRkDiagNetInfo::ReportNeeded(const CRkDiagnostic&) { return 0; }

int CRkDiagNetInfo::GetMsg(CRkTextFm&) const { return 0; }

CRkDiagNetInfo& CRkDiagNetInfo::operator=(const CRkDiagNetInfo& other) {
  return CRkDiagEntryList::operator=(other);
}

bool CRkDiagNetInfo::SetIpAddr(unsigned int index, const std::string& text) {
  Grown(index).SetIpAddr(text);
  return true;
}

bool CRkDiagNetInfo::GetIpAddr(unsigned int index, std::string& text) {
  return GetAt(index, text, &CRkNic::GetIpAddr);
}

bool CRkDiagNetInfo::SetNetAddr(unsigned int index, const std::string& text) {
  CRkNic* nic = Find(index);
  if (nic == nullptr) return false;
  nic->SetNetAddr(text);
  return true;
}

bool CRkDiagNetInfo::GetNetAddr(unsigned int index, std::string& text) {
  return GetAt(index, text, &CRkNic::GetNetAddr);
}

bool CRkDiagNetInfo::SetGwAddr(unsigned int index, const std::string& text) {
  CRkNic* nic = Find(index);
  if (nic == nullptr) return false;
  nic->SetGwAddr(text);
  return true;
}

bool CRkDiagNetInfo::GetGwAddr(unsigned int index, std::string& text) {
  return GetAt(index, text, &CRkNic::GetGwAddr);
}

bool CRkDiagNetInfo::SetMacAddr(unsigned int index, const std::string& text) {
  Grown(index).SetMacAddr(text);
  return true;
}

bool CRkDiagNetInfo::GetMacAddr(unsigned int index, std::string& text) {
  return GetAt(index, text, &CRkNic::GetMacAddr);
}

void CRkDiagNetInfo::Delete(unsigned int index) { Remove(index); }

bool CRkDiagNetInfo::IsSet(unsigned int index) const { return IsSetAt(index); }

CRkNic* CRkDiagNetInfo::Get(unsigned int index) const { return Find(index); }

bool CRkDiagNetInfo::FromXmlNics(XMLElement& nics) { return ReadItems(nics); }
