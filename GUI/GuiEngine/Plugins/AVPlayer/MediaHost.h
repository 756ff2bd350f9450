// MediaHost.h: the player's hold on the media framework and its plug-ins directory.
#ifndef ZT_AVPLAYER_MEDIAHOST_H
#define ZT_AVPLAYER_MEDIAHOST_H

#include "MPF/SDK/IFramework.h"
#include "MPF/SDK/MPFLibrary.h"
#include "MPF/SDK/RkAutoRef.h"

#include <QMutex>

#include <memory>
#include <string>
#include <vector>

/// Loads libMediaFlow (by bare name, through the run path) on the first stream and keeps it until
/// it is destroyed, never per stream: the decoders' libraries stay loaded once opened. Before each
/// use it checks that the plug-ins directory holds the template file and the plug-ins a pipeline
/// needs, so that a missing piece is named instead of failing deep inside a build. Failures throw
/// a CRkException of the catalogue "GUI/MsgGUIGen" and leave nothing loaded. Any thread.
class CAVMediaHost {
 public:
  /// The template file the framework reads from the plug-ins directory.
  static constexpr const char* kTemplateFile = "template_definition.xml";

  CAVMediaHost() = default;
  ~CAVMediaHost();
  CAVMediaHost(const CAVMediaHost&) = delete;
  CAVMediaHost& operator=(const CAVMediaHost&) = delete;

  /// <directory of this library>/../Plugins, as installed and in the build tree. Test builds take
  /// ZT_AVPLAYER_PLUGIN_DIR from the environment instead when it is set.
  static std::string PluginsDirectory();

  /// The framework with a reference for the caller, after checking that the directory holds the
  /// template file and every file of `plugins` ("glRenderer.so").
  RkAutoRef<MPF::IFramework> Framework(const std::vector<std::string>& plugins);

  bool IsLoaded();

 private:
  QMutex m_mutex;
  std::unique_ptr<MPF_SDK::MPFLibrary> m_library;
  RkAutoRef<MPF::IFramework> m_framework;
  /// The directory the framework was initialised with; it stays for the framework's life.
  std::string m_loadedDir;
};

#endif
