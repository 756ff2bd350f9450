// ValueTypesXmlFuzzer.cpp: libFuzzer target feeding XML text to the reader of every value type the factory
// makes.
//
// The first byte picks a class of the library's class table, the rest is
// the text. The object is made by the types factory, as the framework makes
// it; it reads the text's root element through FromXML (and the text through
// FromStr where the class has one) and writes itself back out. Leaks are
// left to the leak checker. Each seed under corpus/ is named after its class
// and starts with that class's row number, so a row added before it moves it.
#include "ValueTypeTable.h"

#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/LogEntry.h"
#include "System/RkException.h"
#include "System/XML.h"
#include "System/XMLSerializable.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"

#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

typedef Zentorr<DynamicRef<MultiLock>> Object;

void Read(Object& object, const std::string& text) {
  // Some classes answer QueryInterface only for the object base; the
  // framework then asks their type information, as here.
  INTERFACE_ZT face = nullptr;
  IXMLSerializable* xml = nullptr;
  if (object.QueryInterface(IXMLSerializable::Guid(), &face) == 1) xml = static_cast<IXMLSerializable*>(face);
  if (xml == nullptr) xml = dynamic_cast<IXMLSerializable*>(&object);
  // The configuration-file store has no XML face: it has no reader to feed.
  if (xml == nullptr) return;
  IXMLSerializable& reader = *xml;
  std::string root = "v";
  try {
    XMLDocument doc;
    doc.CreateFromString(text.c_str());
    XMLElement element;
    if (doc.GetFirstElement(element) == 1) {
      root = element.GetLocalName();
      reader.FromXML(element);
      XMLDocument out;
      out.Create();
      XMLElement back;
      back.Create(out, root.c_str(), nullptr);
      out.AppendElement(back);
      reader.ToXML(back);
    }
  } catch (const CRkException&) {
  }
  if (auto* key = dynamic_cast<ExportedPublicKey*>(&object)) key->FromStr(root.c_str(), text.c_str());
  if (auto* key = dynamic_cast<ExportedPrivateKey*>(&object)) key->FromStr(root.c_str(), text.c_str());
  if (auto* entry = dynamic_cast<LogEntry*>(&object)) entry->FromStr(root.c_str(), text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZentorrFactory* const factory = ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1);
  static const ZT_TYPES::TypeTable table = ZT_VALUE_TYPES::ValueTypeTable();
  if (size == 0 || table.count == 0) return 0;
  const ZT_TYPES::TypeRow& row = table.rows[data[0] % table.count];
  CZtAutoRef<Object> object;
  if (row.objectId != 0) {
    factory->CreateObject(row.objectId, &object.Raw());
  } else {
    factory->CreateObject(row.guid(), &object.Raw());
  }
  // Every class of the table is made by the factory; anything else is a
  // fault of its own.
  if (object.IsEmpty()) std::abort();
  Read(*object, std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
  return 0;
}
