// ZtTabWidget.cpp: the tab widget's page signal.
#include "System/ZtTabWidget.h"

CZtTabWidget::CZtTabWidget(QWidget* parent) : QTabWidget(parent) {
  connect(this, qOverload<int>(&QTabWidget::currentChanged), this,
          [this](int index) { emit currentChanged(widget(index)); });
}

CZtTabWidget::~CZtTabWidget() = default;
