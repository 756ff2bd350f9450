// UserSettings.h: the console's stored preferences, per user, in "Packages/Preferences.xml".
#ifndef ZT_GUIENGINE_USERSETTINGS_H
#define ZT_GUIENGINE_USERSETTINGS_H

#include "GuiEngineExport.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMap>
#include <QRect>
#include <QString>

class QMainWindow;

/// The preferences file holds one element "App" and one element "User" per
/// user (attribute "name"), each with "Pref" (name, value), "Window" (name,
/// x, y, width, height) and "Dock" (name, area) children. The application's
/// and the logged-in user's values are read into a working copy, changed
/// there, and written back with SaveUserPreferences, which leaves every other
/// user's element as it was. Any thread.
class GUIENGINE_EXPORT CUserSettings {
 public:
  /// The file, relative to the device directory.
  static const char* const kFile;

  /// The element of user `name` below `root`, or a null element.
  static QDomElement FindUserNameTag(const QDomElement& root, const QString& name);

  /// Reads the application's values into the working copy.
  static void GetTempAppPreferences();
  /// Reads the logged-in user's values (the session's user name) into the working copy.
  static void GetTempUserPreferences();

  static QString GetAppPreference(const QString& name);
  static void SetAppPreference(const QString& name, const QString& value);
  static QString GetUserPreference(const QString& name);
  static void SetUserPreference(const QString& name, const QString& value);
  /// A window's stored geometry; an empty rectangle when none is stored.
  static QRect GetWindowPosition(const QString& window);
  static void SetWindowPosition(const QString& window, const QRect& geometry);
  /// A dock's stored area; -1 when none is stored.
  static int GetDockPosition(const QString& dock);
  static void SetDockPosition(const QString& dock, int area);
  /// The places of the main window's docks and bars, kept in the user's values (the preference
  /// kDockStatePref); restored from there, nothing when none was kept or it does not restore.
  static void SaveDockWidgetPositions(QMainWindow* mainWindow);
  static void SetDockWidgetPositions(QMainWindow* mainWindow);
  /// The docks of the main window may shrink again to nothing (GUI thread).
  static void ResetDockWidgetMinSize(QMainWindow* mainWindow);
  static constexpr const char* kDockStatePref = "MainWindowDockState";

  /// Writes the working copy back into the file, replacing the application's
  /// and the user's elements whole. False, with the file untouched, when no
  /// user is logged in, or the file exists but cannot be read as XML (its
  /// other users' values would otherwise be lost), or it cannot be written.
  static bool SaveUserPreferences();
};

#endif
