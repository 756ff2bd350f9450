// Factory.h: the GUI engine's plug-in factory.
#ifndef ZT_GUIENGINE_FACTORY_H
#define ZT_GUIENGINE_FACTORY_H

#include "GuiEngineExport.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

class IZtPlugin;
class IPluginParams;
class QLibrary;

/// Creates GUI plug-ins by name from the catalogue "Private/GuiCatalogue.xml"
/// (rows of name, type and library). Libraries are opened lazily, by the bare
/// name the catalogue gives, with local symbols; nothing a caller passes ever
/// becomes a path. A process-wide plug-in is kept under its name with the
/// factory's own reference and handed out again; a per-request one is handed
/// out as a new object each time. Every pointer handed out carries one
/// reference for the caller. A plug-in that is not catalogued, whose library
/// cannot be opened or has no entry, or that reports another name or type
/// than its row, gives none; a CRkException thrown while it is created passes
/// to the caller. Any thread; the factory's lock is never held while a
/// plug-in runs.
class GUIENGINE_EXPORT CFactory {
 public:
  static CFactory* Instance();

  /// Reads the catalogue of the working directory (the device directory).
  void Initialize();
  /// Reads the catalogue at `path` instead; false, with an empty catalogue,
  /// when it cannot be read or a row is malformed.
  bool InitializeFrom(const QString& path);

  /// Whether the catalogue lists the plug-in `name`. A caller whose plug-in is optional (one per
  /// service type a device offers, a source only some installations deliver) asks this first, so
  /// that a name the installation never had is not reported as missing.
  bool IsCatalogued(const char* name) const;
  /// Gets or creates the plug-in `name`: null when it cannot be delivered.
  IZtPlugin* GetPlugin(const char* name);
  /// The process-wide plug-in `name` with one reference for the caller, only while the factory
  /// holds it now; never creates it, and takes no reference otherwise (null, also for a
  /// per-request class).
  IZtPlugin* GetExistingPlugin(const char* name);
  /// GetPlugin into `*out`, as the plug-in's own class (a static conversion:
  /// T derives from IZtPlugin).
  template <class T>
  void GetPlugin(const char* name, T** out) {
    *out = static_cast<T*>(GetPlugin(name));
  }
  /// Creates from a parameter record (its plug-in name and parent).
  IZtPlugin* CreatePlugin(IPluginParams* params);
  /// As above; 1 with the plug-in in `*out`, else 0 with `*out` null.
  int CreatePlugin(IPluginParams* params, IZtPlugin** out);
  /// Creates by name; 1 with the plug-in in `*out`, else a negative value
  /// (-1 not catalogued or not delivered) with `*out` null.
  int CreatePluginByName(const char* name, IZtPlugin** out);

  /// One reference to every catalogued plug-in of `type` ("Service",
  /// "ViewService", "Workspace"), in catalogue order; give the list back with
  /// ReleasePluginList.
  QList<IZtPlugin*> GetPluginsOfType(const char* type);
  void ReleasePluginList(QList<IZtPlugin*>& list);

  /// A per-request plug-in that serves callers by name (a board's workspace): GetPlugin(`name`)
  /// hands a reference to the first instance shared so, while it lives, instead of a new one.
  void ShareInstance(const char* name, IZtPlugin* instance);
  /// `instance` is shared no more; called before it goes.
  void WithdrawInstance(IZtPlugin* instance);

  /// The plug-in `name` went away: its entry no longer holds it. Called by
  /// plug-ins from their own Release or destructor.
  void ForgetPlugin(const char* name);
  /// A plug-in's library may be unloaded. Called from the library's own code,
  /// so it only marks it: the unload runs later on the GUI thread, when no
  /// plug-in of the library lives and it was not loaded again meanwhile.
  void UnloadLibrary(QLibrary* library);
  /// Runs the unloads marked so far that may run now; the GUI thread's event
  /// loop does it by itself. On the GUI thread, the calls posted to it so far
  /// (PostToGuiThread) run first, while their libraries are still mapped.
  void ProcessPendingUnloads();

  /// The console is shutting down with `exitCode`.
  void ShutdownNotice(int exitCode);
  bool IsRunning() const;
  int ShutdownExitCode() const;
  /// Gives back the factory's references, newest plug-in first. Libraries
  /// whose plug-ins still live stay mapped.
  void UnloadAll();

  /// The plug-ins kept now, as "name type library" lines (tests and the
  /// control socket).
  QStringList Registry() const;

  CFactory(const CFactory&) = delete;
  CFactory& operator=(const CFactory&) = delete;

 private:
  CFactory();
  ~CFactory();
  struct Impl;
  std::unique_ptr<Impl> d;
};

#endif
