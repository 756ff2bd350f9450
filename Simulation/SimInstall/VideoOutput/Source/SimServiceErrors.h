// SimServiceErrors.h: the faults the simulated recorder's and cameras' stream services answer with,
// thrown with the file and line the failure was found at.
#ifndef ZT_SIMINSTALL_SIMSERVICEERRORS_H
#define ZT_SIMINSTALL_SIMSERVICEERRORS_H

#include "OutputSessions.h"

#include <string>

namespace simvo {

/// A fault of `code` with the text a peer reads.
[[noreturn]] void ThrowText(const char* source, int code, const std::string& text, unsigned line);

/// The catalogue's "invalid argument" fault naming the argument and the action.
[[noreturn]] void ThrowInvalid(const char* source, const char* name, const char* function, unsigned line);

/// A new session of `sessions` as OutputSessions::Open gives it; when none can be opened, the fault a
/// peer is told: -1 when every session is in use, -6 when no id could be drawn.
void OpenOrThrow(OutputSessions& sessions, unsigned asked, std::string* id, unsigned* granted,
                 const char* source, unsigned line);

}  // namespace simvo

#endif
