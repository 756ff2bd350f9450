// PeerXmlTest.cpp: the bounded reader of peers' XML: its verdicts agree with ixml's, its bounds hold to the
// node.
#include "PeerXml.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using upnpsdk::ParsePeerXml;
using upnpsdk::PeerXmlLimits;

std::string Repeat(const std::string& s, size_t n) {
  std::string out;
  for (size_t i = 0; i < n; ++i) out += s;
  return out;
}

// Parses with the given bounds and says whether the text was taken.
bool Takes(const std::string& text, const PeerXmlLimits& limits = PeerXmlLimits()) {
  IXML_Document* doc = nullptr;
  const int r = ParsePeerXml(text.c_str(), text.size(), limits, &doc);
  ixmlDocument_free(doc);
  return r == IXML_SUCCESS;
}

bool SameText(const char* a, const char* b) { return a == nullptr ? b == nullptr : b && !std::strcmp(a, b); }

// Names, values, namespaces and links of two trees, attributes included.
bool SameTree(const IXML_Node* a, const IXML_Node* b) {
  if (a == nullptr || b == nullptr) return a == b;
  if (a->nodeType != b->nodeType || !SameText(a->nodeName, b->nodeName) ||
      !SameText(a->nodeValue, b->nodeValue) || !SameText(a->namespaceURI, b->namespaceURI) ||
      !SameText(a->prefix, b->prefix) || !SameText(a->localName, b->localName) ||
      a->readOnly != b->readOnly ||
      (a->ownerDocument == static_cast<const void*>(a)) !=
          (b->ownerDocument == static_cast<const void*>(b))) {
    return false;
  }
  const IXML_Node* x = a->firstAttr;
  const IXML_Node* y = b->firstAttr;
  for (; x && y; x = x->nextSibling, y = y->nextSibling) {
    if (!SameTree(x, y)) return false;
  }
  if (x || y) return false;
  for (x = a->firstAttr; x; x = x->nextSibling) {
    if (x->ownerDocument != a->ownerDocument || x->parentNode != nullptr ||
        (x->prevSibling == nullptr) != (x == a->firstAttr))
      return false;
  }
  const IXML_Node* before = nullptr;
  for (x = a->firstChild, y = b->firstChild; x && y; x = x->nextSibling, y = y->nextSibling) {
    if (x->parentNode != a || x->prevSibling != before || !SameTree(x, y)) return false;
    const void* owner = a->nodeType == eDOCUMENT_NODE ? static_cast<const void*>(a) : a->ownerDocument;
    if (x->ownerDocument != owner) return false;
    before = x;
  }
  return !x && !y;
}

TEST(PeerXmlTest, TakesOnlyWhatIxmlParsesCleanly) {
  // Each refused text is one ixml misreads, leaks on or fails on; a taken
  // text must then parse in ixml too. The sanitizer build reports a leak.
  const struct {
    const char* text;
    bool ok;
  } kCases[] = {
      {"<a>x</a>", true},
      {" <?xml version=\"1.0\"?>\n<!-- c --><?pi d?><a b='>' c = "
       "\"&lt;&#x41;&#66;\"><c/>t<![CDATA[</a>]]></a>\r\n",
       true},
      {"<a/><!-- after --><?pi?> ", true},
      // Text or CDATA after the root: ixml makes a node it cannot place and
      // leaks it.
      {"<a>x</a>y", false},
      {"<a/><![CDATA[x]]>", false},
      {"<a/>&amp;", false},
      // ixml reads "<e</e>" as "<e></e>", so "-" is text after its root.
      {"<e</e>-</>", false},
      {"<e</e>", false},
      // It ends a comment at the first "-->" from "<!--".
      {"<a/><!-->x-->", false},
      {"<a><!--></a>", false},
      {"<a/><!--->x-->", false},
      {"<a><!----></a>", false},
      {"<a><!-- x--></a>", true},
      {"<a><!-- a--b --></a>", false},
      // A CDATA section must be non-empty ASCII: ixml stops at a byte above
      // 0x7F and reads on three bytes later.
      {"<a><![CDATA[]]></a>", false},
      {"<a><![CDATA[\xC3\xA9]]></a>", false},
      {"<a><![CDATA[x\xC3\xA9]]></a>", false},
      {"<a>\xC3\xA9</a>", true},
      {"<a><![CDATA[x]]>]]></a>", false},
      // The declaration only first, in ixml's spelling.
      {"<?XML version=\"1.0\"?><a/>", false},
      {"<a/><?xml version=\"1.0\"?>", false},
      {"<!DOCTYPE a [<!ENTITY e \"x\">]><a>&e;</a>", false},
      // Only exact predefined entities and character references of XML
      // characters, short enough not to overflow ixml's sum.
      {"<a>&LT;</a>", false},
      {"<a>&#X41;</a>", false},
      {"<a>&#0;</a>", false},
      {"<a>&#x110000;</a>", false},
      {"<a>&#x10FFFF;</a>", true},
      {"<a>&#0000065;</a>", true},
      {"<a>&#00000065;</a>", false},
      {"<a>&</a>", false},
      // Characters: well-formed UTF-8 of XML characters only.
      {"<a>\x01</a>", false},
      {"<a>\xC0\xBC</a>", false},
      {"<a>\xED\xA0\x80</a>", false},
      {"<a>\xEF\xBF\xBE</a>", false},
      {"\xEF\xBB\xBF<a/>", false},
      // Tags and attributes.
      {"<a b='1' b='2'/>", false},
      {"<a b='1'c='2'/>", false},
      {"<a b='<'/>", false},
      {"<a b=1/>", false},
      {"<a:b:c/>", false},
      {"<a></b>", false},
      {"<a>", false},
      {"<a/ >", false},
      {"<zt.peerxml.group/>", false},
      // Prefixes as ixml resolves them: undeclared ones pass (fragments), but
      // an element left pending fails at a later element's attribute.
      {"<p:a><p:b/></p:a>", true},
      {"<p:a xmlns:p='u' q:x='1'><b y='2'/></p:a>", true},
      {"<p:a xmlns:q='u' x='1'><q:b y='1'/></p:a>", false},
      {"<a x='1'><b y='2'/></a>", true},
      {"", false},
      {" ", false},
      {"text", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    const std::string text(c.text);
    // The scan itself refuses what ixml would fail on.
    EXPECT_EQ(upnpsdk::XmlEndsAtRoot(text), c.ok);
    IXML_Document* doc = nullptr;
    EXPECT_EQ(ParsePeerXml(text, &doc) == IXML_SUCCESS, c.ok);
    EXPECT_EQ(doc != nullptr, c.ok);
    if (c.ok) {
      IXML_Document* plain = nullptr;
      EXPECT_EQ(ixmlParseBufferEx(c.text, &plain), IXML_SUCCESS);
      EXPECT_TRUE(SameTree(reinterpret_cast<IXML_Node*>(doc), reinterpret_cast<IXML_Node*>(plain)));
      ixmlDocument_free(plain);
    }
    ixmlDocument_free(doc);
  }
  IXML_Document* doc = nullptr;
  EXPECT_EQ(ParsePeerXml(std::string("<a/>\0", 5), &doc), IXML_SYNTAX_ERR);
  EXPECT_EQ(doc, nullptr);
}

TEST(PeerXmlTest, DepthAndAttributesStopAtTheirBounds) {
  std::string deep;
  for (int i = 0; i < 1024; ++i) deep = "<a>" + deep + "</a>";
  EXPECT_TRUE(Takes(deep));
  EXPECT_FALSE(Takes("<a>" + deep + "</a>"));
  EXPECT_FALSE(Takes(deep.substr(0, 3 * 1024) + "<a/>" + deep.substr(3 * 1024)));

  auto attributes = [](size_t n) {
    std::string t = "<a";
    for (size_t i = 0; i < n; ++i) t += " n" + std::to_string(i) + "=''";
    return t + "/>";
  };
  EXPECT_TRUE(Takes(attributes(64)));
  EXPECT_FALSE(Takes(attributes(65)));
}

TEST(PeerXmlTest, NodesAndAncestorStepsStopAtTheirBounds) {
  // 300,000 nodes in one flat list: taken, and parsed in linear time only
  // because the siblings are grouped; one node more is refused.
  const std::string list = "<r>" + Repeat("<a/>", 299999);
  EXPECT_TRUE(Takes(list + "</r>"));
  EXPECT_FALSE(Takes(list + "<a/></r>"));
  EXPECT_FALSE(Takes("<r x=''>" + list.substr(3) + "</r>"));

  // Texts, CDATA sections and attributes count as nodes too.
  PeerXmlLimits five;
  five.maxNodes = 5;
  EXPECT_TRUE(Takes("<r x=''>t<![CDATA[c]]><a/></r>", five));
  EXPECT_FALSE(Takes("<r x='' y=''>t<![CDATA[c]]><a/></r>", five));
  EXPECT_FALSE(Takes("<r x=''>t<![CDATA[c]]><a/>u</r>", five));

  // Each node costs its depth, an attribute the attributes before it, and a
  // prefix its element's depth and the declarations in scope once more. Here:
  // b 1, c 2, the text 3, p:d 1 + (1 + 1), y 1: 10 in all.
  const std::string steps = "<r xmlns:p='u'><b><c>t</c></b><p:d x='' y=''/></r>";
  PeerXmlLimits ten;
  ten.maxAncestorSteps = 10;
  EXPECT_TRUE(Takes(steps, ten));
  ten.maxAncestorSteps = 9;
  EXPECT_FALSE(Takes(steps, ten));
}

TEST(PeerXmlTest, GroupedSiblingsGiveIxmlsOwnTree) {
  const char* kTexts[] = {
      "<r><a/><b/><c>1</c>t<d/>u<![CDATA[x]]><e/> <!--c-->v<f>w</f> </r>",
      "<r xmlns='u' xmlns:q='v'><q:a q:x='1'/><b/><c/><q:d>x</q:d> <e y='2'/></r>",
      "<r><s><a/><b/><c/></s><t>1<x/>2<x/>3<x/>4</t><u><v/><v/><v/><v/><v/><v/><v/></u></r>",
  };
  for (const char* text : kTexts) {
    IXML_Document* plain = nullptr;
    ASSERT_EQ(ixmlParseBufferEx(text, &plain), IXML_SUCCESS);
    for (size_t size : {1, 2, 3}) {
      SCOPED_TRACE(std::string(text) + " in groups of " + std::to_string(size));
      PeerXmlLimits limits;
      limits.groupSize = size;
      limits.buildPlain = false;
      std::string grouped;
      ASSERT_TRUE(upnpsdk::ScanPeerXml(text, std::strlen(text), limits, &grouped));
      EXPECT_NE(grouped.find("zt.peerxml.group"), std::string::npos);
      IXML_Document* doc = nullptr;
      ASSERT_EQ(ParsePeerXml(text, std::strlen(text), limits, &doc), IXML_SUCCESS);
      EXPECT_TRUE(SameTree(reinterpret_cast<IXML_Node*>(doc), reinterpret_cast<IXML_Node*>(plain)));
      ixmlDocument_free(doc);
    }
    ixmlDocument_free(plain);
  }
}

// A text without namespaces, CDATA and instructions is built without ixml's
// parser: the tree, printed or walked, is the one the parser makes.
TEST(PeerXmlTest, PlainTextsBuiltDirectlyGiveIxmlsOwnTree) {
  const std::string kTexts[] = {
      "<r/>",
      "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<!-- before -->\n<r>x</r>\n<!-- after -->\n",
      std::string("<r a='1' b=\"&lt;&amp;&gt;&quot;&apos;\" c = 'x\ty\nz' d=''>  t &amp; u\r\n <s/><s></s>") +
          "<s> </s><!-- c --><e-1.x_y>&#65;&#x42;&#xe9;&#x20AC;&#x1F600;\xc3\xa9</e-1.x_y>tail </r >",
      "<r>" + Repeat("<e><a>1</a><b x='2'/>text &lt;e&gt;</e>\n  ", 300) + "</r>",
      // Namespaces as ixml resolves them.
      std::string(
          "<?xml version=\"1.0\"?>\n<s:Envelope xmlns:s=\"http://schemas.xmlsoap.org/soap/envelope/\" "
          "s:encodingStyle=\"http://schemas.xmlsoap.org/soap/encoding/\"><s:Header><h:t "
          "xmlns:h='urn:h'>x</h:t>"
          "</s:Header>\n<s:Body><u:StopResponse xmlns:u=\"urn:varno-com:service:LensControl:1\"><a>1</a>"
          "</u:StopResponse></s:Body></s:Envelope>"),
      std::string("<s:Envelope xmlns:s='urn:s'><s:Body><s:Fault><faultcode>s:Client</faultcode><detail>"
                  "<UPnPError "
                  "xmlns='urn:schemas-upnp-org:control-1-0'><errorCode>401</errorCode></UPnPError></detail>"
                  "</s:Fault></s:Body></s:Envelope>"),
      std::string("<root xmlns='urn:d' xmlns:p='urn:p'><a/><p:b xmlns:p='urn:other'><p:c/><d xmlns=''/></p:b>"
                  "<q:e xmlns:q='urn:q' q:x='1' xmlns:r='urn:r'><r:f/><q:g/></q:e><h xmlns='urn:h' "
                  "y='2'><i/></h></root>"),
      "<a x='1'><b y='2' xmlns='urn:b'><c/></b><p:d><p:e/></p:d><f xmlns:p='u'><p:g/></f></a>",
      "<p:a><p:b/></p:a>",
      "<p:a xmlns:p='u' q:x='1'><b y='2'/></p:a>",
      "<a xmlns:p='u' xmlns:p2='v'><p:b xmlns:p='w'/><p2:c/></a>",
  };
  for (const std::string& text : kTexts) {
    SCOPED_TRACE(text.substr(0, 80));
    IXML_Document* plain = nullptr;
    ASSERT_EQ(ixmlParseBufferEx(text.c_str(), &plain), IXML_SUCCESS);
    IXML_Document* doc = nullptr;
    ASSERT_EQ(ParsePeerXml(text.c_str(), text.size(), PeerXmlLimits(), &doc), IXML_SUCCESS);
    EXPECT_TRUE(SameTree(reinterpret_cast<IXML_Node*>(doc), reinterpret_cast<IXML_Node*>(plain)));
    DOMString a = ixmlPrintDocument(doc);
    DOMString b = ixmlPrintDocument(plain);
    EXPECT_STREQ(a, b);
    ixmlFreeDOMString(a);
    ixmlFreeDOMString(b);
    IXML_NodeList* found = ixmlDocument_getElementsByTagName(doc, "b");
    IXML_NodeList* expected = ixmlDocument_getElementsByTagName(plain, "b");
    EXPECT_EQ(ixmlNodeList_length(found), ixmlNodeList_length(expected));
    ixmlNodeList_free(found);
    ixmlNodeList_free(expected);
    ixmlDocument_free(doc);
    ixmlDocument_free(plain);
  }
}

// Texts from the length bound on are decoded by the scan; the tree is the
// one ixml makes of the whole text, references, blanks and line ends alike.
TEST(PeerXmlTest, LongTextsGiveIxmlsOwnTree) {
  const std::string escaped = Repeat("&lt;e a=&quot;1&quot;&gt;x &amp; y&apos;s&lt;/e&gt;", 40);
  const std::string kTexts[] = {
      "<r>" + escaped + "</r>",
      "<r><a>  lead\tand\r\nlines \n</a><b>&#65;&#x42;&#xe9;&#x20AC;&#x1F600;&#233;&#12354;" + escaped +
          "</b>\xc3\xa9\xe2\x82\xac<c/>tail</r>",
      "<s:r xmlns:s='u'><s:a>" + escaped + "<![CDATA[x]]>" + escaped + "<s:b/>" + escaped + "</s:a></s:r>",
      "<r><a/><b/><c>" + escaped + "</c>t<d/>u " + escaped + " <e/><f>short</f></r>",
      // Each end of each UTF-8 length, in a text and an attribute.
      "<r a='&#x7F;&#x80;&#x7FF;&#x800;&#xFFFD;&#x10000;&#x10FFFF;'><b>" + escaped +
          "&#127;&#128;&#2047;&#2048;&#65533;&#65536;&#1114111;</b></r>",
  };
  for (const std::string& text : kTexts) {
    IXML_Document* plain = nullptr;
    ASSERT_EQ(ixmlParseBufferEx(text.c_str(), &plain), IXML_SUCCESS);
    for (size_t longText : {0, 1, 5, 1024}) {
      for (size_t groupSize : {2, 128}) {
        SCOPED_TRACE(text.substr(0, 60) + " from " + std::to_string(longText) + " in groups of " +
                     std::to_string(groupSize));
        PeerXmlLimits limits;
        limits.buildPlain = longText == 0;
        limits.longText = longText;
        limits.groupSize = groupSize;
        IXML_Document* doc = nullptr;
        ASSERT_EQ(ParsePeerXml(text.c_str(), text.size(), limits, &doc), IXML_SUCCESS);
        EXPECT_TRUE(SameTree(reinterpret_cast<IXML_Node*>(doc), reinterpret_cast<IXML_Node*>(plain)));
        ixmlDocument_free(doc);
      }
    }
    ixmlDocument_free(plain);
  }
  // The stand-in's name is the reader's own.
  EXPECT_FALSE(Takes("<r><zt.peerxml.text/></r>"));
  EXPECT_TRUE(Takes("<r><zt.peerxml.texts/></r>"));
}

}  // namespace
