// XmlParserTest.cpp: the XML parser plug-in through the factory and its table.
#include "System/XmlParserPlugin.h"

#include "System/Factory.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>

namespace {

const char kDoc[] =
    "<root><a id='a1'><b id='b1'/></a><b id='b2'><c id='c1'/></b>"
    "<list><item id='i1'/><!-- end of the list --><item id='i2'/></list></root>";

class XmlParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static int argc = 1;
    static char name[] = "XMLParserTests";
    static char* argv[] = {name, nullptr};
    static QCoreApplication* app = new QCoreApplication(argc, argv);  // lives for the process
    ASSERT_EQ(QCoreApplication::instance(), app);
    ASSERT_TRUE(
        CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/GuiCatalogue.xml")));
    GenericPluginParams params("XMLParser", nullptr);
    m_parser = static_cast<IZtXmlParser*>(CFactory::Instance()->CreatePlugin(&params));
    ASSERT_NE(m_parser, nullptr);
    m_parser->Prepare();
    ASSERT_TRUE(m_doc.setContent(QByteArray(kDoc)));
  }
  void TearDown() override {
    if (m_parser != nullptr) m_parser->Release(-1);
    CFactory::Instance()->UnloadAll();
  }
  QString Write(const char* file, const QByteArray& bytes) {
    QString path = QString::fromStdString(m_dir.Path(file));
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
    return path;
  }
  // The element of the test document with the given id; the root for "".
  QDomElement ById(const char* id) { return Find(m_doc.documentElement(), QLatin1String(id)); }
  static QDomElement Find(const QDomElement& e, QLatin1String id) {
    if (id.size() == 0 || e.attribute(QStringLiteral("id")) == id) return e;
    for (QDomElement c = e.firstChildElement(); !c.isNull(); c = c.nextSiblingElement()) {
      QDomElement found = Find(c, id);
      if (!found.isNull()) return found;
    }
    return QDomElement();
  }

  IZtXmlParser* m_parser = nullptr;
  QDomDocument m_doc;
  zttest::TempDir m_dir;
};

TEST_F(XmlParserTest, FindElementLookupTable) {
  const struct {
    const char* what;
    const char* tag;
    const char* start;  // id of the start element, "" for the root
    int first;
    int deep;
    const char* found;  // id of the element found, null for none
  } kCases[] = {
      {"the start matches itself", "a", "a1", 1, 0, "a1"},
      {"no self match without the first flag", "b", "b2", 0, 1, nullptr},
      {"direct child", "b", "", 1, 0, "b2"},
      {"first descendant in document order", "b", "", 1, 1, "b1"},
      {"direct child only, none there", "c", "", 1, 0, nullptr},
      {"descendant below a child", "c", "", 1, 1, "c1"},
      {"absent tag", "zzz", "", 1, 1, nullptr},
      {"no descendant of a leaf", "b", "c1", 1, 1, nullptr},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    QDomElement out = m_doc.documentElement();
    const int r = m_parser->FindElement(QString::fromLatin1(c.tag), ById(c.start), out, c.first, c.deep);
    if (c.found == nullptr) {
      EXPECT_EQ(r, 0);
      EXPECT_TRUE(out.isNull());
    } else {
      EXPECT_NE(r, 0);
      EXPECT_EQ(out.attribute(QStringLiteral("id")), QLatin1String(c.found));
    }
  }
  QDomElement out;
  EXPECT_EQ(m_parser->FindChild(QStringLiteral("list"), m_doc.documentElement(), out, 0), 1);
  EXPECT_EQ(m_parser->FindChild(QStringLiteral("item"), m_doc.documentElement(), out, 0), 0);
  EXPECT_EQ(m_parser->FindElement(QStringLiteral("a"), QDomElement(), out, 1, 1), 0);
}

TEST_F(XmlParserTest, ACommentSiblingEndsAWalkOverElements) {
  QDomElement list;
  ASSERT_EQ(m_parser->FindChild(QStringLiteral("list"), m_doc.documentElement(), list, 0), 1);
  QStringList walked;
  for (QDomNode n = list.firstChild(); !n.isNull() && n.isElement(); n = m_parser->NextSibling(n)) {
    walked.append(n.toElement().attribute(QStringLiteral("id")));
  }
  EXPECT_EQ(walked, QStringList(QStringLiteral("i1")));
  EXPECT_TRUE(m_parser->NextSibling(list.firstChild()).isComment());
}

TEST_F(XmlParserTest, AttributesAndChildTexts) {
  EXPECT_EQ(m_parser->GetAttribute(ById("a1"), QStringLiteral("id")), QStringLiteral("a1"));
  EXPECT_TRUE(m_parser->GetAttribute(ById("a1"), QStringLiteral("none")).isEmpty());
  QDomElement root = m_doc.documentElement();
  QDomText t = m_parser->ChildText(root, QStringLiteral("packageVersion"));
  ASSERT_FALSE(t.isNull());
  t.setData(QStringLiteral("1.2.3"));
  // Found again, not created twice.
  EXPECT_EQ(m_parser->ChildText(root, QStringLiteral("packageVersion")).data(), QStringLiteral("1.2.3"));
  EXPECT_EQ(root.elementsByTagName(QStringLiteral("packageVersion")).size(), 1);
}

TEST_F(XmlParserTest, LoadsWithinTheBoundAndWritesWhole) {
  QDomDocument doc;
  EXPECT_FALSE(m_parser->LoadFile(QString::fromStdString(m_dir.Path("missing.xml")), doc));
  EXPECT_FALSE(m_parser->LoadFile(Write("bad.xml", "<root><open></root>"), doc));
  EXPECT_TRUE(doc.isNull());

  // Exactly at the bound loads; one byte more is refused.
  const QByteArray head = "<root>";
  const QByteArray tail = "</root>";
  QByteArray atBound =
      head + QByteArray(int(IZtXmlParser::kMaxFileBytes) - head.size() - tail.size(), ' ') + tail;
  ASSERT_EQ(atBound.size(), IZtXmlParser::kMaxFileBytes);
  EXPECT_TRUE(m_parser->LoadFile(Write("at.xml", atBound), doc));
  atBound.insert(head.size(), ' ');
  EXPECT_FALSE(m_parser->LoadFile(Write("over.xml", atBound), doc));

  ZtDomRoot root;
  const QString path = Write("doc.xml", kDoc);
  ASSERT_TRUE(m_parser->LoadFileRoot(path, root));
  EXPECT_EQ(root.tagName(), QStringLiteral("root"));
  ASSERT_TRUE(m_parser->WriteFile(path, QStringLiteral("<users/>")));
  ASSERT_TRUE(m_parser->LoadFileRoot(path, root));
  EXPECT_EQ(root.tagName(), QStringLiteral("users"));
  EXPECT_FALSE(
      m_parser->WriteFile(QString::fromStdString(m_dir.Path("no/such/dir.xml")), QStringLiteral("<x/>")));
}

// The root handed out is walked after the call returned, as callers do: its siblings, its document
// and its children stay readable (the sanitizer build reports a read of freed memory otherwise).
TEST_F(XmlParserTest, RootOutlivesTheLoadAndWalksItsSiblings) {
  const QString path =
      Write("walk.xml", "<?xml version='1.0'?><!-- before --><root><a/><b/></root><!-- after -->");
  ZtDomRoot root;
  ASSERT_TRUE(m_parser->LoadFileRoot(path, root));
  QStringList seen;
  for (QDomNode n = root.previousSibling(); !n.isNull(); n = n.previousSibling()) seen.prepend(n.nodeValue());
  for (QDomNode n = root.nextSibling(); !n.isNull(); n = m_parser->NextSibling(n)) seen.append(n.nodeValue());
  EXPECT_EQ(seen, (QStringList{QStringLiteral("version='1.0'"), QStringLiteral(" before "),
                               QStringLiteral(" after ")}));
  for (QDomElement c = root.firstChildElement(); !c.isNull(); c = c.nextSiblingElement())
    seen.append(c.tagName());
  EXPECT_EQ(seen.mid(3), (QStringList{QStringLiteral("a"), QStringLiteral("b")}));
  // Writing through the root's document.
  QDomText text = m_parser->ChildText(root, QStringLiteral("c"));
  text.setData(QStringLiteral("added"));
  EXPECT_EQ(root.ownerDocument().documentElement().firstChildElement(QStringLiteral("c")).text(),
            QStringLiteral("added"));
  // A second load into the same element lets the first document go.
  ASSERT_TRUE(m_parser->LoadFileRoot(path, root));
  EXPECT_TRUE(root.firstChildElement(QStringLiteral("c")).isNull());
}

}  // namespace
