// AssocOpenerStandIn.h: an opener of the association dialog that records what is handed back to it.
#pragma once

#include "System/DeviceAssocReceiver.h"

#include <QObject>
#include <QStringList>

/// Of no device panel's class: the dialog finds it by its interface alone.
class AssocOpenerStandIn : public QObject, public IDeviceAssocReceiver {
  Q_OBJECT

 public:
  void SetNewAssoc(QStringList udns) override {
    handed = udns;
    ++calls;
  }
  QStringList handed;
  int calls = 0;
};
