// StillTileFixture.h: the still capture's tests' and bench's shared set-up: a stream handing out a
// frame the caller sets, the catalogue of the scripted options plug-in, and a connected tile of a
// named camera with a frame time.
#ifndef ZT_VIDEOTILE_TESTS_STILLTILEFIXTURE_H
#define ZT_VIDEOTILE_TESTS_STILLTILEFIXTURE_H

#include "VideoTileFakes.h"
#include "VideoWidget.h"

#include "System/AVPlayerEvents.h"

#include <QCoreApplication>
#include <QImage>
#include <QLabel>
#include <QString>

#include <cstdint>
#include <memory>

namespace still_fixture {

/// Copies the frame it was given; counts the references the tile holds.
class FrameController : public IAVVideoMediaController {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override { return refs += n; }
  void Snapshot(QImage& image) override { image = frame; }
  RK_INT32 refs = 0;
  QImage frame;
};

/// A stream whose video controller is `controller`.
class FrameStream : public FakeAVStream {
 public:
  IAVVideoMediaController* GetAVVideoMediaController() override {
    controller.AddRef(1);
    return &controller;
  }
  FrameController controller;
};

/// The catalogue naming only the scripted options plug-in, which mounts the export drive.
constexpr const char* kOptionsCatalogue =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
    "  <Plugin name=\"LMXOptions\" type=\"Utility\" library=\"libGuiFakeOptions.so\"/>\n"
    "</GuiCatalogue>\n";

constexpr const char* kNameAttribute = "SYS_UpnpFriendlyName";
/// 2009-01-02 03:04:05 UTC.
constexpr std::int64_t kFrameTime = 1230865445;

/// Gives `tile` the frame time `seconds`, through the event the player posts.
inline void SetFrameTime(CVideoWidget* tile, std::int64_t seconds) {
  QCoreApplication::postEvent(static_cast<QLabel*>(tile), new GUIMPFDateTime(TIME_INFO{seconds, 0, 0, 0}));
  QCoreApplication::processEvents();
}

/// A tile in `cell` showing the camera `udn` named `name`, connected, at kFrameTime, on `stream`
/// when given.
inline std::unique_ptr<CVideoWidget> MakeTile(QWidget* cell, const char* objectName, const QString& udn,
                                              const QString& name, FrameStream* stream) {
  auto tile = std::make_unique<CVideoWidget>(nullptr, cell, objectName, Qt::WindowFlags());
  std::unique_ptr<COnlineDeviceObj> camera(
      tile_test::MakeCamera(udn, {{QString::fromLatin1(kNameAttribute), name}}));
  tile->IZtMediaWidget::SetNewDevice(camera.get(), false);  // NOLINT(bugprone-parent-virtual-call)
  tile->MetaData().SetConnected(true);
  if (stream != nullptr) CVideoWidgetTestAccess::SetStream(tile.get(), stream);
  SetFrameTime(tile.get(), kFrameTime);
  return tile;
}

}  // namespace still_fixture

#endif
