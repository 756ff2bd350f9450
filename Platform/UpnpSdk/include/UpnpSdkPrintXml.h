// UpnpSdkPrintXml.h: ixml's two printed forms of an element, written into one growing buffer.
#ifndef ZT_PLATFORM_UPNPSDK_UPNPSDKPRINTXML_H
#define ZT_PLATFORM_UPNPSDK_UPNPSDKPRINTXML_H

#include "UpnpSdkExport.h"
#include "ixml.h"

#include <string>

namespace upnpsdk {

/// The bytes ixmlNodetoString gives for `node`. ixml grows its buffer a few
/// bytes at a time, which makes a page of a long list cost more to print
/// than to build; these walk the tree once into a string. A tree of elements
/// and texts is written here (ixml's layout kept: a line end after a start
/// tag whose first child is an element and after an end tag not followed by
/// text, nothing printed after a text among its siblings, the five markup
/// characters escaped in texts and attribute values); any other node, or a
/// node that is not an element, is left to ixml. Empty for null.
UPNPSDK_EXPORT std::string PrintXmlText(IXML_Node* node);
/// The bytes ixmlPrintNode gives for `node`: PrintXmlText's form with a line
/// end after the start tag as inside the tree, and one after the end tag.
UPNPSDK_EXPORT std::string PrintXmlTree(IXML_Node* node);

}  // namespace upnpsdk

#endif
