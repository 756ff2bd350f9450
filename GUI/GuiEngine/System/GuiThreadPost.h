// GuiThreadPost.h: work that any thread hands to the GUI thread, run there in the order posted.
#ifndef ZT_GUIENGINE_GUITHREADPOST_H
#define ZT_GUIENGINE_GUITHREADPOST_H

#include "GuiEngineExport.h"

#include <QCoreApplication>

#include <functional>

/// Posts `work` to run on the GUI thread of `app`; false, nothing posted, without an application.
/// Work still waiting when the application goes is dropped unrun. The hand-over is visible to the
/// race checker, which Qt's own queue is not.
GUIENGINE_EXPORT bool PostToGuiThread(QCoreApplication* app, std::function<void()> work);

#endif
