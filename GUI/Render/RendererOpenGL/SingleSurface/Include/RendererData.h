// RendererData.h: where the renderer finds its data files: the fragment program and the overlay font.
#ifndef GLRENDERER_RENDERERDATA_H
#define GLRENDERER_RENDERERDATA_H

#include <string>

namespace VARNO_RENDERER_OPENGL_DEVICE {

/// The data files lie in the root of the installation (the device directory) that holds the renderer's
/// code: the directory above the plug-in's own (Plugins/glRenderer.so) or above that of a program that
/// links the code (bin/...). The console's working directory does not decide it: it may start anywhere.
constexpr const char* kFragmentProgramFile = "yuv.pso";
constexpr const char* kOverlayFontFile = "Vera.ttf";

/// The installation's root, with symbolic links resolved; empty when the code's file cannot be told.
std::string InstallationRoot();
/// `name` in the data directory: the installation's root unless SetDataDirectory named another.
std::string DataPath(const char* name);
/// Process-wide: another directory for the data files (the tests' missing or broken ones); an empty
/// text goes back to the installation's root.
void SetDataDirectory(const std::string& dir);

}  // namespace VARNO_RENDERER_OPENGL_DEVICE

#endif
