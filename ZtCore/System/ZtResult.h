// ZtResult.h: the framework's result codes, named once for every library.
#ifndef ZT_SYSTEM_ZTRESULT_H
#define ZT_SYSTEM_ZTRESULT_H

#include "System/RkTypes.h"

/// The codes that `QueryInterface`, the C entry points, the loader and the
/// status pointers answer and that `CRkException` carries: 1 for success, a
/// negative code for a failure. Callers test `>= 0` or `< 0`. The values cross
/// libraries, processes and the network (the exception's XML form), so a name
/// may be added but a value never changes. Two names share a value where one
/// code has two meanings that read differently at the sites.
namespace ZT_RESULT {

constexpr E_RESULT kOk = 1;  // success

// Failures of any operation.
constexpr E_RESULT kFailed = -1;           // failed as the message tells (a file, a bound, a range)
constexpr E_RESULT kWrapped = -1;          // failed; the chained cause holds the real failure
constexpr E_RESULT kNoInterface = -2;      // the object does not answer this interface
constexpr E_RESULT kAllocFailed = -5;      // an allocation or the creation of an object failed
constexpr E_RESULT kUnexpected = -6;       // a foreign exception, or a failure with no code of its own
constexpr E_RESULT kInvalidArgument = -7;  // an argument is empty or not valid (empty GUID, bad number)
constexpr E_RESULT kNullArgument = -9;     // a pointer argument is null
constexpr E_RESULT kStdException = -21;    // a std::exception was caught

// Entries of plug-in libraries (agents, device-side services, factories).
constexpr E_RESULT kBadUrn = -11;           // a URN without its domain, kind, type and version
constexpr E_RESULT kForeignDomain = -13;    // the URN's domain is not the system's own
constexpr E_RESULT kOtherType = -14;        // the URN names another type than the entry's own
constexpr E_RESULT kVersionMismatch = -15;  // the version asked for is not one that is offered
constexpr E_RESULT kEntryFailed = -16;      // a plug-in entry answered a failure

// The UPnP SDK.
constexpr E_RESULT kUpnpFailed = -19;  // an SDK call failed, or a search found nothing in time

// Requests that the classes, libraries or state at hand do not fit.
constexpr E_RESULT kDuplicate = -20;         // a class GUID is listed twice in a types table
constexpr E_RESULT kUnavailable = -20;       // not available as asked: an interface, a document, a step
constexpr E_RESULT kMissing = -30;           // not there: a class the library map lacks, an argument
constexpr E_RESULT kNetworkFailure = -31;    // a peer does not answer, or a listener can't be opened
constexpr E_RESULT kLibraryNotOpened = -33;  // the dynamic linker can't open a library
constexpr E_RESULT kEntryMissing = -34;      // a library lacks the entry looked up

// The XML layer; the DOM's own failures keep one code each.
constexpr E_RESULT kXmlFailure = -22;        // a document without root, or a DOM failure of no other code
constexpr E_RESULT kDomHierarchy = -23;      // a node is not where it must be (no parent, owner or text)
constexpr E_RESULT kWrongDocument = -24;     // a node belongs to another document
constexpr E_RESULT kReadOnly = -25;          // the DOM refuses to modify the node
constexpr E_RESULT kNotFound = -26;          // a node or item that must be there is missing
constexpr E_RESULT kNamespaceError = -27;    // the DOM refuses a namespace
constexpr E_RESULT kInvalidCharacter = -28;  // the DOM refuses a character of a name

// Exceptions and message catalogues.
constexpr E_RESULT kChainFailed = -29;         // a cause could not be copied into an exception's chain
constexpr E_RESULT kFileNotOpened = -1025;     // a catalogue file can't be opened
constexpr E_RESULT kFileSizeUnknown = -1026;   // the size of an opened catalogue file can't be read
constexpr E_RESULT kFileShort = -1027;         // fewer bytes arrive than the catalogue file's size
constexpr E_RESULT kNoMessage = -1028;         // a number the catalogue lacks, or an entry's bad identifier
constexpr E_RESULT kDuplicateMessage = -1029;  // an identifier is listed twice in a catalogue file
constexpr E_RESULT kNoCatalogue = -1035;       // no catalogue was tried and missing texts are not allowed

}  // namespace ZT_RESULT

#endif
