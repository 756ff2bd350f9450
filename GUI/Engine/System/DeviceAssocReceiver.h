// DeviceAssocReceiver.h: an opener of the administration's device association dialog, as the
// dialog hands the ticked devices back to it.
#ifndef ZT_GUIENGINE_DEVICEASSOCRECEIVER_H
#define ZT_GUIENGINE_DEVICEASSOCRECEIVER_H

#include <QStringList>

/// What the association dialog of "AdminPlugin" hands its result to: the devices tab's camera and
/// alarm panels and the administration's virtual-event page derive from it beside their QObject,
/// and the dialog finds it on the opener by dynamic_cast. An opener that is not one is told nothing.
///
/// It has no out-of-line function and no base, so every module has its type information (compared
/// by name) and the sanitizers' type check follows the call without the opener's own class. GUI
/// thread.
class IDeviceAssocReceiver {
 public:
  virtual ~IDeviceAssocReceiver() = default;
  /// The UDNs of the devices ticked when OK closed the dialog, in the tree's order; empty when none.
  virtual void SetNewAssoc(QStringList udns) = 0;
};

#endif
