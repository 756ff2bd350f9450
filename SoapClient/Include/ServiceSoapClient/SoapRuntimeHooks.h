#pragma once

// The functions and the namespace table that the gSOAP runtime (libgsoap++)
// calls by name in the program that links it: the library defines them with
// its records, and exports them so that the runtime finds them.

#include "ServiceSoapClientExport.h"
#include "soapH.h"

SERVICESOAPCLIENT_EXPORT void soap_header(struct soap* soap);
SERVICESOAPCLIENT_EXPORT void soap_fault(struct soap* soap);
SERVICESOAPCLIENT_EXPORT const char** soap_faultcode(struct soap* soap);
SERVICESOAPCLIENT_EXPORT const char** soap_faultsubcode(struct soap* soap);
SERVICESOAPCLIENT_EXPORT const char** soap_faultstring(struct soap* soap);
SERVICESOAPCLIENT_EXPORT const char** soap_faultdetail(struct soap* soap);
SERVICESOAPCLIENT_EXPORT const char* soap_fault_subcode(struct soap* soap);
SERVICESOAPCLIENT_EXPORT const char* soap_fault_string(struct soap* soap);
SERVICESOAPCLIENT_EXPORT const char* soap_fault_detail(struct soap* soap);
SERVICESOAPCLIENT_EXPORT void soap_serializefault(struct soap* soap);
SERVICESOAPCLIENT_EXPORT void soap_serializeheader(struct soap* soap);
SERVICESOAPCLIENT_EXPORT int soap_getheader(struct soap* soap);
SERVICESOAPCLIENT_EXPORT int soap_putheader(struct soap* soap);
SERVICESOAPCLIENT_EXPORT int soap_getfault(struct soap* soap);
SERVICESOAPCLIENT_EXPORT int soap_putfault(struct soap* soap);

extern "C" {
SERVICESOAPCLIENT_EXPORT void soap_markelement(struct soap* soap, const void* ptr, int type);
SERVICESOAPCLIENT_EXPORT void* soap_getelement(struct soap* soap, const char* tag, int* type);
SERVICESOAPCLIENT_EXPORT int soap_putelement(struct soap* soap, const void* ptr, const char* tag, int id,
                                             int type);
SERVICESOAPCLIENT_EXPORT void* soap_dupelement(struct soap* soap, const void* ptr, int type);
SERVICESOAPCLIENT_EXPORT void soap_delelement(const void* ptr, int type);
}

SERVICESOAPCLIENT_EXPORT extern struct Namespace namespaces[];
