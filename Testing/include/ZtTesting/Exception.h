// Exception.h: reading the code, catalogue message, parameters and throw point of a framework exception.
#ifndef ZTTESTING_EXCEPTION_H
#define ZTTESTING_EXCEPTION_H

#include "System/RkException.h"
#include "System/RkText.h"

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace zttest {

/// The catalogue message an exception's text is, or starts with when the text
/// is a composite of the message and its parameters; null for other texts.
const CRkTextMf* MessageOf(const CRkException& e);

/// The message number, 0 when the text is no catalogue message.
unsigned int MsgIdOf(const CRkException& e);

/// The catalogue id of the message, "" when there is none.
std::string CatalogueOf(const CRkException& e);

/// Parameter `i` (from 1) of a composite text as a C string; null when the
/// text is no composite, or that parameter is no constant string or empty.
const char* ParamOf(const CRkException& e, unsigned int i);

/// Every parameter of a composite text in order, a null one (see ParamOf)
/// read as `missing`; none for other texts.
std::vector<std::string> ParamsOf(const CRkException& e, const char* missing = "");

/// The throw file, "" when none was set.
std::string ThrowFileOf(const CRkException& e);

/// The catalogue message of an exception: its number, catalogue and
/// parameter texts, a parameter that is no constant string read as "?".
struct Message {
  unsigned int msg = 0;
  std::string mfi;
  std::vector<std::string> params;
};

Message CatalogueMessageOf(const CRkException& e);

/// What a test compares of a framework exception, with its first cause.
struct Fault {
  int code = 0;
  std::string catalogue;
  unsigned int msg = 0;
  std::vector<std::string> params;
  std::string throwFile;
  unsigned int throwLine = 0;
  std::shared_ptr<Fault> cause;  ///< the first exception of the chain
};

Fault FaultOf(const CRkException& e);

/// Runs `body`, which must throw a CRkException, and returns what it carried;
/// code 999 when nothing was thrown.
template <typename F>
Fault FaultFrom(F&& body) {
  try {
    std::forward<F>(body)();
  } catch (const CRkException& e) {
    return FaultOf(e);
  }
  Fault none;
  none.code = 999;
  return none;
}

}  // namespace zttest

#endif
