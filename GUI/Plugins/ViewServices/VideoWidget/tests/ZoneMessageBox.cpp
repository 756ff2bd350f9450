// ZoneMessageBox.cpp: the administration's message box "LMXMessageBox" of the zone tests: it hands
// each box to the test host (VideoTileZoneHostBox) and answers from the engine's test script.
#include "System/GuiTestScript.h"
#include "System/ZtMessageBox.h"

#include <QString>
#include <QWidget>

#include <dlfcn.h>

namespace {

// "answer LMXMessageBox <button code> [text...]": the first scripted code among the box's buttons
// whose text, when given, is part of the box's text; else the box's first button.
int Answer(const QString& text, int button0, int button1, int button2) {
  for (const QStringList& answer : CGuiTestScript::Lines("answer")) {
    if (answer.value(0) != QLatin1String("LMXMessageBox")) continue;
    const QString part = answer.mid(2).join(QLatin1Char(' '));
    if (!part.isEmpty() && !text.contains(part)) continue;
    bool number = false;
    const int code = answer.value(1).toInt(&number);
    if (number && code != 0 && (code == button0 || code == button1 || code == button2)) return code;
  }
  return button0;
}

void Report(int kind, const QString& caption, const QString& text, int answer) {
  using HostFn = void (*)(int, const QString&, const QString&, int);
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "VideoTileZoneHostBox"));
  if (fn != nullptr) fn(kind, caption, text, answer);
}

class ZoneMessageBox : public ZtPerRequestPlugin<ZoneMessageBox, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ShowButtons(Kind kind, QWidget* /*parent*/, const QString& caption, const QString& text, int button0,
                  int button1, int button2) override {
    const int answer = Answer(text, button0, button1, button2);
    Report(kind, caption, text, answer);
    return answer;
  }
  int ShowTexts(Kind kind, QWidget* /*parent*/, const QString& caption, const QString& text,
                const QString& /*t0*/, const QString& /*t1*/, const QString& /*t2*/, int def,
                int /*esc*/) override {
    Report(kind, caption, text, def);
    return def;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(ZoneMessageBox)
