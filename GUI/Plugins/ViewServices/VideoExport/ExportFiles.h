// ExportFiles.h: the file side of the video export service: final export file names (date suffix,
// length limits, a number that makes them unique) and the removal of left-over files named in
// removal lists.
#ifndef ZT_VIDEOEXPORT_EXPORTFILES_H
#define ZT_VIDEOEXPORT_EXPORTFILES_H

#include "System/RkTypes.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace VideoExportFiles {

/// The highest number put into a name to make it unique.
constexpr int kLastNumber = 9999;
/// The limits of a final name: the name without its directory, and the whole path.
constexpr RK_UINT32 kMaxBaseFileNameSize = 255;
constexpr RK_UINT32 kMaxTotalPathSize = 350;

/// "_" + the date "yyyy-MM-dd" + "_" + the time "hhmm" of `localTime`.
QString CreateDateString(const QDateTime& localTime);

/// Shortens `baseNameNoPath` (never lengthens it) so that it, the date, number and extension stay
/// within `maxBaseFileNameSize` UTF-16 code units, and the directory with all of them within
/// `maxTotalPathSize`; a limit that the other parts alone reach leaves the base as it is.
void AdjustBaseFileName(const QString& dirPath, QString& baseNameNoPath, const QString& dateInfoToUse,
                        const QString& numStr, const QString& extensionToUse, RK_UINT32 maxBaseFileNameSize,
                        RK_UINT32 maxTotalPathSize);

/// Makes `fileName` (a path without extension) the final path: limited, with the date suffix and
/// the extension, and, unless `bOverwrite`, numbered "_1" up to "_9999" before the extension until
/// no file has the name. 1 on success; -1, `fileName` unchanged, when every numbered name is taken.
E_RESULT ValidateAndFixFileName(QString& fileName, const QString& dateInfoToUse,
                                const QString& extensionToUse, RK_UINT32 maxBaseFileNameSize,
                                RK_UINT32 maxTotalPathSize, RK_BOOL bOverwrite);

/// Removes the files named in the removal lists ("*_remove") of `tempDir`, and the lists. A list is
/// read only when `tempDir` is not writable by others and the list is a regular file of this
/// process's user; a named file is removed only when it lies inside `tempDir` or one of
/// `exportDirs`. What is refused is logged and left. Returns the number of named files removed.
int CleanupLeftoverFiles(const QString& tempDir, const QStringList& exportDirs);

}  // namespace VideoExportFiles

#endif
