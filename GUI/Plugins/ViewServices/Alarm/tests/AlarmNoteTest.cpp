// AlarmNoteTest.cpp: the operator's note on the current alarm, asked for in its own dialog and
// logged through the control point with the operator's and the device's names; and the length
// limit of the note's field.
#include "AlarmPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/HelpPlugin.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/ZtTextEdit.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <initializer_list>
#include <memory>

namespace {

class AlarmNoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
    for (const char* file : {"Packages/Views/LMX/falarmdlg.ui", "Translations/Resources_en.xml"})
      CopySample(file);
    QDir().mkpath(QStringLiteral("Private"));
    QFile catalogue(QStringLiteral("Private/GuiCatalogue.xml"));
    ASSERT_TRUE(catalogue.open(QIODevice::WriteOnly | QIODevice::Truncate));
    catalogue.write(
        "<?xml version=\"1.0\"?>\n<GuiCatalogue>\n"
        "  <Plugin name=\"AlarmPlugin\" type=\"ViewService\" library=\"libAlarmDialog.so\"/>\n"
        "  <Plugin name=\"HIDManager\" type=\"Utility\" library=\"libGuiFakeHidManager.so\"/>\n"
        "  <Plugin name=\"ZentorrControlPoint\" type=\"\" library=\"libGuiFakeControlPoint.so\"/>\n"
        "</GuiCatalogue>\n");
    catalogue.close();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral("Private/GuiCatalogue.xml")));
    CDataStore::Instance()->GetPreferences()->SetStyleName(QStringLiteral("Classic"));
    CDataStore::Instance()->GetPreferences()->SetUserName(QStringLiteral("operator"));
    m_plugin = dynamic_cast<CAlarmPlugin*>(CFactory::Instance()->GetPlugin("AlarmPlugin"));
    ASSERT_NE(m_plugin, nullptr);
    m_plugin->Initialize(nullptr, nullptr);
    m_list = m_plugin->GetDialogPtr()->findChild<QTreeWidget*>(QStringLiteral("alarmList"));
    ASSERT_NE(m_list, nullptr);
    m_camera.reset(COnlineCameraDeviceObj::CreateCameraDevice(
        QStringLiteral("uuid:cam-1"), QString(),
        {{QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Camera 1")}}, {}));
    m_camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera:1"));
    GuiTestHost::TakeEvents();
  }
  void TearDown() override {
    if (m_plugin != nullptr) m_plugin->Release(-1);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  static void CopySample(const char* relative) {
    const QString to = QString::fromLatin1(relative);
    QDir().mkpath(QFileInfo(to).path());
    ASSERT_TRUE(QFile::copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/") + to, to)) << relative;
  }
  // A current row of `device` (or of none).
  void Row(COnlineDeviceObj* device, const char* what, const char* when, int severity) {
    m_plugin->AddListViewItem(m_list, device, QString::fromLatin1(what), QString(), QString::fromLatin1(when),
                              1, severity, QString(), QString(), -1, true);
    m_list->setCurrentItem(m_list->topLevelItem(0));
  }
  // Runs the slot by name; `answer` works the note dialog once it is up (a dialog still up after
  // 10 s is closed).
  void AddToLog(const std::function<void(CAddAlarmEntryToLog&)>& answer) {
    CAddAlarmEntryToLog& note = m_plugin->AddToLogDlg();
    GuiTestHost::Soon([&note, answer] {
      QDialog* dialog = note.Dialog();
      if (dialog == nullptr || !dialog->isVisible()) return;
      answer(note);
    });
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, &guard, [&note] {
      if (note.Dialog() != nullptr) note.Dialog()->reject();
    });
    guard.start(10000);
    ASSERT_TRUE(QMetaObject::invokeMethod(m_plugin, "AddToLogSlot"));
    // A dialog that never came up leaves its answer to run now, not in the next one's loop.
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  static void Press(CAddAlarmEntryToLog& note, const char* button) {
    note.Dialog()->findChild<QPushButton*>(QString::fromLatin1(button))->click();
  }
  static QString Label(CAddAlarmEntryToLog& note, const char* name) {
    return note.Dialog()->findChild<QLabel*>(QString::fromLatin1(name))->text();
  }
  // The control point's log lines so far: the message's words and the device's UDN.
  QStringList Logged() {
    for (const QString& e : GuiTestHost::TakeEvents())
      if (e.startsWith(QLatin1String("cp:LogMessage ")))
        m_logged << e.mid(14).section(QLatin1Char('|'), 0, 1);
    return m_logged;
  }
  static QString Raw(std::initializer_list<const char*> args, const char* udn) {
    QString text = QStringLiteral("FileId(GUI/MsgGUIGen) msgId(%1) ").arg(MSG_INFO_ALARM_NOTE_4);
    int n = 0;
    for (const char* a : args) text += QStringLiteral("P%1(\"%2\") ").arg(++n).arg(QString::fromUtf8(a));
    return text + QLatin1Char('|') + QString::fromLatin1(udn);
  }

  zttest::TempDir m_dir;
  CAlarmPlugin* m_plugin = nullptr;
  QTreeWidget* m_list = nullptr;
  std::unique_ptr<COnlineDeviceObj> m_camera;
  QStringList m_logged;
};

// The note written, as typed, is logged once with the operator's, the camera's name and UDN; the
// dialog is a window of its own that shows the alarm's texts.
TEST_F(AlarmNoteTest, AConfirmedNoteIsLoggedWithTheUserAndTheDevice) {
  CopySample("Packages/Views/LMX/fAlarmAddLogDlg.ui");
  Row(m_camera.get(), "Camera 1", "12/29/2026 10:00:00", 2);
  QStringList shown;
  AddToLog([&shown](CAddAlarmEntryToLog& note) {
    shown << Label(note, "whatText") << Label(note, "whereText") << Label(note, "whenText")
          << Label(note, "severityText");
    EXPECT_EQ(note.Dialog()->parentWidget(), nullptr);
    note.NoteEdit()->setPlainText(QStringLiteral("Lens covered\nby paint"));
    Press(note, "logButton");
  });
  EXPECT_EQ(shown, QStringList({QStringLiteral("Camera 1     "), QString(),
                                QStringLiteral("12/29/2026 10:00:00     "), QStringLiteral("Major")}));
  EXPECT_EQ(Logged(),
            QStringList(Raw({"operator", "Camera 1", "uuid:cam-1", "Lens covered\nby paint"}, "uuid:cam-1")));
  // Blanks alone are a note too.
  AddToLog([](CAddAlarmEntryToLog& note) {
    note.NoteEdit()->setPlainText(QStringLiteral("   "));
    Press(note, "logButton");
  });
  EXPECT_EQ(Logged().size(), 2);
  EXPECT_EQ(Logged().last(), Raw({"operator", "Camera 1", "uuid:cam-1", "   "}, "uuid:cam-1"));
}

// The alarm's texts come from devices: the dialog itself shows them as plain text, here from a form
// that sets no text format.
TEST_F(AlarmNoteTest, TheNoteDialogShowsTheAlarmsTextsAsPlainText) {
  CopySample("Packages/Views/LMX/fAlarmAddLogDlg.ui");
  {
    QFile form(QStringLiteral("Packages/Views/LMX/fAlarmAddLogDlg.ui"));
    ASSERT_TRUE(form.open(QIODevice::ReadOnly));
    QByteArray text = form.readAll();
    form.close();
    text.replace("<property name=\"textFormat\"><enum>Qt::PlainText</enum></property>", "");
    ASSERT_FALSE(text.contains("textFormat"));
    ASSERT_TRUE(form.open(QIODevice::WriteOnly | QIODevice::Truncate));
    form.write(text);
  }
  Row(m_camera.get(), "Gate <b>4</b>", "<i>12/29/2026</i>", 2);
  QStringList formats;
  QString what;
  AddToLog([&](CAddAlarmEntryToLog& note) {
    for (const char* name : {"whatText", "whereText", "whenText", "severityText"})
      formats << QString::fromLatin1(name) + QLatin1Char('=') +
                     QString::number(
                         note.Dialog()->findChild<QLabel*>(QString::fromLatin1(name))->textFormat());
    what = Label(note, "whatText");
    Press(note, "closeButton");
  });
  EXPECT_EQ(formats, QStringList({QStringLiteral("whatText=0"), QStringLiteral("whereText=0"),
                                  QStringLiteral("whenText=0"), QStringLiteral("severityText=0")}))
      << "0 is Qt::PlainText";
  EXPECT_TRUE(what.startsWith(QLatin1String("Gate <b>4</b>"))) << what.toStdString();
}

// After a logged note, the next use shows the new alarm with an empty note; the close button, the
// Escape key and an empty note log nothing.
TEST_F(AlarmNoteTest, ClosingOrAnEmptyNoteLogsNothing) {
  CopySample("Packages/Views/LMX/fAlarmAddLogDlg.ui");
  Row(m_camera.get(), "Camera 1", "10:00", 1);
  AddToLog([](CAddAlarmEntryToLog& note) {
    note.NoteEdit()->setPlainText(QStringLiteral("first"));
    Press(note, "logButton");
  });
  ASSERT_EQ(Logged().size(), 1);
  Row(m_camera.get(), "Camera 1 again", "10:05", 3);
  QStringList shown;
  AddToLog([&shown](CAddAlarmEntryToLog& note) {
    shown << Label(note, "whatText").trimmed() << Label(note, "severityText")
          << note.NoteEdit()->toPlainText();
    note.NoteEdit()->setPlainText(QStringLiteral("not this"));
    Press(note, "closeButton");
  });
  EXPECT_EQ(shown, QStringList({QStringLiteral("Camera 1 again"), QStringLiteral("Critical"), QString()}));
  AddToLog([](CAddAlarmEntryToLog& note) {
    note.NoteEdit()->setPlainText(QStringLiteral("nor this"));
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QCoreApplication::sendEvent(note.Dialog(), &escape);
  });
  AddToLog([](CAddAlarmEntryToLog& note) { Press(note, "logButton"); });
  // Without the help plug-in the help button does nothing.
  AddToLog([](CAddAlarmEntryToLog& note) {
    Press(note, "helpButton");
    Press(note, "closeButton");
  });
  EXPECT_EQ(Logged().size(), 1) << Logged().join(QLatin1Char('\n')).toStdString();
}

// A plug-in shared under the help's name: with `help` the help, recording each topic asked beside
// its anchor, without it a plain plug-in whose own call stands where the help's would in its table.
template <class Base>
class SharedHelp : public Base {
 public:
  RK_INT32 Release(RK_INT32 n) override { return this->CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override {
    this->AddRef(1);
    return this;
  }
  QString GetPluginName() override { return QStringLiteral("HelpPlugin"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  QStringList asked;
};
class RecordingHelp : public SharedHelp<CHelpPlugin> {
 public:
  void ShowHelp(QWidget* anchor, int topic) override {
    asked << anchor->objectName() + QLatin1Char(' ') + QString::number(topic);
  }
};
class ForeignHelp : public SharedHelp<IZtPlugin> {
 public:
  virtual void Show(QWidget* anchor, int /*topic*/) { asked << anchor->objectName(); }
};

// The note's help button asks the help plug-in for the note's topic beside the button; a plug-in
// under the help's name that is not the help is given back unused.
TEST_F(AlarmNoteTest, TheHelpButtonAsksTheHelpOnlyOfAPlugInThatIsTheHelp) {
  CopySample("Packages/Views/LMX/fAlarmAddLogDlg.ui");
  Row(m_camera.get(), "Camera 1", "10:00", 1);
  const auto help = [](CAddAlarmEntryToLog& note) {
    Press(note, "helpButton");
    Press(note, "closeButton");
  };
  RecordingHelp recording;
  CFactory::Instance()->ShareInstance("HelpPlugin", &recording);
  const int held = recording.RefCnt();
  AddToLog(help);
  CFactory::Instance()->WithdrawInstance(&recording);
  EXPECT_EQ(recording.asked,
            QStringList{QStringLiteral("helpButton %1").arg(CAddAlarmEntryToLog::kHelpTopic)});
  EXPECT_EQ(recording.RefCnt(), held);

  ForeignHelp foreign;
  CFactory::Instance()->ShareInstance("HelpPlugin", &foreign);
  const int foreignHeld = foreign.RefCnt();
  AddToLog(help);
  CFactory::Instance()->WithdrawInstance(&foreign);
  EXPECT_TRUE(foreign.asked.isEmpty());
  EXPECT_EQ(foreign.RefCnt(), foreignHeld);
  EXPECT_TRUE(Logged().isEmpty());
}

// No current row, or one without a device, opens nothing; a form that does not load is tried again.
TEST_F(AlarmNoteTest, NothingWithoutADeviceRowAndAMissingFormIsTriedAgain) {
  bool opened = false;
  const auto open = [&opened](CAddAlarmEntryToLog& note) {
    opened = true;
    Press(note, "closeButton");
  };
  AddToLog(open);
  Row(nullptr, "Lobby", "10:00", 1);
  AddToLog(open);
  EXPECT_EQ(m_plugin->AddToLogDlg().Dialog(), nullptr);
  Row(m_camera.get(), "Camera 1", "10:00", 1);
  AddToLog(open);
  EXPECT_EQ(m_plugin->AddToLogDlg().Dialog(), nullptr) << "no form";
  EXPECT_FALSE(opened);
  CopySample("Packages/Views/LMX/fAlarmAddLogDlg.ui");
  AddToLog(open);
  EXPECT_NE(m_plugin->AddToLogDlg().Dialog(), nullptr);
  EXPECT_TRUE(opened);
  // Once loaded, a row without a device still opens nothing.
  opened = false;
  m_list->clear();
  Row(nullptr, "Lobby", "10:00", 1);
  AddToLog(open);
  EXPECT_FALSE(opened);
  EXPECT_TRUE(Logged().isEmpty());
}

// The note keeps 65000 units; the field keeps its limit however the text comes, never half of a
// character.
TEST_F(AlarmNoteTest, TheNoteStopsAtItsLimit) {
  CopySample("Packages/Views/LMX/fAlarmAddLogDlg.ui");
  Row(m_camera.get(), "Camera 1", "10:00", 1);
  int kept[2] = {0, 0};
  AddToLog([&kept](CAddAlarmEntryToLog& note) {
    note.NoteEdit()->setPlainText(QString(CAddAlarmEntryToLog::kMaxNoteLength, QLatin1Char('a')));
    kept[0] = static_cast<int>(note.NoteEdit()->toPlainText().size());
    note.NoteEdit()->setPlainText(QString(CAddAlarmEntryToLog::kMaxNoteLength + 1, QLatin1Char('b')));
    kept[1] = static_cast<int>(note.NoteEdit()->toPlainText().size());
    Press(note, "logButton");
  });
  EXPECT_EQ(kept[0], 65000);
  EXPECT_EQ(kept[1], 65000);
  ASSERT_EQ(Logged().size(), 1);
  EXPECT_TRUE(Logged().first().contains(QStringLiteral("P4(\"") + QString(65000, QLatin1Char('b')) +
                                        QStringLiteral("\")")));

  QWidget frame;
  CZtTextEdit edit(&frame, "note", 4);
  EXPECT_EQ(edit.objectName(), QStringLiteral("note"));
  EXPECT_EQ(edit.parentWidget(), &frame);
  const struct {
    QString typed;
    QString kept;
  } cases[] = {
      {QStringLiteral("abcd"), QStringLiteral("abcd")},
      {QStringLiteral("abcde"), QStringLiteral("abcd")},
      {QStringLiteral("ab\ncd\nef"), QStringLiteral("ab\nc")},
      {QStringLiteral("abc") + QString::fromUtf8("\xF0\x9F\x98\x80"), QStringLiteral("abc")},
      {QStringLiteral("ab") + QString::fromUtf8("\xF0\x9F\x98\x80"),
       QStringLiteral("ab") + QString::fromUtf8("\xF0\x9F\x98\x80")},
  };
  for (const auto& c : cases) {
    edit.setPlainText(c.typed);
    EXPECT_EQ(edit.toPlainText(), c.kept) << c.typed.toStdString();
  }
  edit.setPlainText(QStringLiteral("ab"));
  edit.moveCursor(QTextCursor::End);
  edit.insertPlainText(QStringLiteral("cdef"));
  EXPECT_EQ(edit.toPlainText(), QStringLiteral("abcd")) << "pasted text is cut as well";
}

}  // namespace
