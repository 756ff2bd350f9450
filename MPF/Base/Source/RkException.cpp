// RkException.cpp: the media exception: formatting, copying, chaining and counting.
#include "RkFoundation/RkException.h"

#include <cstdio>
#include <memory>
#include <new>

namespace RK_BASE {

// Builds and maintains an exception record: module id, error id, message, optional throw point and
// a linked list of causes. Except for copying and default construction, constructors and Set
// overloads funnel into SetParts, which fills the parts in turn and empties the object when a step
// fails. A copy duplicates the text but shares the causes, which are reference counted: the holder
// of a cause owns one reference and gives it up through ReleaseCause. Failed allocations are
// reported as 0 or null by Set, Chain and Clone, while copy construction and assignment let them
// propagate.
RkException::RkException() = default;

// A constructor has no result to return, so a failed part shows only as a cleared object: a null
// moduleId leaves error id 0 and an empty message.
RkException::RkException(const char* moduleId, int errorId, const char* format, ...) {
  va_list args;
  va_start(args, format);
  SetParts(args, -1, nullptr, nullptr, moduleId, errorId, format);
  va_end(args);
}

// The caller keeps its duty to call va_end on args; FormatMsg reads only copies of the list.
RkException::RkException(va_list args, const char* moduleId, int errorId, const char* format) {
  SetParts(args, -1, nullptr, nullptr, moduleId, errorId, format);
}

RkException::RkException(const RkException& cause, const char* moduleId, int errorId, const char* format,
                         ...) {
  va_list args;
  va_start(args, format);
  SetParts(args, -1, nullptr, &cause, moduleId, errorId, format);
  va_end(args);
}

RkException::RkException(va_list args, const RkException& cause, const char* moduleId, int errorId,
                         const char* format) {
  SetParts(args, -1, nullptr, &cause, moduleId, errorId, format);
}

RkException::RkException(int line, const char* srcFile, const RkException& cause, const char* moduleId,
                         int errorId, const char* format, ...) {
  va_list args;
  va_start(args, format);
  SetParts(args, line, srcFile ? srcFile : "", &cause, moduleId, errorId, format);
  va_end(args);
}

RkException::RkException(va_list args, int line, const char* srcFile, const RkException& cause,
                         const char* moduleId, int errorId, const char* format) {
  SetParts(args, line, srcFile ? srcFile : "", &cause, moduleId, errorId, format);
}

// CopyFrom leaves m_refCount alone, so the new object starts with its own count, whatever the
// source's is.
RkException::RkException(const RkException& other) : std::exception(other) { CopyFrom(other); }

RkException& RkException::operator=(const RkException& other) {
  // Without this test Clear would wipe the source before it is copied.
  if (this != &other) {
    Clear();
    CopyFrom(other);
  }
  return *this;
}

RkException::~RkException() { ReleaseCause(); }

// Expects m_next to be null on entry, because it is overwritten without a release; callers pass a
// new object or call Clear first.
void RkException::CopyFrom(const RkException& other) {
  try {
    // The strings go first because only they can throw; the shared cause gains its reference once
    // nothing can fail any more.
    m_moduleId = other.m_moduleId;
    m_msg = other.m_msg;
    m_srcFile = other.m_srcFile;
  } catch (...) {
    Clear();
    throw;
  }
  m_errorId = other.m_errorId;
  m_lineNum = other.m_lineNum;
  m_next = other.m_next;
  if (m_next) m_next->AddRef();
}

// Relaxed order is enough, since a caller must already hold a reference that keeps the object
// alive.
int RkException::AddRef() { return m_refCount.fetch_add(1, std::memory_order_relaxed) + 1; }

int RkException::Release() {
  // The releasing thread must see every write the other holders made before
  // their own release, so the last one orders with all of them.
  const int count = m_refCount.fetch_sub(1, std::memory_order_acq_rel) - 1;
  // Only objects made with new, as Clone does, may reach zero; a local object must never give up
  // its initial reference.
  if (count == 0) delete this;
  // The local count is returned because the object may be gone by now.
  return count;
}

// Dropping the last reference runs the cause's destructor, which comes back here for the next
// cause. The run ends at the first cause that someone else still holds.
void RkException::ReleaseCause() {
  RkException* cause = m_next;
  m_next = nullptr;
  if (cause) cause->Release();
}

int RkException::SetParts(va_list args, int line, const char* srcFile, const RkException* cause,
                          const char* moduleId, int errorId, const char* format) {
  SetErrorId(errorId);
  int ok = SetModuleId(moduleId);
  // A null format is no failure here: the message is set from an empty format.
  if (ok && format) ok = FormatMsg(format, args);
  if (ok && !format) m_msg.clear();
  // Only the forms that take a cause take a throw point; they pass a file.
  if (ok && srcFile) ok = SetThrowPoint(line, srcFile);
  if (ok && cause) ok = Chain(*cause);
  // All or nothing: even the error id set at the start goes back to 0, and the chain is released.
  if (!ok) Clear();
  return ok;
}

int RkException::Set(const char* moduleId, int errorId, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int ok = SetParts(args, -1, nullptr, nullptr, moduleId, errorId, format);
  va_end(args);
  return ok;
}

int RkException::Set(va_list args, const char* moduleId, int errorId, const char* format) {
  return SetParts(args, -1, nullptr, nullptr, moduleId, errorId, format);
}

int RkException::Set(const RkException& cause, const char* moduleId, int errorId, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int ok = SetParts(args, -1, nullptr, &cause, moduleId, errorId, format);
  va_end(args);
  return ok;
}

int RkException::Set(va_list args, const RkException& cause, const char* moduleId, int errorId,
                     const char* format) {
  return SetParts(args, -1, nullptr, &cause, moduleId, errorId, format);
}

int RkException::Set(int line, const char* srcFile, const RkException& cause, const char* moduleId,
                     int errorId, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int ok = SetParts(args, line, srcFile ? srcFile : "", &cause, moduleId, errorId, format);
  va_end(args);
  return ok;
}

int RkException::Set(va_list args, int line, const char* srcFile, const RkException& cause,
                     const char* moduleId, int errorId, const char* format) {
  return SetParts(args, line, srcFile ? srcFile : "", &cause, moduleId, errorId, format);
}

// Does what assignment does but answers 0 instead of throwing; CopyFrom has then already left the
// object cleared.
int RkException::Set(const RkException& other) {
  if (this == &other) return 1;
  try {
    Clear();
    CopyFrom(other);
    return 1;
  } catch (...) {
    return 0;
  }
}

int RkException::SetModuleId(const char* moduleId) {
  if (!moduleId) {
    m_moduleId.clear();
    return 0;
  }
  try {
    m_moduleId = moduleId;
    return 1;
  } catch (...) {
    m_moduleId.clear();
    return 0;
  }
}

int RkException::SetThrowPoint(int line, const char* srcFile) {
  m_lineNum = line;
  try {
    m_srcFile = srcFile ? srcFile : "";
    return 1;
  } catch (...) {
    m_srcFile.clear();
    return 0;
  }
}

int RkException::SetMsg(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const int ok = FormatMsg(format, args);
  va_end(args);
  return ok;
}

int RkException::SetMsg(va_list args, const char* format) { return FormatMsg(format, args); }

int RkException::FormatMsg(const char* format, va_list args) {
  if (!format) {
    m_msg.clear();
    return 0;
  }
  // Each pass consumes an argument list of its own: the caller's stays as it was.
  va_list measure;
  va_copy(measure, args);
  // With no buffer, vsnprintf only reports the length without the terminator: "%d%%" with 50 gives
  // 3, so 4 bytes are allocated below.
  const int length = std::vsnprintf(nullptr, 0, format, measure);
  va_end(measure);
  if (length < 0) {
    m_msg.clear();
    return 0;
  }
  std::unique_ptr<char[]> buffer(new (std::nothrow) char[static_cast<size_t>(length) + 1]);
  if (!buffer) {
    m_msg.clear();
    return 0;
  }
  va_list format_args;
  va_copy(format_args, args);
  const int written = std::vsnprintf(buffer.get(), static_cast<size_t>(length) + 1, format, format_args);
  va_end(format_args);
  if (written < 0) {
    m_msg.clear();
    return 0;
  }
  try {
    // vsnprintf returns the length it wanted, not what fitted. If the second pass wanted 5 after 3
    // were measured, only the 3 characters in the buffer are taken.
    m_msg.assign(buffer.get(), static_cast<size_t>(written < length ? written : length));
    return 1;
  } catch (...) {
    m_msg.clear();
    return 0;
  }
}

// The reference count is left alone, so those holding this object keep valid references.
void RkException::Clear() {
  m_moduleId.clear();
  m_errorId = 0;
  m_msg.clear();
  m_lineNum = -1;
  m_srcFile.clear();
  ReleaseCause();
}

// Walks to the end of the list, which is this object itself when it has no cause. If the tail is
// shared with copies, they see the added cause too.
int RkException::Chain(const RkException& cause) {
  RkException* last = this;
  while (last->m_next) last = last->m_next;
  // Appending a clone whose own chain reaches our tail would close a loop.
  for (const RkException* e = cause.m_next; e; e = e->m_next) {
    // With e -> c, chaining e to itself would append a clone that also points to c, giving c ->
    // clone -> c.
    if (e == last) return 0;
  }
  RkException* clone = cause.Clone();
  if (!clone) return 0;
  // The clone's only reference now belongs to the chain.
  last->m_next = clone;
  return 1;
}

// The caller owns the one reference of the new object and ends it with Release.
RkException* RkException::Clone() const {
  try {
    return new RkException(*this);
  } catch (...) {
    return nullptr;
  }
}

}  // namespace RK_BASE
