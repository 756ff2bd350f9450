// A device panel of the camera kind, as the association dialog recognises its openers by class name.
#pragma once

#include <QObject>
#include <QStringList>

class CDeviceCameraCtrls : public QObject {
  Q_OBJECT

 public:
  virtual void SetNewAudioAssoc(QStringList udns) {
    handed = udns;
    ++calls;
  }
  QStringList handed;
  int calls = 0;
};
