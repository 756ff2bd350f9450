// The camera viewer through the factory with the real video tile: camera mode shown modelessly and
// switched, the tile following the dialog on and off the screen, preset mode's rules and results,
// the preset box's limits, and a form or a tile that is not there.
#include "CameraViewerDlg.h"
#include "VideoWidget.h"

#include "GuiTesting/ForeignPlugin.h"
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/OnlineDeviceObj.h"
#include "System/SrvScriptCtrl.h"
#include "System/Utility.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLayout>
#include <QPushButton>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {
QStringList g_calls;
}  // namespace

extern "C" __attribute__((visibility("default"))) QStringList* CameraViewerTestLog() { return &g_calls; }

namespace {

// The plug-in's own class: this test links its type information.
CCameraViewerDlg* AsViewer(IZtPlugin* plugin) { return static_cast<CCameraViewerDlg*>(plugin); }

constexpr const char* kFormPath = "Packages/Views/LMX/fCameraViewerDlg.ui";

// Writes to `path` a catalogue of the viewer alone, the console's other plug-ins left out; whether it
// could.
bool WriteViewerOnlyCatalogue(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
      "  <Plugin name=\"CameraViewerDlg\" type=\"ViewServiceHelper\" library=\"libCameraViewer.so\"/>\n"
      "</GuiCatalogue>\n");
  return file.flush();
}

class CameraViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(Start(QStringLiteral(ZT_CAMVIEWER_CATALOGUE)));
    g_calls.clear();
  }
  void TearDown() override { Stop(); }
  bool Start(const QString& catalogue) {
    if (!CFactory::Instance()->InitializeFrom(catalogue)) return false;
    CUtility::SetRunningFlag();
    m_plugin = CFactory::Instance()->GetPlugin("CameraViewerDlg");
    m_viewer = m_plugin != nullptr ? AsViewer(m_plugin) : nullptr;
    return m_viewer != nullptr;
  }
  void Stop() {
    if (m_plugin != nullptr) m_plugin->Release(-1);
    m_plugin = nullptr;
    m_viewer = nullptr;
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }

  static std::unique_ptr<COnlineCameraDeviceObj> Camera(const char* udn, const char* name,
                                                        const char* location) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("friendlyName"), QString::fromLatin1(name));
    if (*location != '\0')
      attributes.insert(QStringLiteral("SYS_PERM_Location"), QString::fromLatin1(location));
    auto camera = std::make_unique<COnlineCameraDeviceObj>(QString::fromLatin1(udn), QString(), attributes,
                                                           ZtStringMap());
    camera->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Camera:1"));
    camera->SetState(ONLINE);
    return camera;
  }
  template <class W>
  W* Child(const char* name) const {
    QDialog* dialog = m_viewer->Dialog();
    return dialog != nullptr ? dialog->findChild<W*>(QLatin1String(name)) : nullptr;
  }
  QString Text(const char* label) const {
    auto* w = Child<QLabel>(label);
    return w != nullptr ? w->text() : QStringLiteral("<none>");
  }
  // The camera the tile is bound to, "-" for none, and whether it is active.
  QString Bound() const {
    auto* tile = static_cast<CVideoWidget*>(m_viewer->Tile());
    if (tile == nullptr) return QStringLiteral("no tile");
    return (tile->GetUdn().isEmpty() ? QStringLiteral("-") : tile->GetUdn()) +
           (tile->IsActive() ? QStringLiteral(" active") : QString());
  }
  // Initialize in preset mode, `inside` run once the dialog's own loop runs; closes it if still open.
  int RunPresets(COnlineDeviceObj* camera, int preset, int max, QList<int>* invalid, QList<int>* algorithms,
                 const std::function<void()>& inside) {
    GuiTestHost::Soon([this, inside] {
      if (m_viewer->Dialog() == nullptr || !m_viewer->Dialog()->isVisible()) return;
      inside();
      if (m_viewer->Dialog()->isVisible()) m_viewer->Dialog()->reject();
    });
    return m_viewer->Initialize(nullptr, camera, preset, max, invalid, algorithms, true, false);
  }

  IZtPlugin* m_plugin = nullptr;
  CCameraViewerDlg* m_viewer = nullptr;
};

TEST_F(CameraViewerTest, CameraModeStaysOnTheScreenAndSwitchesTheTileAtOnce) {
  EXPECT_FALSE(m_viewer->IsDialogShown()) << "before the first Initialize";
  EXPECT_TRUE(m_viewer->GetCurrentCameraUID().isEmpty());
  auto gate = Camera("uuid:cam-gate", "Gate", "A/B/C");
  auto yard = Camera("uuid:cam-yard", "Yard", "");
  EXPECT_EQ(m_viewer->Initialize(nullptr, gate.get(), 0, 0, nullptr, nullptr, false, false), -1);
  ASSERT_NE(m_viewer->Dialog(), nullptr);
  EXPECT_TRUE(m_viewer->IsDialogShown());
  EXPECT_EQ(m_viewer->Dialog()->windowTitle(), QStringLiteral("CAMERA_VIEWER_DLG_CAMERA_CAPTION"));
  EXPECT_EQ(Text("nameEdit"), QStringLiteral("Gate"));
  EXPECT_EQ(Text("locationEdit"), QStringLiteral("A/B/C"));
  EXPECT_TRUE(Child<QGroupBox>("presetGroupBox")->isHidden());
  EXPECT_TRUE(Child<QPushButton>("cancelButton")->isHidden());
  EXPECT_EQ(m_viewer->GetCurrentCameraUID(), QStringLiteral("uuid:cam-gate"));

  // The tile is told to be a plain viewer and sits in the frame's grid.
  auto* tile = static_cast<CVideoWidget*>(m_viewer->Tile());
  ASSERT_NE(tile, nullptr);
  auto* frame = Child<QFrame>("ptzFrame");
  EXPECT_TRUE(frame->isAncestorOf(static_cast<QLabel*>(tile)));
  ASSERT_NE(frame->layout(), nullptr);
  EXPECT_GE(frame->layout()->indexOf(static_cast<QLabel*>(tile)), 0);
  EXPECT_FALSE(tile->CanBeCurrentMediaWidget());
  EXPECT_TRUE(tile->GetCameraViewerState());
  EXPECT_FALSE(static_cast<QLabel*>(tile)->acceptDrops());
  EXPECT_EQ(Bound(), QStringLiteral("uuid:cam-gate active"));
  m_viewer->Dialog()->grab().save(QStringLiteral(ZT_CAMVIEWER_PNG_DIR "/camera-viewer.png"));

  EXPECT_EQ(m_viewer->Initialize(nullptr, yard.get(), 0, 0, nullptr, nullptr, false, false), -1);
  EXPECT_EQ(Bound(), QStringLiteral("uuid:cam-yard active")) << "a viewer on the screen switches at once";
  EXPECT_EQ(Text("nameEdit"), QStringLiteral("Yard"));
  EXPECT_TRUE(Text("locationEdit").isEmpty());

  m_viewer->ExitMainWindow();
  EXPECT_EQ(Bound(), QStringLiteral("-"));
  EXPECT_TRUE(m_viewer->IsDialogShown()) << "the dialog stays";
  EXPECT_TRUE(g_calls.isEmpty()) << "camera mode moves no camera";
}

TEST_F(CameraViewerTest, TheTileStreamsOnlyWhileTheDialogIsOnTheScreen) {
  auto gate = Camera("uuid:cam-gate", "Gate", "");
  auto yard = Camera("uuid:cam-yard", "Yard", "");
  m_viewer->Initialize(nullptr, gate.get(), 0, 0, nullptr, nullptr, false, false);
  m_viewer->Dialog()->hide();
  EXPECT_EQ(Bound(), QStringLiteral("-"));
  EXPECT_FALSE(m_viewer->IsDialogShown());
  m_viewer->ExitMainWindow();  // nothing to do while hidden
  // A hidden viewer takes the camera and binds it once shown.
  m_viewer->Initialize(nullptr, yard.get(), 0, 0, nullptr, nullptr, false, false);
  EXPECT_EQ(Bound(), QStringLiteral("uuid:cam-yard active"));
  m_viewer->Dialog()->hide();
  m_viewer->Dialog()->show();
  EXPECT_EQ(Bound(), QStringLiteral("uuid:cam-yard active"));
}

// A modeless viewer outlives the caller's camera object: it shows and binds its own copy.
TEST_F(CameraViewerTest, AModelessViewerKeepsItsOwnCopyOfTheCamera) {
  auto gate = Camera("uuid:cam-gate", "Gate", "");
  m_viewer->Initialize(nullptr, gate.get(), 0, 0, nullptr, nullptr, false, false);
  // The caller's object goes while the viewer stays on the screen; the next object made of its
  // size mostly takes its place in memory (under AddressSanitizer the freed one is kept poisoned).
  gate.reset();
  auto other = Camera("uuid:cam-other", "Other", "");
  EXPECT_EQ(m_viewer->GetCurrentCameraUID(), QStringLiteral("uuid:cam-gate"));
  m_viewer->Dialog()->hide();
  m_viewer->Dialog()->show();
  EXPECT_EQ(Bound(), QStringLiteral("uuid:cam-gate active"));
}

TEST_F(CameraViewerTest, PresetModeFlagsReservedNumbersMovesTheCameraAndReturnsTheBoxOnOK) {
  auto dome = Camera("uuid:cam-dome", "Dome", "");
  QList<int> invalid{7};
  QList<int> algorithms{9};
  QStringList seen;
  bool reservedAtStart = true;
  bool okAtStart = false;
  QString title;
  QString boundInside;
  const int chosen = RunPresets(dome.get(), 5, 50, &invalid, &algorithms, [&] {
    title = m_viewer->Dialog()->windowTitle();
    boundInside = Bound();
    reservedAtStart = Child<QLabel>("reservedLabel")->isVisible();
    okAtStart = Child<QPushButton>("okButton")->isEnabled();
    struct Step {
      int preset;
      bool reserved;
      const char* moves;  // the calls it adds
    };
    const Step steps[] = {{7, true, ""},                                     // invalid: flagged, not moved
                          {9, true, "SetDevice uuid:cam-dome,RunPreset 9"},  // an algorithm's: flagged, moved
                          {0, false, ""},                                    // 0 never moves the camera
                          {1, false, "SetDevice uuid:cam-dome,RunPreset 1"},  // the first that does
                          {12, false, "SetDevice uuid:cam-dome,RunPreset 12"}};
    for (const Step& s : steps) {
      g_calls.clear();
      m_viewer->PresetBox()->setValue(s.preset);
      const bool labelOk = Child<QLabel>("reservedLabel")->isVisible() == s.reserved;
      const bool okOk = Child<QPushButton>("okButton")->isEnabled() == !s.reserved;
      const QString moves = g_calls.join(QLatin1Char(','));
      seen << QString::number(s.preset) +
                  (labelOk ? QStringLiteral(" label ok") : QStringLiteral(" label wrong")) +
                  (okOk ? QStringLiteral(" ok ok") : QStringLiteral(" ok wrong")) +
                  (moves == QLatin1String(s.moves) ? QStringLiteral(" moves ok")
                                                   : QStringLiteral(" ") + moves);
    }
    Child<QPushButton>("okButton")->click();
  });
  EXPECT_EQ(chosen, 12);
  EXPECT_EQ(title, QStringLiteral("CAMERA_VIEWER_DLG_PTZ_CAPTION"));
  EXPECT_EQ(boundInside, QStringLiteral("uuid:cam-dome active")) << "bound once shown";
  EXPECT_FALSE(reservedAtStart);
  EXPECT_TRUE(okAtStart);
  EXPECT_EQ(
      seen,
      (QStringList{QStringLiteral("7 label ok ok ok moves ok"), QStringLiteral("9 label ok ok ok moves ok"),
                   QStringLiteral("0 label ok ok ok moves ok"), QStringLiteral("1 label ok ok ok moves ok"),
                   QStringLiteral("12 label ok ok ok moves ok")}));
  EXPECT_EQ(Bound(), QStringLiteral("-")) << "the tile is let go as the dialog hides";
  EXPECT_FALSE(m_viewer->IsDialogShown());
}

TEST_F(CameraViewerTest, TheFirstPresetMovesTheCameraTwiceAndCancelOrClosingReturnsMinusOne) {
  auto dome = Camera("uuid:cam-dome", "Dome", "");
  QList<int> invalid;
  QStringList atStart;
  // The value changes before the explicit call: the slot runs twice.
  EXPECT_EQ(RunPresets(dome.get(), 5, 50, &invalid, nullptr,
                       [&] {
                         atStart = g_calls;
                         Child<QPushButton>("cancelButton")->click();
                       }),
            -1);
  EXPECT_EQ(atStart, (QStringList{QStringLiteral("SetDevice uuid:cam-dome"), QStringLiteral("RunPreset 5"),
                                  QStringLiteral("SetDevice uuid:cam-dome"), QStringLiteral("RunPreset 5")}));
  EXPECT_EQ(RunPresets(dome.get(), 6, 50, &invalid, nullptr, [] {}), -1) << "a window closed";
  // Without a camera nothing moves; OK still returns the box.
  g_calls.clear();
  EXPECT_EQ(RunPresets(nullptr, 8, 50, &invalid, nullptr, [&] { Child<QPushButton>("okButton")->click(); }),
            8);
  EXPECT_TRUE(g_calls.isEmpty());
}

TEST_F(CameraViewerTest, ThePresetIsLimitedByTheFormsMaximumFirstAndThenByTheCallersMaximum) {
  auto dome = Camera("uuid:cam-dome", "Dome", "");
  QList<int> invalid;
  struct Case {
    int preset;
    int max;
    int chosen;
  };
  // The form's box ends at 99; the value is set before the maximum.
  const Case cases[] = {{150, 200, 99}, {99, 200, 99}, {150, 200, 150}, {40, 30, 30}, {30, 30, 30}};
  for (const Case& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 up to %2").arg(c.preset).arg(c.max).toStdString());
    EXPECT_EQ(RunPresets(dome.get(), c.preset, c.max, &invalid, nullptr,
                         [&] { Child<QPushButton>("okButton")->click(); }),
              c.chosen);
  }
}

TEST_F(CameraViewerTest, WithoutAScriptServiceNothingMovesAndWithoutAFormNothingShows) {
  auto dome = Camera("uuid:cam-dome", "Dome", "");
  QList<int> invalid;
  // An installation without the script service: a catalogue of the viewer only.
  Stop();
  const QString catalogue = QStringLiteral("Private/NoScriptCatalogue.xml");
  ASSERT_TRUE(WriteViewerOnlyCatalogue(catalogue));
  ASSERT_TRUE(Start(catalogue));
  EXPECT_TRUE(CDataStore::Instance()->GetPluginNameForKey(QStringLiteral("ScriptControl")).isEmpty());
  EXPECT_EQ(
      RunPresets(dome.get(), 5, 50, &invalid, nullptr, [&] { Child<QPushButton>("okButton")->click(); }), 5);
  EXPECT_TRUE(g_calls.isEmpty());
  Stop();

  QFile form(QString::fromLatin1(kFormPath));
  ASSERT_TRUE(form.open(QIODevice::ReadOnly));
  const QByteArray text = form.readAll();
  form.close();
  ASSERT_TRUE(QFile::remove(QString::fromLatin1(kFormPath)));
  ASSERT_TRUE(Start(QStringLiteral(ZT_CAMVIEWER_CATALOGUE)));
  const int result = m_viewer->Initialize(nullptr, dome.get(), 5, 50, &invalid, nullptr, true, true);
  ASSERT_TRUE(form.open(QIODevice::WriteOnly));
  form.write(text);
  form.close();
  EXPECT_EQ(result, -1);
  EXPECT_EQ(m_viewer->Dialog(), nullptr);
  EXPECT_FALSE(m_viewer->IsDialogShown());
  m_viewer->ExitMainWindow();
}

// A plug-in under the script service's name that is not the service. Its own call stands where the
// service's would in its table; it stays for the process, as the viewer may keep what it took.
class ForeignScriptService : public GuiTestHost::ForeignPlugin {
 public:
  ForeignScriptService() : ForeignPlugin(QStringLiteral("ForeignScriptService"), QStringLiteral("Service")) {}
  virtual void Run(COnlineDeviceObj* /*camera*/) { ++calls; }
};

// Such a plug-in is given back at once and taken as no script service: the preset is chosen and
// nothing moves.
TEST_F(CameraViewerTest, APlugInUnderTheScriptServicesNameThatIsNotOneMovesNothing) {
  static ForeignScriptService foreign;
  CFactory::Instance()->ShareInstance(STR_SCRIPTCTRL_SERVICE, &foreign);
  const int held = foreign.RefCnt();
  auto dome = Camera("uuid:cam-dome", "Dome", "");
  QList<int> invalid;
  EXPECT_EQ(
      RunPresets(dome.get(), 5, 50, &invalid, nullptr, [&] { Child<QPushButton>("okButton")->click(); }), 5);
  CFactory::Instance()->WithdrawInstance(&foreign);
  EXPECT_TRUE(g_calls.isEmpty()) << g_calls.join(QLatin1Char(',')).toStdString();
  EXPECT_EQ(foreign.calls, 0);
  EXPECT_EQ(foreign.RefCnt(), held);
}

TEST_F(CameraViewerTest, WithoutATileTheDialogStillRuns) {
  Stop();
  const QString catalogue = QStringLiteral("Private/NoTileCatalogue.xml");
  ASSERT_TRUE(WriteViewerOnlyCatalogue(catalogue));
  ASSERT_TRUE(Start(catalogue));
  auto gate = Camera("uuid:cam-gate", "Gate", "A");
  EXPECT_EQ(m_viewer->Initialize(nullptr, gate.get(), 0, 0, nullptr, nullptr, false, false), -1);
  EXPECT_EQ(m_viewer->Tile(), nullptr);
  EXPECT_TRUE(m_viewer->IsDialogShown());
  EXPECT_EQ(Text("locationEdit"), QStringLiteral("A"));
  ASSERT_NE(m_viewer->Dialog(), nullptr);
  m_viewer->Dialog()->hide();
  m_viewer->ExitMainWindow();
}

}  // namespace
