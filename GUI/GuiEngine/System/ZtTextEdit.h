// ZtTextEdit.h: the console's plain-text field with a length limit, for notes that are logged or
// stored where a text without bound would not fit.
#ifndef ZT_GUIENGINE_ZTTEXTEDIT_H
#define ZT_GUIENGINE_ZTTEXTEDIT_H

#include "GuiEngineExport.h"
#include "System/ZtWidgets.h"

class GUIENGINE_EXPORT CZtTextEdit : public ZtTextEdit {
  Q_OBJECT

 public:
  /// A field in `parent` (laid out in it, filling it) named `name` that keeps at most `maxLength`
  /// UTF-16 units: typing or pasting past the limit keeps the first `maxLength` units and drops
  /// the rest, never half of a character. GUI thread.
  CZtTextEdit(QWidget* parent, const char* name, int maxLength);

  int MaxLength() const { return m_nMaxLength; }

 private:
  void Clip();

  int m_nMaxLength;
  bool m_bClipping = false;
};

#endif
