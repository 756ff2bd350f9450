// DMCaller.cpp: the caller plug-in; it knows the device manager only by its slot header.
#include "Fixtures/DMCaller.h"

#include "System/DMAbstractSlots.h"
#include "System/Factory.h"

namespace {
QString Flag(bool b) { return b ? QStringLiteral("true") : QStringLiteral("false"); }

class DMCaller : public ZtProcessWidePlugin<DMCaller, IDMCaller> {
 public:
  QString GetPluginName() override { return QStringLiteral("DMCaller"); }
  QString GetPluginType() override { return QStringLiteral("Test"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  QStringList Run() override {
    auto* dm = static_cast<IDMAbstract*>(CFactory::Instance()->GetPlugin("DMAbstract"));
    if (dm == nullptr) return {QStringLiteral("no DMAbstract")};
    QStringList out;
    out << Flag(dm->DMIsAvailable());
    dm->SetDmUDN(QStringLiteral("uuid:sm"));
    dm->SetSysLogUDN(QStringLiteral("uuid:log"));
    dm->SetSysLogLocation(QStringLiteral("http://log/"));
    dm->SetScriptManagerUDN(QString());
    dm->SetEventArbiterUDN(QStringLiteral("uuid:ea"));
    dm->SetSMSeqNum(7);
    dm->SetSMPermSeqNum(9);
    dm->SetSMLoadingChanges(true);
    out << Flag(dm->DMIsAvailable()) << dm->GetDmUDN() << dm->GetSysLogUDN() << dm->GetSysLogLocation()
        << Flag(dm->SysLogIsAvailable()) << Flag(dm->ScriptManagerIsAvailable())
        << Flag(dm->EventArbiterIsAvailable()) << QString::number(dm->GetSMSeqNum())
        << QString::number(dm->GetSMPermSeqNum()) << Flag(dm->GetSMLoadingChanges());
    // A system manager that cannot be reached: no logon, and a check that denies.
    QString loginId = QStringLiteral("untouched");
    out << Flag(dm->LogonUser(QStringLiteral("op"), 0, QStringLiteral("pw"), &loginId)) << loginId;
    int priority = -5;
    out << Flag(dm->HasAccess(QStringLiteral("ctx"), QString(), QStringLiteral("token"), &priority))
        << QString::number(priority) << QString::number(dm->GetPermSeqNumberFromSM());
    dm->Release(-1);
    return out;
  }
};
}  // namespace

ZT_GUI_PLUGIN_ENTRY(DMCaller)
