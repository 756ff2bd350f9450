// MainViewGuiRead.h: the hop by which the getters that the console's device services call from
// their own threads read the boards and tiles on the GUI thread, where they change.
#ifndef ZT_MAINVIEW_MAINVIEWGUIREAD_H
#define ZT_MAINVIEW_MAINVIEWGUIREAD_H

#include <QCoreApplication>
#include <QMetaObject>
#include <QThread>

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <utility>

namespace mainview {

/// How long a read from another thread waits for the GUI thread.
inline constexpr std::chrono::milliseconds kGuiReadTimeout{2000};

/// Held while a read is posted, and taken by the GUI thread before it touches the posted read:
/// the read crosses Qt's queue, whose locks the race checker does not see, and this hands it over
/// in its sight.
inline std::mutex& GuiReadHandOver() {
  static std::mutex handOver;
  return handOver;
}

/// `read()` and its result: called at once on the GUI thread (or where no application runs, so
/// that nothing else changes the tiles); from any other thread queued to the GUI thread and waited
/// for, at most kGuiReadTimeout. None when the wait ran out: the read then runs later into a result
/// nobody takes, so `read` must hold copies only and return what it found by value.
template <class R, class F>
std::optional<R> ReadOnGuiThread(F read) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || QThread::currentThread() == app->thread()) return std::optional<R>(read());
  struct Hand {
    std::mutex mutex;
    std::condition_variable done;
    std::optional<R> result;
  };
  auto hand = std::make_shared<Hand>();
  std::unique_lock<std::mutex> handOver(GuiReadHandOver());
  QMetaObject::invokeMethod(
      app,
      [hand, read = std::move(read)]() mutable {
        { std::lock_guard<std::mutex> posted(GuiReadHandOver()); }
        R result = read();
        std::lock_guard<std::mutex> lock(hand->mutex);
        hand->result = std::move(result);
        hand->done.notify_all();
      },
      Qt::QueuedConnection);
  handOver.unlock();
  std::unique_lock<std::mutex> lock(hand->mutex);
  if (!hand->done.wait_for(lock, kGuiReadTimeout, [&hand] { return hand->result.has_value(); })) {
    return std::nullopt;
  }
  return std::move(hand->result);
}

}  // namespace mainview

#endif
