// RunCommandActions.cpp: the runners' command gate and description-file walk.
#include "RunCommandActions.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtAutoRef.h"

#include <QDomElement>
#include <QMainWindow>

#include <cstring>

namespace runcommands {

// Decides whether a runner's command may appear and, if so, turns its description file into
// connected actions. A runner calls CommandWindow() first and stops on null, then passes
// ForEachViewService() the callbacks that build and connect. An empty list of rights yields no
// window.
QMainWindow* CommandWindow(QWidget* mainWidget, const QStringList& rights) {
  if (mainWidget == nullptr || std::strcmp(mainWidget->metaObject()->className(), "QMainWindow") != 0)
    return nullptr;
  if (!CUtility::DMIsAvailable()) return nullptr;
  for (const QString& right : rights) {
    if (CDataStore::Instance()->CheckAccess(right, QString(), QString()))
      return static_cast<QMainWindow*>(mainWidget);
  }
  return nullptr;
}

void ForEachViewService(const QString& file, const std::function<QAction*(QDomElement*)>& build,
                        const std::function<void(QAction*)>& connect) {
  // Declared outside the try, so the parser is held for the whole walk and let go on every way
  // out.
  CZtAutoRef<IZtXmlParser> parser;
  try {
    IZtPlugin* p = nullptr;
    if (CFactory::Instance()->CreatePluginByName("XMLParser", &p) != 1 || p == nullptr) return;
    parser = static_cast<IZtXmlParser*>(p);
    ZtDomRoot root;
    if (!parser->LoadFileRoot(file, root)) return;
    QDomElement current = root;
    while (!current.isNull()) {
      QDomElement found;
      if (parser->FindElement(QStringLiteral("ViewService"), current, found, 1, 1) == 0) break;
      // The walk goes on from the element found, so its siblings come next, even if it was nested
      // below the start.
      current = found;
      if (QAction* action = build(&current)) connect(action);
      const QDomNode next = parser->NextSibling(current);
      // The chain ends at the last sibling or at the first one that is not an element.
      if (next.isNull() || !next.isElement()) break;
      current = next.toElement();
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

}  // namespace runcommands
