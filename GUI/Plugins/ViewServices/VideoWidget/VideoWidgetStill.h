// VideoWidgetStill.h: what a still's file name and place are made of: the characters a name keeps,
// the check that a still's path stays in its directory on the export drive, the time a paused tile
// shows, and, in the tests' builds only, the drive's place and free-space probe replaced.
#ifndef ZT_VIDEOTILE_VIDEOWIDGETSTILL_H
#define ZT_VIDEOTILE_VIDEOWIDGETSTILL_H

#include <QString>

class QDateTime;
struct statvfs;

namespace tile_still {

/// The drive's directory for stills when the tile names none.
inline constexpr const char* kDefaultImageDir = "Images/";

/// `name` with every blank, ".", "-", ":", "/", "\\" and every character outside printable ASCII
/// made "_", one "_" for each character. A camera's name is the operator's text and becomes part
/// of a path.
QString SanitisedName(const QString& name);

/// Whether writing `path` writes a file directly in `dir`, and `dir` lies in `root` (or is it),
/// with links resolved: `path` is one name below `dir`, not a link itself, and `dir` exists. The
/// drive is removable: what is on it is not the console's.
bool StaysInside(const QString& root, const QString& dir, const QString& path);

/// The frame time `utc` as a paused tile's label shows it: in the operator's formats, as the live
/// clock beside it was.
QString PauseLabel(const QDateTime& utc);

/// The export drive's directory (the console's setting, CUtility::ExportRoot), ending in "/".
QString ExportRoot();

/// The free space of the file system of a directory, as statvfs answers it.
using FreeSpaceProbe = int (*)(const char* path, struct statvfs* out);
FreeSpaceProbe FreeSpace();

#ifdef ZT_VIDEOTILE_TESTING
/// Test builds: the drive's directory (empty: the product's) and the free-space probe (null: statvfs).
void SetExportRootForTests(const QString& root);
void SetFreeSpaceProbeForTests(FreeSpaceProbe probe);
#endif

}  // namespace tile_still

#endif
