// RkException.cpp: the framework exception: construction, setters, accessors and the chain of causes.
#include "System/RkException.h"

#include "System/ZtQueryInterface.h"

#include <new>

// Carries an error as a result code, a text, a log id, a source name, a throw point and a counted
// chain of causes. The constructors and variadic setters funnel into the va_list forms of Set,
// which clear the object, build the text and only then store the code and the causes. Setters
// answer 1 or 0, and a failed Set leaves the object cleared. Copies get their own text but share
// the cause objects, so reference counts decide when a cause goes away.
const unsigned int CRkException::SRC_NAME_PART_COUNT[6] = {0, 2, 3, 1, 1, 0};

// ---------------------------------------------------------------------------
// Construction

void CRkException::Init() {
  // Has to give the same state as the constructors' initialiser list, because a cleared exception
  // is meant to equal a new one.
  m_eResult = DEFAULT_ERROR_CODE;
  m_logId.clear();
  m_srcType = 0;
  m_src.clear();
  m_throwLine = 0;
  m_throwSrcFile.clear();
  m_text.Clear();
  m_next.Clear();
}

#define RK_EXCEPTION_NEW_STATE                                                                           \
  std::exception(), Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(), m_eResult(DEFAULT_ERROR_CODE), \
      m_srcType(0), m_throwLine(0)

CRkException::CRkException() : RK_EXCEPTION_NEW_STATE {}

// Set's result is dropped here and in the constructors below: when the text cannot be built, the
// object is left cleared, with DEFAULT_ERROR_CODE in place of any code passed.
CRkException::CRkException(CRkText* format, ...) : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, format);
  Set(args, format);
  va_end(args);
}

CRkException::CRkException(int code, CRkText* format, ...) : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, format);
  Set(args, code, format);
  va_end(args);
}

CRkException::CRkException(const char* mfi, unsigned int msgNo, ...) : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, msgNo);
  Set(args, mfi, msgNo);
  va_end(args);
}

CRkException::CRkException(const char* mfi, int code, unsigned int msgNo, ...) : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, msgNo);
  Set(args, mfi, code, msgNo);
  va_end(args);
}

CRkException::CRkException(const CRkException& cause, CRkText* format, ...) : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, format);
  Set(args, cause, format);
  va_end(args);
}

CRkException::CRkException(const CRkException& cause, int code, CRkText* format, ...)
    : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, format);
  Set(args, cause, code, format);
  va_end(args);
}

CRkException::CRkException(const CRkException& cause, const char* mfi, unsigned int msgNo, ...)
    : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, msgNo);
  Set(args, cause, mfi, msgNo);
  va_end(args);
}

CRkException::CRkException(const CRkException& cause, const char* mfi, int code, unsigned int msgNo, ...)
    : RK_EXCEPTION_NEW_STATE {
  va_list args;
  va_start(args, msgNo);
  Set(args, cause, mfi, code, msgNo);
  va_end(args);
}

CRkException::CRkException(va_list& args, CRkText* format) : RK_EXCEPTION_NEW_STATE { Set(args, format); }

CRkException::CRkException(va_list& args, int code, CRkText* format) : RK_EXCEPTION_NEW_STATE {
  Set(args, code, format);
}

CRkException::CRkException(va_list& args, const char* mfi, unsigned int msgNo) : RK_EXCEPTION_NEW_STATE {
  Set(args, mfi, msgNo);
}

CRkException::CRkException(va_list& args, const char* mfi, int code, unsigned int msgNo)
    : RK_EXCEPTION_NEW_STATE {
  Set(args, mfi, code, msgNo);
}

CRkException::CRkException(va_list& args, const CRkException& cause, CRkText* format)
    : RK_EXCEPTION_NEW_STATE {
  Set(args, cause, format);
}

CRkException::CRkException(va_list& args, const CRkException& cause, int code, CRkText* format)
    : RK_EXCEPTION_NEW_STATE {
  Set(args, cause, code, format);
}

CRkException::CRkException(va_list& args, const CRkException& cause, const char* mfi, unsigned int msgNo)
    : RK_EXCEPTION_NEW_STATE {
  Set(args, cause, mfi, msgNo);
}

CRkException::CRkException(va_list& args, const CRkException& cause, const char* mfi, int code,
                           unsigned int msgNo)
    : RK_EXCEPTION_NEW_STATE {
  Set(args, cause, mfi, code, msgNo);
}

CRkException::CRkException(const CRkException& other) noexcept : RK_EXCEPTION_NEW_STATE { CopyAux(other, 1); }

#undef RK_EXCEPTION_NEW_STATE

// The key function: defined here so that the class's type identity lives in
// libZtRuntime alone and every library throws and catches the same type.
//
// A chain read from a peer's XML may be arbitrarily long; releasing it link by
// link through the destructors would recurse once per cause and can overflow
// the stack. Causes held by nobody else are therefore unlinked here in a loop.
CRkException::~CRkException() {
  // The raw pointer is taken out without a release, so this loop now owns that reference.
  // AddRef(0) reads the count: at 1 the link's own cause is detached before the release, so its
  // destructor finds nothing to follow. With causes A, B and C, where C is also held elsewhere, A
  // and B are freed in turn, then C only loses one reference and the loop ends.
  CRkException* next = m_next.Raw();
  m_next.Raw() = nullptr;
  while (next != nullptr) {
    CRkException* after = nullptr;
    if (next->AddRef(0) == 1) {
      after = next->m_next.Raw();
      next->m_next.Raw() = nullptr;
    }
    next->Release(-1);
    next = after;
  }
}

// A failed copy is not reported: the target is then left cleared. Assigning an exception to itself
// changes nothing.
CRkException& CRkException::operator=(const CRkException& other) noexcept {
  Set(other);
  return *this;
}

// ---------------------------------------------------------------------------
// Setters

int CRkException::Set(CRkText* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Set(args, format);
  va_end(args);
  return result;
}

int CRkException::Set(int code, CRkText* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Set(args, code, format);
  va_end(args);
  return result;
}

int CRkException::Set(const char* mfi, unsigned int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  const int result = Set(args, mfi, msgNo);
  va_end(args);
  return result;
}

int CRkException::Set(const char* mfi, int code, unsigned int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  const int result = Set(args, mfi, code, msgNo);
  va_end(args);
  return result;
}

int CRkException::Set(const CRkException& cause, CRkText* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Set(args, cause, format);
  va_end(args);
  return result;
}

int CRkException::Set(const CRkException& cause, int code, CRkText* format, ...) {
  va_list args;
  va_start(args, format);
  const int result = Set(args, cause, code, format);
  va_end(args);
  return result;
}

int CRkException::Set(const CRkException& cause, const char* mfi, unsigned int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  const int result = Set(args, cause, mfi, msgNo);
  va_end(args);
  return result;
}

int CRkException::Set(const CRkException& cause, const char* mfi, int code, unsigned int msgNo, ...) {
  va_list args;
  va_start(args, msgNo);
  const int result = Set(args, cause, mfi, code, msgNo);
  va_end(args);
  return result;
}

int CRkException::Set(va_list& args, CRkText* format) {
  return SetFormatAux(args, DEFAULT_ERROR_CODE, format);
}

int CRkException::Set(va_list& args, int code, CRkText* format) { return SetFormatAux(args, code, format); }

int CRkException::Set(va_list& args, const char* mfi, unsigned int msgNo) {
  return SetMfiAux(args, mfi, DEFAULT_ERROR_CODE, msgNo);
}

int CRkException::Set(va_list& args, const char* mfi, int code, unsigned int msgNo) {
  return SetMfiAux(args, mfi, code, msgNo);
}

// The cause forms take their snapshot of the cause before anything of this
// exception changes, so that an exception may name itself as its cause.
int CRkException::Set(va_list& args, const CRkException& cause, CRkText* format) {
  return Set(args, cause, DEFAULT_ERROR_CODE, format);
}

int CRkException::Set(va_list& args, const CRkException& cause, int code, CRkText* format) {
  // The snapshot is a copy of the cause that shares the cause's own causes, so it outlives the
  // Clear inside SetFormatAux. If E1 with cause E0 is set with itself as cause, the result is the
  // new E1, then the copy of the old E1, then E0.
  CZtAutoRef<CRkException> chain(cause.BuildChain(1), 0);
  if (chain.IsEmpty() || !SetFormatAux(args, code, format)) {
    Clear();
    return 0;
  }
  m_next = chain;
  return 1;
}

int CRkException::Set(va_list& args, const CRkException& cause, const char* mfi, unsigned int msgNo) {
  return Set(args, cause, mfi, DEFAULT_ERROR_CODE, msgNo);
}

int CRkException::Set(va_list& args, const CRkException& cause, const char* mfi, int code,
                      unsigned int msgNo) {
  CZtAutoRef<CRkException> chain(cause.BuildChain(1), 0);
  if (chain.IsEmpty() || !SetMfiAux(args, mfi, code, msgNo)) {
    Clear();
    return 0;
  }
  m_next = chain;
  return 1;
}

int CRkException::Set(const CRkException& other) noexcept { return CopyAux(other, 1); }

int CRkException::SetFormatAux(va_list& args, int code, CRkText* format) {
  Clear();
  if (!SetText(format, args)) {
    Clear();
    return 0;
  }
  // Stored last because Clear resets the code; after a failure the code stays DEFAULT_ERROR_CODE.
  m_eResult = code;
  return 1;
}

int CRkException::SetMfiAux(va_list& args, const char* mfi, int code, unsigned int msgNo) {
  Clear();
  CRkText* text = CRkText::MfiMsg(args, mfi, msgNo);
  if (text == nullptr) {
    Clear();
    return 0;
  }
  m_text = text;
  m_eResult = code;
  return 1;
}

int CRkException::CopyAux(const CRkException& other, int withChain) noexcept {
  // Without this test, Clear would wipe the source before it is read.
  if (&other == this) return 1;
  try {
    Clear();
    // The causes are shared, not cloned. The const_cast is needed because sharing changes the
    // cause's reference count.
    if (withChain && !other.m_next.IsEmpty())
      m_next.RawPtrAssign(const_cast<CRkException*>(other.m_next.Raw()), 1);
    if (!other.m_text.IsEmpty()) {
      // The text is cloned because GetText hands out a modifiable pointer; a change through it
      // must not show in the other exception.
      CRkText* text = other.m_text->Clone();
      if (text == nullptr) {
        Clear();
        return 0;
      }
      m_text = text;
    }
    m_src = other.m_src;
    m_logId = other.m_logId;
    m_throwSrcFile = other.m_throwSrcFile;
    m_eResult = other.m_eResult;
    m_srcType = other.m_srcType;
    m_throwLine = other.m_throwLine;
    return 1;
  } catch (...) {
    // Copying the strings can throw, and the method is noexcept, so the failure is turned into a 0
    // with no half-copied fields left.
    Clear();
    return 0;
  }
}

CRkException& CRkException::SetEResult(int code) {
  m_eResult = code;
  return *this;
}

void CRkException::SetText(CRkText* text) { m_text.RawPtrAssign(text, 1); }

int CRkException::SetText(CRkText* format, va_list& args) {
  if (format == nullptr) return 0;
  const int count = format->GetParamNum();
  // A format without parameters becomes the text itself and `args` is not touched. Otherwise the
  // format and its parameters are gathered in a composite, which replaces m_text only once it is
  // complete.
  if (count <= 0) {
    m_text.RawPtrAssign(format, 1);
    return 1;
  }
  CZtAutoRef<CRkTextFm> composite(CRkTextFm::Alloc(), 0);
  if (composite.IsEmpty() || !composite->Append(format)) return 0;
  // Exactly `count` texts are read: the list has no terminator.
  for (int i = 0; i < count; ++i) {
    CRkText* param = va_arg(args, CRkText*);
    // A null ends the parameters early: with three expected and the second null, only the first is
    // appended, and AppendDone decides whether the text is accepted.
    if (param == nullptr) break;
    if (!composite->Append(param)) return 0;
  }
  if (composite->AppendDone(-1) != 1) return 0;
  m_text.RawPtrAssign(composite.Raw(), 1);
  return 1;
}

int CRkException::SetThrowPoint(unsigned int line, const char* file) {
  m_throwLine = line;
  if (file == nullptr) return 0;
  // Keeps what follows the last slash or backslash, so "Source/RkControlBase" is stored as
  // "RkControlBase". The line number has already been stored, even when the file is null and the
  // answer is 0.
  const char* name = file;
  for (const char* p = file; *p != '\0'; ++p) {
    if (*p == '/' || *p == '\\') name = p + 1;
  }
  try {
    m_throwSrcFile = name;
  } catch (...) {
    return 0;
  }
  return 1;
}

int CRkException::SetLogId(const char* id, int reset) {
  if (id == nullptr || *id == '\0') return 0;
  try {
    // A reset drops text, source, throw point and causes but carries the result code over. An
    // empty id was refused earlier, before anything changed.
    if (reset) {
      const E_RESULT code = m_eResult;
      Clear();
      m_eResult = code;
    }
    m_logId = id;
    return 1;
  } catch (...) {
    Clear();
    return 0;
  }
}

void CRkException::Clear() { Init(); }

int CRkException::SetSrc(SRC_TYPE kind, ...) {
  va_list args;
  va_start(args, kind);
  const int result = SetSrc(args, kind);
  va_end(args);
  return result;
}

int CRkException::SetSrc(va_list& args, SRC_TYPE kind) {
  m_src.clear();
  m_srcType = 0;
  if (kind > 4) return 0;
  try {
    // The caller must pass exactly as many strings as the table gives for the kind, for example
    // three for kind 2, since nothing marks the end of the list.
    const unsigned int count = GetSrcNamePartCount(kind);
    for (unsigned int i = 0; i < count; ++i) {
      const char* part = va_arg(args, const char*);
      // A null part is kept as an empty string so that the later parts keep their positions.
      m_src.push_back(part != nullptr ? part : "");
    }
  } catch (...) {
    m_src.clear();
    return 0;
  }
  m_srcType = kind;
  return 1;
}

// Parts are collected one by one, with AppendSrcNamePartDone to close the list. A reset with a
// null part just empties the source and counts as success; without a reset, a null or empty part
// is refused.
int CRkException::AppendSrcNamePart(const char* part, int reset) {
  if (reset) {
    m_src.clear();
    m_srcType = 0;
    if (part == nullptr) return 1;
  }
  if (part == nullptr || *part == '\0') return 0;
  try {
    m_src.push_back(part);
  } catch (...) {
    return 0;
  }
  return 1;
}

// The kind is stored only when the number of parts fits: kind 2 with two parts instead of three is
// refused, and the parts collected so far are dropped.
int CRkException::AppendSrcNamePartDone(SRC_TYPE kind) {
  // An unknown kind would travel in XML that no reader accepts: refuse it.
  if (IsKnownSrcType(kind) && m_src.size() == GetSrcNamePartCount(kind)) {
    m_srcType = kind;
    return 1;
  }
  m_src.clear();
  m_srcType = 0;
  return 0;
}

// The limit follows the six entries of SRC_NAME_PART_COUNT, which is indexed by kind; change both
// together.
int CRkException::IsKnownSrcType(SRC_TYPE kind) { return kind <= 5 ? 1 : 0; }

unsigned int CRkException::GetSrcNamePartCount(SRC_TYPE kind) {
  return IsKnownSrcType(kind) ? SRC_NAME_PART_COUNT[kind] : 0;
}

// ---------------------------------------------------------------------------
// Accessors

E_RESULT CRkException::GetEResult() const { return m_eResult; }

// No reference is added for the caller, and the result is null when no text is set.
CRkText* CRkException::GetText() { return m_text.Raw(); }

const CRkText* CRkException::GetText() const { return m_text.Raw(); }

// An unset id is reported as null, not as "". The pointer leads into the member string, so it must
// not be used after the id changes.
const char* CRkException::GetLogId() const { return m_logId.empty() ? nullptr : m_logId.c_str(); }

const char* CRkException::GetThrowSrcFile() const {
  return m_throwSrcFile.empty() ? nullptr : m_throwSrcFile.c_str();
}

unsigned int CRkException::GetThrowLine() const { return m_throwLine; }

CRkException::SRC_TYPE CRkException::GetSrcType() const { return m_srcType; }

// Null means there is no such part, while a part that was passed as null comes back as "".
const char* CRkException::GetSrc(unsigned int i) const {
  return i < m_src.size() ? m_src[i].c_str() : nullptr;
}

CRkException* CRkException::GetNext() { return m_next.Raw(); }

const CRkException* CRkException::GetNext() const { return m_next.Raw(); }

// ---------------------------------------------------------------------------
// Heap objects and chains

CRkException* CRkException::Alloc() {
  // Failure becomes a null result, which the cloning methods pass on to their callers.
  try {
    return new CRkException();
  } catch (...) {
    return nullptr;
  }
}

CRkException* CRkException::Clone() const { return CloneAux(1); }

CRkException* CRkException::CloneAux(int withChain) const {
  CRkException* copy = Alloc();
  if (copy != nullptr && !copy->CopyAux(*this, withChain)) {
    copy->Release(-1);
    copy = nullptr;
  }
  return copy;
}

CRkException* CRkException::BuildChain(int withSelf) const {
  // Either way the caller gets a reference it must release. Without `withSelf` null means there is
  // no cause; with it, null means the copy failed.
  CRkException* first = const_cast<CRkException*>(m_next.Raw());
  if (!withSelf) {
    if (first != nullptr) first->AddRef(1);
    return first;
  }
  CRkException* copy = CloneAux(0);
  if (copy != nullptr) copy->m_next.RawPtrAssign(first, 1);
  return copy;
}

int CRkException::Chain(const CRkException& other, int asFirst) {
  // Only `other` itself is copied, not its causes. With cause A present, adding B gives B then A
  // when `asFirst` is set, otherwise A then B.
  CRkException* copy = other.CloneAux(0);
  if (copy == nullptr) return 0;
  if (asFirst) {
    copy->m_next = m_next;
    m_next = copy;
    return 1;
  }
  CRkException* tail = this;
  while (!tail->m_next.IsEmpty()) tail = tail->m_next.Raw();
  // Causes are shared between copies, so a cause appended to a shared tail also shows in the other
  // exceptions that lead to it.
  tail->m_next = copy;
  return 1;
}

E_RESULT CRkException::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}
