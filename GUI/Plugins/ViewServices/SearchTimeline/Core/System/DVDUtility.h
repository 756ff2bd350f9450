// DVDUtility.h: the optical drive as the export dialogs see it: a blank medium loaded, CD or DVD,
// its capacity, and reloading a burnt disc to verify it. The drive is driven by cdrecord and the
// eject program, each run with an argument vector, never through a shell. GUI thread: the
// operator is asked in modal boxes until a medium is there or Cancel is chosen.
#ifndef ZT_SEARCHCORE_DVDUTILITY_H
#define ZT_SEARCHCORE_DVDUTILITY_H

#include "SearchCoreExport.h"
#include "System/RkTypes.h"

#include <QString>
#include <QStringList>

#include <functional>

enum DRIVE_MEDIA_TYPE : RK_INT32 {
  DRIVE_MEDIA_TYPE_UNKNOWN = 0,
  DRIVE_MEDIA_TYPE_CD = 1,
  DRIVE_MEDIA_TYPE_DVD = 2,
};

/// The capacity in bytes: CD 734003200, DVD 4700000000, else 0.
SEARCHCORE_EXPORT RK_UINT64 GetMediaTypeSize(DRIVE_MEDIA_TYPE type);
/// The kind of the blank medium loaded (asking for one first); unknown when the operator gives up
/// or cdrecord cannot be run.
SEARCHCORE_EXPORT DRIVE_MEDIA_TYPE GetDriveMediaType();
/// True once a blank medium is loaded; false when the operator cancels.
SEARCHCORE_EXPORT bool CheckMediaInDrive();
/// True when the loaded medium has no table of contents.
SEARCHCORE_EXPORT bool CheckBlankDiscInDrive();
/// Ejects the disc and asks for it back until the drive loads it; false on Cancel.
SEARCHCORE_EXPORT bool ReloadDisc();

/// The programs and the pause the utilities use, for tests: empty texts and an empty function
/// restore the defaults ("cdrecord", "/usr/bin/eject", a 10-second sleep before reloading).
SEARCHCORE_EXPORT void SetDiscTools(const QString& cdrecord, const QString& eject,
                                    std::function<void(int seconds)> pause);

/// Runs `program` with `arguments` to its end on the calling thread and keeps its output (with
/// its error output when `withErrors`) in pieces of at most 255 characters, each line split so.
/// The exit code, or -1 when it could not be started or crashed.
SEARCHCORE_EXPORT int RunDiscTool(const QString& program, const QStringList& arguments, bool withErrors,
                                  QStringList* lines);

#endif
