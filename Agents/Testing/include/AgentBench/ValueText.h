// ValueText.h: a value object's XML form as a scripted service answers it.
#ifndef ZT_AGENTS_TESTING_VALUETEXT_H
#define ZT_AGENTS_TESTING_VALUETEXT_H

#include <string>

namespace agenttest {

/// The children of `value`'s XML form: the text a scripted reply argument
/// carries for a value type (the service wraps it in the argument's element).
template <class Value>
std::string InnerXml(Value* value) {
  std::string xml;
  value->ToStr("value", xml);
  const std::string::size_type open = xml.find('>');
  const std::string::size_type close = xml.rfind("</");
  if (open == std::string::npos || close == std::string::npos || close < open) return std::string();
  return xml.substr(open + 1, close - open - 1);
}

/// The whole XML form of `value` under the root element "value".
template <class Value>
std::string XmlText(Value* value) {
  std::string xml;
  value->ToStr("value", xml);
  return xml;
}

}  // namespace agenttest

#endif
