// ExpandingText.h: the message text a hostile peer sends to make its words grow exponentially.
#ifndef ZTTESTING_EXPANDINGTEXT_H
#define ZTTESTING_EXPANDINGTEXT_H

#include <string>

class CRkText;

namespace zttest {

/// The children of the XML element of a composite text nested `levels` composites deep, each
/// format a constant that names its one parameter `copies` times, the innermost parameter the
/// constant `leaf`: its full words are `leaf` repeated copies^levels times, from an XML form
/// that grows only linearly. The texts nest levels + 1 deep, the leaf the deepest.
std::string ExpandingTextChildren(int levels, int copies, const std::string& leaf);

/// The same wrapped in an element named `name`.
std::string ExpandingTextXml(int levels, int copies, const std::string& leaf, const char* name = "message");

/// A framework exception's XML form (as a device's fault carries it) with code -33 and the
/// expanding text as its message.
std::string ExpandingExceptionXml(int levels, int copies, const std::string& leaf);

/// The text read back from its XML form, one reference for the caller; null when it does not read.
CRkText* ExpandingText(int levels, int copies, const std::string& leaf);

}  // namespace zttest

#endif
