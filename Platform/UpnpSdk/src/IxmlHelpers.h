// IxmlHelpers.h: reading, printing, copying and escaping on ixml trees.
#ifndef ZT_PLATFORM_UPNPSDK_IXMLHELPERS_H
#define ZT_PLATFORM_UPNPSDK_IXMLHELPERS_H

#include "ixml.h"

#include <string>

namespace upnpsdk {

/// The text and CDATA children of a node, joined.
std::string NodeText(IXML_Node* node);
/// The text of the first child element named `localName`, or "".
std::string ChildText(IXML_Node* parent, const char* localName);
/// The name of a node without its prefix; "" for none.
const char* LocalName(IXML_Node* node);
std::string PrintNode(IXML_Node* node);
/// A new document holding a copy of `node`, with the namespace of its
/// prefix declared; null when it can't be made.
IXML_Document* DocumentFromNode(IXML_Node* node);
std::string XmlEscape(const std::string& text);

}  // namespace upnpsdk

#endif
