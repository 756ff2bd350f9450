// ZtNameValueSet.cpp: an ordered set of name/value texts with a sectioned text form and an XML form.
#include "System/ZtNameValueSet.h"

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"

#include <exception>
#include <string>

namespace {

constexpr const char* kSrc = "Source/ZtNameValueSet";
constexpr std::string::size_type kMaxSection = 62;
constexpr std::string::size_type kMaxName = 511;
constexpr std::string::size_type kMaxValue = 1022;

// Throw points of the set's failures; peers and support tools know them.
constexpr unsigned kLineAssign = 72;
constexpr unsigned kLineAddValueStd = 87;
constexpr unsigned kLineAddValueOther = 91;

}  // namespace

E_RESULT CZtNameValueSet::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

void CZtNameValueSet::AddValue(const std::string& name, const std::string& value) {
  try {
    m_values[name] = value;
  } catch (const std::exception&) {
    RkThrowStdException(kLineAddValueStd, kSrc);
  } catch (...) {
    RkThrowUnexpected(kLineAddValueOther, kSrc);
  }
}

void CZtNameValueSet::RemoveValue(const std::string& name) {
  try {
    m_values.erase(name);
  } catch (...) {
  }
}

int CZtNameValueSet::GetValue(const std::string& name, std::string& value) {
  try {
    value.clear();
    const auto found = m_values.find(name);
    if (found == m_values.end()) return 0;
    value = found->second;
    return 1;
  } catch (...) {
    return 0;
  }
}

int CZtNameValueSet::ToStr(const std::string& section, std::string& text) {
  try {
    std::string out = "[" + section + "]\n";
    for (const auto& pair : m_values) {
      // Nothing is escaped, so a pair that would read back as other pairs is
      // refused instead of written.
      if (pair.first.find_first_of("=\n") != std::string::npos ||
          pair.second.find('\n') != std::string::npos || pair.first.size() > kMaxName ||
          pair.second.size() > kMaxValue) {
        return 0;
      }
      out += pair.first;
      out += '=';
      out += pair.second;
      out += '\n';
    }
    text.swap(out);
    return 1;
  } catch (...) {
    return 0;
  }
}

int CZtNameValueSet::FromStr(std::string& section, const std::string& text) {
  typedef std::string::size_type Pos;
  try {
    Clear();
    if (text.empty() || text[0] != '[') return 0;
    const Pos close = text.find(']');
    if (close == std::string::npos || close + 1 >= text.size() || text[close + 1] != '\n') return 0;
    if (close > kMaxSection + 1) return 0;
    section = text.substr(1, close - 1);
    Pos p = close + 2;
    while (p < text.size()) {
      const Pos equals = text.find('=', p);
      if (equals == std::string::npos || equals - p > kMaxName) return 0;
      const Pos lineEnd = text.find('\n', equals);
      if (lineEnd == std::string::npos || lineEnd - equals > kMaxValue + 1) return 0;
      AddValue(text.substr(p, equals - p), text.substr(equals + 1, lineEnd - equals - 1));
      p = lineEnd + 1;
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtNameValueSet::ToXML(XMLElement& element) {
  try {
    XMLDocument doc;
    element.GetDocument(doc);
    for (const auto& pair : m_values) {
      XMLElement item;
      item.Create(doc, "item", nullptr);
      XMLAttribute name;
      name.Create(item, "name", pair.first.c_str());
      item.AddAttribute(name);
      XMLAttribute value;
      value.Create(item, "value", pair.second.c_str());
      item.AddAttribute(value);
      element.AppendElement(item);
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

RK_BOOL CZtNameValueSet::FromXML(XMLElement& element) {
  try {
    Clear();
    XMLElement child;
    bool more = element.GetFirstElement(child) != 0;
    while (more) {
      if (child.GetObjectType() == XMLObject::KIND_ELEMENT) {
        XMLAttribute name;
        XMLAttribute value;
        if (!child.GetAttributeByName("name", name) || !child.GetAttributeByName("value", value)) return 0;
        AddValue(name.GetAttributeValue(), value.GetAttributeValue());
      }
      XMLElement next;
      more = element.GetNextElement(child, next) != 0;
      if (more) child = next;
    }
    return 1;
  } catch (...) {
    return 0;
  }
}

void CZtNameValueSet::Clear() { m_values.clear(); }

CZtNameValueSet& CZtNameValueSet::operator=(CZtNameValueSet& other) {
  if (&other == this) return *this;
  try {
    Clear();
    for (const auto& pair : other.m_values) {
      m_values[std::string(pair.first.c_str())] = std::string(pair.second.c_str());
    }
  } catch (...) {
    Clear();
    RkThrowStdException(kLineAssign, kSrc);
  }
  return *this;
}
