// ZtTrans.cpp: resource files per language with the fall-back to English.
#include "System/ZtTrans.h"

#include "System/GuiTestScript.h"
#include "System/RkThrow.h"

#include <QFile>
#include <QMutexLocker>
#include <QRegularExpression>

namespace {
constexpr qint64 kMaxResourceBytes = 4 * 1024 * 1024;

bool IsPlainLanguage(const QString& language) {
  static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_-]{1,32}$"));
  return plain.match(language).hasMatch();
}
}  // namespace

CZtTrans* CZtTrans::Instance() {
  static CZtTrans* trans = new CZtTrans();  // NOLINT(cppcoreguidelines-owning-memory): process-wide
  return trans;
}

void CZtTrans::SetDirectory(const QString& dir) {
  QMutexLocker lock(&m_mutex);
  m_dir = dir;
  m_documents.clear();
}

void CZtTrans::SetLanguage(const QString& language) {
  QMutexLocker lock(&m_mutex);
  m_language = language;
}

QString CZtTrans::Language() const {
  QMutexLocker lock(&m_mutex);
  return m_language;
}

const QDomDocument* CZtTrans::Document(const QString& resource, const QString& language) {
  const QString key = resource + QLatin1Char('_') + language;
  auto it = m_documents.find(key);
  if (it == m_documents.end()) {
    QDomDocument doc;
    QFile file(m_dir + QLatin1Char('/') + key + QStringLiteral(".xml"));
    if (file.open(QIODevice::ReadOnly)) {
      const QByteArray bytes = file.read(kMaxResourceBytes + 1);
      if (bytes.size() > kMaxResourceBytes || !doc.setContent(bytes)) doc = QDomDocument();
    }
    // A missing or unreadable file is remembered too: it is not read again until Flush.
    it = m_documents.insert(key, doc);
  }
  return it->isNull() ? nullptr : &*it;
}

bool CZtTrans::GetResourceText(const QString& tag, const QString& element, const QString& attribute,
                               QString* out, const QString& resource, const QString& language) {
  if (!CGuiTestScript::Lines("throw-on-translate").isEmpty()) {
    RkThrowUnexpected(__LINE__, "GuiEngine/ZtTrans");
  }
  QMutexLocker lock(&m_mutex);
  for (const QString& l : Languages(language)) {
    const QDomDocument* doc = Document(resource, l);
    if (doc == nullptr) continue;
    const QDomElement group = doc->documentElement().firstChildElement(tag);
    const QDomElement item = group.firstChildElement(element);
    if (item.isNull() || !item.hasAttribute(attribute)) continue;
    *out = item.attribute(attribute);
    return true;
  }
  return false;
}

QStringList CZtTrans::Languages(const QString& language) const {
  QString lang = language.isEmpty() ? m_language : language;
  if (!IsPlainLanguage(lang)) lang = QStringLiteral("en");
  QStringList languages{lang};
  if (lang != QLatin1String("en")) languages.append(QStringLiteral("en"));
  return languages;
}

bool CZtTrans::GetTokenSet(const QString& id, QString* name, QStringList* groups, QString* action,
                           const QString& language) {
  if (!CGuiTestScript::Lines("throw-on-translate").isEmpty()) {
    RkThrowUnexpected(__LINE__, "GuiEngine/ZtTrans");
  }
  QMutexLocker lock(&m_mutex);
  for (const QString& l : Languages(language)) {
    const QDomDocument* doc = Document(QStringLiteral("TokenSets"), l);
    if (doc == nullptr) continue;
    const QDomElement set = doc->documentElement().firstChildElement(id);
    if (set.isNull()) continue;
    const QString text = QStringLiteral("text");
    if (name != nullptr) *name = set.firstChildElement(QStringLiteral("Name")).attribute(text);
    if (groups != nullptr) {
      groups->clear();
      for (QDomElement g = set.firstChildElement(QStringLiteral("Group")); !g.isNull();
           g = g.nextSiblingElement(QStringLiteral("Group"))) {
        groups->append(g.attribute(text));
      }
    }
    if (action != nullptr) *action = set.firstChildElement(QStringLiteral("Action")).attribute(text);
    return true;
  }
  return false;
}

bool CZtTrans::GetText(const QString& key, QString* out) {
  return GetResourceText(QStringLiteral("Labels"), key, QStringLiteral("text"), out);
}

bool CZtTrans::GetTokenSetText(const QString& tag, const QString& element, QString* out) {
  return GetResourceText(tag, element, QStringLiteral("text"), out, QStringLiteral("TokenSets"));
}

bool CZtTrans::GetScriptActionText(const QString& tag, const QString& element, QString* out) {
  return GetResourceText(tag, element, QStringLiteral("text"), out, QStringLiteral("ScriptActions"));
}

void CZtTrans::Flush() {
  QMutexLocker lock(&m_mutex);
  m_documents.clear();
}
