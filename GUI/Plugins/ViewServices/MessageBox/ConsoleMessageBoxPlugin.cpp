// ConsoleMessageBoxPlugin.cpp: the console message box "LMXMessageBox" as the engine asks for it,
// one object per request: each call shows one box of the kind asked and answers its result.
#include "LMXMessageBox.h"

#include "System/ZtMessageBox.h"
#include "System/ZtPlugin.h"

namespace {

// Turns a request for one of four kinds of box into the matching class function of LMXMessageBox
// and passes its int back unchanged. The class adds no data of its own, so a call needs no earlier
// step and leaves nothing behind for the next. One method takes button codes, the other takes
// button texts with default and escape numbers, and both choose by kind in the same way.
class CConsoleMessageBoxPlugin : public ZtPerRequestPlugin<CConsoleMessageBoxPlugin, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  int ShowButtons(Kind kind, QWidget* parent, const QString& caption, const QString& text, int button0,
                  int button1, int button2) override {
    // The kind only picks the function. With kOk in button0, the box answers kOk when its first
    // button closes it.
    switch (kind) {
      case Critical:
        return LMXMessageBox::critical(parent, caption, text, button0, button1, button2);
      case Warning:
        return LMXMessageBox::warning(parent, caption, text, button0, button1, button2);
      case Question:
        return LMXMessageBox::question(parent, caption, text, button0, button1, button2);
      // Shares its branch with default, so a value outside the four kinds still shows a box and no
      // path ends without a return.
      case Information:
      default:
        return LMXMessageBox::information(parent, caption, text, button0, button1, button2);
    }
  }
  int ShowTexts(Kind kind, QWidget* parent, const QString& caption, const QString& text,
                const QString& button0Text, const QString& button1Text, const QString& button2Text,
                int defaultButtonNumber, int escapeButtonNumber) override {
    switch (kind) {
      case Critical:
        return LMXMessageBox::critical(parent, caption, text, button0Text, button1Text, button2Text,
                                       defaultButtonNumber, escapeButtonNumber);
      case Warning:
        return LMXMessageBox::warning(parent, caption, text, button0Text, button1Text, button2Text,
                                      defaultButtonNumber, escapeButtonNumber);
      case Question:
        return LMXMessageBox::question(parent, caption, text, button0Text, button1Text, button2Text,
                                       defaultButtonNumber, escapeButtonNumber);
      // A kind added to one switch needs its case in the other too; until then it falls through to
      // information here.
      case Information:
      default:
        return LMXMessageBox::information(parent, caption, text, button0Text, button1Text, button2Text,
                                          defaultButtonNumber, escapeButtonNumber);
    }
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(CConsoleMessageBoxPlugin)
