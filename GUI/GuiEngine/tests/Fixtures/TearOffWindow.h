// TearOffWindow.h: a window of the class name the console's torn-off tab windows carry.
#ifndef ZT_GUIENGINE_TESTS_TEAROFFWINDOW_H
#define ZT_GUIENGINE_TESTS_TEAROFFWINDOW_H

#include <QWidget>

// The engine recognises the torn-off windows by their class name only.
class CZtTearOffTabParent : public QWidget {
  Q_OBJECT

 public:
  CZtTearOffTabParent() = default;
};

#endif
