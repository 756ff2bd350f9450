// XmlTest.cpp: tokens and trees of the small parser, node accessors, searches, and deep documents.
#include "Toolkit/k2_xml.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <cstddef>

#include <string>
#include <vector>

#include "ZtTesting/TempDir.h"

namespace {

std::string Name(const k2_xml_node* n) {
  const k2_string name = n->get_tag_name();
  return name.c_str() != nullptr ? name.c_str() : "<unset>";
}

std::string Text(const k2_string& s) { return s.c_str() != nullptr ? s.c_str() : "<unset>"; }

std::vector<std::string> Names(const k2_list<k2_xml_node*>& list) {
  std::vector<std::string> names;
  list.for_each([&](k2_xml_node* n) { names.push_back(Name(n)); });
  return names;
}

TEST(k2_xmlTest, EndTagsCloseTheInnermostNodeWhateverItsName) {
  k2_xml xml(k2_string("<a><b x=\"1\">t</b><c/><d>u</d></a>"));
  k2_xml_node* a = xml.parse();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(Name(a), "a");
  EXPECT_EQ(a->get_parent(), nullptr);
  EXPECT_EQ(Names(a->get_children()), (std::vector<std::string>{"b", "c/"}));
  k2_xml_node* c = xml.seek(k2_string("a,c/"), a);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(Names(c->get_children()), (std::vector<std::string>{"d"}));
  EXPECT_EQ(c->get_parent(), a);

  k2_xml decl(k2_string("<?xml version=\"1.0\"?><r><i>1</i></r>"));
  k2_xml_node* root = decl.parse();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(Name(root), "?xml");
  EXPECT_EQ(Names(root->get_children()), (std::vector<std::string>{"r"}));
  k2_xml_node* i = decl.search_for_first(k2_string("i"), root);
  ASSERT_NE(i, nullptr);
  EXPECT_EQ(Text(i->get_data()), "1");
  EXPECT_EQ(decl.search_for_first(k2_string("r"), root)->get_data().c_str(), nullptr);

  // Tokens after the root's end tag are not read; a first end tag or no '<' gives no tree.
  k2_xml after(k2_string("lead<a></a><b></b>"));
  EXPECT_TRUE(after.parse()->get_children().get_count() == 0);
  EXPECT_EQ(k2_xml(k2_string("</a><b>")).parse(), nullptr);
  EXPECT_EQ(k2_xml(k2_string("no tags")).parse(), nullptr);
  EXPECT_EQ(k2_xml().parse(), nullptr);
}

TEST(k2_xmlTest, TagNamesAndData) {
  const struct {
    const char* text;
    const char* name;
    const char* data;
  } kCases[] = {
      {"<a x=\"1\">", "a", "<unset>"}, {"< b>", "b", "<unset>"},
      {"<c/>", "c/", "<unset>"},       {"<?xml version=\"1.0\"?>", "?xml", "<unset>"},
      {"<a>text", "a", "text"},        {"<a\tb>x", "a\tb", "x"},
      {"<a x=\"y>z\">w", "a", "z\""},  {"<a", "a", "<unset>"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    k2_xml xml(k2_string(c.text));
    k2_xml_node* n = xml.parse();
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(Name(n), c.name);
    EXPECT_EQ(Text(n->get_data()), c.data);
  }
}

TEST(k2_xml_nodeTest, AttributeLookup) {
  const struct {
    const char* text;
    const char* value;
  } kCases[] = {
      {"<n id=\"7\" xid=\"8\">", "7"},
      {"<n xid=\"8\">", "<unset>"},
      {"<n id=7>", "<unset>"},
      {"<n id='7'>", "<unset>"},
      {"<n a=\"1\",id=\"2\">", "2"},
      {"<n id=\"7>", "<unset>"},
      // a quoted value that begins with the name: the text up to the next quote
      {"<n a=\"id=x\" id=\"7\">", " id="},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    k2_xml xml(k2_string(c.text));
    EXPECT_EQ(Text(xml.parse()->get_meta_data(k2_string("id"))), c.value);
  }
  k2_xml xml(k2_string("<n id=\"7\">"));
  EXPECT_EQ(xml.parse()->get_meta_data(k2_string("")).c_str(), nullptr);
}

TEST(k2_xml_nodeTest, AttributeSetAndEditing) {
  k2_xml xml(k2_string("<n a=\"1\" b=\"2\" c=\"two words\" d= =e g=a=b h=\"\" a=\"3\">v"));
  k2_hash<k2_string> set = xml.parse()->get_meta_data_set();
  std::vector<std::string> seen;
  set.for_each([&](const k2_string& k, const k2_string& v) { seen.push_back(Text(k) + "=" + Text(v)); });
  EXPECT_EQ(seen, (std::vector<std::string>{"h=<unset>", "c=two", "b=2", "a=1"}));

  k2_xml_node made;
  EXPECT_EQ(made.add_meta_data(k2_string("y"), k2_string("2")), -1);
  EXPECT_EQ(made.set_data(k2_string("x")), -1);
  made.set_tag_name(k2_string("n"));
  EXPECT_EQ(made.add_meta_data(k2_string("y"), k2_string("2")), 0);
  EXPECT_TRUE(made.get_text() == "<n y=\"2\">");
  EXPECT_EQ(made.set_data(k2_string("v")), 0);
  EXPECT_TRUE(made.get_text() == "<n y=\"2\">v");
  EXPECT_EQ(made.add_meta_data(k2_string("y"), k2_string("3")), 0);
  EXPECT_TRUE(made.get_text() == "<n y=\"2\" y=\"3\">v");
  EXPECT_TRUE(made.get_meta_data(k2_string("y")) == "2");
  made.set_tag_name(k2_string("m"));
  EXPECT_TRUE(made.get_text() == "<m>");

  k2_xml_node copy(made);
  k2_xml_node child;
  made.append_child(&child);
  copy = made;
  EXPECT_EQ(copy.get_children().get_count(), 1);
  EXPECT_EQ(child.get_parent(), nullptr);
}

TEST(k2_xmlTest, Searches) {
  k2_xml xml(k2_string("<a><b id=\"1\"><c/></c></b><b><c>x</c></b><b id=\"\"></b></a>"));
  k2_xml_node* a = xml.parse();
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(xml.search_for_all(k2_string("b"), a).get_count(), 3);
  EXPECT_EQ(xml.search_for_all(k2_string("c"), a).get_count(), 1);
  // The empty name gives the previous search again, for any node.
  EXPECT_EQ(xml.search_for_all(k2_string(""), nullptr).get_count(), 1);
  EXPECT_EQ(xml.search_for_first(k2_string(""), a), nullptr);
  EXPECT_EQ(xml.search_for_first(k2_string("b"), nullptr), nullptr);

  // An unset value matches the first node without the attribute.
  k2_xml_node* no_id = xml.query_search_for_first(k2_string("b"), a, k2_string("id"), k2_string());
  ASSERT_NE(no_id, nullptr);
  EXPECT_EQ(Text(xml.search_for_first(k2_string("c"), no_id)->get_data()), "x");
  EXPECT_EQ(xml.query_search_for_all(k2_string("b"), a, k2_string("id"), k2_string("")).get_count(), 1);
  EXPECT_EQ(xml.query_search_for_all(k2_string("b"), a, k2_string("id"), k2_string("1")).get_count(), 1);

  EXPECT_EQ(Name(xml.seek(k2_string("a,b,c/"), a)), "c/");
  EXPECT_EQ(xml.seek(k2_string("b"), a), nullptr);
  EXPECT_EQ(xml.seek(k2_string("a,x"), a), nullptr);
  EXPECT_EQ(xml.seek(k2_string("a"), a), a);
  EXPECT_EQ(xml.seek(k2_string(""), a), nullptr);

  k2_hash<k2_list<k2_xml_node*>> any = xml.search_for_any(a, "sxss", "b", "c", "b");
  EXPECT_EQ(any.get_entry_count(), 2);
  EXPECT_EQ(any.get(k2_string("b"))->get_count(), 3);
  EXPECT_EQ(any.get(k2_string("c"))->get_count(), 1);
  EXPECT_EQ(xml.search_for_all(k2_string(""), a).get_count(), 3);  // the last name's search
  k2_hash<k2_xml_node*> first = xml.search_for_first_of_any(a, "ss", "c", "zz");
  EXPECT_EQ(first.get_entry_count(), 1);
  EXPECT_EQ(Name(*first.get(k2_string("c"))), "c");
  EXPECT_EQ(xml.search_for_any(nullptr, "s", "b").get_entry_count(), 0);
  EXPECT_FALSE(k2_xml::is_comment_tag(k2_string("<!-- x -->")));
}

TEST(k2_xmlTest, DocumentsFromTextAndFile) {
  k2_xml xml;
  EXPECT_EQ(xml.set_document("<a>"), 0);
  EXPECT_EQ(xml.set_document(""), -1);
  EXPECT_EQ(xml.set_document(nullptr), -1);
  EXPECT_EQ(Name(xml.parse()), "a");
  k2_xml_node* first = xml.parse();
  EXPECT_NE(first, nullptr);  // earlier trees stay valid until the document goes

  zttest::TempDir dir("toolkit");
  ASSERT_FALSE(dir.Path().empty());
  const std::string long_value(20000, 'v');
  const std::string path = dir.Write("doc.xml", "<a\nb=\"1\">\n<c>" + long_value + "</c>\n");
  EXPECT_EQ(xml.OpenAndSetDocument(k2_string(path.c_str())), 0);
  k2_xml_node* root = xml.parse();
  EXPECT_EQ(Name(root), "ab=\"1\"");
  EXPECT_EQ(Text(xml.search_for_first(k2_string("c"), root)->get_data()), long_value);
  EXPECT_EQ(xml.OpenAndSetDocument(k2_string(dir.Write("empty.xml", "").c_str())), -1);
  EXPECT_EQ(xml.OpenAndSetDocument(k2_string(dir.Path("missing.xml").c_str())), -1);
}

// Runs `body` on a thread with `stackBytes` of stack, so that a walk that recurses once per level
// of a deep document overflows it, whatever the main thread's stack would have taken.
template <typename F>
void OnSmallStack(std::size_t stackBytes, F body) {
  pthread_attr_t attr;
  ASSERT_EQ(pthread_attr_init(&attr), 0);
  ASSERT_EQ(pthread_attr_setstacksize(&attr, stackBytes), 0);
  struct Call {
    F* body;
    static void* Run(void* self) {
      (*static_cast<Call*>(self)->body)();
      return nullptr;
    }
  } call{&body};
  pthread_t thread;
  const int started = pthread_create(&thread, &attr, &Call::Run, &call);
  pthread_attr_destroy(&attr);
  ASSERT_EQ(started, 0);
  pthread_join(thread, nullptr);
}

TEST(k2_xmlTest, DeepNestingNeedsNoDeepStack) {
  // 20,000 levels on 256 KiB: even the smallest frame per level (16 bytes) needs 320 KB. (A document
  // of 100,000 levels on the main thread's stack needed about 230 MB under the address sanitizer,
  // and stalled for minutes on a loaded machine.)
  constexpr int kDepth = 20000;
  constexpr std::size_t kStack = 256 * 1024;
  std::string text;
  for (int i = 0; i < kDepth; ++i) text += "<n>";
  text += "<leaf>x";
  for (int i = 0; i <= kDepth; ++i) text += "</n>";
  k2_string compact;
  OnSmallStack(kStack, [&] {
    k2_xml xml(k2_string(text.c_str()));
    k2_xml_node* root = xml.parse();
    ASSERT_NE(root, nullptr);
    k2_xml_node* leaf = xml.search_for_first(k2_string("leaf"), root);
    ASSERT_NE(leaf, nullptr);
    EXPECT_EQ(Text(leaf->get_data()), "x");
    EXPECT_EQ(xml.search_for_all(k2_string("n"), root).get_count(), kDepth);
    EXPECT_EQ(k2_xml::build_document(compact, root, 0), 0);
  });
  EXPECT_EQ(compact.length(), static_cast<int>(text.size()) + 3);  // "</leaf>" written, one "</n>" fewer
}

}  // namespace
