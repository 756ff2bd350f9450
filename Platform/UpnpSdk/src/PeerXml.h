// PeerXml.h: the bounds of XML from a peer and the scan that keeps ixml within them.
#ifndef ZT_PLATFORM_UPNPSDK_PEERXML_H
#define ZT_PLATFORM_UPNPSDK_PEERXML_H

#include "UpnpSdkPeerXml.h"

#include <cstddef>
#include <string>

namespace upnpsdk {

/// Bounds of XML text from a peer. Each is ten times (or more) what the
/// largest message the framework writes needs: a paged list reply of up to
/// 254 KiB, at its densest about 28,000 nodes (9,300 one-field items) at a
/// depth below 8. ixml's costs that grow faster than the text are what these
/// bound: it compares every attribute with the element's earlier ones, walks
/// the open elements for every node it adds, and walks all earlier siblings
/// to append a child.
struct PeerXmlLimits {
  /// Elements open at once; deeper trees would only exhaust the stack of
  /// whoever walks them recursively. (Real messages: under 10.)
  std::size_t maxDepth = 1024;
  /// Attributes of one element, namespace declarations included; each costs
  /// a walk over the ones before it. (Real messages: at most 4.)
  std::size_t maxAttributes = 64;
  /// Elements, attributes, texts and CDATA sections of one document. (Real
  /// messages: about 28,000.)
  std::size_t maxNodes = 300000;
  /// Open elements, and for a prefixed name the namespace declarations in
  /// scope, that ixml walks over all the nodes it adds. (Real messages:
  /// about 200,000; a chain of 1,024 nested elements takes 525,000.)
  std::size_t maxAncestorSteps = 2097152;
  /// Longer runs of children are handed to ixml in synthetic groups of this
  /// many and joined again after parsing, so that appending a child walks at
  /// most this many siblings. (Real messages: up to 9,300 siblings.)
  std::size_t groupSize = 128;
  /// Texts of at least this many bytes are decoded by the scan and put into
  /// the tree after parsing, in place of a synthetic element that ixml reads
  /// instead: ixml grows its buffer a few bytes at a time as it reads a text,
  /// which costs far more than the text's length on long ones (an escaped
  /// document in an argument). 0 leaves every text to ixml.
  std::size_t longText = 1024;
  /// A text without CDATA sections and processing instructions gets its tree
  /// built directly, node by node and namespace by namespace as ixml's parser
  /// makes it, rather than by ixml's parser, whose per-character buffers cost
  /// several times the building. False leaves every text to ixml.
  bool buildPlain = true;
};

/// Scans `text` (NUL at `text[length]`) and answers whether ixml may parse
/// it. When long runs of children had to be grouped, `grouped` (if given)
/// receives the text to parse instead; otherwise it is left empty.
bool ScanPeerXml(const char* text, std::size_t length, const PeerXmlLimits& limits, std::string* grouped);

/// ParsePeerXml with the given bounds.
int ParsePeerXml(const char* text, std::size_t length, const PeerXmlLimits& limits, IXML_Document** doc);

/// True when the text passes the scan with the default bounds.
bool XmlEndsAtRoot(const std::string& text);

}  // namespace upnpsdk

#endif
