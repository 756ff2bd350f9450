// GuiTestHost.h: what the GUI tests share: the application on the platform asked for, the fixture plug-ins'
// event log and whether a library is mapped.
#ifndef ZT_GUITESTING_GUITESTHOST_H
#define ZT_GUITESTING_GUITESTHOST_H

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

/// Skips the running test when the application cannot be made.
#define GUI_APP_OR_SKIP() \
  if (!GuiTestHost::EnsureApp()) GTEST_SKIP() << GuiTestHost::SkipReason().toStdString()

namespace GuiTestHost {
/// The process's application, made on first use on the platform QT_QPA_PLATFORM names; false, with
/// the reason in SkipReason(), when that is the shared X display and the fixture did not start it.
bool EnsureApp();
QString SkipReason();
/// Runs the GUI thread's posted events (the factory's queued unloads among them).
void RunPostedEvents();
/// Runs the posted events and polls `done` until it holds or `seconds` have passed; its last answer.
/// Bounded, and generous for a loaded machine.
bool WaitFor(const std::function<bool()>& done, int seconds);
/// Turns the GUI thread's event loop, its timers included, until `done` holds or `seconds` have
/// passed; false at that bound.
bool Spin(const std::function<bool()>& done, int seconds);
/// Shows `widget`, makes its window the active one and gives it the focus; true once it is the
/// application's focus widget, waited for as WaitFor does.
bool Focus(QWidget& widget, int seconds);
/// Runs `run` once the event loop turns (a modal dialog's own loop included), on the GUI thread.
void Soon(std::function<void()> run);
/// Events the fixture plug-ins reported since the last call ("ctor:Name", "dtor:Name", "init:Name").
QStringList TakeEvents();
/// The answer the fixture device manager gives: 1 available, 0 not, -1 throws.
void SetDMAnswer(int answer);
/// True while a library whose file name is `fileName` is mapped in the process.
bool IsMapped(const char* fileName);
/// The fixture device directory's catalogue.
QString FixtureCatalogue();
}  // namespace GuiTestHost

#endif
