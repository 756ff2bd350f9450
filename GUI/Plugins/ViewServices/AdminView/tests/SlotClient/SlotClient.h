// SlotClient.h: a client of the administration plug-in in a library of its own, which reaches the
// plug-in only through pointers of its bases, as the console's other deliverables do: every call
// takes the slot the class headers give it.
#ifndef ZT_ADMINVIEW_TESTS_SLOTCLIENT_H
#define ZT_ADMINVIEW_TESTS_SLOTCLIENT_H

#include <QString>
#include <QStringList>

class COnlineDeviceObj;
class IZtPlugin;

namespace adminslots {

/// Calls each operation of `plugin` (the administration plug-in as the factory gave it) in turn,
/// `device` for the device notices, and notes per call "<operation>: <what came of it>".
__attribute__((visibility("default"))) QStringList Transcript(IZtPlugin* plugin, COnlineDeviceObj* device);

/// Hands a new schedule item named `name` to `plugin` as a recorder's reader does, through the
/// engine's schedule receiver alone.
__attribute__((visibility("default"))) void HandOverSchedule(IZtPlugin* plugin, const QString& name,
                                                             bool motionOnly);

}  // namespace adminslots

#endif
