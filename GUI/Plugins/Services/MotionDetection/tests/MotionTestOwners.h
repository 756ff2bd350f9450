// MotionTestOwners.h: the owners the motion tests hand the motion tab: the administration's camera
// tab as the service knows it (by its class name) and any other.
#ifndef ZT_SERVICES_MOTIONTESTOWNERS_H
#define ZT_SERVICES_MOTIONTESTOWNERS_H

#include <QWidget>

/// The administration's camera tab as the service knows it: by its class name.
class CDVRCameraTab : public QWidget {
  Q_OBJECT

 public:
  Q_INVOKABLE void CfgChanged() { ++cfg; }
  Q_INVOKABLE void AttrChanged() { ++attr; }
  int cfg = 0;
  int attr = 0;
};

/// Any other owner.
class OtherOwner : public QWidget {
  Q_OBJECT

 public:
  Q_INVOKABLE void CfgChanged() { ++cfg; }
  int cfg = 0;
};

#endif
