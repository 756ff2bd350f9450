// RunCommandActions.h: what the relay and script runners share: the gate of their command (a plain
// main window, the device manager, a right) and the walk over their description file's
// "ViewService" elements.
#ifndef ZT_RUNCOMMANDS_RUNCOMMANDACTIONS_H
#define ZT_RUNCOMMANDS_RUNCOMMANDACTIONS_H

#include <QString>
#include <QStringList>

#include <functional>

class QAction;
class QDomElement;
class QMainWindow;
class QWidget;

namespace runcommands {

/// The main window the command goes into: `mainWidget` when its class is exactly "QMainWindow" (a
/// subclass is not the console's screen window), the device manager is there and the user holds one
/// of `rights` (tested in order); else none.
QMainWindow* CommandWindow(QWidget* mainWidget, const QStringList& rights);

/// Reads the description file `file` and hands each "ViewService" element of its sibling chain to
/// `build`, whose action, when it makes one, goes to `connect`. Nothing is reported when the parser,
/// the file or the elements are missing; a framework exception is logged and ends the walk.
void ForEachViewService(const QString& file, const std::function<QAction*(QDomElement*)>& build,
                        const std::function<void(QAction*)>& connect);

}  // namespace runcommands

#endif
