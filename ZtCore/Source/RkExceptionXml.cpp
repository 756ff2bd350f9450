// RkExceptionXml.cpp: the framework exception's XML form and its XML text.
#include "System/RkException.h"

#include "Source/XmlChildHelpers.h"
#include "System/XML.h"

#include <cstdio>

using XmlChild::ForEachChild;

// ---------------------------------------------------------------------------
// XML form

RK_BOOL CRkException::ToXML(XMLElement& element) {
  try {
    return ToXMLAux(element, 0) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int CRkException::ToXMLAux(XMLElement& element, int asChainEntry) {
  XMLDocument doc;
  element.GetDocument(doc);
  char digits[16];

  std::snprintf(digits, sizeof digits, "%d", m_eResult);
  XmlChild::Append(element, XML_ELEM_E_RESULT, digits);

  if (!m_logId.empty()) {
    XmlChild::Append(element, XML_ELEM_LOG_ID, m_logId.c_str());
    // A logged exception travels on as code and log id only.
    if (m_text.IsEmpty()) return 1;
  }

  XMLElement source;
  source.Create(doc, XML_ELEM_SOURCE, nullptr);
  std::snprintf(digits, sizeof digits, "%u", m_srcType);
  XmlChild::Append(source, XML_ELEM_SOURCE_TYPE, digits);
  if (GetSrcNamePartCount(m_srcType) > 0) {
    XMLElement name;
    name.Create(doc, XML_ELEM_SOURCE_NAME, nullptr);
    for (const std::string& part : m_src) XmlChild::Append(name, XML_ELEM_ENTRY, part.c_str());
    source.AppendElement(name);
  }
  element.AppendElement(source);

  if (!m_throwSrcFile.empty()) {
    std::snprintf(digits, sizeof digits, "%u", m_throwLine);
    XmlChild::Append(element, XML_ELEM_THROW_LINE, digits);
    XmlChild::Append(element, XML_ELEM_THROW_SRC_FILE, m_throwSrcFile.c_str());
  }

  if (!m_text.IsEmpty()) {
    INTERFACE_ZT face = nullptr;
    if (m_text->QueryInterface(IXMLSerializable::Guid(), &face) < 0 || face == nullptr) return 0;
    XMLElement text;
    text.Create(doc, XML_ELEM_TEXT, nullptr);
    if (!static_cast<IXMLSerializable*>(face)->ToXML(text)) return 0;
    element.AppendElement(text);
  }

  if (!m_next.IsEmpty() && !asChainEntry) {
    // One flat list of every cause, never nested: the reader relinks it.
    XMLElement chain;
    chain.Create(doc, XML_ELEM_CHAIN, nullptr);
    for (CRkException* cause = m_next.Raw(); cause != nullptr; cause = cause->GetNext()) {
      XMLElement entry;
      entry.Create(doc, XML_ELEM_ENTRY, nullptr);
      if (!cause->ToXMLAux(entry, 1)) return 0;
      chain.AppendElement(entry);
    }
    element.AppendElement(chain);
  }
  return 1;
}

RK_BOOL CRkException::FromXML(XMLElement& element) {
  try {
    return FromXMLAux(element) ? 1 : 0;
  } catch (...) {
    return 0;
  }
}

int CRkException::FromXMLAux(XMLElement& element) {
  Clear();
  int ok = 1;
  const bool hasChildren = ForEachChild(element, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == XML_ELEM_LOG_ID) {
      m_logId = child.GetElementValue();
      if (m_logId.empty()) ok = 0;
    } else if (name == XML_ELEM_E_RESULT) {
      if (!XmlChild::ReadInt32Value(child, m_eResult)) ok = 0;
    } else if (name == XML_ELEM_SOURCE) {
      if (!FromXMLSource(child)) ok = 0;
    } else if (name == XML_ELEM_THROW_LINE) {
      if (!XmlChild::ReadUint32Value(child, m_throwLine)) ok = 0;
    } else if (name == XML_ELEM_THROW_SRC_FILE) {
      m_throwSrcFile = child.GetElementValue();
    } else if (name == XML_ELEM_TEXT) {
      m_text = CRkText::FromXMLGetText(child);
      if (m_text.IsEmpty()) ok = 0;
    } else if (name == XML_ELEM_CHAIN) {
      if (!FromXMLChain(child)) ok = 0;
    }
    return true;
  });
  return hasChildren ? ok : 0;
}

int CRkException::FromXMLSource(XMLElement& source) {
  int ok = 1;
  const bool hasChildren = ForEachChild(source, [&](XMLElement& child) {
    const std::string name = child.GetLocalName();
    if (name == XML_ELEM_SOURCE_TYPE) {
      int status = 1;
      const RK_UINT32 kind = child.GetElementValueUint32(&status);
      if (status < 0 || !IsKnownSrcType(kind))
        ok = 0;
      else
        m_srcType = kind;
    } else if (name == XML_ELEM_SOURCE_NAME) {
      if (!FromXMLSrcName(child)) ok = 0;
    }
    return true;
  });
  if (!hasChildren) return 0;
  if (m_src.size() != GetSrcNamePartCount(m_srcType)) ok = 0;
  return ok;
}

int CRkException::FromXMLSrcName(XMLElement& name) {
  m_src.clear();
  const bool hasChildren = ForEachChild(name, [&](XMLElement& child) {
    if (child.GetLocalName() == XML_ELEM_ENTRY) m_src.push_back(child.GetElementValue());
    return true;
  });
  return hasChildren ? 1 : 0;
}

int CRkException::FromXMLChain(XMLElement& chain) {
  int ok = 1;
  CRkException* tail = this;
  const bool hasChildren = ForEachChild(chain, [&](XMLElement& child) {
    if (child.GetLocalName() != XML_ELEM_ENTRY) return true;
    CRkException* cause = Alloc();
    if (cause == nullptr) {
      ok = 0;
      return false;
    }
    if (!cause->FromXML(child)) ok = 0;
    // Replacing the tail's next drops an earlier chain read into it.
    tail->m_next = cause;
    tail = cause;
    return true;
  });
  return hasChildren ? ok : 0;
}

// ---------------------------------------------------------------------------
// XML text

int CRkException::ToStr(const char* name, std::string& out) const {
  try {
    if (ToStrAux(name, out)) return 1;
  } catch (...) {
  }
  out.clear();
  return 0;
}

std::string CRkException::ToStr(const char* name) const {
  std::string out;
  ToStr(name, out);
  return out;
}

int CRkException::ToStrAux(const char* name, std::string& out) const {
  out.clear();
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, name != nullptr && *name != '\0' ? name : XML_ELEM_EXCEPTION, nullptr);
  if (!const_cast<CRkException*>(this)->ToXML(root)) return 0;
  doc.AppendElement(root);
  out << doc;
  // The printer ends the text with a line end that callers do not want;
  // this ixml writes it as "\r\n", so a lone "\r" must not stay behind.
  if (!out.empty() && out.back() == '\n') out.pop_back();
  if (!out.empty() && out.back() == '\r') out.pop_back();
  return 1;
}

int CRkException::FromStr(const char* text) {
  Clear();
  if (text == nullptr) return 0;
  try {
    XMLDocument doc;
    doc.CreateFromString(text);
    XMLElement root;
    if (!doc.GetFirstElement(root)) return 0;
    return FromXML(root);
  } catch (...) {
    return 0;
  }
}
