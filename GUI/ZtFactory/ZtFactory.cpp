// ZtFactory.cpp: the value-types factory, loaded once and handed out with a reference per caller.
#include "ZtFactory.h"

#include "System/ZentorrFactory.h"

#include <QLibrary>

ZtFactory::~ZtFactory() {
  if (m_pZentorrFactory != nullptr) m_pZentorrFactory->Release(-1);
  m_pZentorrFactory = nullptr;
}

ZentorrFactory* ZtFactory::GetZentorrFactory() {
  if (m_pZentorrFactory == nullptr) {
    // The QLibrary object goes without unloading: the library stays for the life of the process,
    // as the objects made through it may.
    // Qt's library registry keeps the name past this plug-in's unload: a literal's text would
    // live in this library's own memory, so the name is built at run time.
    QLibrary library(QString::fromLatin1("ZtValueTypes"));
    using Entry = int (*)(ZentorrFactory**);
    auto entry = reinterpret_cast<Entry>(library.resolve("NewZentorrFactory"));
    // Success is judged by the pointer the entry leaves, not by its result code.
    if (entry != nullptr) entry(&m_pZentorrFactory);
  }
  if (m_pZentorrFactory == nullptr) return nullptr;
  m_pZentorrFactory->AddRef(1);
  return m_pZentorrFactory;
}
