// MediaEnums.h: the media enumerations that the value types and the audio-visual types share.
#ifndef ZT_CORETYPES_MEDIAENUMS_H
#define ZT_CORETYPES_MEDIAENUMS_H

// Defined here, below both types libraries, so that a file may include the
// headers of both; their XML forms carry the numbers, never the names.
namespace MEDIA {

/// The kind of a media stream; 3 is also the value of a type never set.
enum MEDIA_TYPE : int { VIDEO = 0, AUDIO = 1, DATA = 2, UNKNOWN = 3 };

/// How readily stored recordings of a stream are deleted when space runs
/// out, numbered as the recording services number it. Stored as a signed
/// number, so any value a peer sends is kept. The console gives
/// time-scheduled camera recordings LOW and event-triggered ones HIGH; a
/// query asks for no priority with UNDEFINED.
enum DELETION_PRIORITY : int { DISCARD = 0, LOW = 1, MEDIUM = 2, HIGH = 3, LOCK = 4, UNDEFINED = 5 };

}  // namespace MEDIA

#endif
