// ScriptedMessageBox.cpp: the administration's message box "LMXMessageBox" of the PTZ road tests: it
// writes each box it is asked for to the message logger and answers from the engine's test script.
#include "System/GuiTestScript.h"
#include "System/MsgLogger.h"
#include "System/ZtMessageBox.h"

#include <QString>
#include <QWidget>

namespace {

// "answer LMXMessageBox <button code>": the first scripted code among the box's buttons, else its
// first button.
int Answer(int button0, int button1, int button2) {
  for (const QStringList& answer : CGuiTestScript::Lines("answer")) {
    if (answer.value(0) != QLatin1String("LMXMessageBox")) continue;
    bool number = false;
    const int code = answer.value(1).toInt(&number);
    if (number && code != 0 && (code == button0 || code == button1 || code == button2)) return code;
  }
  return button0;
}

class ScriptedMessageBox : public ZtPerRequestPlugin<ScriptedMessageBox, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ShowButtons(Kind kind, QWidget* /*parent*/, const QString& caption, const QString& text, int button0,
                  int button1, int button2) override {
    const int answer = Answer(button0, button1, button2);
    CMsgLogger::Instance()->LogText(
        QStringLiteral("box %1|%2|%3 -> %4").arg(kind).arg(caption, text).arg(answer, 0, 16), 0);
    return answer;
  }
  int ShowTexts(Kind kind, QWidget* /*parent*/, const QString& caption, const QString& text,
                const QString& /*t0*/, const QString& /*t1*/, const QString& /*t2*/, int def,
                int /*esc*/) override {
    CMsgLogger::Instance()->LogText(
        QStringLiteral("box %1|%2|%3 -> %4").arg(kind).arg(caption, text).arg(def), 0);
    return def;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(ScriptedMessageBox)
