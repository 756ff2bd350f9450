// The SOAP header and fault detail of every service, imported after the
// services' own declarations.

// The header record. Its members are the caller's; what goes on the wire is
// written by the library's own serialiser of the header form (one of two
// forms, chosen by frameworkHeader), and whatever a reply's header holds is
// skipped.
extern typedef char ztsoap__HeaderForm;
struct SOAP_ENV__Header
{
  [ char *userID; bool frameworkHeader; ]
  ztsoap__HeaderForm __form;
};

// A fault's detail: the services' fault elements, each at most once, then one
// element of another known type, then the rest as raw XML.
struct SOAP_ENV__Detail
{
  ns1__ActionNotSupportedFaultType *ns1__ActionNotSupportedFault 0;
  ns1__InvalidArgumentFaultType *ns1__InvalidArgumentFault 0;
  ns1__ProfileDoesNotExistFaultType *ns1__ProfileDoesNotExistFault 0;
  ns1__UserNotAuthenticatedFaultType *ns1__UserNotAuthenticatedFault 0;
  ns1__UserNotAuthorizedFaultType *ns1__UserNotAuthorizedFault 0;
  int __type;
  void *fault;
  _XML __any;
};
