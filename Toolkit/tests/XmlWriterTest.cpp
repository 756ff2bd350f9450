// XmlWriterTest.cpp: the writer's byte-exact pretty and compact forms, print_tree, and the example program.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "Toolkit/k2_xml.h"
#include "ZtTesting/TempDir.h"

namespace {

const std::string kDecl = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

std::string Write(k2_xml_node* root, bool pretty) {
  k2_string out;
  k2_xml::get_document(out, root, pretty);
  return out.c_str();
}

TEST(k2_xmlWriterTest, PrettyAndCompactForms) {
  k2_xml xml(k2_string("<r a=\"1\">x<c></c></r>"));
  k2_xml_node* r = xml.parse();
  EXPECT_EQ(Write(r, true), kDecl + "\n  <r a=\"1\">x\n    <c>\n    </c>\n  </r>\n");
  EXPECT_EQ(Write(r, false), kDecl + "<r a=\"1\">x<c></c></r>");

  k2_xml reversed(k2_string("<n b=\"2\" a=\"1\" w=\"two words\">"));
  EXPECT_EQ(Write(reversed.parse(), false), kDecl + "<n w=\"two\" a=\"1\" b=\"2\"></n>");

  k2_xml_node made;
  made.set_tag_name(k2_string("n"));
  EXPECT_EQ(Write(&made, false), kDecl + "<n></n>");

  // The parsed declaration is written as an element after the writer's own.
  k2_xml decl(k2_string("<?xml version=\"1.0\"?><r/>"));
  EXPECT_EQ(Write(decl.parse(), false), kDecl + "<?xml version=\"1.0?\"><r/></r/></?xml>");

  // Data keeps its white space; nothing is escaped.
  k2_xml data(k2_string("<d>a &amp; b\n </d>"));
  EXPECT_EQ(Write(data.parse(), true), kDecl + "\n  <d>a &amp; b\n \n  </d>\n");
}

TEST(k2_xmlWriterTest, NullNodes) {
  k2_string out("keep");
  EXPECT_EQ(k2_xml::build_document(out, nullptr, 2), -1);
  EXPECT_TRUE(out == "keep");
  k2_string doc;
  EXPECT_EQ(k2_xml::get_document(doc, nullptr, true), -1);
  EXPECT_EQ(std::string(doc.c_str()), kDecl + "\n");
  k2_xml_node made;
  made.set_tag_name(k2_string("n"));
  EXPECT_EQ(k2_xml::create_xml_document(&made).c_str(), nullptr);
}

TEST(k2_xmlWriterTest, PrintTreeIndentsFiveBlanksALevel) {
  k2_xml xml(k2_string("<a x=\"1\"><b>t</b></a>"));
  k2_xml_node* a = xml.parse();
  k2_xml_node bare;
  a->append_child(&bare);
  testing::internal::CaptureStdout();
  xml.print_tree(a, 1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), " <a x=\"1\">\n      <b>t\n      \n");
}

// The example program reads a file and writes it back pretty-printed.
TEST(k2_xmlWriterTest, ExampleProgramPrettyPrintsAFile) {
  zttest::TempDir dir("toolkit");
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.Write(
      "in.xml", "<?xml version=\"1.0\"?>\n<cfg id=\"7\" name=\"cam\">\n<port>80</port>\n<tls/></cfg>\n");
  const std::string command = std::string(TOOLKIT_XML_PRETTY) + " " + path;
  FILE* pipe = popen(command.c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  std::string output;
  char chunk[256];
  size_t n = 0;
  while ((n = std::fread(chunk, 1, sizeof chunk, pipe)) > 0) output.append(chunk, n);
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(
      output,
      kDecl +
          "\n  <?xml version=\"1.0?\">\n    <cfg name=\"cam\" id=\"7\">\n      <port>80\n      </port>\n"
          "      <tls/>\n      </tls/>\n    </cfg>\n  </?xml>\n");
  EXPECT_NE(pclose(popen(
                (std::string(TOOLKIT_XML_PRETTY) + " " + dir.Path("missing") + " 2>/dev/null").c_str(), "r")),
            0);
}

}  // namespace
