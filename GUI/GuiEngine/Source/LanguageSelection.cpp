// LanguageSelection.cpp: the language combo box of a form.
#include "System/LanguageSelection.h"

#include "System/Utility.h"

#include <QComboBox>
#include <QWidget>

namespace {

// The table is read from a file the installation ships: a bound keeps a broken one from filling
// the combo box without end.
constexpr int kMaxLanguages = 256;

QStringList LanguageIds() {
  // An empty table answers "en" at every index, the index -1 included.
  if (!CUtility::GetLangIDByIndex(-1).isEmpty()) return {CUtility::GetLangIDByIndex(0)};
  QStringList ids;
  for (int i = 0; i < kMaxLanguages; ++i) {
    const QString id = CUtility::GetLangIDByIndex(i);
    if (id.isEmpty()) break;
    ids << id;
  }
  return ids;
}

}  // namespace

bool CLanguageSelection::InitComboBox(QWidget* form, QObject* receiver, const QString& comboName) {
  QComboBox* combo = form != nullptr ? form->findChild<QComboBox*>(comboName) : nullptr;
  if (combo == nullptr) return false;
  m_combo = combo;
  combo->clear();
  for (const QString& id : LanguageIds()) combo->addItem(CUtility::GetLangTr(id), id);
  if (receiver != nullptr)
    QObject::connect(combo, SIGNAL(activated(int)), receiver, SLOT(LanguageComboBoxChged(int)));
  return true;
}

QString CLanguageSelection::GetLanguageTr(int index) const {
  if (m_combo.isNull() || index < 0 || index >= m_combo->count()) return QString();
  return m_combo->itemData(index).toString();
}

int CLanguageSelection::GetLanguageIndex(const QString& language) const {
  if (m_combo.isNull()) return -1;
  return m_combo->findData(language);
}

QString CLanguageSelection::GetCurrentLanguage() const {
  return m_combo.isNull() ? QString() : GetLanguageTr(m_combo->currentIndex());
}

bool CLanguageSelection::SetCurrentLanguage(const QString& language) {
  if (m_combo.isNull()) return false;
  const int index = GetLanguageIndex(language);
  m_combo->setCurrentIndex(index);
  return index >= 0;
}
