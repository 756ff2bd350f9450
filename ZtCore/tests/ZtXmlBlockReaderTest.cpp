// ZtXmlBlockReaderTest.cpp: page files written item by item and scanned back through small buffers.
#include "System/ZtXmlBlockReader.h"
#include "System/ZtXmlBlockWriter.h"

#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include "ZtTesting/Exception.h"
#include "ZtTesting/TempDir.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

/// Every "item" element's text as the pager takes it out of the file.
std::vector<std::string> ScanItems(CZtXmlBlockReader& reader) {
  std::vector<std::string> items;
  while (reader.ElemScanBeg("item")) {
    reader.MarkSet();
    if (!reader.ElemScanEnd("item")) break;
    items.push_back(reader.MarkLock());
    reader.MarkClear();
  }
  return items;
}

// Declaration, a comment holding "<", the root, an item with attributes and
// nested items of the same name, an empty item, an item written "<item />"
// (a begin tag: the blank comes before the '/'), and a long item.
const char* const kItems[] = {
    "<item a=\"1\"><name>first</name><item>nested</item><item/></item>",
    "<item/>",
    "<item /><x>inside</x></item>",
    "<item><long>0123456789abcdefghijklmnopqrstuvwxyz0123456789abcdefghijklmnopqrstuvwxyz</long></item>",
};

std::string SampleFile() {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<!-- a <comment> -->\n<root>\n";
  for (const char* item : kItems) text += std::string(item) + "\r\n";
  return text + "</root>\n";
}

class NotSerializable : public Zentorr<DynamicRef<MultiLock>> {};

class Named : public zttest::XmlObject {
 public:
  RK_BOOL ToXML(XMLElement& element) override {
    XMLDocument doc;
    element.GetDocument(doc);
    XMLElement n;
    n.Create(doc, "name", "n1");
    element.AppendElement(n);
    return 1;
  }
  RK_BOOL FromXML(XMLElement&) override { return 1; }
};

}  // namespace

TEST(CZtXmlBlockReaderTest, SameItemsWhateverTheBufferIncrement) {
  zttest::TempDir dir;
  const std::string path = dir.Write("sample.psf", SampleFile());
  // "<item/>" is an empty-element tag, which a scan for begin tags passes.
  const std::vector<std::string> expected = {kItems[0], kItems[2], kItems[3]};
  for (unsigned inc : {1u, 2u, 3u, 4u, 5u, 6u, 7u, 512u}) {
    SCOPED_TRACE(inc);
    CZtXmlBlockReader reader;
    reader.SetBuffInc(inc);
    reader.Open(path.c_str());
    EXPECT_EQ(ScanItems(reader), expected);
    EXPECT_EQ(reader.GetCh(), 0);
    EXPECT_EQ(reader.GetCh(), 0) << "the end of the input stays";
  }
}

TEST(CZtXmlBlockReaderTest, TagNamesAndKindsAcrossBlockBoundaries) {
  zttest::TempDir dir;
  const std::string path =
      dir.Write("tags.psf", "<?x?><!-- c --><root><long-name-here a='b'/><e/><f ></f></root>");
  const std::vector<std::pair<std::string, int>> expected = {
      {"root", 1}, {"long-name-here", 1}, {"e", 0}, {"f", 1}, {"f", -1}, {"root", -1}};
  for (unsigned inc = 1; inc <= 7; ++inc) {
    SCOPED_TRACE(inc);
    CZtXmlBlockReader reader;
    reader.SetBuffInc(inc);
    reader.Open(path.c_str());
    std::vector<std::pair<std::string, int>> tags;
    std::string name;
    int kind = 5;
    while (reader.ElemNext(name, &kind)) tags.emplace_back(name, kind);
    EXPECT_EQ(tags, expected);
  }
}

TEST(CZtXmlBlockReaderTest, BufferGrowsOnlyUpToItsMaximum) {
  zttest::TempDir dir;
  const std::string path = dir.Write("long.psf", SampleFile());
  CZtXmlBlockReader reader;
  reader.SetBuffInc(16);
  reader.SetBuffMax(40);
  reader.Open(path.c_str());
  const zttest::Fault f = zttest::FaultFrom([&] { ScanItems(reader); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.catalogue, "System/MsgZtXmlBlockReader");
  EXPECT_EQ(f.msg, 0x13000BBAu);
  EXPECT_EQ(f.params, (std::vector<std::string>{"40"}));
}

TEST(CZtXmlBlockReaderTest, PositionSemantics) {
  zttest::TempDir dir;
  const std::string path = dir.Write("pos.psf", "0123456789");
  for (unsigned inc : {1u, 3u, 512u}) {
    SCOPED_TRACE(inc);
    CZtXmlBlockReader reader;
    reader.SetBuffInc(inc);
    reader.SetPosition(4);
    reader.Open(path.c_str());
    EXPECT_EQ(reader.GetPosition(), 3);
    EXPECT_EQ(reader.GetCh(), '4');
    EXPECT_EQ(reader.GetPosition(), 4);
    reader.GetCh();
    EXPECT_EQ(reader.GetPosition(), 5);
    reader.Rewind();
    EXPECT_EQ(reader.GetCh(), '0');
    EXPECT_EQ(reader.GetPosition(), 0);
    reader.Close();
    EXPECT_EQ(reader.GetCh(), 0);
    reader.SetPosition(50);
    reader.Open(path.c_str());
    EXPECT_EQ(reader.GetCh(), 0) << "a start beyond the end reads nothing";
  }
}

TEST(CZtXmlBlockReaderTest, NulByteEndsTheInputAndEmptyFileHasNoItem) {
  zttest::TempDir dir;
  const std::string withNul = dir.Write("nul.psf", std::string("<root><a", 8) + '\0' + "/><item/></root>");
  CZtXmlBlockReader reader;
  reader.Open(withNul.c_str());
  EXPECT_EQ(reader.ElemScanBeg("item"), 0);
  const std::string empty =
      dir.Write("empty.psf", "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n</root>\n");
  reader.Open(empty.c_str());
  EXPECT_EQ(reader.ElemScanBeg("item"), 0);
  EXPECT_EQ(reader.ElemScanBeg(nullptr), 0);
}

TEST(CZtXmlBlockReaderTest, MarkLockTerminatesInPlaceAndUnlockRestores) {
  zttest::TempDir dir;
  const std::string path = dir.Write("mark.psf", "<root><item>x</item><item>y</item></root>");
  CZtXmlBlockReader reader;
  reader.Open(path.c_str());
  EXPECT_STREQ(reader.MarkLock(), "") << "no mark set";
  ASSERT_EQ(reader.ElemScanBeg("item"), 1);
  reader.MarkSet();
  ASSERT_EQ(reader.ElemScanEnd("item"), 1);
  EXPECT_STREQ(reader.MarkLock(), "<item>x</item>");
  EXPECT_EQ(reader.MarkIsLocked(), 1);
  reader.MarkUnlock();
  EXPECT_EQ(reader.MarkIsLocked(), 0);
  EXPECT_EQ(reader.MarkIsSet(), 1);
  reader.MarkClear();
  EXPECT_EQ(ScanItems(reader), (std::vector<std::string>{"<item>y</item>"}));
}

TEST(CZtXmlBlockReaderTest, OpenFailures) {
  CZtXmlBlockReader reader;
  const zttest::Fault empty = zttest::FaultFrom([&] { reader.Open(""); });
  EXPECT_EQ(empty.code, -7);
  EXPECT_EQ(empty.params, (std::vector<std::string>{"pFilePath", "CZtXmlBlockReader::Open()"}));
  const zttest::Fault missing = zttest::FaultFrom([&] { reader.Open("/nonexistent/dir/x.psf"); });
  EXPECT_EQ(missing.code, -1);
  EXPECT_EQ(missing.msg, 0x13000BB8u);
  EXPECT_EQ(missing.params, (std::vector<std::string>{"/nonexistent/dir/x.psf"}));
  EXPECT_EQ(reader.GetCh(), 0);
}

TEST(CZtXmlBlockWriterTest, HeaderItemsAndFooter) {
  zttest::TempDir dir;
  const std::string withComment = dir.Path("c.psf");
  {
    CZtXmlBlockWriter writer;
    writer.Open(withComment.c_str(), "users of x");
    Named item;
    writer.Write(static_cast<IZentorr*>(&item));
  }
  const std::string text = ReadAll(withComment);
  EXPECT_EQ(text.rfind("<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<!-- users of x -->\n<root>\n<item>", 0),
            0u)
      << text;
  EXPECT_NE(text.find("<name>n1</name>"), std::string::npos);
  EXPECT_EQ(text.substr(text.size() - 8), "</root>\n");
  CZtXmlBlockReader reader;
  reader.Open(withComment.c_str());
  EXPECT_EQ(ScanItems(reader).size(), 1u);

  const std::string plain = dir.Path("p.psf");
  CZtXmlBlockWriter writer;
  writer.Open(plain.c_str(), nullptr);
  writer.Close();
  writer.Close();
  EXPECT_EQ(ReadAll(plain), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n</root>\n");
  struct stat st;
  ASSERT_EQ(::stat(plain.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u) << "page files are for their owner only";
}

TEST(CZtXmlBlockWriterTest, ObjectWithoutXmlFormWritesNothing) {
  zttest::TempDir dir;
  const std::string path = dir.Path("n.psf");
  CZtXmlBlockWriter writer;
  writer.Open(path.c_str(), nullptr);
  NotSerializable object;
  const zttest::Fault f = zttest::FaultFrom([&] { writer.Write(static_cast<IZentorr*>(&object)); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.catalogue, "System/MsgZtXmlBlockWriter");
  EXPECT_EQ(f.msg, 0x13000BB8u);
  EXPECT_EQ(f.params, (std::vector<std::string>{"IXMLSerializable"}));
  const zttest::Fault null = zttest::FaultFrom([&] { writer.Write(static_cast<IZentorr*>(nullptr)); });
  EXPECT_EQ(null.code, -7);
  writer.Close();
  EXPECT_EQ(ReadAll(path), "<?xml version=\"1.0\" encoding=\"utf-8\" ?>\n<root>\n</root>\n");
  const zttest::Fault bad = zttest::FaultFrom([&] { writer.Open("/nonexistent/dir/x.psf", nullptr); });
  EXPECT_EQ(bad.code, -1);
  EXPECT_EQ(bad.msg, 0x13000BB9u);
}

TEST(CZtXmlBlockReaderTest, ShortReadBeforeTheEndIsAnError) {
  // A directory opens for reading but yields no bytes and no end of file.
  CZtXmlBlockReader reader;
  const zttest::Fault f = zttest::FaultFrom([&] { reader.Open("/tmp"); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.msg, 0x23000BBCu);
  EXPECT_EQ(f.params, (std::vector<std::string>{"0", "512"}));
  EXPECT_EQ(reader.GetCh(), 0);
}

TEST(CZtXmlBlockWriterTest, ShortWriteIsAnError) {
  if (::access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  CZtXmlBlockWriter writer;
  writer.Open("/dev/full", nullptr);
  const std::string big(20000, 'x');
  const zttest::Fault f = zttest::FaultFrom([&] { writer.Write(big.c_str()); });
  EXPECT_EQ(f.code, -1);
  EXPECT_EQ(f.catalogue, "System/MsgZtXmlBlockWriter");
  EXPECT_EQ(f.msg, 0x23000BBAu);
  ASSERT_EQ(f.params.size(), 2u);
  EXPECT_EQ(f.params[0], "20000");
}
