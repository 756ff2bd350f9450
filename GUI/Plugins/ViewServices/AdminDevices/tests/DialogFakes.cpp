// DialogFakes.cpp: the console message box (FAKE_KIND 1) and the camera-group editor
// "CreateCamGrpDlg" (FAKE_KIND 2) of the dialogs' device directory. Each call is reported to the
// host's GuiFixtureHook; a box is answered by the host's DialogAnswer (non-zero: the button
// pressed, else the first button).
#include "FixtureHostCalls.h"

#if FAKE_KIND == 1
#include "System/ZtMessageBox.h"
#else
#include "SetCameraGroupDlg.h"

#include <QTreeWidget>
#endif
#include "System/ZtPlugin.h"

#include <QString>

using FixtureHost::Ask;
using FixtureHost::Hook;

namespace {

#if FAKE_KIND == 1
class DialogMessageBox : public ZtPerRequestPlugin<DialogMessageBox, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ShowButtons(Kind kind, QWidget* /*parent*/, const QString& caption, const QString& text, int button0,
                  int /*button1*/, int /*button2*/) override {
    Hook(QStringLiteral("box:%1|%2|%3").arg(kind).arg(caption, text));
    const int answer = Ask("DialogAnswer", "box");
    return answer != 0 ? answer : button0;
  }
  int ShowTexts(Kind kind, QWidget* parent, const QString& caption, const QString& text, const QString&,
                const QString&, const QString&, int, int) override {
    return ShowButtons(kind, parent, caption, text, 0x400, 0, 0);
  }
};
}  // namespace
ZT_GUI_PLUGIN_ENTRY(DialogMessageBox)
#else
class GroupEditor : public ZtPerRequestPlugin<GroupEditor, ICreateCamGrpDlg> {
 public:
  QString GetPluginName() override { return QStringLiteral("CreateCamGrpDlg"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void EditCameraGroup(QTreeWidget* pList) override {
    Hook(QStringLiteral("group:edit %1").arg(pList != nullptr ? pList->topLevelItemCount() : -1));
  }
  void RenameCameraGroup(const QString& strOldName, const QString& strNewName, int nFlags) override {
    Hook(QStringLiteral("group:rename %1>%2 %3").arg(strOldName, strNewName).arg(nFlags));
  }
  void DeleteCameraGroup(const QString& strName) override { Hook(QStringLiteral("group:delete ") + strName); }
};
}  // namespace
ZT_GUI_PLUGIN_ENTRY(GroupEditor)
#endif
