// ConsoleRunVolumeTest.cpp: the volume control on the shared display, on a tile whose audio streams
// on the tile's audio bench (the installation's cameras offer no audio): the command it puts into
// the main window opens its dialog, the arrow keys and the jog change the streaming tile's volume,
// and OK keeps the level as the user's preference, which the next opening shows. A picture of the
// dialog is written for a person.
// The bench before any Qt header: it names a variable as Qt names a keyword.
#include "VideoTileAudioBench.h"

#include "System/DataStore.h"
#include "System/GuiInputEvents.h"
#include "System/Utility.h"
#include "System/VolumeCtrl.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

using namespace audiotest;  // NOLINT(google-build-using-namespace): the fixture's own names

// The bench's tile, which also records the parameters its stream's media objects are given.
class VolumeTile : public AudioTile {
 public:
  using AudioTile::AudioTile;
  void SetMediaObjectParam(AVPLAYER::MEDIA_TYPE type, const char* mediaObjectName, QString paramName,
                           QString paramValue, int bPauseStreamRequired) override {
    params.push_back(std::to_string(type) + " " + mediaObjectName + " " + paramName.toStdString() + "=" +
                     paramValue.toStdString() + " " + std::to_string(bPauseStreamRequired));
  }
  std::vector<std::string> params;
};

std::string Volume(int level) { return "1 VarnoSinkDSP sound_volume=" + std::to_string(level) + " 0"; }

// As the input devices post them: to the focus widget, naming the console keyboard.
void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* to =
      QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : QApplication::activeWindow();
  ASSERT_NE(to, nullptr) << "no window has the focus";
  QCoreApplication::postEvent(to, new ZtExtendedKeyEvent(QEvent::KeyPress, key, modifiers, 0));
  QCoreApplication::postEvent(to, new ZtExtendedKeyEvent(QEvent::KeyRelease, key, modifiers, 0));
  QCoreApplication::sendPostedEvents();
}

// The jog wheel, posted to the dialog as the input-device manager posts it.
void Jog(QWidget* dialog, int value, int axis) {
  QCoreApplication::postEvent(dialog, new CKBOneAxisEvent(static_cast<std::int16_t>(value), axis, 0));
  QCoreApplication::sendPostedEvents(dialog);
}

QDialog* OpenDialog() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == QLatin1String("VolumeCtrlDlg") && w->isVisible()) return qobject_cast<QDialog*>(w);
  }
  return nullptr;
}

class ConsoleVolumeTest : public VideoTileAudioTest {
 protected:
  void SetUp() override {
    VideoTileAudioTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    tile.reset();
    auto own = std::make_unique<VolumeTile>(cell.get());
    volumeTile = own.get();
    tile = std::move(own);
    volumeTile->MakeCurrent(true);
    audio = CVideoWidgetTestAccess::Audio(volumeTile);
    ASSERT_NE(audio, nullptr);
    // Made once the bench made the application.
    main = std::make_unique<QMainWindow>();
    main->setObjectName(QStringLiteral("MainWindow"));
    CUtility::SetMainWidget(main.get());
    CDataStore::Instance()->SetVideoOutputFormat(0);
  }
  void TearDown() override {
    CDataStore::Instance()->SetCurrentVideoWidget(nullptr);
    CUtility::SetMainWidget(nullptr);
    main.reset();
    VideoTileAudioTest::TearDown();
  }

  /// Triggers the command and runs `steps` while the dialog runs modally, once it has the focus;
  /// the level shown when it opened in *opened. False when it never opened or did not close.
  static bool Run(QAction* command, const std::function<void(QDialog*)>& steps, int* opened) {
    bool ran = false;
    GuiTestHost::Soon([&] {
      QDialog* dialog = OpenDialog();
      if (dialog == nullptr) return;
      ran = true;
      if (!GuiTestHost::Focus(*dialog, 10)) ADD_FAILURE() << "the dialog never got the focus";
      *opened = dialog->findChild<QProgressBar*>(QStringLiteral("volumeSlider"))->value();
      steps(dialog);
      if (dialog->isVisible()) dialog->reject();
    });
    command->trigger();
    return ran && OpenDialog() == nullptr;
  }

  VolumeTile* volumeTile = nullptr;
  std::unique_ptr<QMainWindow> main;
};

TEST_F(ConsoleVolumeTest, TheKeysAndTheJogSetTheStreamingTilesVolumeAndOkKeepsIt) {
  // The tile's audio streams: the bench's AudioOutput service granted a G.711 session.
  ScriptQuery("G711");
  ScriptConnect("audio-volume");
  ASSERT_EQ(audio->Init(device.get(), volumeTile, backup.get(), nullptr), 1);
  ASSERT_TRUE(WaitState(State::AUDIO_STATE_PLAY_CALLED));
  ASSERT_TRUE(audio->IsConnected());
  EXPECT_EQ(volumeTile->GetAudioSessionId().toStdString(), "audio-volume");
  CDataStore::Instance()->SetCurrentVideoWidget(volumeTile);

  // The bench runs in a folder of its own; the volume control reads its files from the console's.
  struct Folder {
    Folder() : bench(QDir::currentPath()) { QDir::setCurrent(QStringLiteral(ZT_CONSOLE_VOLUME_DIR)); }
    ~Folder() { QDir::setCurrent(bench); }
    Folder(const Folder&) = delete;
    Folder& operator=(const Folder&) = delete;
    QString bench;
  } folder;
  IZtPlugin* plugin = nullptr;
  ASSERT_EQ(CFactory::Instance()->CreatePluginByName("VolumeCtrl", &plugin), 1);
  ASSERT_NE(plugin, nullptr);
  auto* volume = static_cast<CVolumeCtrl*>(plugin);
  volume->Initialize(main.get(), nullptr);
  QAction* command = nullptr;
  for (QAction* action : main->actions())
    if (action->objectName() == QLatin1String("volumeCtrl")) command = action;
  ASSERT_NE(command, nullptr) << "no command in the main window";

  CDataStore::Instance()->SetVolume(50);
  int opened = -1;
  ASSERT_TRUE(Run(
      command,
      [](QDialog* dialog) {
        Key(Qt::Key_Right);
        Key(Qt::Key_Right);
        Jog(dialog, -5, CKBOneAxisEvent::Jog);
        // Only the jog's axis counts.
        Jog(dialog, 9, CKBOneAxisEvent::Shuttle);
        Key(Qt::Key_Left);
        QApplication::processEvents();
        dialog->grab().save(QStringLiteral(ZT_CONSOLE_PNG_DIR "/console-volume.png"));
        Key(Qt::Key_Enter, Qt::KeypadModifier);
      },
      &opened));
  EXPECT_EQ(opened, 50);
  EXPECT_EQ(volumeTile->params, (std::vector<std::string>{Volume(52), Volume(54), Volume(49), Volume(47)}));
  EXPECT_EQ(CDataStore::Instance()->GetVolume(), 47);
  // The audio streams on: the volume reached it without stopping it.
  EXPECT_EQ(audio->GetAudioState(), State::AUDIO_STATE_PLAY_CALLED);
  EXPECT_TRUE(audio->IsConnected());

  // The next opening shows the level kept; Cancel keeps it while the tile keeps what it was given.
  volumeTile->params.clear();
  ASSERT_TRUE(Run(
      command,
      [](QDialog* dialog) {
        Key(Qt::Key_Right);
        dialog->findChild<QPushButton*>(QStringLiteral("cancelButton"))->click();
      },
      &opened));
  EXPECT_EQ(opened, 47);
  EXPECT_EQ(volumeTile->params, std::vector<std::string>{Volume(49)});
  EXPECT_EQ(CDataStore::Instance()->GetVolume(), 47);
  plugin->Release(-1);
}

}  // namespace
