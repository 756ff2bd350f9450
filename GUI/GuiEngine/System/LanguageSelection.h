// LanguageSelection.h: the language choice of a form: fills its language combo box from the
// installation's language table and tells a receiver which entry the operator picked.
#ifndef ZT_GUIENGINE_LANGUAGESELECTION_H
#define ZT_GUIENGINE_LANGUAGESELECTION_H

#include "GuiEngineExport.h"

#include <QComboBox>
#include <QPointer>
#include <QString>

class QObject;
class QWidget;

/// GUI thread. Without a bound combo box every answer is empty or -1.
class GUIENGINE_EXPORT CLanguageSelection {
 public:
  /// Binds the combo box `comboName` below `form`, fills it with the languages' display names in
  /// the table's order and connects its `activated(int)` to the receiver's slot
  /// `LanguageComboBoxChged(int)`. False, nothing bound, when the form has no such combo box.
  bool InitComboBox(QWidget* form, QObject* receiver, const QString& comboName);
  /// The language code of entry `index`; empty outside the entries.
  QString GetLanguageTr(int index) const;
  /// The entry of `language`, -1 when none shows it.
  int GetLanguageIndex(const QString& language) const;
  /// The language of the bound combo box's current entry.
  QString GetCurrentLanguage() const;
  /// Makes the entry of `language` current; a language no entry shows leaves no entry current,
  /// so that nothing passes it off as another. False then, or without a combo box.
  bool SetCurrentLanguage(const QString& language);
  QComboBox* ComboBox() const { return m_combo.data(); }

 private:
  QPointer<QComboBox> m_combo;
};

#endif
