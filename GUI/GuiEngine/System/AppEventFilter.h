// AppEventFilter.h: the application-wide event filter of the console.
#ifndef ZT_GUIENGINE_APPEVENTFILTER_H
#define ZT_GUIENGINE_APPEVENTFILTER_H

#include "GuiEngineExport.h"

#include <QObject>

/// Installed on the application; passes every event on.
class GUIENGINE_EXPORT AppEventFilter : public QObject {
 public:
  bool eventFilter(QObject* watched, QEvent* event) override;
};

#endif
