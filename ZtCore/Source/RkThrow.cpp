// RkThrow.cpp: the generic throws of the framework (invalid and null arguments, foreign exceptions,
// allocation).
#include "System/RkThrow.h"

#include "System/ZtResult.h"

#include <cstdio>

namespace {

const char* const kMsgSystemGen = "System/MsgSystemGen";

// A null name would make the catalogue text fail and leave a bare -6; an
// empty parameter keeps the code and the message.
const char* OrEmpty(const char* text) { return text != nullptr ? text : ""; }

}  // namespace

void RkThrowInvalidArg(const char* arg, const char* op, unsigned line, const char* src) {
  RkThrow<0x23007530>(ZT_RESULT::kInvalidArgument, kMsgSystemGen, line, src, OrEmpty(arg), OrEmpty(op));
}

void RkThrowNullArg(const char* arg, const char* op, unsigned line, const char* src) {
  RkThrow<0x23007531>(ZT_RESULT::kNullArgument, kMsgSystemGen, line, src, OrEmpty(arg), OrEmpty(op));
}

void RkThrowStdException(unsigned line, const char* src) {
  RkThrow<0x03007532>(ZT_RESULT::kStdException, kMsgSystemGen, line, src);
}

void RkThrowUnexpected(unsigned line, const char* src) {
  RkThrow<0x03007532>(ZT_RESULT::kUnexpected, kMsgSystemGen, line, src);
}

void RkThrowAllocFailed(unsigned long size, const char* what, unsigned line, const char* src) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lu", size);
  RkThrow<0x23007533>(ZT_RESULT::kAllocFailed, kMsgSystemGen, line, src, static_cast<const char*>(digits),
                      OrEmpty(what));
}

void RkThrowAllocFailed(const CRkException& cause, unsigned long size, const char* what, unsigned line,
                        const char* src) {
  char digits[24];
  std::snprintf(digits, sizeof digits, "%lu", size);
  RkThrowWithCause<0x23007533>(cause, ZT_RESULT::kAllocFailed, kMsgSystemGen, line, src,
                               static_cast<const char*>(digits), OrEmpty(what));
}
