// TearOffTabParent.h: the window of a torn-off workspace tab as the tile's tests make it.
#ifndef ZT_VIDEOTILE_TESTS_TEAROFFTABPARENT_H
#define ZT_VIDEOTILE_TESTS_TEAROFFTABPARENT_H

#include "System/MediaWorkspace.h"

#include <QString>
#include <QStringList>
#include <QWidget>

/// The window of a torn-off workspace tab, as the tile finds it: by its class name. Records the
/// calls and lays out the record it holds as the real window would.
class CZtTearOffTabParent : public QWidget {
  Q_OBJECT

 public:
  QStringList calls;
  CWorkspaceData* data = nullptr;

 public Q_SLOTS:
  void ShowScreen(QString layout) {
    calls << QStringLiteral("ShowScreen ") + layout;
    if (data != nullptr) data->m_Layout = layout;
  }
  void FullScreenSlot() {
    calls << QStringLiteral("FullScreenSlot");
    if (data != nullptr) data->m_Layout = QStringLiteral("1x1");
  }
  void ExitExtendedViewSlot() { calls << QStringLiteral("ExitExtendedViewSlot"); }
};

#endif
