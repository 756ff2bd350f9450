// ZtSpinBox.cpp: the console's number field.
#include "System/ZtSpinBox.h"

#include <QLayout>

CZtSpinBox::CZtSpinBox(QSpinBox* from, const char* name)
    : QSpinBox(from != nullptr ? from->parentWidget() : nullptr) {
  setObjectName(QLatin1String(name));
  if (from == nullptr) return;
  setRange(from->minimum(), from->maximum());
  setSingleStep(from->singleStep());
  setValue(from->value());
  setFocusPolicy(from->focusPolicy());
  setFont(from->font());
  setGeometry(from->geometry());
  setSizePolicy(from->sizePolicy());
  QWidget* parent = from->parentWidget();
  if (parent != nullptr && parent->layout() != nullptr) {
    delete parent->layout()->replaceWidget(from, this, Qt::FindChildrenRecursively);
  }
  setVisible(!from->isHidden());
  // Its object name must not be found again by a later child lookup.
  from->setObjectName(QString());
  from->hide();
  from->deleteLater();
}
