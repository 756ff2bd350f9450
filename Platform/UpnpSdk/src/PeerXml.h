// PeerXml.h: parsing of XML that came from a peer, bounded before ixml sees it.
#ifndef ZT_PLATFORM_UPNPSDK_PEERXML_H
#define ZT_PLATFORM_UPNPSDK_PEERXML_H

#include "ixml.h"

#include <string>

namespace upnpsdk {

/// True when nothing but blanks, comments and processing instructions
/// follows the one root element (ixml leaks memory on anything else) and
/// elements nest at most 1024 deep.
bool XmlEndsAtRoot(const std::string& text);

/// Parses XML that came from a peer; refuses what ixml would mishandle.
/// IXML_SUCCESS with a document the caller frees, else an ixml code and a
/// null document.
int ParsePeerXml(const std::string& text, IXML_Document** doc);

}  // namespace upnpsdk

#endif
