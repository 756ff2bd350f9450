// DeviceDragXTest.cpp: a device drag as a person makes it, with the pointer of an X server, from a
// tree to a drop target of the same program.
#include "DeviceTreeTestHost.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/UITreeDrag.h"
#include "XDriver/XDriver.h"

#include <gtest/gtest.h>

#include <functional>

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QMimeData>
#include <QTimer>
#include <QWindow>

using devicetreetest::MakeDevice;

namespace {

// Takes what a device drag carries, read by the one decoder the drop targets share.
class DropTarget : public QWidget {
 public:
  DropTarget() { setAcceptDrops(true); }
  int moves = 0;
  int drops = 0;
  const QObject* source = nullptr;
  bool decoded = false;
  DRAG_TYPES kind = DRAG_NONE;
  std::vector<QString> uids;

 protected:
  void dragEnterEvent(QDragEnterEvent* e) override {
    if (e->mimeData()->hasFormat(QString::fromLatin1(kUIDeviceDragFormat))) e->acceptProposedAction();
  }
  void dragMoveEvent(QDragMoveEvent* e) override {
    ++moves;
    e->acceptProposedAction();
  }
  void dropEvent(QDropEvent* e) override {
    ++drops;
    source = e->source();
    kind = CUtility::GetDragType();
    CUIDragDecoder decoder;
    decoded = decoder.Decode(e->mimeData(), e->source(), kUIDeviceDragFormat, true);
    for (const auto& d : decoder.GetDevices()) uids.push_back(d->GetUdn());
    e->acceptProposedAction();
  }
};

bool Exposed(QWidget* w) { return w->windowHandle() != nullptr && w->windowHandle()->isExposed(); }

// Runs the event loop, the X server's events with it, until `done` holds or `seconds` have passed.
bool Pump(const std::function<bool()>& done, int seconds) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > seconds * 1000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  return true;
}

}  // namespace

TEST(DeviceDragOnX, AFolderDraggedFromATreeReachesADropTargetWithItsCameras) {
  GUI_APP_OR_SKIP();
  if (QGuiApplication::platformName() != QStringLiteral("xcb")) GTEST_SKIP() << "needs an X server";
  zttest::XDriver x;
  ASSERT_TRUE(x.Open(qEnvironmentVariable("DISPLAY").toStdString())) << x.Error();

  std::vector<std::unique_ptr<COnlineDeviceObj>> devices;
  for (const char* uid : {"c1", "c2", "c3", "c4"}) devices.push_back(MakeDevice({uid, uid}));
  CTreeView view(nullptr, "tree", Qt::WindowFlags(), DRAG_TREE);
  auto* site = new CTreeViewItem(&view, QStringLiteral("Site"), QString());
  auto* yard = new CTreeViewItem(&view, QStringLiteral("Yard"), QString());
  for (int i = 0; i < 3; ++i) new CTreeViewItem(site, devices[static_cast<size_t>(i)].get());
  new CTreeViewItem(yard, devices[3].get());
  view.expandAll();
  view.setGeometry(20, 20, 300, 300);
  DropTarget target;
  target.setGeometry(420, 20, 300, 300);
  view.show();
  target.show();
  ASSERT_TRUE(Pump([&] { return Exposed(&view) && Exposed(&target); }, 20));

  // What the view hands to the drag, seen before it runs; the drag then runs for real.
  QByteArray sent;
  int started = 0;
  CTreeView::SetDragSeam([&](QDrag* drag) {
    sent = drag->mimeData()->data(QString::fromLatin1(kUIDeviceDragFormat));
    ++started;
    return true;
  });

  // The drag's own loop reads the pointer from here on: a tick moves it over the target in steps
  // and lets go once the target has taken a move (bounded, about 10 s).
  const QPoint from = view.viewport()->mapToGlobal(view.visualItemRect(site).center());
  const QPoint to = target.mapToGlobal(target.rect().center());
  QTimer ticks;
  int tick = 0;
  bool released = false;
  QObject::connect(&ticks, &QTimer::timeout, [&] {
    if (started == 0 || released) return;
    ++tick;
    if (tick <= 10) {
      const QPoint p = from + (to - from) * tick / 10;
      x.MoveTo(p.x(), p.y());
    } else if (target.moves > 0 || tick > 200) {
      x.ButtonUp();
      released = true;
    } else {
      x.MoveTo(to.x() + tick % 2, to.y());
    }
  });
  ticks.start(50);

  x.ButtonDown(from.x(), from.y());
  ASSERT_TRUE(Pump([&] { return view.currentItem() == site; }, 10));
  const int far = QApplication::startDragDistance() + 10;
  x.MoveTo(from.x() + far / 2, from.y());
  x.MoveTo(from.x() + far, from.y());
  const bool dropped = Pump([&] { return target.drops > 0; }, 20);
  ticks.stop();
  if (!released) x.ButtonUp();
  CTreeView::SetDragSeam(nullptr);

  ASSERT_EQ(started, 1);
  ASSERT_TRUE(dropped) << "moves seen by the target: " << target.moves;
  EXPECT_EQ(target.drops, 1);
  EXPECT_EQ(target.source, &view);
  EXPECT_EQ(target.kind, DRAG_TREE);
  ASSERT_TRUE(target.decoded);
  // The pressed folder's cameras in tree order, and nothing of the other folder.
  EXPECT_EQ(target.uids,
            std::vector<QString>({QStringLiteral("c1"), QStringLiteral("c2"), QStringLiteral("c3")}));
  CUIDragDecoder again;
  ASSERT_TRUE(again.DecodeBytes(sent, true));
  EXPECT_EQ(again.GetDevices().size(), 3U);
}
