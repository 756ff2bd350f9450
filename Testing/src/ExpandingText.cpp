// ExpandingText.cpp: the XML form of a composite text whose words grow exponentially with its nesting.
#include "ZtTesting/ExpandingText.h"

#include "System/RkText.h"
#include "ZtTesting/Xml.h"

namespace zttest {

namespace {

std::string Element(const char* name, const std::string& content) {
  return std::string("<") + name + ">" + content + "</" + name + ">";
}

std::string Constant(const std::string& text, int paramNum) {
  std::string children = Element("objGuid", CRkTextCs::Guid().ToStr()) + Element("text", text);
  if (paramNum >= 0) children += Element("paramNum", std::to_string(paramNum));
  return children;
}

}  // namespace

std::string ExpandingTextChildren(int levels, int copies, const std::string& leaf) {
  std::string format;
  for (int i = 0; i < copies; ++i) format += "%1";
  std::string text = Constant(leaf, -1);
  for (int level = 0; level < levels; ++level) {
    text = Element("objGuid", CRkTextFm::Guid().ToStr()) +
           Element("texts", Element("entry", Constant(format, 1)) + Element("entry", text));
  }
  return text;
}

std::string ExpandingTextXml(int levels, int copies, const std::string& leaf, const char* name) {
  return Element(name, ExpandingTextChildren(levels, copies, leaf));
}

std::string ExpandingExceptionXml(int levels, int copies, const std::string& leaf) {
  return Element("exception", Element("eResult", "-33") + ExpandingTextXml(levels, copies, leaf, "text"));
}

CRkText* ExpandingText(int levels, int copies, const std::string& leaf) {
  Tree tree(ExpandingTextXml(levels, copies, leaf).c_str());
  return CRkText::FromXMLGetText(tree.root);
}

}  // namespace zttest
