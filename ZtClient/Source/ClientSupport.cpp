// ClientSupport.cpp: the throws and the DOM search the control point library shares.
#include "Source/ClientSupport.h"

#include "System/ZtOS.h"

#include "ixml.h"

#include <cstring>
#include <ctime>
#include <string>

namespace ZtClientDetail {

// Turns error codes and names into exceptions with a catalogue message and source position, writes
// caught exceptions to the log, and searches an IXML tree by local name. The throw helpers never
// return, so a caller puts its clean-up before the call. Numbers become text first, because the
// message arguments are passed as strings.
void ThrowUpnpFailure(const char* function, int result, unsigned line, const char* src) {
  const std::string code = std::to_string(result);
  RkThrow<0x23007923>(ZT_RESULT::kUpnpFailed, kMsgUpnp, line, src, function, code.c_str());
}

void LogCacheFailure(const char* step, const CRkException& e) {
  std::string text;
  e.ToStr("exception", text);
  ZtOS::ZtWriteLog(3, "%s - Exception Occured Attempting to Cache System Device: (%s)", step, text.c_str());
}

void ThrowNoInterface(const char* iface, const char* object, unsigned line, const char* src) {
  RkThrow<0x23007537>(ZT_RESULT::kNoInterface, kMsgGen, line, src, iface, object);
}

void ThrowNoThread(const char* what, int error, unsigned line, const char* src) {
  const std::string number = std::to_string(error);
  RkThrow<0x2300753C>(ZT_RESULT::kUnexpected, kMsgGen, line, src, what, number.c_str());
}

void ThrowUnavailable(const char* operation, unsigned line, const char* src) {
  RkThrow<0x13007543>(ZT_RESULT::kUnavailable, kMsgGen, line, src, operation);
}

IXML_Node* FindElementByLocalName(IXML_Node* node, const char* localName) {
  // An explicit stack: a peer's deeply nested fault must not exhaust the
  // thread's stack.
  std::string wanted = localName;
  IXML_Node* current = node;
  while (current != nullptr) {
    if (ixmlNode_getNodeType(current) == eELEMENT_NODE) {
      const char* name = ixmlNode_getNodeName(current);
      if (name != nullptr) {
        // Cuts at the last colon, so "s:exception" and "exception" both match "exception".
        const char* colon = std::strrchr(name, ':');
        if (wanted == (colon != nullptr ? colon + 1 : name)) return current;
      }
    }
    IXML_Node* next = ixmlNode_getFirstChild(current);
    // Children come before siblings, which gives document order: in a(b(c), d) the childless c
    // climbs to b, whose next sibling is d.
    if (next == nullptr) {
      // Up until a node with a next sibling, never above the start node.
      while (current != nullptr && current != node && ixmlNode_getNextSibling(current) == nullptr) {
        current = ixmlNode_getParentNode(current);
      }
      // The start node's own siblings are outside the search, so a childless start ends here.
      if (current == nullptr || current == node) return nullptr;
      next = ixmlNode_getNextSibling(current);
    }
    current = next;
  }
  // Reached only when `node` is null.
  return nullptr;
}

long Now() { return static_cast<long>(std::time(nullptr)); }

}  // namespace ZtClientDetail
