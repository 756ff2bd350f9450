// LanguageReceiver.h: a receiver of a language combo box's choices, as a page with one is.
#ifndef ZT_GUIENGINE_TESTS_LANGUAGERECEIVER_H
#define ZT_GUIENGINE_TESTS_LANGUAGERECEIVER_H

#include <QList>
#include <QObject>

class LanguageReceiver : public QObject {
  Q_OBJECT

 public:
  QList<int> picked;

 public slots:  // NOLINT(readability-redundant-access-specifiers)
  void LanguageComboBoxChged(int index) { picked << index; }
};

#endif
