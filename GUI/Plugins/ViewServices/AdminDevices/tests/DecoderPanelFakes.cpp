// DecoderPanelFakes.cpp: the decoder configuration agent of the decoder panel's device directory.
// Each read, send and identify is reported to the host's GuiFixtureHook and answered by its
// PanelAnswer: 0 succeeds, 1 fails, -1 throws. A decoder reads as language "dec:language" (an index
// into en, de, fr and it, the last one the host's table lacks; -1 for none), relay follow 1 and 3 on, 19200
// bps, 8 data bits, parity code 2 and 1 stop bit; "dec:bps" non-zero replaces the speed.
#include "FixtureHostCalls.h"
#include "GuiDecoderCfgAg.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkThrow.h"

#include <QString>
#include <QStringList>

using FixtureHost::Ask;
using FixtureHost::Hook;

namespace {
QString Udn(COnlineDeviceObj* device) { return device != nullptr ? device->GetUDN() : QString(); }
bool Answer(const char* what) {
  const int answer = Ask("PanelAnswer", what);
  if (answer < 0) RkThrowUnexpected(__LINE__, "AdminDevices/DecoderPanelFakes");
  return answer == 0;
}
}  // namespace

bool CGuiDecoderCfgAg::SendConfiguration(COnlineDeviceObj* device, QString language, RK_BOOL a1, RK_BOOL a2,
                                         RK_BOOL a3, int bps, int dataBits, int parity, int stopBits,
                                         QString /*network*/) {
  Hook(QStringLiteral("dec:send %1 %2 %3 %4 %5 %6 %7 %8 %9")
           .arg(Udn(device), language)
           .arg(a1)
           .arg(a2)
           .arg(a3)
           .arg(bps)
           .arg(dataBits)
           .arg(parity)
           .arg(stopBits));
  return Answer("dec:send");
}

bool CGuiDecoderCfgAg::GetConfiguration(COnlineDeviceObj* device, QString& language, RK_BOOL& a1, RK_BOOL& a2,
                                        RK_BOOL& a3, int& bps, int& dataBits, int& parity, int& stopBits) {
  Hook(QStringLiteral("dec:read ") + Udn(device));
  if (!Answer("dec:read")) return false;
  static const QStringList languages{QStringLiteral("en"), QStringLiteral("de"), QStringLiteral("fr"),
                                     QStringLiteral("it")};
  language = languages.value(Ask("PanelAnswer", "dec:language"));
  a1 = 1;
  a2 = 0;
  a3 = 1;
  const int asked = Ask("PanelAnswer", "dec:bps");
  bps = asked != 0 ? asked : 19200;
  dataBits = 8;
  parity = 2;
  stopBits = 1;
  return true;
}

bool CGuiDecoderCfgAg::RestoreDefaults(COnlineDeviceObj*, QString&, RK_BOOL&, RK_BOOL&, RK_BOOL&, int&, int&,
                                       int&, int&) {
  return false;
}

bool CGuiDecoderCfgAg::Identify(COnlineDeviceObj* device) {
  Hook(QStringLiteral("dec:identify ") + Udn(device));
  return Answer("dec:identify");
}

bool CGuiDecoderCfgAg::SendTXRConfiguration(COnlineDeviceObj* device, QString file) {
  Hook(QStringLiteral("dec:file %1 %2").arg(Udn(device), file));
  return Answer("dec:file");
}

bool CGuiDecoderCfgAg::RestoreTXRDefaults(COnlineDeviceObj*) { return false; }

bool CGuiDecoderCfgAg::GetConfig(ServiceAgent*, COnlineDeviceObj*, QString&, RK_BOOL&, RK_BOOL&, RK_BOOL&,
                                 int&, int&, int&, int&) {
  return false;
}

ZT_GUI_PLUGIN_ENTRY(CGuiDecoderCfgAg)
