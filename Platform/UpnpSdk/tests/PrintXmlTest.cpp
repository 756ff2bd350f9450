// PrintXmlTest.cpp: the SDK's printer of ixml trees writes the very bytes ixml's two printers give.
#include "UpnpSdkPeerXml.h"
#include "UpnpSdkPrintXml.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <string>

namespace {

using upnpsdk::PrintXmlText;
using upnpsdk::PrintXmlTree;

std::string Taken(char* text) {
  std::string out = text != nullptr ? text : "";
  std::free(text);
  return out;
}

// Both forms of `node` against ixml's own.
void ExpectIxmlsBytes(IXML_Node* node, const std::string& what) {
  EXPECT_EQ(PrintXmlText(node), Taken(ixmlNodetoString(node))) << what;
  EXPECT_EQ(PrintXmlTree(node), Taken(ixmlPrintNode(node))) << what;
}

TEST(PrintXmlTest, ParsedTreesPrintAsIxmlPrintsThem) {
  const char* const texts[] = {
      "<a/>",
      "<a>only text</a>",
      // Every markup character, in a text and in attribute values of both quotes.
      "<a k=\"&lt;&gt;&amp;&quot;&apos;\" j='1\"2'>x&amp;y&lt;z&gt;&quot;&apos;</a>",
      // Line ends after start tags and between elements, none before a text.
      "<u:R xmlns:u=\"urn:x\"><p><item><t>1</t></item><item><t>2</t><e/></item></p></u:R>",
      "<a><b>1</b>tail</a>",
      // ixml prints nothing after a text among its siblings.
      "<a>head<b>lost</b><c/></a>",
      "<a>\xc3\xa9\t\r\nx</a>",
      "<a xmlns=\"urn:d\" xmlns:p=\"urn:p\"><p:b p:k=\"v\"/><c></c></a>",
      // Nodes the printer leaves to ixml: a comment, a section, an instruction.
      "<a><!-- note --><b/></a>",
      "<a><![CDATA[x<y]]><b/></a>",
      "<a><?pi data?><b/></a>",
  };
  for (const char* text : texts) {
    IXML_Document* doc = nullptr;
    ASSERT_EQ(upnpsdk::ParsePeerXml(text, &doc), IXML_SUCCESS) << text;
    IXML_Node* root = ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(doc));
    ExpectIxmlsBytes(root, text);
    // An inner element too: its siblings after it are not its own.
    if (IXML_Node* inner = ixmlNode_getFirstChild(root))
      ExpectIxmlsBytes(inner, std::string("inner of ") + text);
    // The document itself is ixml's to print.
    ExpectIxmlsBytes(reinterpret_cast<IXML_Node*>(doc), std::string("document of ") + text);
    ixmlDocument_free(doc);
  }
  EXPECT_EQ(PrintXmlText(nullptr), "");
  EXPECT_EQ(PrintXmlTree(nullptr), "");
}

// Random trees of elements, attributes and texts drawn from the characters that change the printing.
class RandomTree {
 public:
  explicit RandomTree(unsigned seed) : m_rng(seed) {}

  IXML_Document* Make() {
    IXML_Document* doc = nullptr;
    ixmlDocument_createDocumentEx(&doc);
    IXML_Element* root = ixmlDocument_createElement(doc, "r");
    ixmlNode_appendChild(reinterpret_cast<IXML_Node*>(doc), reinterpret_cast<IXML_Node*>(root));
    Fill(doc, root, 0);
    return doc;
  }

 private:
  std::string Text() {
    static const char kAlphabet[] = "ab <>&\"'\t\r\n;#\xc3\xa9";
    std::string text;
    const unsigned length = m_rng() % 6;
    for (unsigned i = 0; i < length; ++i) text += kAlphabet[m_rng() % (sizeof kAlphabet - 1)];
    return text;
  }
  void Fill(IXML_Document* doc, IXML_Element* parent, int depth) {
    const unsigned children = depth > 4 ? 0 : m_rng() % 4;
    for (unsigned i = 0; i < children; ++i) {
      IXML_Node* child = nullptr;
      if (m_rng() % 3 == 0) {
        child = reinterpret_cast<IXML_Node*>(ixmlDocument_createTextNode(doc, Text().c_str()));
      } else {
        static const char* const kNames[] = {"a", "p:b", "item", "x"};
        IXML_Element* element = ixmlDocument_createElement(doc, kNames[m_rng() % 4]);
        const unsigned attributes = m_rng() % 3;
        for (unsigned k = 0; k < attributes; ++k)
          ixmlElement_setAttribute(element, ("k" + std::to_string(k)).c_str(), Text().c_str());
        Fill(doc, element, depth + 1);
        child = reinterpret_cast<IXML_Node*>(element);
      }
      ixmlNode_appendChild(reinterpret_cast<IXML_Node*>(parent), child);
    }
  }

  std::mt19937 m_rng;
};

TEST(PrintXmlTest, RandomTreesPrintAsIxmlPrintsThem) {
  RandomTree trees(166);
  for (int i = 0; i < 2000; ++i) {
    IXML_Document* doc = trees.Make();
    IXML_Node* root = ixmlNode_getFirstChild(reinterpret_cast<IXML_Node*>(doc));
    ExpectIxmlsBytes(root, "tree " + std::to_string(i));
    if (IXML_Node* inner = ixmlNode_getFirstChild(root)) {
      if (ixmlNode_getNodeType(inner) == eELEMENT_NODE)
        ExpectIxmlsBytes(inner, "inner of tree " + std::to_string(i));
    }
    ixmlDocument_free(doc);
    if (HasFailure()) break;
  }
}

}  // namespace
