// FileDialogHelper.h: file and directory name helpers of the save and open dialogs.
#ifndef ZT_GUIENGINE_FILEDIALOGHELPER_H
#define ZT_GUIENGINE_FILEDIALOGHELPER_H

#include "GuiEngineExport.h"

#include <QString>

/// Pure text operations on paths and dialog filters ("CSV files (*.csv *.txt)"
/// or "*.csv"); nothing touches the file system.
class GUIENGINE_EXPORT CFileDialogHelper {
 public:
  /// `dir` ending in exactly one "/"; an empty text stays empty.
  static QString FormatAsDirectoryName(const QString& dir);
  /// The name after the final "/".
  static QString GetBaseFileName(const QString& path);
  /// As GetBaseFileName, without its last extension.
  static QString GetBaseFileNameNoExt(const QString& path);
  /// The path up to and including the final "/", or "" without one.
  static QString GetBaseDirectory(const QString& path);
  /// The base name's text after its last ".", or "" (a leading dot starts no extension).
  static QString GetFileExtension(const QString& path);
  /// The extension of the filter's first "*.ext" pattern, or "".
  static QString GetFirstFilterExtension(const QString& filter);
  /// `fileName` with the filter's first extension appended, unless its own
  /// extension is one of the filter's (compared without case); unchanged when
  /// the filter has none.
  static QString ApplyFilterExtension(const QString& fileName, const QString& filter);
  /// Whether `extension` is one of the filter's patterns (without case).
  static bool FileExtensionInFilter(const QString& extension, const QString& filter);
};

#endif
