// RkException.h: the one exception class of the media framework, its SDK and every media plug-in.
#ifndef RKFOUNDATION_RKEXCEPTION_H
#define RKFOUNDATION_RKEXCEPTION_H

#include "RkFoundationExport.h"
#include "RkFoundation/RkModuleId.h"

#include <atomic>
#include <cstdarg>
#include <exception>
#include <string>

#if defined(__GNUC__)
#define RK_PRINTF_FORMAT(fmt, first) __attribute__((format(printf, fmt, first)))
#else
#define RK_PRINTF_FORMAT(fmt, first)
#endif

namespace RK_BASE {

/// An error id, the id of the module that raised it, a printf-style message,
/// the throw point and a chain of causes.
///
/// Thrown by value and caught by reference. It does not replace what(), so
/// handlers catch RkException before std::exception. The object is counted:
/// Clone() makes a heap copy with one reference that can be handed across a
/// library boundary and released there, on any thread. Copies share their
/// causes (one more reference each), so chaining onto a shared tail extends
/// every exception that shares it.
///
/// Constructors never fail visibly: when a part cannot be stored, or the
/// module id is null, the object is left cleared (error id 0, line -1, empty
/// texts). A null format gives an empty message. The copy constructor is the
/// exception: a copy that cannot be made leaves the copy cleared and raises.
/// Mutators that can fail return 1 on success and 0 on failure.
class RKFOUNDATION_EXPORT RkException : public std::exception {
 public:
  RkException();
  RkException(const char* moduleId, int errorId, const char* format, ...) RK_PRINTF_FORMAT(4, 5);
  RkException(va_list args, const char* moduleId, int errorId, const char* format);
  RkException(const RkException& cause, const char* moduleId, int errorId, const char* format, ...)
      RK_PRINTF_FORMAT(5, 6);
  RkException(va_list args, const RkException& cause, const char* moduleId, int errorId, const char* format);
  RkException(int line, const char* srcFile, const RkException& cause, const char* moduleId, int errorId,
              const char* format, ...) RK_PRINTF_FORMAT(7, 8);
  RkException(va_list args, int line, const char* srcFile, const RkException& cause, const char* moduleId,
              int errorId, const char* format);
  /// Takes the message text as it stands, the throw point, and a reference on
  /// the other's cause; raises std::bad_alloc (object cleared) when a text
  /// cannot be stored.
  RkException(const RkException& other);
  /// Same as the copy constructor; the reference count of this object stays.
  RkException& operator=(const RkException& other);
  ~RkException() override;

  virtual int AddRef();
  /// Deletes the object when the count reaches 0; returns the new count.
  virtual int Release();

  int Set(const char* moduleId, int errorId, const char* format, ...) RK_PRINTF_FORMAT(4, 5);
  int Set(va_list args, const char* moduleId, int errorId, const char* format);
  int Set(const RkException& cause, const char* moduleId, int errorId, const char* format, ...)
      RK_PRINTF_FORMAT(5, 6);
  int Set(va_list args, const RkException& cause, const char* moduleId, int errorId, const char* format);
  int Set(int line, const char* srcFile, const RkException& cause, const char* moduleId, int errorId,
          const char* format, ...) RK_PRINTF_FORMAT(7, 8);
  int Set(va_list args, int line, const char* srcFile, const RkException& cause, const char* moduleId,
          int errorId, const char* format);
  int Set(const RkException& other);

  void SetErrorId(int errorId) { m_errorId = errorId; }
  /// A null id clears the module id and returns 0.
  int SetModuleId(const char* moduleId);
  /// A null file stores an empty name and still returns 1.
  int SetThrowPoint(int line, const char* srcFile);
  /// A null format clears the message and returns 0.
  int SetMsg(const char* format, ...) RK_PRINTF_FORMAT(2, 3);
  int SetMsg(va_list args, const char* format);
  /// Formats the whole message, without a length limit; a null format or a
  /// formatting error clears the message and returns 0.
  int FormatMsg(const char* format, va_list args);
  void Clear();
  /// Appends a clone of cause after the last cause of this chain. Returns 0,
  /// chain unchanged, when the clone fails or when the cause's chain already
  /// holds this chain's tail (the chain would loop).
  int Chain(const RkException& cause);
  /// A heap copy with one reference, or null when it cannot be made; never throws.
  RkException* Clone() const;

  const char* GetModuleId() const { return m_moduleId.c_str(); }
  int GetErrorId() const { return m_errorId; }
  const char* GetMsg() const { return m_msg.c_str(); }
  int GetLineNum() const { return m_lineNum; }
  const char* GetSrcFile() const { return m_srcFile.c_str(); }
  /// The first cause, or null; no reference is taken.
  const RkException* GetNext() const { return m_next; }
  RkException* GetNext() { return m_next; }

 private:
  void CopyFrom(const RkException& other);
  int SetParts(va_list args, int line, const char* srcFile, const RkException* cause, const char* moduleId,
               int errorId, const char* format);
  void ReleaseCause();

  std::string m_moduleId;
  int m_errorId = 0;
  std::string m_msg;
  int m_lineNum = -1;
  std::string m_srcFile;
  RkException* m_next = nullptr;
  std::atomic<int> m_refCount{1};
};

}  // namespace RK_BASE

#endif
