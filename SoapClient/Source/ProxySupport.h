#pragma once

// What every generated proxy shares: the set-up of its context, the end of a
// call, and the reading of a fault.

#include "soapH.h"

#include <cstddef>
#include <string>

namespace ztsoap {
// Bounds of a reply, far above any real message: nesting depth, items of one
// list, length of one text and of the whole message.
constexpr unsigned int kMaxLevel = 256;
constexpr size_t kMaxOccurs = 100000;
constexpr long kMaxLength = 1L << 20;
constexpr unsigned long kMaxMessage = 16UL << 20;
// Raw XML that a request carries verbatim: its length and nesting depth.
constexpr size_t kMaxRawXml = 1U << 20;
constexpr unsigned int kMaxRawDepth = 64;

/// Sets the modes, the bounds, the HTTP header hooks and, when the context
/// has none yet, the namespace table.
void InitContext(struct soap* context, int imode, int omode);
/// Deletes the context's records, frees its memory and closes its connection.
void EndContext(struct soap* context);
/// Begins a new message (the runtime's begin); answers the last fault, which
/// Finish keeps readable unless the call brings a new one.
struct SOAP_ENV__Fault* Begin(struct soap* context);
/// Begins the counting pass: it always runs, so that the whole request is
/// generated, and its raw XML checked, before a byte is sent.
int BeginCount(struct soap* context);
/// Begins to receive the reply (the runtime's begin) as an XML tree, its ids
/// and references left unresolved; a reply that announces a body longer than
/// the message bound is refused, as SOAP_EOF, before anything is read or
/// allocated for its body, and one whose elements carry an id a second time,
/// as SOAP_DUPLICATE_ID ("Repeated id in the reply"), before the runtime
/// reads the element that repeats it.
int BeginReceive(struct soap* context);
/// Reads the reply's header, keeping the header installed by the caller.
int ReceiveHeader(struct soap* context);
/// Closes the connection (unless kept alive) and returns the result.
int Finish(struct soap* context, struct SOAP_ENV__Fault* lastFault);
/// After the body held something other than the response: reads it as a
/// fault; anything else is 3.
int ReadFault(struct soap* context);
/// After the Body's start: reads the Body's first element, whatever its name, and sets *text to its
/// content as markup (empty for an empty element, null for a nil one). A Fault is read as the record
/// forms read it, leaving *text null; no element at all is 3. Answers SOAP_OK or the call's result, the
/// connection then closed.
int ReadRawReply(struct soap* context, char** text, struct SOAP_ENV__Fault* lastFault);
/// The SOAP action of a service whose namespace lies on the web-API base: the namespace that the
/// library's table binds to the service's prefix, followed by suffix.
std::string ServiceAction(const char* service, const char* suffix);
/// Whether text is a well-formed, balanced XML fragment within the bounds.
bool IsWellFormedFragment(const char* text);
}  // namespace ztsoap

/// The runtime's id entry, given a copy of the id: the records' readers pass the context's own id
/// buffer, into which the runtime copies the id it is given.
void* zt_soap_id_enter(struct soap* context, const char* id, void* p, int t, size_t n, const char* type,
                       const char* arrayType,
                       void* (*finstantiate)(struct soap*, int, const char*, const char*, size_t*),
                       int (*fbase)(int, int));

/// The writer of the records' raw XML: refuses, with SOAP_SYNTAX_ERROR, a
/// fragment that is not well-formed, balanced and bounded.
int zt_soap_outliteral(struct soap* context, const char* tag, char* const* text, const char* type);

namespace ztsoap {
/// Writes a request element from the caller's markup: the element tag without a prefix, declaring
/// the service's namespace as its default one, with text (null: nothing) as its content, checked as the
/// records' raw XML is.
int PutLiteralRequest(struct soap* context, const char* tag, const char* ns, char* text);
}  // namespace ztsoap
