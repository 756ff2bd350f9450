// ExportFixtureBox.cpp: the administration's message box "LMXMessageBox" of the export tests: each box
// goes to the test host's ExportFixtureBox, which records it and answers; 0 (no button) without a host.
#include "System/ZtMessageBox.h"

#include <QString>
#include <QWidget>

#include <dlfcn.h>

namespace {

using HostFn = int (*)(const char* caption, const char* text, const char* buttons);

// The symbol is looked up by name at run time, so the plug-in links without the host, which must
// export it dynamically. The three UTF-8 buffers are temporaries that live only until the call
// returns; a host that keeps the texts must copy them.
int Ask(const QString& caption, const QString& text, const QString& buttons) {
  auto fn = reinterpret_cast<HostFn>(dlsym(RTLD_DEFAULT, "ExportFixtureBox"));
  if (fn == nullptr) return 0;
  return fn(caption.toUtf8().constData(), text.toUtf8().constData(), buttons.toUtf8().constData());
}

// Both kinds of box are reduced to one line of text for the host; the Kind is ignored, and a
// parent shows only as the prefix "parent ".
class ExportFixtureBox : public ZtPerRequestPlugin<ExportFixtureBox, ILMXMessageBox> {
 public:
  QString GetPluginName() override { return QStringLiteral("LMXMessageBox"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  int ShowButtons(Kind /*kind*/, QWidget* parent, const QString& caption, const QString& text, int button0,
                  int button1, int button2) override {
    // Button codes are written in hexadecimal: 0x400, 0x400000 and 0 without a parent give "400
    // 400000 0".
    return Ask(caption, text,
               QStringLiteral("%1%2 %3 %4")
                   .arg(parent != nullptr ? QStringLiteral("parent ") : QString())
                   .arg(button0, 0, 16)
                   .arg(button1, 0, 16)
                   .arg(button2, 0, 16));
  }
  int ShowTexts(Kind /*kind*/, QWidget* parent, const QString& caption, const QString& text,
                const QString& t0, const QString& t1, const QString& t2, int def, int esc) override {
    // Default and escape stay decimal, so -1 remains readable: "[DLG_OK][DLG_CANCEL][] 0 -1".
    return Ask(caption, text,
               QStringLiteral("%1[%2][%3][%4] %5 %6")
                   .arg(parent != nullptr ? QStringLiteral("parent ") : QString(), t0, t1, t2)
                   .arg(def)
                   .arg(esc));
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(ExportFixtureBox)
