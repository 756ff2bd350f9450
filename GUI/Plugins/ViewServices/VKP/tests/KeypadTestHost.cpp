// KeypadTestHost.cpp: the shared helpers of the keypad and keyboard cases.
#include "KeypadTestHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/Preferences.h"
#include "System/Utility.h"
#include "System/ZtUIBase.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QEventLoop>
#include <QTimer>

namespace keypadtest {

// Drives a modal keypad or keyboard dialog from inside its own event loop and gives a case freshly
// loaded plugins. The input helpers post an event to the focus widget, then spin a nested loop so
// that it is delivered before they return. RunWhileOpen queues the case's actions first and then
// blocks in the modal run. The fixture loads the catalogue, drops the events recorded meanwhile
// and restores the working directory at the end.
QDialog* OpenDialog(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog != nullptr && dialog->objectName() == QLatin1String(name) && dialog->isVisible())
      return dialog;
  }
  return nullptr;
}

void Wait(int ms) {
  QEventLoop loop;
  QTimer timer;
  timer.setSingleShot(true);
  QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
  timer.start(ms);
  loop.exec();
}

namespace {

QWidget* Target(QWidget* fallback) {
  QWidget* target = QApplication::focusWidget();
  return target != nullptr ? target : fallback;
}

}  // namespace

void PostKey(int key, QWidget* fallback) {
  QWidget* target = Target(fallback);
  ASSERT_NE(target, nullptr) << "no widget takes the key";
  // postEvent takes ownership and deletes the event after delivery, so it has to live on the heap.
  // The short wait lets the loop deliver it before the caller checks the outcome.
  QCoreApplication::postEvent(target, new ZtExtendedKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, 527));
  Wait(30);
}

void PostAxis(int axis, int value, QWidget* fallback) {
  QWidget* target = Target(fallback);
  ASSERT_NE(target, nullptr) << "no widget takes the step";
  QCoreApplication::postEvent(target, new CKBOneAxisEvent(static_cast<std::int16_t>(value), axis, 0));
  Wait(30);
}

int RunWhileOpen(const char* name, const std::function<void(QDialog*)>& inside,
                 const std::function<int()>& show) {
  const std::string dialogName = name;
  // Queued before show(), which blocks until the dialog closes. The lambda holds its own copies of
  // the name and of `inside`.
  GuiTestHost::Soon([dialogName, inside] {
    QDialog* dialog = OpenDialog(dialogName.c_str());
    if (dialog == nullptr) return;
    // A case that fails to close the dialog still ends.
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
    auto* timer = new QTimer(dialog);
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout, dialog, &QDialog::reject);
    timer->start(20000);
    inside(dialog);
  });
  return show();
}

QStringList TakeLights() { return GuiTestHost::TakeEvents().filter(QStringLiteral("hid:")); }

QString Light(int key, int colour) {
  // The key is written in hexadecimal, the colour in decimal: Qt::Key_F1 (0x01000030) with 6 gives
  // "hid:SetLightOn 1000030 6".
  return QStringLiteral("hid:SetLightOn %1 %2").arg(key, 0, 16).arg(colour);
}

void KeypadTest::SetUp() {
  GUI_APP_OR_SKIP();
  m_oldDir = QDir::currentPath();
  CDataStore::Instance()->SetVideoOutputFormat(0);
  CDataStore::Instance()->GetPreferences()->SetUserLanguage(QStringLiteral("en"));
  CUtility::SetRunningFlag();
  Load(QStringLiteral(ZT_KEYPAD_CATALOGUE));
  // Drops what was recorded while loading, so that a case sees its own events.
  GuiTestHost::TakeEvents();
}

void KeypadTest::TearDown() {
  IZtUIBase::FlushTranslationFiles();
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  // m_oldDir is empty when SetUp stopped before storing it. m_dir is destroyed after TearDown,
  // when the process has already left that directory.
  if (!m_oldDir.isEmpty()) QDir::setCurrent(m_oldDir);
}

void KeypadTest::Load(const QString& catalogue) {
  CFactory::Instance()->UnloadAll();
  // Runs what unloading left in the event queue before the next catalogue is loaded.
  GuiTestHost::RunPostedEvents();
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(catalogue));
}

void KeypadTest::LoadWithoutInputDevices() {
  const std::string catalogue =
      m_dir.Write("Private/GuiCatalogue.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
                  "  <Plugin name=\"VirtualKeypadPlugin\" type=\"helper\" library=\"libKeypadDialog.so\"/>\n"
                  "</GuiCatalogue>\n");
  Load(QString::fromStdString(catalogue));
}

void KeypadTest::UseForm(const char* file, const std::string& form) {
  ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_dir.Path("Packages/Views/LMX"))));
  if (!form.empty()) m_dir.Write(std::string("Packages/Views/LMX/") + file, form);
  ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
}

}  // namespace keypadtest
