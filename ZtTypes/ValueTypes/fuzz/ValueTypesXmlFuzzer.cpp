// ValueTypesXmlFuzzer.cpp: libFuzzer target feeding XML text to the reader of every value type the factory
// makes.
//
// An input names a class of the library's class table on its first line
// ("CDmdAttr\n<attr .../>"), as the seeds under corpus/ do, so that rows
// added to the table leave them on their class; an input that names none has
// its class picked by its first byte. The rest is the text. The object is
// made by the types factory, as the framework makes it; it reads the text's
// root element through FromXML (and the text through FromStr where the class
// has one) and writes itself back out. Leaks are left to the leak checker.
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

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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

// The row the input names and the text after the name, or the row of its
// first byte and the text after that byte; null for an empty input.
const ZT_TYPES::TypeRow* Pick(const ZT_TYPES::TypeTable& table, const uint8_t* data, size_t size,
                              std::string* text) {
  if (size == 0 || table.count == 0) return nullptr;
  const void* end = std::memchr(data, '\n', std::min<size_t>(size, 64));
  if (end != nullptr) {
    const size_t length = static_cast<size_t>(static_cast<const uint8_t*>(end) - data);
    for (size_t i = 0; i < table.count; ++i) {
      const char* name = table.rows[i].name;
      if (std::strlen(name) == length && std::memcmp(name, data, length) == 0) {
        text->assign(reinterpret_cast<const char*>(data) + length + 1, size - length - 1);
        return &table.rows[i];
      }
    }
  }
  text->assign(reinterpret_cast<const char*>(data) + 1, size - 1);
  return &table.rows[data[0] % table.count];
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static ZentorrFactory* const factory = ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1);
  static const ZT_TYPES::TypeTable table = ZT_VALUE_TYPES::ValueTypeTable();
  std::string text;
  const ZT_TYPES::TypeRow* const picked = Pick(table, data, size, &text);
  if (picked == nullptr) return 0;
  const ZT_TYPES::TypeRow& row = *picked;
  CZtAutoRef<Object> object;
  if (row.objectId != 0) {
    factory->CreateObject(row.objectId, &object.Raw());
  } else {
    factory->CreateObject(row.guid(), &object.Raw());
  }
  // Every class of the table is made by the factory; anything else is a
  // fault of its own.
  if (object.IsEmpty()) std::abort();
  Read(*object, text);
  return 0;
}
