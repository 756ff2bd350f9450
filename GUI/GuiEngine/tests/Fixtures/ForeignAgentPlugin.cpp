// ForeignAgentPlugin.cpp: a plain agent plug-in under a configuration agent's name (FIXTURE_NAME)
// that is not that agent; FIXTURE_TYPE, when given, is the type it reports in place of "Agent". Past the
// plug-in interface its table holds functions that all answer "done", so that a caller taking it for the
// agent's class, whose functions sit there, reads a success from it instead of going astray unseen.
#include "System/ZtPlugin.h"

#include <QString>

namespace {

#define FIXTURE_STR2(x) #x
#define FIXTURE_STR(x) FIXTURE_STR2(x)
#ifndef FIXTURE_TYPE
#define FIXTURE_TYPE Agent
#endif

#define FOREIGN_SLOT(n) \
  virtual bool Slot##n() { return true; }
#define FOREIGN_SLOTS8(n) \
  FOREIGN_SLOT(n##0)      \
  FOREIGN_SLOT(n##1)      \
  FOREIGN_SLOT(n##2)      \
  FOREIGN_SLOT(n##3)      \
  FOREIGN_SLOT(n##4)      \
  FOREIGN_SLOT(n##5)      \
  FOREIGN_SLOT(n##6)      \
  FOREIGN_SLOT(n##7)

class ForeignAgentPlugin : public ZtProcessWidePlugin<ForeignAgentPlugin> {
 public:
  QString GetPluginName() override { return QStringLiteral(FIXTURE_STR(FIXTURE_NAME)); }
  QString GetPluginType() override { return QStringLiteral(FIXTURE_STR(FIXTURE_TYPE)); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  // Far more than the agents' classes have before the functions the engine calls.
  FOREIGN_SLOTS8(1)
  FOREIGN_SLOTS8(2)
  FOREIGN_SLOTS8(3)
  FOREIGN_SLOTS8(4)
  FOREIGN_SLOTS8(5)
  FOREIGN_SLOTS8(6)
  FOREIGN_SLOTS8(7)
  FOREIGN_SLOTS8(8)
  FOREIGN_SLOTS8(9)
  FOREIGN_SLOTS8(10)
  FOREIGN_SLOTS8(11)
  FOREIGN_SLOTS8(12)
  FOREIGN_SLOTS8(13)
  FOREIGN_SLOTS8(14)
  FOREIGN_SLOTS8(15)
  FOREIGN_SLOTS8(16)
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(ForeignAgentPlugin)
