// UtilityLanguages.cpp: the installation's language table and the texts of selection controls.
#include "System/Utility.h"

#include "Source/UtilityInternal.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/RkException.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtAutoRef.h"
#include "System/ZtTrans.h"
#include "System/ZtUIBase.h"

#include <QDomDocument>
#include <QRegularExpression>

#include <array>
#include <mutex>

namespace {

enum TextIndex {
  kSingle,
  kQuad,
  kNano,
  kHex,
  kOneFive,
  kOneTwelve,
  kTwoEight,
  kThreeTwo,
  kFourThree,
  kRelayOff,
  kRelayOn,
  kRelayToggle,
  kRelayCurrent,
  kFileFailure1,
  kFileFailure2,
  kFileFailure3,
  kTextCount
};
constexpr std::array<const char*, kTextCount> kKeys = {"ADMIN_SINGLE",
                                                       "ADMIN_QUAD",
                                                       "ADMIN_NANO",
                                                       "ADMIN_HEX",
                                                       "ADMIN_1x5",
                                                       "ADMIN_1x12",
                                                       "ADMIN_2x8",
                                                       "ADMIN_3x2",
                                                       "ADMIN_4x3",
                                                       "RELAY_MODE_OFF",
                                                       "RELAY_MODE_ON",
                                                       "RELAY_MODE_TOGGLE",
                                                       "RELAY_MODE_CURRENT",
                                                       "FILE_CREATION_FAILURE",
                                                       "FILE_CREATION_FAILURE2",
                                                       "FILE_CREATION_FAILURE3"};

// One lock over the table, the caches and the tooltips: plug-ins may ask from any thread.
std::recursive_mutex g_mutex;
QList<CUtilityLanguageTable*> g_langList;
std::array<QString, kTextCount> g_texts;
QMap<QString, QString> g_vcrTooltips;

// The cached text `index`, looked up through the UI base while empty (the key when untranslated).
QString Text(IZtUIBase& base, int index) {
  QString& cached = g_texts[static_cast<size_t>(index)];
  if (cached.isEmpty()) {
    cached =
        base.SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(kKeys[static_cast<size_t>(index)]),
                             QStringLiteral("text"));
  }
  return cached;
}

void LoadLocked() {
  try {
    GenericPluginParams params("XMLParser", nullptr);
    IZtPlugin* plugin = nullptr;
    if (CFactory::Instance()->CreatePlugin(&params, &plugin) != 1) return;
    CZtAutoRef<IZtXmlParser> parser(static_cast<IZtXmlParser*>(plugin), 0);
    QDomDocument doc;
    if (!parser->LoadFile(QStringLiteral("Packages/Resources/Languages.xml"), doc)) return;
    QDomElement current = doc.documentElement();
    QDomElement found;
    if (current.isNull() || parser->FindElement(QStringLiteral("Languages"), current, found, 1, 1) == 0)
      return;
    current = found;
    for (;;) {
      if (parser->FindElement(QStringLiteral("Language"), current, found, 1, 1) == 0) return;
      current = found;
      auto* entry =
          new CUtilityLanguageTable();  // NOLINT(cppcoreguidelines-owning-memory): the table owns it
      entry->m_strID = parser->GetAttribute(current, QStringLiteral("ID"));
      entry->m_strCC = parser->GetAttribute(current, QStringLiteral("cc"));
      entry->m_strCodex = parser->GetAttribute(current, QStringLiteral("codex"));
      QString name = parser->GetAttribute(current, QStringLiteral("text"));
      try {
        CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), name, QStringLiteral("text"), &name,
                                              QStringLiteral("Resources"), QString());
      } catch (const CRkException&) {
        delete entry;  // NOLINT(cppcoreguidelines-owning-memory): not yet in the table
        throw;
      }
      entry->m_strLangTr = name;
      g_langList.append(entry);
      const QDomNode next = parser->NextSibling(current);
      if (next.isNull() || !next.isElement()) return;
      current = next.toElement();
    }
  } catch (const CRkException&) {
    // What was read so far stays in the table.
  }
}

// The field of the first language with the id, or the default.
QString LanguageField(QString id, QString CUtilityLanguageTable::*field, const QString& fallback) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (g_langList.isEmpty()) LoadLocked();
  if (id.isEmpty()) id = QStringLiteral("en");
  for (const CUtilityLanguageTable* entry : g_langList) {
    if (entry->m_strID == id) return entry->*field;
  }
  return fallback;
}

}  // namespace

void CUtility::LoadLanguageFile() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  LoadLocked();
}

QString CUtility::GetLangIDByIndex(int nIndex) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  if (g_langList.isEmpty()) LoadLocked();
  if (g_langList.isEmpty()) return QStringLiteral("en");
  if (nIndex < 0 || nIndex >= g_langList.size()) return QString();
  return g_langList.at(nIndex)->m_strID;
}

QString CUtility::GetLangTr(QString languageID) {
  return LanguageField(std::move(languageID), &CUtilityLanguageTable::m_strLangTr, QStringLiteral("English"));
}
QString CUtility::GetLangCodex(QString languageID) {
  return LanguageField(std::move(languageID), &CUtilityLanguageTable::m_strCodex, QString());
}
QString CUtility::GetLangCountryCode(QString languageID) {
  return LanguageField(std::move(languageID), &CUtilityLanguageTable::m_strCC, QStringLiteral("en_us"));
}

QStringList CUtility::GetChannelSel() {
  QStringList channels;
  for (int n = 1; n <= 16; ++n) channels << QString::number(n);
  return channels;
}

QStringList CUtility::GetLayoutSel() {
  IZtUIBase base;
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  QStringList layouts;
  for (int i : {kSingle, kQuad, kNano, kHex, kOneFive, kOneTwelve, kTwoEight, kFourThree, kThreeTwo}) {
    layouts << Text(base, i);
  }
  return layouts;
}

QMap<int, QString> CUtility::GetRelayModes() {
  IZtUIBase base;
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  // The current mode is 4: there is no mode 3.
  return {{0, Text(base, kRelayOff)},
          {1, Text(base, kRelayOn)},
          {2, Text(base, kRelayToggle)},
          {4, Text(base, kRelayCurrent)}};
}

QString CUtility::GetVCRButtonToolTip(QString strButton) {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  const auto it = g_vcrTooltips.constFind(strButton);
  if (it != g_vcrTooltips.constEnd()) return it.value();
  IZtUIBase base;
  QString text = base.SlotGetResource(QStringLiteral("Labels"), strButton, QStringLiteral("text"));
  g_vcrTooltips.insert(strButton, text);
  return text;
}

QString CUtility::GetFileCreationFailureText() {
  IZtUIBase base;
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  return Text(base, kFileFailure1) + QLatin1Char('\n') + Text(base, kFileFailure2) + QLatin1Char('\n') +
         Text(base, kFileFailure3);
}

void UtilityInternal::ReleaseLanguageData() {
  std::lock_guard<std::recursive_mutex> lock(g_mutex);
  while (!g_langList.isEmpty()) delete g_langList.takeFirst();  // NOLINT(cppcoreguidelines-owning-memory)
  for (QString& text : g_texts) text = QString();
  // The tooltips are kept: nothing empties them.
}

QString CUtility::GetValidUserLanguage() {
  // Anchored to the whole text: "$" alone would also match before a final line end.
  static const QRegularExpression kLanguageCode(
      QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z]{2,3}([_-][A-Za-z]{2,4})?")));
  const QString language = CDataStore::Instance()->GetPreferences()->GetUserLanguage();
  return kLanguageCode.match(language).hasMatch() ? language : QStringLiteral("en");
}
