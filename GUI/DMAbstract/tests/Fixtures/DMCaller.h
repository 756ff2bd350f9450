// DMCaller.h: a second plug-in that calls the device manager through its slot header only.
#ifndef ZT_DMABSTRACT_TESTS_DMCALLER_H
#define ZT_DMABSTRACT_TESTS_DMCALLER_H

#include "System/ZtPlugin.h"

#include <QStringList>

/// The caller plug-in "DMCaller": Run() gets "DMAbstract" from the factory, sets records through
/// its slots and reads them back, one text per answer.
class IDMCaller : public IZtPlugin {
 public:
  virtual QStringList Run() = 0;
};

#endif
