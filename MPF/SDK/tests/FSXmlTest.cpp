// FSXmlTest.cpp: loading, tokenizing and tree building of template files, node queries and the stl_
// functions.
#include "MPF/SDK/FSXml.h"

#include <gtest/gtest.h>

#include <pthread.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Checks a lenient reader for XML-like files and the string helpers that come with it. A document
// is loaded with OpenAndSetDocument, where a second file is appended to the first, then Parse
// builds the tree and SearchForAll walks it. The tests use the nodes while the FSXml object is
// alive and do not free them. The fixture gives each test a temporary directory, writes documents
// there as numbered files and removes them at the end. Many cases pin down what the reader does
// with text that is not well formed.
class FSXmlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/fsxml-test-XXXXXX";
    // mkdtemp writes the final name over the X characters, so the pattern has to be a writable
    // array.
    ASSERT_NE(mkdtemp(pattern), nullptr);
    m_dir = pattern;
  }
  void TearDown() override {
    // The files go first, because rmdir removes only an empty directory.
    for (const auto& file : m_files) std::remove(file.c_str());
    rmdir(m_dir.c_str());
  }
  std::string Write(const std::string& content) {
    std::string path = m_dir + "/" + std::to_string(m_files.size()) + ".xml";
    // The temporary stream closes at the end of this statement, so the file is complete before
    // anyone opens it. Binary mode keeps the bytes as given.
    std::ofstream(path, std::ios::binary) << content;
    m_files.push_back(path);
    return path;
  }
  FSXmlNode* ParseText(FSXml& xml, const std::string& content) {
    // EXPECT and not ASSERT, because ASSERT cannot be used in a function that returns a value.
    EXPECT_EQ(xml.OpenAndSetDocument(Write(content)), 0);
    return xml.Parse();
  }

  std::string m_dir;
  std::vector<std::string> m_files;
};

std::vector<std::string> Tags(const std::list<FSXmlNode*>& nodes) {
  std::vector<std::string> tags;
  for (FSXmlNode* node : nodes) tags.push_back(node->GetTagName());
  return tags;
}

}  // namespace

TEST_F(FSXmlTest, BuildsTheTreeOfADocument) {
  FSXml xml;
  FSXmlNode* root = ParseText(xml, "<a x=\"1\"><b>text</b><b>more</b></a>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetTagName(), "a");
  EXPECT_EQ(root->GetParent(), nullptr);
  EXPECT_EQ(root->GetMetaData("x"), "1");
  const std::list<FSXmlNode*> children = root->GetChildren();
  ASSERT_EQ(children.size(), 2u);
  EXPECT_EQ(children.front()->GetData(), "text");
  EXPECT_EQ(children.back()->GetData(), "more");
  EXPECT_EQ(children.front()->GetParent(), root);

  EXPECT_EQ(xml.SearchForAll("b", root), children);
  // The start node itself is part of the search. An empty name or a null start gives an empty
  // list.
  EXPECT_EQ(xml.SearchForAll("a", root), std::list<FSXmlNode*>{root});
  EXPECT_TRUE(xml.SearchForAll("", root).empty());
  EXPECT_TRUE(xml.SearchForAll("b", nullptr).empty());
}

TEST_F(FSXmlTest, SearchIsDepthFirstInDocumentOrder) {
  FSXml xml;
  // Node 1 holds 2 and 4, and 2 holds 3. A search level by level would give 1, 2, 4, 3.
  FSXmlNode* root = ParseText(xml, "<t id=\"1\"><t id=\"2\"><t id=\"3\"></t></t><t id=\"4\"></t></t>");
  std::vector<std::string> ids;
  for (FSXmlNode* node : xml.SearchForAll("t", root)) ids.push_back(node->GetMetaData("id"));
  EXPECT_EQ(ids, (std::vector<std::string>{"1", "2", "3", "4"}));
}

TEST_F(FSXmlTest, ItemsAndClosingTags) {
  // The expected list is the root's tag followed by its direct children. A closing tag closes the
  // innermost open node whatever its name: in the fourth case "</c>" closes b, so d becomes a
  // child of a. The declaration is not closed by anything, so a and b end up below it. "<b/>"
  // opens a node named "b/", and c lands inside that node, not beside it.
  const struct {
    const char* what;
    const char* document;
    std::vector<std::string> rootAndChildren;  // empty: no root
  } kCases[] = {
      {"comment skipped", "<!-- note --><a></a>", {"a"}},
      {"comment never closed hides the rest", "<a><!-- open <b></b>", {"a"}},
      {"declaration becomes the root", "<?xml version=\"1.0\"?>\n<a></a><b></b>", {"?xml", "a", "b"}},
      {"any closing tag closes", "<a><b></c><d></a>", {"a", "b", "d"}},
      {"empty-element tag opens", "<a><b/><c></c></a>", {"a", "b/"}},
      {"first item closes", "</a><b></b>", {}},
      {"empty", "", {}},
      {"text only", "no tags at all", {}},
      {"item from its third character", "<<a>", {"a"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    FSXml xml;
    FSXmlNode* root = ParseText(xml, c.document);
    // An empty expectation means that Parse returns no tree.
    if (c.rootAndChildren.empty()) {
      EXPECT_EQ(root, nullptr);
      continue;
    }
    ASSERT_NE(root, nullptr);
    std::vector<std::string> got{root->GetTagName()};
    for (const std::string& tag : Tags(root->GetChildren())) got.push_back(tag);
    EXPECT_EQ(got, c.rootAndChildren);
  }
}

TEST_F(FSXmlTest, NodeQueries) {
  FSXml xml;
  FSXmlNode* root = ParseText(xml,
                              "<pipeline name=\"live\" xid=\"2\" id=\"3\" y=\"0\">\n  "
                              "<object\tkind=\"x\">Camera 1</object>"
                              "<data y=\"0\"> and x=\"9\" here</data>"
                              "<spaced x = \"1\" single='2' open=\"never></spaced></pipeline>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(root->GetMetaData("name"), "live");
  EXPECT_EQ(root->GetMetaData("id"), "3");  // the first "id=" belongs to "xid"
  EXPECT_EQ(root->GetMetaData("missing"), "");
  // Data is the text between a tag and the next one, with its white space kept.
  EXPECT_EQ(root->GetData(), "\n  ");
  const std::list<FSXmlNode*> childList = root->GetChildren();
  const std::vector<FSXmlNode*> children(childList.begin(), childList.end());
  ASSERT_EQ(children.size(), 3u);
  EXPECT_EQ(children[0]->GetTagName(), "object\tkind=\"x\"");  // a tab does not end the name
  EXPECT_EQ(children[0]->GetData(), "Camera 1");
  EXPECT_EQ(children[1]->GetMetaData("x"), "9");  // character data counts
  // An attribute is found only as name="value": blanks around the equals sign, single quotes or a
  // missing closing quote all give an empty string.
  EXPECT_EQ(children[2]->GetMetaData("x"), "");
  EXPECT_EQ(children[2]->GetMetaData("single"), "");
  EXPECT_EQ(children[2]->GetMetaData("open"), "");
}

TEST_F(FSXmlTest, LoadsFilesWhole) {
  FSXml missing;
  EXPECT_EQ(missing.OpenAndSetDocument(m_dir + "/none.xml"), -1);
  // With nothing loaded there is no tree either.
  EXPECT_EQ(missing.Parse(), nullptr);

  // A file ending in a line break is read once; its last line is not repeated.
  FSXml xml;
  // A long run of blanks between two tags; b must still be found behind it.
  std::string longLine(3000, ' ');
  ASSERT_EQ(xml.OpenAndSetDocument(Write("<a>\n" + longLine + "<b>last</b>\n")), 0);
  // The first file leaves a open, so c from this one becomes its second child.
  ASSERT_EQ(xml.OpenAndSetDocument(Write("<c></c>\n</a>\n")), 0);  // a second file appends
  FSXmlNode* root = xml.Parse();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Tags(root->GetChildren()), (std::vector<std::string>{"b", "c"}));
  EXPECT_EQ(xml.SearchForAll("b", root).size(), 1u);
  EXPECT_EQ(xml.SearchForAll("b", root).front()->GetData(), "last");
  EXPECT_EQ(xml.OpenAndSetDocument(m_dir), -1);  // a directory is not a document
}

TEST_F(FSXmlTest, DocumentSizeIsBounded) {
  FSXml xml;
  // One byte short of the limit, so the single character written next fills it exactly.
  const std::string full(FSXml::kMaxDocumentSize - 1, ' ');
  ASSERT_EQ(xml.OpenAndSetDocument(Write(full)), 0);
  const std::string oneMore = Write("<");
  EXPECT_EQ(xml.OpenAndSetDocument(oneMore), 0);   // exactly the limit
  EXPECT_EQ(xml.OpenAndSetDocument(oneMore), -1);  // one byte beyond it
  // The blanks alone hold no tag. The root with an empty name comes from the one "<" that was
  // accepted.
  FSXmlNode* root = xml.Parse();
  ASSERT_NE(root, nullptr);  // the refused file left the document as it was
  EXPECT_EQ(root->GetTagName(), "");

  FSXml endless;
  // This device never ends, so loading can return only because the size limit stops it.
  EXPECT_EQ(endless.OpenAndSetDocument("/dev/zero"), -1);
}

namespace {

// Carries the document to the worker thread and the results back. The test reads them after
// joining the thread, so no lock is needed. The defaults stand for failure if the worker gives up
// early.
struct DeepRun {
  std::string document;
  size_t found = 0;
  bool parsed = false;
};

// Reports through the struct and uses no test macros, as it runs on another thread.
void* ParseDeep(void* arg) {
  auto* run = static_cast<DeepRun*>(arg);
  char path[] = "/tmp/fsxml-deep-XXXXXX";
  const int fd = mkstemp(path);
  if (fd < 0) return nullptr;
  const bool written =
      write(fd, run->document.data(), run->document.size()) == static_cast<ssize_t>(run->document.size());
  close(fd);
  if (written) {
    // Declared in this inner block, so the tree is also freed on the worker's small stack.
    FSXml xml;
    if (xml.OpenAndSetDocument(path) == 0) {
      FSXmlNode* root = xml.Parse();
      run->parsed = root != nullptr;
      run->found = xml.SearchForAll("a", root).size();
    }
  }
  unlink(path);
  return nullptr;
}

}  // namespace

// A file of unclosed tags on a worker's 256 KiB stack: building, searching and freeing
// the tree must not recurse once per level.
TEST(FSXmlDepthTest, UnclosedTagsFitASmallStack) {
  DeepRun run;
  // 256 KiB shared by 200000 levels is little more than one byte per level, so a recursion of that
  // depth cannot fit.
  constexpr size_t kDepth = 200000;
  run.document.reserve(kDepth * 3);
  for (size_t i = 0; i < kDepth; ++i) run.document += "<a>";
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, 256 * 1024);
  pthread_t thread;
  ASSERT_EQ(pthread_create(&thread, &attributes, &ParseDeep, &run), 0);
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
  EXPECT_TRUE(run.parsed);
  // The root counts as well, so every tag is found.
  EXPECT_EQ(run.found, kDepth);
}

TEST(StlStringTest, Numbers) {
  EXPECT_EQ(stl_str_to_uint("ff", 16), 255u);
  EXPECT_EQ(stl_str_to_uint("0xFF", 16), 255u);
  // A negative number wraps round, while one that is too large stops at the highest value.
  EXPECT_EQ(stl_str_to_uint("-1", 10), 4294967295u);
  EXPECT_EQ(stl_str_to_uint("4294967296", 10), 4294967295u);
  // Base 8 is not taken: octal 12 would be 10, but the result is 0.
  EXPECT_EQ(stl_str_to_uint("12", 8), 0u);
  EXPECT_EQ(stl_str_to_int("12", 8), 0);
  // Hexadecimal input is read as a 32-bit pattern, so eight f digits are -1. Decimal input stops
  // at the lowest value, as the next case shows.
  EXPECT_EQ(stl_str_to_int("ffffffff", 16), -1);
  EXPECT_EQ(stl_str_to_int("-2147483649", 10), -2147483647L - 1);
  EXPECT_EQ(stl_str_to_int("+42", 10), 42);
  // A blank after the sign ends the number before it has a digit.
  EXPECT_EQ(stl_str_to_int("- 42", 10), 0);
  // Leading blanks are skipped and reading stops at the x: 1.5e2 is 150.
  EXPECT_DOUBLE_EQ(stl_str_to_double(" 1.5e2x"), 150.0);
  EXPECT_DOUBLE_EQ(stl_str_to_double("x"), 0.0);

  EXPECT_EQ(stl_str_from_int(-5, 10), "-5");
  // Hexadecimal output shows the 32-bit pattern and no minus sign. An unsupported base gives an
  // empty string.
  EXPECT_EQ(stl_str_from_int(-1, 16), "ffffffff");
  EXPECT_EQ(stl_str_from_int(5, 8), "");
  EXPECT_EQ(stl_str_from_uint(255, 16), "ff");
  EXPECT_EQ(stl_str_from_uint(4294967295u, 10), "4294967295");
  EXPECT_EQ(stl_str_from_uint(1, 2), "");
  EXPECT_EQ(stl_str_from_double(1.5), "1.500000");
  EXPECT_EQ(stl_str_format("%s-%03d", "id", 7), "id-007");
  const char* none = nullptr;
  EXPECT_EQ(stl_str_format(none, 0), "");
}

TEST(StlStringTest, SplitAndSubString) {
  // A separator ends a piece, so "a>" gives one piece and ">" a single empty one. Empty pieces at
  // the front and in the middle are kept.
  const struct {
    const char* text;
    std::list<std::string> pieces;
  } kCases[] = {
      {"a>b", {"a", "b"}}, {"a>", {"a"}}, {">a", {"", "a"}}, {"a>>b", {"a", "", "b"}}, {"", {}}, {">", {""}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // The entry already in the list shows that the split appends; it is taken off again before the
    // comparison.
    std::list<std::string> pieces{"kept"};
    EXPECT_EQ(stl_str_split(c.text, '>', pieces), 0);
    pieces.pop_front();
    EXPECT_EQ(pieces, c.pieces);
  }
  EXPECT_EQ(stl_sub_string("abcdef", 2, 3), "cde");
  EXPECT_EQ(stl_sub_string("abcdef", 4, 10), "ef");
  // A negative start counts as 0 and the length is not shortened: still two characters.
  EXPECT_EQ(stl_sub_string("abcdef", -2, 2), "ab");
  EXPECT_EQ(stl_sub_string("abcdef", 6, 1), "");
  EXPECT_EQ(stl_sub_string("abcdef", 1, 0), "");
  // The length 5 is needed to build a string with a zero byte inside. The result stops at that
  // byte.
  EXPECT_EQ(stl_sub_string(std::string("ab\0cd", 5), 0, 5), "ab");
}
