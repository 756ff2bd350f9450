// ScreenControlView.cpp: the monitor layout read of the screen control.
#include "ScreenControlView.h"

#include "System/Factory.h"
#include "System/RkException.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtAutoRef.h"

#include <QDomElement>

const char* const CScreenControlView::m_strMonitorLayoutXML = "Packages/Resources/Monitors/configuration.xml";
const QStringList CScreenControlView::m_ScreenType = {QStringLiteral("1x1"), QStringLiteral("2x2"),
                                                      QStringLiteral("3x3"), QStringLiteral("4x4")};

namespace {

// The attribute of the element `tag` found from `from` (itself or a descendant), or 0 when the
// element or the attribute is missing or holds no decimal number.
int NumberOf(IZtXmlParser* parser, const QDomElement& from, const QString& tag, const QString& attr) {
  QDomElement found;
  if (parser->FindElement(tag, from, found, 1, 1) == 0) return 0;
  const QString text = parser->GetAttribute(found, attr);
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : 0;
}

}  // namespace

QWidget* CScreenControlView::FindMonitorByID(int id) {
  for (int i = 0; i < m_MonitorList.count(); ++i) {
    CMonitorMap* m = m_MonitorList.at(i);
    if (m != nullptr && m->m_nMonitorID == id) return m;
  }
  return nullptr;
}

CMonitorMap* CScreenControlView::FindMonitorByIndex(int index) {
  if (index < 0 || index >= m_MonitorList.count()) return nullptr;
  return m_MonitorList.at(index);
}

void CScreenControlView::GetMonitorLayout() {
  CZtAutoRef<IZtXmlParser> parser;
  try {
    IZtPlugin* p = nullptr;
    if (CFactory::Instance()->CreatePluginByName("XMLParser", &p) != 1 || p == nullptr) return;
    parser = static_cast<IZtXmlParser*>(p);
    ZtDomRoot root;
    if (!parser->LoadFileRoot(QString::fromLatin1(m_strMonitorLayoutXML), root)) return;
    m_MonitorList.clear();
    QDomElement current = root;
    while (!current.isNull()) {
      QDomElement monitor;
      if (parser->FindElement(QStringLiteral("M"), current, monitor, 1, 1) == 0) break;
      current = monitor;
      auto* record = new CMonitorMap(nullptr, nullptr);
      record->setObjectName(QString());
      record->m_sMonitorName = QString();
      record->m_sUID = parser->GetAttribute(current, QStringLiteral("ID"));
      record->m_nX = NumberOf(parser.Raw(), current, QStringLiteral("l"), QStringLiteral("x"));
      record->m_nY = NumberOf(parser.Raw(), current, QStringLiteral("l"), QStringLiteral("y"));
      record->m_nWidth = NumberOf(parser.Raw(), current, QStringLiteral("s"), QStringLiteral("w"));
      record->m_nHeight = NumberOf(parser.Raw(), current, QStringLiteral("s"), QStringLiteral("h"));
      qDebug("Monitor: <x %d, y %d> <w %d, h %d>", record->m_nX, record->m_nY, record->m_nWidth,
             record->m_nHeight);
      m_MonitorList.append(record);
      const QDomNode next = parser->NextSibling(current);
      if (next.isNull() || !next.isElement()) break;
      current = next.toElement();
    }
  } catch (const CRkException&) {
    // The records read so far stay; the parser goes back with its holder.
  }
}
