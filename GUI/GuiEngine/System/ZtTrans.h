// ZtTrans.h: the translation service: operator texts by key from per-language resource files.
#ifndef ZT_GUIENGINE_ZTTRANS_H
#define ZT_GUIENGINE_ZTTRANS_H

#include "GuiEngineExport.h"

#include <QDomDocument>
#include <QHash>
#include <QMutex>
#include <QString>
#include <QStringList>

/// Looks texts up in XML resource files "<dir>/<Resource>_<language>.xml"
/// (resources "Resources", "TokenSets", "ScriptActions"): the element
/// `element` below the element `tag`, its attribute `attribute`. A text not
/// found in the language is looked up in "en"; not found there either, the
/// answer is false and the output is left as it was. A language that is not
/// a plain name (letters, digits, "_", "-") is never used in a path: it reads
/// as "en". Files are read once and kept; any thread.
class GUIENGINE_EXPORT CZtTrans {
 public:
  static CZtTrans* Instance();

  /// The directory of the resource files ("./Translations" unless set).
  void SetDirectory(const QString& dir);
  void SetLanguage(const QString& language);
  QString Language() const;

  /// Throws a CRkException when the test script has a line "throw-on-translate".
  bool GetResourceText(const QString& tag, const QString& element, const QString& attribute, QString* out,
                       const QString& resource = QStringLiteral("Resources"),
                       const QString& language = QString());
  /// The label `key` ("Labels", attribute "text") of "Resources", or false.
  bool GetText(const QString& key, QString* out);
  bool GetTokenSetText(const QString& tag, const QString& element, QString* out);
  bool GetScriptActionText(const QString& tag, const QString& element, QString* out);
  /// The access-token set `id` of "TokenSets": its name (attribute "text" of its child "Name"),
  /// its groups (of every child "Group", in order) and its action (of its child "Action"). The set
  /// is taken whole from the first language that has it (then "en"); false when none has it, the
  /// outputs left as they were. Null outputs are skipped. Throws as GetResourceText.
  bool GetTokenSet(const QString& id, QString* name, QStringList* groups, QString* action,
                   const QString& language = QString());
  /// Forgets the files read (after the files changed, and at shut-down).
  void Flush();

 private:
  CZtTrans() = default;
  // Under m_mutex: the document of the resource in the language, read on first use.
  const QDomDocument* Document(const QString& resource, const QString& language);
  // Under m_mutex: the languages to look in, the asked one (or the service's) and then "en".
  QStringList Languages(const QString& language) const;

  mutable QMutex m_mutex;
  QString m_dir = QStringLiteral("./Translations");
  QString m_language = QStringLiteral("en");
  QHash<QString, QDomDocument> m_documents;
};

#endif
