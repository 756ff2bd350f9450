// ForeignPlugin.h: a plug-in under a looked-up name that is not of the interface its caller asks for.
#ifndef ZT_GUITESTING_FOREIGNPLUGIN_H
#define ZT_GUITESTING_FOREIGNPLUGIN_H

#include "System/ZtPlugin.h"

#include <QString>

#include <utility>

namespace GuiTestHost {

/// Stands where a plug-in of an interface is looked up, under that plug-in's name and type, but is a
/// plain plug-in that the caller must take as missing. Its clones are itself with one reference
/// more, and it stays for the process, as a view may keep what it took. A stand-in derived from it
/// declares first the one call that stands where the interface's would in its table, and counts
/// it in `calls`: nothing of the interface's is then called through it if `calls` stays 0.
class ForeignPlugin : public IZtPlugin {
 public:
  ForeignPlugin(QString name, QString type) : m_name(std::move(name)), m_type(std::move(type)) {}
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    AddRef(1);
    return this;
  }
  QString GetPluginName() override { return m_name; }
  QString GetPluginType() override { return m_type; }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  int calls = 0;

 private:
  QString m_name;
  QString m_type;
};

}  // namespace GuiTestHost

#endif
