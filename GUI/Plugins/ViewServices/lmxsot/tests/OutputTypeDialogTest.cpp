// The output type dialog through the factory: the function keys' codes, a closed window, the key
// lights, a form short of a button, a form that does not load, and no input-device manager.
#include "LMXSetOutputType.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "System/ZtUIBase.h"
#include "ZtTesting/TempDir.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// The plug-in's own class: this test links its type information.
LMXSetOutputType* AsOutputType(IZtPlugin* plugin) { return static_cast<LMXSetOutputType*>(plugin); }

QDialog* OpenDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    auto* dialog = qobject_cast<QDialog*>(w);
    if (dialog != nullptr && dialog->objectName() == QLatin1String("virtualKeypad") && dialog->isVisible())
      return dialog;
  }
  return nullptr;
}

// A function key as the console keyboard posts it: to the dialog's focus widget.
void PostKey(QDialog* dialog, int key) {
  QWidget* target = dialog->focusWidget();
  if (target == nullptr) target = dialog->findChild<QPushButton*>(QStringLiteral("BtnVGA"));
  QCoreApplication::postEvent(target, new ZtExtendedKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, 527));
}

// Runs `run` on the GUI thread `ms` after now, unless `dialog` is gone by then.
void Later(QDialog* dialog, int ms, const std::function<void()>& run) {
  // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
  auto* timer = new QTimer(dialog);
  timer->setSingleShot(true);
  QObject::connect(timer, &QTimer::timeout, dialog, run);
  timer->start(ms);
}

class OutputTypeDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    m_oldDir = QDir::currentPath();
    CDataStore::Instance()->SetVideoOutputFormat(0);
    CUtility::SetRunningFlag();
    Load(QStringLiteral(ZT_OUTPUT_TYPE_CATALOGUE));
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
    IZtUIBase::FlushTranslationFiles();
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    if (!m_oldDir.isEmpty()) QDir::setCurrent(m_oldDir);
  }
  void Load(const QString& catalogue) {
    if (m_plugin != nullptr) m_plugin->Release(-1);
    m_plugin = nullptr;
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(catalogue));
    m_plugin = CFactory::Instance()->GetPlugin("LMXSetOutputType");
    ASSERT_NE(m_plugin, nullptr);
  }
  // Runs the dialog; `inside` acts on it once it is open. A dialog still open after a few seconds
  // is closed, so a case that fails ends.
  int Run(const std::function<void(QDialog*)>& inside) {
    GuiTestHost::Soon([inside] {
      QDialog* dialog = OpenDialog();
      if (dialog == nullptr) return;
      Later(dialog, 5000, [dialog] { dialog->reject(); });
      inside(dialog);
    });
    return AsOutputType(m_plugin)->Show(nullptr);
  }
  // A device directory whose form is `form`; empty: no form at all.
  void UseForm(const std::string& form) {
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(m_dir.Path("Packages/Views/LMX"))));
    if (!form.empty()) m_dir.Write("Packages/Views/LMX/LMXSetOutputType.ui", form);
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
  }
  static std::string FormWithout(const char* button) {
    QFile file(QStringLiteral(ZT_OUTPUT_TYPE_FORM));
    if (!file.open(QIODevice::ReadOnly)) return std::string();
    QString text = QString::fromUtf8(file.readAll());
    text.replace(QStringLiteral("name=\"%1\"").arg(QLatin1String(button)), QStringLiteral("name=\"Other\""));
    return text.toStdString();
  }

  IZtPlugin* m_plugin = nullptr;
  QString m_oldDir;
  zttest::TempDir m_dir{"outputtype"};
};

TEST_F(OutputTypeDialogTest, PluginIsTheProcessWideHelper) {
  EXPECT_EQ(m_plugin->GetPluginName(), QStringLiteral("LMXSetOutputType"));
  EXPECT_EQ(m_plugin->GetPluginType(), QStringLiteral("helper"));
  EXPECT_EQ(m_plugin->GetPluginSubType(), QStringLiteral("LMXSetOutputType"));
  const int held = m_plugin->RefCnt();
  IZtPlugin* again = m_plugin->Clone(nullptr);
  EXPECT_EQ(again, m_plugin);
  EXPECT_EQ(m_plugin->RefCnt(), held + 1);
  again->Release(-1);
}

TEST_F(OutputTypeDialogTest, FunctionKeysAnswerTheirCodes) {
  const struct {
    int key;
    int code;
  } cases[] = {{Qt::Key_F1, 5}, {Qt::Key_F2, 1}, {Qt::Key_F3, 2}, {Qt::Key_F4, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key - Qt::Key_F1 + 1);
    EXPECT_EQ(Run([&c](QDialog* dialog) { PostKey(dialog, c.key); }), c.code);
    EXPECT_EQ(OpenDialog(), nullptr) << "one dialog per question, gone after it";
    // Lit on entry with the template of the four function keys.
    const QStringList lights = GuiTestHost::TakeEvents().filter(QStringLiteral("hid:"));
    ASSERT_GE(lights.size(), 2);
    EXPECT_EQ(lights.at(0), QStringLiteral("hid:ApplyLightTemplate 15"));
    EXPECT_EQ(lights.at(1), QStringLiteral("hid:Apply"));
  }
  // Other keys choose nothing.
  EXPECT_EQ(Run([](QDialog* dialog) {
              PostKey(dialog, Qt::Key_F5);
              PostKey(dialog, Qt::Key_Plus);
              Later(dialog, 300, [dialog] { PostKey(dialog, Qt::Key_F2); });
            }),
            1);
}

TEST_F(OutputTypeDialogTest, ClosedWindowAndButtonsAnswer) {
  EXPECT_EQ(Run([](QDialog* dialog) { dialog->close(); }), 0);
  EXPECT_EQ(Run([](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("BtnPAL"))->click(); }),
            2);
  // A choice, then Cancel on the same dialog is impossible: the choice closed it. Cancel alone
  // keeps no code from an earlier question.
  EXPECT_EQ(
      Run([](QDialog* dialog) { dialog->findChild<QPushButton*>(QStringLiteral("BtnCancel"))->click(); }), 0);
}

TEST_F(OutputTypeDialogTest, FormHasNoVideoVariant) {
  // Only the plain form exists: every display type loads it.
  for (int format : {1, 2, 3, 4}) {
    SCOPED_TRACE(format);
    CDataStore::Instance()->SetVideoOutputFormat(format);
    EXPECT_EQ(Run([](QDialog* dialog) { PostKey(dialog, Qt::Key_F1); }), 5);
  }
}

TEST_F(OutputTypeDialogTest, MissingButtonLeavesTheLaterOnesUnbound) {
  // Without NTSC, PAL and Cancel are not connected: F3 clicks PAL, which changes nothing; VGA, bound
  // before the gap, still answers.
  const std::string form = FormWithout("BtnNTSC");
  ASSERT_FALSE(form.empty());
  UseForm(form);
  EXPECT_EQ(Run([](QDialog* dialog) {
              PostKey(dialog, Qt::Key_F3);
              PostKey(dialog, Qt::Key_F2);
              Later(dialog, 600, [dialog] {
                EXPECT_TRUE(dialog->isVisible()) << "PAL and the missing NTSC keep it open";
                // PAL took the focus but not the dialog's filter: the key goes to a bound button.
                dialog->findChild<QPushButton*>(QStringLiteral("BtnVGA"))->setFocus();
                PostKey(dialog, Qt::Key_F1);
              });
            }),
            5);
  // Without the last button the first three answer.
  UseForm(FormWithout("BtnCancel"));
  EXPECT_EQ(Run([](QDialog* dialog) { PostKey(dialog, Qt::Key_F3); }), 2);
}

TEST_F(OutputTypeDialogTest, NoFormAnswersNothing) {
  UseForm(std::string());
  bool opened = false;
  EXPECT_EQ(Run([&opened](QDialog* /*dialog*/) { opened = true; }), 0);
  GuiTestHost::RunPostedEvents();
  EXPECT_FALSE(opened);
  EXPECT_TRUE(GuiTestHost::TakeEvents().filter(QStringLiteral("hid:")).isEmpty());
}

TEST_F(OutputTypeDialogTest, WithoutInputDeviceManagerTheDialogStillAnswers) {
  const std::string catalogue =
      m_dir.Write("Private/GuiCatalogue.xml",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
                  "  <Plugin name=\"LMXSetOutputType\" type=\"helper\" library=\"libOutputTypeDialog.so\"/>\n"
                  "</GuiCatalogue>\n");
  Load(QString::fromStdString(catalogue));
  EXPECT_EQ(Run([](QDialog* dialog) { PostKey(dialog, Qt::Key_F2); }), 1);
  EXPECT_TRUE(GuiTestHost::TakeEvents().filter(QStringLiteral("hid:")).isEmpty()) << "unlit";
}

TEST_F(OutputTypeDialogTest, Screenshot) {
  EXPECT_EQ(Run([](QDialog* dialog) {
              dialog->grab().save(QStringLiteral(ZT_OUTPUT_TYPE_PNG_DIR "/output-type-dialog.png"));
              PostKey(dialog, Qt::Key_F4);
            }),
            0);
}

}  // namespace
