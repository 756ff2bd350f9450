// SimServiceErrors.cpp: the stream services' faults.
#include "SimServiceErrors.h"

#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkThrow.h"

namespace simvo {

// Turns failures into thrown exceptions that carry the caller's source name and line. ThrowText
// takes free text, ThrowInvalid fills a catalogue message, and OpenOrThrow maps the result of
// opening a session to a plain return or a ThrowText fault.
void ThrowText(const char* source, int code, const std::string& text, unsigned line) {
  CRkTextCs message(text);
  CRkException e(code, &message);
  e.SetThrowPoint(line, source);
  throw e;
}

void ThrowInvalid(const char* source, const char* name, const char* function, unsigned line) {
  RkThrow<0x23007530>(-7, "System/MsgSystemGen", line, source, name, function);
}

void OpenOrThrow(OutputSessions& sessions, unsigned asked, std::string* id, unsigned* granted,
                 const char* source, unsigned line) {
  switch (sessions.Open(asked, id, granted)) {
    case OutputSessions::Result::kOk:
      return;
    case OutputSessions::Result::kFull:
      ThrowText(source, -1,
                "No session is free: all " + std::to_string(sessions.Max()) + " sessions are in use", line);
    // Takes every result other than kOk and kFull, so a result added later would also be reported
    // as -6.
    default:
      ThrowText(source, -6, "No session id could be drawn: the system gave no random bytes", line);
  }
}

}  // namespace simvo
