// XmlParserPlugin.h: the interface of the XML parser plug-in "XMLParser".
#ifndef ZT_GUIENGINE_XMLPARSERPLUGIN_H
#define ZT_GUIENGINE_XMLPARSERPLUGIN_H

#include "System/ZtPlugin.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNode>
#include <QDomText>

namespace ztdom_detail {
// A base, so that the document is taken on first and let go last.
struct DocumentHolder {
  QDomDocument m_document;
};
}  // namespace ztdom_detail

/// A document element that keeps its document: a QDomElement does not, and walking the siblings
/// or the document of an element whose document is gone reads freed memory. Use it as the element;
/// copies share the document.
class ZtDomRoot : private ztdom_detail::DocumentHolder, public QDomElement {
 public:
  ZtDomRoot() = default;
  explicit ZtDomRoot(const QDomDocument& document)
      : ztdom_detail::DocumentHolder{document}, QDomElement(document.documentElement()) {}
  QDomDocument document() const { return m_document; }
};

/// The XML parser plug-in, reached through its table: these slots follow
/// the plug-in model's seventeen. Got by name for one operation and released.
class IZtXmlParser : public IZtPlugin {
 public:
  /// Files larger than this are refused unread.
  static constexpr qint64 kMaxFileBytes = 4 * 1024 * 1024;

  /// Nothing to prepare beyond the plug-in's creation; kept for its callers.
  virtual void Prepare() = 0;
  /// Reads `path` into `doc`; false (doc emptied) when it is missing, too
  /// large or not well-formed XML.
  virtual bool LoadFile(const QString& path, QDomDocument& doc) = 0;
  /// As LoadFile, handing out the root element with its document (null on failure).
  virtual bool LoadFileRoot(const QString& path, ZtDomRoot& root) = 0;
  /// The element `tag`: `start` itself when it matches and `first` is set,
  /// else its first direct child (`deep` 0) or first descendant in document
  /// order (`deep` 1). Non-zero with `out` set, or 0 with `out` null.
  virtual int FindElement(const QString& tag, const QDomElement& start, QDomElement& out, int first,
                          int deep) = 0;
  /// The first direct child `tag` of `start` (`flag` unused); as above.
  virtual int FindChild(const QString& tag, const QDomElement& start, QDomElement& out, int flag) = 0;
  /// The attribute's value, empty when absent.
  virtual QString GetAttribute(const QDomElement& element, const QString& name) = 0;
  /// The text node of the child `tag` of `parent`, creating the child and
  /// the text node when missing.
  virtual QDomText ChildText(QDomElement& parent, const QString& tag) = 0;
  /// The next sibling of `node`, of any kind: a comment or text is handed out
  /// as it stands, and a walk over elements ends there.
  virtual QDomNode NextSibling(const QDomNode& node) = 0;
  /// Writes `text` (UTF-8) to `path`, replacing the file whole or not at all.
  virtual bool WriteFile(const QString& path, const QString& text) = 0;
};

#endif
