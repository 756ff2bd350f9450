// CameraNumberDlgPlugin.h: the interface of the camera-number dialog plug-in "DisplayCameraNumDlg".
#ifndef ZT_GUIENGINE_CAMERANUMBERDLGPLUGIN_H
#define ZT_GUIENGINE_CAMERANUMBERDLGPLUGIN_H

#include "System/ZtPlugin.h"

#include <QDateTime>

class QWidget;

/// The plug-in name users ask the factory for.
inline constexpr const char* STR_CAMERA_NUMBER_DLG = "DisplayCameraNumDlg";

/// The keypad dialogs that ask the operator for a camera number, alone or with a start time. Both
/// are modal over `parent`; the values given are proposed, and only a confirmed answer changes
/// them. GUI thread.
class IZtCameraNumberDlg : public IZtPlugin {
 public:
  /// Asks for a camera number (a proposal below 1 leaves the field empty); true when the operator
  /// confirmed a number of at least 1, which is then in `number`.
  virtual bool AskCameraNumber(QWidget* parent, int& number) = 0;
  /// Asks for a camera number and a start date and time. `start` is the installation's local wall
  /// time and keeps its time spec; true when confirmed, with both written back.
  virtual bool AskCameraNumberAndStart(QWidget* parent, int& number, QDateTime& start) = 0;
};

#endif
