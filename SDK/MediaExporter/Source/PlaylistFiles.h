// PlaylistFiles.h: the files of a playlist export: its data directory, the segment files of each clip
// and the "playlist.xml" that lists them, and the output formats a file export accepts.
#ifndef MEDIAEXPORTER_SOURCE_PLAYLISTFILES_H
#define MEDIAEXPORTER_SOURCE_PLAYLISTFILES_H

#include <string>
#include <vector>

namespace VarnoAPI {
namespace PlaylistFiles {

/// The upper-cased extension of an output file name ("KVF", "AVI", "3GP" or "MP4"), the text after its
/// last "." (the whole name without one); empty for any other.
std::string OutputFormat(const std::string& fileName);

/// A camera name as segment file names carry it: the export writer's friendly-name clean-up, with NUL
/// and leading dots mapped to "_" as well, so that no name reaches out of the data directory or hides
/// a file. An empty name becomes "_".
std::string SafeCameraName(const std::string& name);

/// "<camera>_<group>.kvf", or "<camera>_<group>_<segment>.kvf" when the clip has more than one segment.
std::string SegmentFileName(const std::string& cameraName, int group, int segment, int segmentCount);

/// `dataDir` + "/" + `file` when `file` names an entry directly in the directory; empty otherwise (a
/// separator, "." or "..", or an empty name).
std::string ContainedPath(const std::string& dataDir, const std::string& file);

/// The data directory of a playlist file name: the name up to its last ".", then "/data"; both
/// directories are made with mode 0755 (existing ones are kept). Empty when the name has no ".".
std::string MakeDataDirectory(const std::string& playlistFile);

/// Creates the `count` segment files of a clip, empty, in `dataDir`; an existing file or link is an
/// error and is left as it is. False with the path that failed in `failed`.
bool CreateSegmentFiles(const std::string& dataDir, const std::string& cameraName, int group, int count,
                        std::string* failed);

/// One clip of the playlist as it ended: its group number, its number of segments and its camera
/// name as the segment files carry it.
struct PlaylistClip {
  int group = 0;
  int segments = 0;
  std::string cameraName;
};

/// The text of "playlist.xml": adjacent clips of one group number share a clip group; attribute
/// values are escaped for XML.
std::string PlaylistText(const std::vector<PlaylistClip>& clips);

/// Writes the text into "playlist.xml" of the data directory, replacing it; false when it cannot be
/// opened or written.
bool WritePlaylist(const std::string& dataDir, const std::string& text);

}  // namespace PlaylistFiles
}  // namespace VarnoAPI

#endif
