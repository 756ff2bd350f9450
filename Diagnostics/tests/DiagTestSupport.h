// DiagTestSupport.h: what the diagnostics tests share: XML forms as lines, exceptions as records, and
// allocation failures on demand.
#ifndef DIAG_TESTS_DIAGTESTSUPPORT_H
#define DIAG_TESTS_DIAGTESTSUPPORT_H

#include "System/RkException.h"
#include "System/RkMsgCache.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/Exception.h"

#include <gtest/gtest.h>
#include <locale.h>

#include <cstddef>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace diagtest {

/// The child elements below `element` as "name=text" lines in document
/// order, a nested element's children indented by two spaces under it.
inline void Lines(XMLElement& element, std::vector<std::string>& out, const std::string& indent = "") {
  XMLElement child;
  for (int more = element.GetFirstElement(child); more != 0;) {
    const std::string name = child.GetLocalName();
    if (name[0] != '#') {
      XMLElement inner;
      const bool nested = child.GetFirstElement(inner) != 0 && inner.GetLocalName()[0] != '#';
      out.push_back(indent + name + (nested ? "" : "=" + child.GetElementValue()));
      if (nested) Lines(child, out, indent + "  ");
    }
    XMLElement next;
    more = element.GetNextElement(child, next);
    if (more != 0) child = next;
  }
}

/// What `object` writes with ToXML into a fresh root, as Lines; the result
/// of ToXML into `*result` when given.
inline std::vector<std::string> Written(IXMLSerializable& object, int* result = nullptr) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  const int written = object.ToXML(root);
  if (result != nullptr) *result = written;
  std::vector<std::string> lines;
  Lines(root, lines);
  return lines;
}

/// FromXML of `object` on the root element of `xml`.
inline int Read(IXMLSerializable& object, const std::string& xml) {
  XMLDocument doc;
  doc.CreateFromString(xml.c_str());
  XMLElement root;
  doc.GetFirstElement(root);
  return object.FromXML(root);
}

/// Writes `from` and reads the text back into `to`; the FromXML result.
inline int RoundTrip(IXMLSerializable& from, IXMLSerializable& to) {
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  if (from.ToXML(root) != 1) return -1;
  std::string text;
  text << doc;
  return Read(to, text);
}

/// Code, catalogue, message number and parameters of a fault in one line,
/// for comparing with EXPECT_EQ.
inline std::string Describe(const zttest::Fault& f) {
  char head[64];
  std::snprintf(head, sizeof head, "%d 0x%08X ", f.code, f.msg);
  std::string text = head + f.catalogue;
  for (const std::string& p : f.params) text += " [" + p + "]";
  return text;
}

template <typename F>
std::string FaultText(F&& body) {
  return Describe(zttest::FaultFrom(std::forward<F>(body)));
}

/// Checks that every message `numbers` of `catalogue`, read from the
/// catalogue folder `dir`, has a text with exactly the placeholders its
/// number's top four bits announce.
inline void ExpectCatalogueTexts(const char* dir, const char* catalogue,
                                 const std::vector<unsigned int>& numbers) {
  CZtAutoRef<CRkMsgCache> cache(new CRkMsgCache(), 0);
  ASSERT_EQ(cache->Init(dir, nullptr), 1);
  cache->AllowMissingData(0);
  CRkTextEvaluator evaluator;
  ASSERT_EQ(evaluator.MfCfg(cache.Raw()), 1);
  for (unsigned int number : numbers) {
    SCOPED_TRACE(number);
    CZtAutoRef<CRkTextMf> text(CRkTextMf::NewInst(catalogue, number), 0);
    std::string words;
    ASSERT_EQ(text->Eval(&evaluator, words, nullptr), 1);
    EXPECT_FALSE(words.empty());
    for (unsigned int p = 1; p <= 3; ++p)
      EXPECT_EQ(words.find("%" + std::to_string(p)) != std::string::npos, p <= (number >> 28)) << words;
  }
}

/// The report text an object's GetMsg builds, as "0x<number> [param]...",
/// or "none" when GetMsg answers 0 (the text must then be empty). A message
/// of another catalogue than `catalogue` is marked as such.
template <class T>
std::string MsgOf(const T& object, const char* catalogue = "System/MsgRkDiagnostics") {
  CRkTextFm text;
  if (object.GetMsg(text) == 0) return text.GetCount() == 0 ? "none" : "failed, text not empty";
  const CRkTextMf* message = dynamic_cast<const CRkTextMf*>(text.Get(0));
  if (message == nullptr) return "no message";
  char number[16];
  std::snprintf(number, sizeof number, "0x%08X", message->GetMsgId());
  std::string out = number;
  if (message->GetMfi() == nullptr || std::string(message->GetMfi()) != catalogue)
    out += " of another catalogue";
  for (unsigned int i = 1; i < text.GetCount(); ++i) {
    const CRkTextCs* p = dynamic_cast<const CRkTextCs*>(text.Get(i));
    out += " [" + std::string(p != nullptr && p->GetValue() != nullptr ? p->GetValue() : "") + "]";
  }
  return out;
}

/// Fills `text` with a message, for tests of a GetMsg that must leave it
/// alone; 1 when it holds one element.
inline int HoldSomeText(CRkTextFm& text) {
  CRkTextMf* message = CRkTextMf::NewInst("System/MsgRkDiagnostics", 0x03007918);
  if (message == nullptr) return 0;
  const int set = text.Set(0, message);
  message->Release(-1);
  return set == 1 && text.GetCount() == 1 ? 1 : 0;
}

/// The calling thread works in `name`'s locale (for all categories) while
/// the object lives; `Active()` is false when that locale is not installed.
class ThreadLocale {
 public:
  explicit ThreadLocale(const char* name)
      : m_locale(newlocale(LC_ALL_MASK, name, static_cast<locale_t>(nullptr))),
        m_previous(m_locale != nullptr ? uselocale(m_locale) : nullptr) {}
  ~ThreadLocale() {
    if (m_locale == nullptr) return;
    uselocale(m_previous);
    freelocale(m_locale);
  }
  ThreadLocale(const ThreadLocale&) = delete;
  ThreadLocale& operator=(const ThreadLocale&) = delete;
  bool Active() const { return m_locale != nullptr; }

 private:
  locale_t m_locale;
  locale_t m_previous;
};

/// Makes allocation number `nth` (from 1) of the calling thread, counted
/// from now, fail with std::bad_alloc, as long as the object lives. Only
/// executables that link DiagAllocFailure have it; allocations of other
/// threads are never counted.
class FailAllocation {
 public:
  explicit FailAllocation(std::size_t nth);
  ~FailAllocation();
  FailAllocation(const FailAllocation&) = delete;
  FailAllocation& operator=(const FailAllocation&) = delete;
  /// Whether the armed allocation was reached (and failed).
  bool Hit() const;
};

}  // namespace diagtest

#endif
