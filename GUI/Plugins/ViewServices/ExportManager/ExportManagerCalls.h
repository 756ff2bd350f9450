// ExportManagerCalls.h: what the export manager's files share: its labels, its way to the video
// export service, and the AV player's event it forwards.
#ifndef ZT_EXPORTMANAGER_EXPORTMANAGERCALLS_H
#define ZT_EXPORTMANAGER_EXPORTMANAGERCALLS_H

#include "System/ConsoleServices.h"
#include "System/GuiEvents.h"

#include <QString>
#include <QStringList>

class COnlineDeviceObj;

namespace exportmanager {

/// The AV player's notice that an audio-video stream was created.
constexpr int kAVStreamCreated = ZtGuiEvent::kAVStreamCreated;

/// The label `key` of "Labels" in "Resources"; empty when it has none.
QString Label(const char* key);
/// The video export service the factory handed out, as the engine's interface of it.
CSrvVideoExport* AsVideoExport(IZtPlugin* plugin);
/// The identifiers of the audio devices associated with a camera, in the device's order.
QStringList AssociatedAudio(const COnlineDeviceObj* device);
/// A new video export service with one reference for the caller; null when the factory has none.
CSrvVideoExport* GetVideoExport();

}  // namespace exportmanager

#endif
