// OstrelKeys.h: the console keyboard's key names: its own keys are aliases of Qt key codes, every
// other key is Qt's own.
#ifndef ZT_GUIENGINE_OSTRELKEYS_H
#define ZT_GUIENGINE_OSTRELKEYS_H

#include "System/ConsolePlugins.h"

#include <Qt>

namespace Ostrel {
enum KeyType : int {
  Key_Single = Qt::Key_F5,
  Key_Quad = Qt::Key_F6,
  Key_Nine = Qt::Key_F7,
  Key_Hex = Qt::Key_F8,
  Key_Camera = Qt::Key_F9,
  Key_Monitor = Qt::Key_F10,
  Key_LMenu = Qt::Key_F19,
  Key_Iris = Qt::Key_F24,
  Key_Focus = Qt::Key_F25,
  Key_Aux = Qt::Key_F26,
  Key_JKey = Qt::Key_F28,
  Key_Unused1 = Qt::Key_F29,
  Key_Unused2 = Qt::Key_F30,
  Key_CycleLayouts = Qt::Key_Space,
  Key_RMenu = Qt::Key_M,
  Key_Live = Qt::Key_L,
  Key_Play = Qt::Key_P,
  Key_Record = Qt::Key_R,
  Key_Export = Qt::Key_X,
  Key_Plus = Qt::Key_Plus,
  Key_Minus = Qt::Key_Minus
};
}  // namespace Ostrel

/// The devices whose keys the main view tells apart.
inline constexpr int kConsoleKeyboardDevice = 527;
inline constexpr int kFrontPanelDevice = 519;

#endif
