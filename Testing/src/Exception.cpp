// Exception.cpp: reading the parts of a framework exception that tests compare.
#include "ZtTesting/Exception.h"

namespace zttest {

const CRkTextMf* MessageOf(const CRkException& e) {
  const CRkText* text = e.GetText();
  if (const CRkTextFm* fm = dynamic_cast<const CRkTextFm*>(text)) text = fm->Get(0);
  return dynamic_cast<const CRkTextMf*>(text);
}

unsigned int MsgIdOf(const CRkException& e) {
  const CRkTextMf* mf = MessageOf(e);
  return mf != nullptr ? mf->GetMsgId() : 0;
}

std::string CatalogueOf(const CRkException& e) {
  const CRkTextMf* mf = MessageOf(e);
  return mf != nullptr && mf->GetMfi() != nullptr ? mf->GetMfi() : "";
}

const char* ParamOf(const CRkException& e, unsigned int i) {
  const CRkTextFm* fm = dynamic_cast<const CRkTextFm*>(e.GetText());
  if (fm == nullptr) return nullptr;
  const CRkTextCs* cs = dynamic_cast<const CRkTextCs*>(fm->Get(i));
  return cs != nullptr ? cs->GetValue() : nullptr;
}

std::vector<std::string> ParamsOf(const CRkException& e, const char* missing) {
  std::vector<std::string> params;
  if (const CRkTextFm* fm = dynamic_cast<const CRkTextFm*>(e.GetText())) {
    for (unsigned int i = 1; i < fm->GetCount(); ++i) {
      const char* value = ParamOf(e, i);
      params.push_back(value != nullptr ? value : missing);
    }
  }
  return params;
}

std::string ThrowFileOf(const CRkException& e) {
  return e.GetThrowSrcFile() != nullptr ? e.GetThrowSrcFile() : "";
}

Message CatalogueMessageOf(const CRkException& e) {
  Message m;
  m.msg = MsgIdOf(e);
  m.mfi = CatalogueOf(e);
  m.params = ParamsOf(e, "?");
  return m;
}

Fault FaultOf(const CRkException& e) {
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
