// XmlParser.cpp: the XML parser plug-in: loading, element look-ups, text nodes and file writing.
#include "System/XmlParserPlugin.h"

#include <QFile>
#include <QSaveFile>

namespace {

class XmlParser : public ZtProcessWidePlugin<XmlParser, IZtXmlParser> {
 public:
  QString GetPluginName() override { return QStringLiteral("XMLParser"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  void Prepare() override {}

  bool LoadFile(const QString& path, QDomDocument& doc) override {
    doc = QDomDocument();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    // Read one byte past the bound: a file that grows meanwhile is still caught.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (bytes.size() > kMaxFileBytes) return false;
    if (!doc.setContent(bytes)) {
      doc = QDomDocument();
      return false;
    }
    return true;
  }

  bool LoadFileRoot(const QString& path, ZtDomRoot& root) override {
    QDomDocument doc;
    if (!LoadFile(path, doc)) {
      root = ZtDomRoot();
      return false;
    }
    root = ZtDomRoot(doc);
    return !root.isNull();
  }

  int FindElement(const QString& tag, const QDomElement& start, QDomElement& out, int first,
                  int deep) override {
    out = QDomElement();
    if (start.isNull()) return 0;
    if (first != 0 && start.tagName() == tag) {
      out = start;
      return 1;
    }
    out = deep != 0 ? start.elementsByTagName(tag).item(0).toElement() : start.firstChildElement(tag);
    return out.isNull() ? 0 : 1;
  }

  int FindChild(const QString& tag, const QDomElement& start, QDomElement& out, int /*flag*/) override {
    out = start.isNull() ? QDomElement() : start.firstChildElement(tag);
    return out.isNull() ? 0 : 1;
  }

  QString GetAttribute(const QDomElement& element, const QString& name) override {
    return element.attribute(name);
  }

  QDomText ChildText(QDomElement& parent, const QString& tag) override {
    if (parent.isNull()) return QDomText();
    QDomElement child = parent.firstChildElement(tag);
    QDomDocument doc = parent.ownerDocument();
    if (child.isNull()) child = parent.appendChild(doc.createElement(tag)).toElement();
    for (QDomNode n = child.firstChild(); !n.isNull(); n = n.nextSibling()) {
      if (n.isText()) return n.toText();
    }
    return child.appendChild(doc.createTextNode(QString())).toText();
  }

  QDomNode NextSibling(const QDomNode& node) override { return node.nextSibling(); }

  bool WriteFile(const QString& path, const QString& text) override {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) return false;
    const QByteArray bytes = text.toUtf8();
    if (file.write(bytes) != bytes.size()) {
      file.cancelWriting();
      return false;
    }
    return file.commit();
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(XmlParser)
