// ExportedKey.cpp: the operations both exported key types offer, run through each key's own forms.
#include "System/ExportedKey.h"

#include "ExportedKeyCoding.h"
#include "System/XML.h"
#include "System/ZtQueryInterface.h"
#include "TypesXml.h"

namespace {

// Runs `step`, answering 1, or 0 when it throws.
template <class Step>
int Guarded(Step step) {
  try {
    step();
    return 1;
  } catch (...) {
    return 0;
  }
}

}  // namespace

ExportedKey::ExportedKey() {}

ExportedKey::ExportedKey(const ExportedKey&) : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable() {}

ExportedKey::~ExportedKey() {}

E_RESULT ExportedKey::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  return ZENTORR::QueryXmlInterface(*this, iid, out);
}

int ExportedKey::ToStr(const char* root, std::string& out) {
  return Guarded([&] {
    // What `out` held before is wiped with the buffer it leaves in.
    EXPORTED_KEY::WipedString text;
    TYPES_XML::WriteElementText(
        root, [this](XMLElement& element) { WriteXml(element); }, text.text);
    out.swap(text.text);
  });
}

int ExportedKey::FromStr(const char* root, const char* text) {
  try {
    XMLDocument doc;
    doc.CreateFromString(text);
    XMLElement element;
    if (doc.GetElementByNameIdx(root, 0, element) == 0) return 0;
    ReadXml(element);
    return 1;
  } catch (...) {
    return 0;
  }
}

int ExportedKey::ToSExp(gcry_sexp_t& out) {
  try {
    gcry_sexp_t fresh = nullptr;
    WriteSExp(fresh);
    if (fresh == nullptr) return 0;
    out = fresh;
    return 1;
  } catch (...) {
    return 0;
  }
}

int ExportedKey::FromSExp(gcry_sexp_t sexp) {
  return Guarded([&] { ReadSExp(sexp); });
}

int ExportedKey::ToAutoSExp(GCryAutoSExp& out) {
  try {
    gcry_sexp_t fresh = nullptr;
    WriteSExp(fresh);
    out.Reset(fresh);
    return out.IsEmpty() ? 0 : 1;
  } catch (...) {
    return 0;
  }
}

int ExportedKey::FromAutoSExp(GCryAutoSExp& in) {
  return Guarded([&] { ReadSExp(in.Get()); });
}

RK_BOOL ExportedKey::ToXML(XMLElement& element) {
  return EXPORTED_KEY::Logged([&] { WriteXml(element); });
}

RK_BOOL ExportedKey::FromXML(XMLElement& element) {
  return Guarded([&] { ReadXml(element); });
}
