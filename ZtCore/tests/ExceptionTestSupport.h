// ExceptionTestSupport.h: reading the code, catalogue message, parameters and throw point of a framework
// exception in tests.
#ifndef ZT_TESTS_EXCEPTIONTESTSUPPORT_H
#define ZT_TESTS_EXCEPTIONTESTSUPPORT_H

#include "System/RkException.h"
#include "System/RkText.h"

#include <memory>
#include <string>
#include <vector>

namespace zttest {

/// The catalogue message an exception's text is, or starts with when the text
/// is a composite of the message and its parameters; null for other texts.
inline const CRkTextMf* MessageOf(const CRkException& e) {
  const CRkText* text = e.GetText();
  if (const CRkTextFm* fm = dynamic_cast<const CRkTextFm*>(text)) text = fm->Get(0);
  return dynamic_cast<const CRkTextMf*>(text);
}

/// The message number, 0 when the text is no catalogue message.
inline unsigned int MsgIdOf(const CRkException& e) {
  const CRkTextMf* mf = MessageOf(e);
  return mf != nullptr ? mf->GetMsgId() : 0;
}

/// The catalogue id of the message, "" when there is none.
inline std::string CatalogueOf(const CRkException& e) {
  const CRkTextMf* mf = MessageOf(e);
  return mf != nullptr && mf->GetMfi() != nullptr ? mf->GetMfi() : "";
}

/// Parameter `i` (from 1) of a composite text as a C string; null when the
/// text is no composite, or that parameter is no constant string or empty.
inline const char* ParamOf(const CRkException& e, unsigned int i) {
  const CRkTextFm* fm = dynamic_cast<const CRkTextFm*>(e.GetText());
  if (fm == nullptr) return nullptr;
  const CRkTextCs* cs = dynamic_cast<const CRkTextCs*>(fm->Get(i));
  return cs != nullptr ? cs->GetValue() : nullptr;
}

/// Every parameter of a composite text in order, a null one (see ParamOf)
/// read as `missing`; none for other texts.
inline std::vector<std::string> ParamsOf(const CRkException& e, const char* missing = "") {
  std::vector<std::string> params;
  if (const CRkTextFm* fm = dynamic_cast<const CRkTextFm*>(e.GetText())) {
    for (unsigned int i = 1; i < fm->GetCount(); ++i) {
      const char* value = ParamOf(e, i);
      params.push_back(value != nullptr ? value : missing);
    }
  }
  return params;
}

/// The throw file, "" when none was set.
inline std::string ThrowFileOf(const CRkException& e) {
  return e.GetThrowSrcFile() != nullptr ? e.GetThrowSrcFile() : "";
}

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

inline Fault FaultOf(const CRkException& e) {
  Fault f;
  f.code = e.GetEResult();
  f.catalogue = CatalogueOf(e);
  f.msg = MsgIdOf(e);
  f.params = ParamsOf(e);
  f.throwFile = ThrowFileOf(e);
  f.throwLine = e.GetThrowLine();
  if (const CRkException* next = e.GetNext()) f.cause = std::make_shared<Fault>(FaultOf(*next));
  return f;
}

}  // namespace zttest

#endif
