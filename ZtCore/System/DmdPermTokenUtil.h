// DmdPermTokenUtil.h: the regular expression that selects permission-token names for an access check.
#ifndef ZT_SYSTEM_DMDPERMTOKENUTIL_H
#define ZT_SYSTEM_DMDPERMTOKENUTIL_H

#include "ZtRuntimeExport.h"

#include <cstdint>
#include <string>

// The name constants of permission tokens. The value types library defines
// the same macros with the same values; identical definitions may meet.
#ifndef PT_DELIM
#define PT_DELIM "#"
#endif
#ifndef PT_MAX_TOKEN_NAME_FIELDS
#define PT_MAX_TOKEN_NAME_FIELDS 10
#endif
#ifndef PT_NS_VARNO
#define PT_NS_VARNO "schemas-varno-com"
#endif
#ifndef PT_TYPE_ACTION
#define PT_TYPE_ACTION "action"
#endif
#ifndef PT_TYPE_GUI
#define PT_TYPE_GUI "gui"
#endif
/// The wildcard part of PermTokenCreateFilter: matches any one part.
#ifndef PT_ANY_FIELD
#define PT_ANY_FIELD (reinterpret_cast<const char*>(static_cast<intptr_t>(-1)))
#endif

/// A regular expression that matches the permission-token names
/// "urn:<first>#<part>#...": "^urn:", then each part, "#" between parts, and
/// "$". A part equal to PT_ANY_FIELD matches any one part ("[^#]+"); every
/// other part matches only itself (regular-expression characters in it are
/// escaped, so an action named ".*" grants nothing more than that action).
/// The further parts are `const char*`, at most 10, and the list ends with a
/// typed null `(const char*)nullptr`; with ten parts the null is still read.
/// An eleventh part throws CRkException -1 (0x13007535 of
/// "System/MsgDmdTypes", parameter "10"); a null `first` throws -9.
ZTRUNTIME_EXPORT std::string PermTokenCreateFilter(const char* first, ...);

/// Escapes the characters that a POSIX extended or ECMAScript regular
/// expression treats specially.
ZTRUNTIME_EXPORT std::string PermTokenEscapeRegex(const char* text);

#endif
