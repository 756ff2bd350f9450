// RecordedConnect.h: what a recorder's video and audio outputs check alike before they open a recorded
// session.
#ifndef ZT_SIMINSTALL_RECORDEDCONNECT_H
#define ZT_SIMINSTALL_RECORDEDCONNECT_H

#include "IRecordedTargets.h"
#include "Recordings.h"

#include <cstddef>
#include <memory>
#include <string>

class StreamParameters;
class UpnpActionRequest;
class ZentorrService;

namespace simvo {

/// An unsigned 32-bit decimal, as the agents write it; anything else is
/// the invalid-argument fault naming `name`, thrown at `source`:`line`.
unsigned Unsigned32(const std::string& text, const char* name, const char* function, const char* source,
                    unsigned line);

/// The recordings table beside the owner's "Public/" directory when the
/// service's owner is a recorder; null for any other device.
std::shared_ptr<RecordingsFile> RecorderRecordings(ZentorrService& service);

/// The destination, camera and times `asked` names, filled into `target`
/// (its codec is left alone, `recording` set when that recording is still
/// being made), and the index in `table` of the first recording that
/// matches. Throws when the transport URL is no rtp://address:port, the
/// address is not the requesting peer's own, or no recording matches.
std::size_t CheckRecordedTarget(UpnpActionRequest& request, StreamParameters& asked,
                                const RecordingsTable& table, IRecordedTargets::RecordedTarget* target);

/// Tells the stream control beside `output` that its recorded session
/// `session` was disconnected, so that its playback ends at once.
void EndRecordedPlayback(ZentorrService& output, const std::string& session);

}  // namespace simvo

#endif
