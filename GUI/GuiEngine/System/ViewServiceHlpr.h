// ViewServiceHlpr.h: the base of the dialog plug-ins of type "ViewServiceHelper": a GUI plug-in
// that is also the QObject receiving its dialog's signals and filtering its widgets' events. It
// adds no data and no operation: callers reach a member's own operations by their places after the
// plug-in's and the QObject's.
#ifndef ZT_GUIENGINE_VIEWSERVICEHLPR_H
#define ZT_GUIENGINE_VIEWSERVICEHLPR_H

#include "System/ZtPlugin.h"

#include <QObject>

/// Its destructor runs the QObject part's first, then the plug-in base's (which, for an instance of
/// a per-request class, forgets the library and has it unloaded with the last instance).
class IZtViewServiceHlpr : public IZtPlugin, public QObject {};

#endif
