// UpnpSdkPeerXml.h: the one reader of XML text that came from a peer, for the SDK and the framework above it.
#ifndef ZT_PLATFORM_UPNPSDK_UPNPSDKPEERXML_H
#define ZT_PLATFORM_UPNPSDK_UPNPSDKPEERXML_H

#include "UpnpSdkExport.h"
#include "ixml.h"

#include <cstddef>
#include <string>

namespace upnpsdk {

/// Parses XML text that a peer sent, or that anyone on the network could
/// have written. The text is scanned first, in time linear in its length:
/// ixml only sees one well-formed root element with nothing but blanks,
/// comments and processing instructions around it, within the SDK's bounds
/// on nesting, attributes per element, nodes and ixml's own work (set in one
/// place, PeerXmlLimits of the SDK's sources). `text[length]` must be the
/// terminating NUL. Answers IXML_SUCCESS with a document the caller frees;
/// else IXML_SYNTAX_ERR for refused text (IXML_INSUFFICIENT_MEMORY when
/// memory ran out) and a null document. Never throws.
UPNPSDK_EXPORT int ParsePeerXml(const char* text, std::size_t length, IXML_Document** doc);

UPNPSDK_EXPORT inline int ParsePeerXml(const std::string& text, IXML_Document** doc) {
  return ParsePeerXml(text.c_str(), text.size(), doc);
}

}  // namespace upnpsdk

#endif
