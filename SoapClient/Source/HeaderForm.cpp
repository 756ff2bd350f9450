// The library's own serialiser of the SOAP header record: the record's
// members are not serialised by the generator (they are transient there);
// its one generated member, of the custom type ztsoap__HeaderForm, stands for
// what the header holds and is written and read here.

#include "ProxySupport.h"

#include <cstddef>

namespace {
const SOAP_ENV__Header* HeaderOf(const char* form) {
  // The form member is the record's last; the record is standard layout.
  return reinterpret_cast<const SOAP_ENV__Header*>(form - offsetof(SOAP_ENV__Header, __form));
}

int TextElement(struct soap* context, const char* tag, const char* text) {
  if (soap_element_begin_out(context, tag, 0, nullptr) || soap_string_out(context, text, 0))
    return context->error;
  return soap_element_end_out(context, tag);
}
}  // namespace

void soap_default_ztsoap__HeaderForm(struct soap* /*context*/, char* form) { *form = 0; }

const char* soap_ztsoap__HeaderForm2s(struct soap* /*context*/, char /*form*/) { return ""; }

int soap_s2ztsoap__HeaderForm(struct soap* /*context*/, const char* /*text*/, char* form) {
  *form = 0;
  return SOAP_OK;
}

int soap_out_ztsoap__HeaderForm(struct soap* context, const char* /*tag*/, int /*id*/, const char* form,
                                const char* /*type*/) {
  const SOAP_ENV__Header* header = HeaderOf(form);
  if (header->frameworkHeader) {
    // The framework's action header: the user id (empty without one) and
    // the calling client.
    if (soap_element_begin_out(context, "ztHeader", 0, nullptr) ||
        TextElement(context, "userID", header->userID != nullptr ? header->userID : "") ||
        TextElement(context, "UCN", "Calling Client"))
      return context->error;
    return soap_element_end_out(context, "ztHeader");
  }
  if (header->userID == nullptr) {
    if (soap_element(context, "userID", 0, nullptr) || soap_attribute(context, "xsi:nil", "true"))
      return context->error;
    return soap_element_start_end_out(context, "userID");
  }
  if (soap_element(context, "userID", 0, nullptr) || soap_attribute(context, "id", "_1") ||
      soap_element_start_end_out(context, nullptr) || soap_string_out(context, header->userID, 0))
    return context->error;
  return soap_element_end_out(context, "userID");
}

char* soap_in_ztsoap__HeaderForm(struct soap* context, const char* /*tag*/, char* /*form*/,
                                 const char* /*type*/) {
  // Whatever a reply's header holds is skipped, also what it marks as to be
  // understood: the proxies act on no header entry.
  if (soap_peek_element(context)) return nullptr;
  context->mustUnderstand = 0;
  context->peeked = 0;
  if (context->body && soap_ignore(context)) return nullptr;
  context->error = SOAP_OK;
  return nullptr;
}
