// DmdPermTokenUtil.h: the name constants of permission tokens and the regular expression that selects names.
#ifndef ZT_SYSTEM_DMDPERMTOKENUTIL_H
#define ZT_SYSTEM_DMDPERMTOKENUTIL_H

#include "ZtRuntimeExport.h"

#include <cstdint>
#include <string>

// The name constants of permission tokens, for the filters below and for
// the tokens of the value types library.

/// Separator of the parts of a permission-token name.
#define PT_DELIM "#"
/// Bound on the parts of a name after the first, and on the places that a
/// split may have to empty.
#define PT_MAX_TOKEN_NAME_FIELDS 10
/// The system's own naming domain of permission tokens.
#define PT_NS_VARNO "schemas-varno-com"
/// Token kinds: an action of a service, a feature of the console.
#define PT_TYPE_ACTION "action"
#define PT_TYPE_GUI "gui"
/// The wildcard part of PermTokenCreateFilter: matches any one part.
#define PT_ANY_FIELD (reinterpret_cast<const char*>(static_cast<intptr_t>(-1)))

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
