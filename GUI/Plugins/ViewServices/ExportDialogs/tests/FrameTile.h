// FrameTile.h: a tile of the export video dialog's tests that tells the instant of its picture, as
// the console's tile does, by name.
#ifndef ZT_EXPORTDIALOGS_TESTS_FRAMETILE_H
#define ZT_EXPORTDIALOGS_TESTS_FRAMETILE_H

#include "System/ZtMediaWidget.h"

#include <QDateTime>
#include <QString>

class FrameTile : public ZtPerRequestPlugin<FrameTile, IZtMediaWidget> {
  Q_OBJECT

 public:
  QString GetPluginName() override { return QStringLiteral("FrameTile"); }
  QString GetPluginType() override { return QStringLiteral("MediaWidget"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  Q_INVOKABLE QDateTime GetCurrentFrameTime() { return frame; }
  QDateTime frame;
};

#endif
