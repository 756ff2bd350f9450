// ZtSpinBox.h: the console's number field, put in place of a form's spin box so that the dialog
// bases' keypad handling knows it by its class name.
#ifndef ZT_GUIENGINE_ZTSPINBOX_H
#define ZT_GUIENGINE_ZTSPINBOX_H

#include "GuiEngineExport.h"

#include <QSpinBox>

class GUIENGINE_EXPORT CZtSpinBox : public QSpinBox {
  Q_OBJECT

 public:
  /// Takes the place of `from` (its parent, layout slot, geometry, range, step, value and focus
  /// policy) under the object name `name`; `from` is deleted later. GUI thread.
  CZtSpinBox(QSpinBox* from, const char* name);
};

#endif
