// UserDlgCommon.cpp: the users page's account dialogs' shared parts.
#include "UserDlgCommon.h"

#include "AdminUserNeighbours.h"

#include "System/ConsolePlugins.h"
#include "System/OstrelKeys.h"
#include "System/ZtMessageBox.h"
#include "System/ZtUIBase.h"
#include "System/ZtVirtualKeypad.h"

#include <QApplication>
#include <QColor>
#include <QCursor>
#include <QFrame>
#include <QLineEdit>
#include <QPalette>

namespace {

// Small helpers without state of their own: the calling dialog passes in its widgets, the light
// manager and the string that caches a label. The light, keyboard and frame helpers take a null
// argument as nothing to do.
constexpr RK_UINT16 kAllOff = 11;
constexpr int kOkOnly = 0x400;

}  // namespace

namespace UserDlg {

bool TypesPlusMinus(const QObject* object) { return qobject_cast<const QLineEdit*>(object) != nullptr; }

void Critical(const QString& text) {
  ZtMessageBox::critical(nullptr, QStringLiteral("RDX2200"), text, kOkOnly);
}

bool Lights(HIDManager* hid, bool okEnabled) {
  if (hid == nullptr) return false;
  // The template is the base on which the three keys are set, so it has to come first, and Apply
  // last.
  hid->ApplyLightTemplate(kAllOff);
  hid->SetLightOn(Ostrel::Key_F1, 6, false);
  hid->SetLightOn(Ostrel::Key_F4, 1, false);
  hid->SetLightOn(Ostrel::Key_F3, okEnabled ? 2 : 0, false);
  hid->Apply();
  return true;
}

int ShowKeyboard(QWidget* dialog, QWidget* field) {
  if (field == nullptr) return 0;
  // The keypad pointer belongs to the plug-in held here, so the holder must live until
  // ShowKeyboard has returned.
  CHeldPlugin<IZtPlugin> plugin(STR_VIRTUAL_KEYPAD_PLUGIN);
  IZtVirtualKeypad* keypad = AsVirtualKeypad(plugin.get());
  if (keypad == nullptr) return 0;
  return keypad->ShowKeyboard(dialog, field);
}

void PaintFrame(QFrame* frame) {
  if (frame == nullptr) return;
  QPalette palette = frame->palette();
  palette.setBrush(QPalette::All, QPalette::WindowText, QBrush(QColor(255, 255, 0), Qt::SolidPattern));
  frame->setPalette(palette);
  frame->setFrameShape(QFrame::Box);
}

QString Label(IZtUIBase* ui, QString* cache, const char* key) {
  // An empty label is not kept, so the next call asks for it again.
  if (cache->isEmpty()) {
    *cache = ui->SlotGetResource(QStringLiteral("Labels"), QString::fromLatin1(key), QStringLiteral("text"));
  }
  return *cache;
}

// Remembers whether a widget application was there to set the cursor on, so that the destructor
// restores only what was set.
CWaitCursor::CWaitCursor() : m_on(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
  if (m_on) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

CWaitCursor::~CWaitCursor() {
  if (m_on) QApplication::restoreOverrideCursor();
}

}  // namespace UserDlg
