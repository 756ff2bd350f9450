// ExportVideoDialogTest.cpp: the export video dialog on its form: the four ways it is shown (a
// camera's range searched an hour either side, the current tile, the last ten minutes, another
// timeline's data), the camera name cut to its width, the duration and size texts, the destination
// by the disc setting and the stored choice, crossing edits, the alarm dialog it gives way to, and
// an export handed to the export plug-in.
#include "DUIExportVideoDialog.h"

#include "EstimationWorker.h"
#include "ExportFixtureHost.h"
#include "ExportModel.h"
#include "FrameTile.h"
#include "SearchGraphTestHost.h"
#include "ExportServiceStub.h"
#include "ViewServiceStubs.h"

#include "System/ConsoleServices.h"
#include "System/DMAbstractSlots.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/InfoBar.h"
#include "System/Interval.h"
#include "System/MainViewNeighbours.h"
#include "System/SearchData.h"
#include "System/SearchDisplay.h"
#include "System/ZtMediaWidget.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimeEdit>

#include <gtest/gtest.h>

#include <condition_variable>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>

/// The fixture device manager's user attributes: the case's table.
extern "C" __attribute__((visibility("default"))) const char* GuiFixtureUserAttribute(const char* user,
                                                                                      const char* name) {
  if (std::string(user) != "op") return nullptr;
  const auto found = graphtest::Attributes().find(name);
  return found != graphtest::Attributes().end() ? found->second.c_str() : nullptr;
}

namespace {

constexpr RK_UINT64 kPlayer = 23068672ULL;

/// The export manager with a duration text as the console writes it.
class DurationExportManager : public exportfixture::RecordingExportManager {
 public:
  void CreateDurationString(CZtTime& start, CZtTime& end, QString& text) override {
    const long seconds = end.GetTimeSeconds() - start.GetTimeSeconds();
    text = seconds <= 0 ? QStringLiteral("00:00:00")
                        : QStringLiteral("%1:%2:%3")
                              .arg(seconds / 3600, 2, 10, QLatin1Char('0'))
                              .arg(seconds / 60 % 60, 2, 10, QLatin1Char('0'))
                              .arg(seconds % 60, 2, 10, QLatin1Char('0'));
  }
};

/// The video export service's format list: the own format with its player first.
class FormatService : public CSrvVideoExport {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("SrvVideoExport"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  void Initialize(QWidget* /*mainWindow*/) override {}
  bool AddContextMenu(ZtPopupMenu* /*menu*/, COnlineDeviceObj* /*device*/, bool /*media*/) override {
    return false;
  }
  QString ValidateDefaultExportDir(QString dir) override { return dir; }
  QString ValidateDefaultExportFormat(QString format) override { return format; }
  QString GetDefaultExportFormat() override { return QString(); }
  QString GetDefaultExportDir() override { return QString(); }
  E_RESULT StartExport(QString* /*file*/, StreamParameters* /*video*/, StreamParameters* /*audio*/,
                       QString* /*plugin*/, RK_BOOL /*useDefaultDir*/, RK_BOOL /*appendDate*/,
                       RK_BOOL /*overwrite*/) override {
    return -1;
  }
  E_RESULT StartExport(QString* /*file*/, StreamParameters* /*video*/, StreamParameters* /*audio*/,
                       std::string /*url*/, QString* /*plugin*/, QPoint /*namePos*/, RK_INT32 /*datePos*/,
                       QPoint /*markPos*/, QString* /*mark*/, RK_INT32 /*nameColour*/,
                       RK_INT32 /*dateColour*/, RK_INT32 /*markColour*/, RK_BOOL /*useDefaultDir*/,
                       RK_BOOL /*appendDate*/, RK_BOOL /*overwrite*/) override {
    return -1;
  }
  E_RESULT StopExport(RK_BOOL /*abort*/, QObject* /*widget*/) override { return 1; }
  E_RESULT AbortExport() override { return 1; }
  void GetFileName(QString& /*fileName*/, QString /*extension*/, RK_BOOL /*appendDate*/,
                   RK_BOOL /*overwrite*/) override {}
  void InitComboBox(QComboBox* box, bool /*ownOnly*/) override {
    box->addItem(QStringLiteral("KVF with player"));
    box->addItem(QStringLiteral("AVI"));
  }
  bool IsVarnoFormatSelected(QComboBox* /*box*/) override { return false; }
  bool IsVarnoFormat(QString /*name*/) override { return false; }
  bool IsVarnoFormatWithPlayerSelected(QComboBox* /*box*/) override { return false; }
  bool IsVarnoFormatWithPlayerSelected(QString /*name*/) override { return false; }
  void SetComboBoxSelectedFormat(QComboBox* box, QString* name) override {
    const int at = name != nullptr ? box->findText(*name) : -1;
    box->setCurrentIndex(at < 0 ? 0 : at);
  }
  QString GetComboBoxSelectedFormat(QComboBox* box) override { return box->currentText(); }
  E_RESULT ValidateAndFixFileName(QString& /*fileName*/, const QString& /*date*/,
                                  const QString& /*extension*/, RK_UINT32 /*maxBase*/, RK_UINT32 /*maxPath*/,
                                  RK_BOOL /*overwrite*/) override {
    return 1;
  }
  void SetAbortMsgObject(QObject* /*object*/) override {}
  void CleanupLeftoverFiles() override {}
  void GetPluginDisplayName(const QString& /*name*/, QString& /*display*/) override {}
  void SetLiveMsgUpdate(QObject* /*object*/) override {}
  void GetFinalLiveUpdate(CLiveExportUpdateEvent& /*event*/) override {}
  bool IsConverting() override { return false; }
  QString GetExportFileName() override { return QString(); }
  void SetExporter(VarnoAPI::OstrelExporter* /*exporter*/) override {}
};

/// The export plug-in: counts the exports it was asked to begin.
class ExportPlugin : public ExportServiceStub {
 public:
  void BeginExport() override { ++begun; }
  int begun = 0;
};

/// The device manager while an export is handed over: the attributes it was told to store.
class StoringDM : public ZtDMFailClosed<IDMAbstract> {
 public:
  RK_INT32 Release(RK_INT32 n) override { return CountRelease(n); }
  IZtPlugin* Clone(IPluginParams* /*params*/) override { return this; }
  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  QString GetPluginType() override { return QStringLiteral("DeviceManager"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  bool DMIsAvailable() override { return true; }
  bool SetUserAttributeValue(const QString& name, const QString& attribute, const QString& value) override {
    stored[(name + QLatin1Char(' ') + attribute).toStdString()] = value.toStdString();
    return true;
  }
  std::map<std::string, std::string> stored;
};

/// The dialog with its parts in reach.
class Dialog : public DUIExportVideoDialog {
 public:
  Dialog() : DUIExportVideoDialog(nullptr) {}
  using DUIExportVideoDialog::m_BeginExportButton;
  using DUIExportVideoDialog::m_CameraLabel;
  using DUIExportVideoDialog::m_DestinationField;
  using DUIExportVideoDialog::m_DurationLabel;
  using DUIExportVideoDialog::m_EndDateEdit;
  using DUIExportVideoDialog::m_EndTimeEdit;
  using DUIExportVideoDialog::m_estimating;
  using DUIExportVideoDialog::m_forceEstimate;
  using DUIExportVideoDialog::m_FormatField;
  using DUIExportVideoDialog::m_PlayButton;
  using DUIExportVideoDialog::m_SizeLabel;
  using DUIExportVideoDialog::m_StartDateEdit;
  using DUIExportVideoDialog::m_StartTimeEdit;
  using DUIExportVideoDialog::m_VerificationField;
  QDialog* Form() { return dialogPtr(); }
  static void ForgetChoices() {
    m_bUserChoseDefaults = false;
    m_UserChosenDestination = 0;
    m_UserChosenFormat = 0;
  }
  QDateTime Start() const { return QDateTime(m_StartDateEdit->date(), m_StartTimeEdit->time(), Qt::UTC); }
  QDateTime End() const { return QDateTime(m_EndDateEdit->date(), m_EndTimeEdit->time(), Qt::UTC); }
};

QDateTime Utc(int h, int m, int s = 0) { return QDateTime(QDate(2026, 3, 4), QTime(h, m, s), Qt::UTC); }

std::string Iso(const QDateTime& utc) {
  return utc.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toStdString();
}

void SetDiscDrive(const char* value) {
  // NOLINTBEGIN(concurrency-mt-unsafe): the cases run on the GUI thread, the workers do not read it
  if (value == nullptr)
    unsetenv("VARNO_DVD");
  else
    setenv("VARNO_DVD", value, 1);
  // NOLINTEND(concurrency-mt-unsafe)
}

class ExportVideoDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(graphtest::Start()) << GuiTestHost::SkipReason().toStdString();
    graphtest::Attributes().clear();
    Dialog::ForgetChoices();
    SetDiscDrive(nullptr);
    ExportWorkerThread::SetPause([](int) {});
    ExportModel::SetMountPause([](int) {});
    CFactory::Instance()->ShareInstance("ExportManager", &manager);
    CFactory::Instance()->ShareInstance("SrvVideoExport", &formats);
    CFactory::Instance()->ShareInstance("VSrvDUIExportPlugin", &exporter);
    CFactory::Instance()->ShareInstance("LMXOptions", &options);
    camera = graphtest::Camera(graphtest::kSearchable, 1, "Gate");
    recorder = searchtest::List<COnlineNVRDeviceObj>("uuid:nvr-1", "NVR", "Vault");
    GuiTestHost::TakeEvents();
    LMXInfoBar::closeAll();
  }
  void TearDown() override {
    for (auto& d : dialogs) graphtest::EndQuery(d->SearchDisplay());
    dialogs.clear();
    graphtest::EndQuery(source.get());
    source.reset();
    CDataStore::Instance()->SetCurrentMediaWidget(nullptr);
    tile.reset();
    CFactory::Instance()->WithdrawInstance(&manager);
    CFactory::Instance()->WithdrawInstance(&formats);
    CFactory::Instance()->WithdrawInstance(&exporter);
    CFactory::Instance()->WithdrawInstance(&options);
    ExportWorkerThread::SetPause(nullptr);
    ExportModel::SetMountPause(nullptr);
    SetDiscDrive(nullptr);
    searchtest::ClearDevices();
    LMXInfoBar::closeAll();
  }

  Dialog* NewDialog() {
    dialogs.push_back(std::make_unique<Dialog>());
    return dialogs.back().get();
  }
  /// A recording of the camera on the recorder, its stream object naming both.
  COnlineDeviceObj* Recording(CZtSearchData* data, const QDateTime& from, const QDateTime& to) {
    auto* device = new COnlineNVRDeviceObj(recorder->GetUdn(), QString(), ZtStringMap(), ZtStringMap());
    StreamParameters* parameters =
        searchtest::Found(graphtest::kSearchable, "uuid:nvr-1", Iso(from).c_str(), Iso(to).c_str());
    device->SetStreamParameters(parameters);
    parameters->Release(-1);
    QDateTime start = from;
    QDateTime end = to;
    auto* interval = new CInterval(start, end);
    interval->SetType(CONTINUOUS);
    interval->SetDevice(device);
    data->AddRecordInterval(interval);
    return device;
  }
  /// Another timeline with a recording from 10:00 to 11:00, its slider at `selected`.
  CZtSearchDisplay* Source(const QDateTime& selected) {
    source = std::make_unique<CZtSearchDisplay>();
    source->resize(600, 120);
    source->SetCameraBounds(QDateTimePlus(Utc(8, 0)), QDateTimePlus(Utc(14, 0)));
    source->SetBounds(QDateTimePlus(Utc(8, 0)), QDateTimePlus(Utc(14, 0)), false);
    recording = Recording(source->GetData(), Utc(10, 0), Utc(11, 0));
    source->SetPosFromTime(QDateTimePlus(selected));
    return source.get();
  }
  /// Waits for the size the estimate gives.
  static bool Estimated(Dialog* d) {
    return searchtest::Spin([d] { return !d->m_SizeLabel->text().isEmpty(); }, 20);
  }

  DurationExportManager manager;
  FormatService formats;
  ExportPlugin exporter;
  exportfixture::ScriptedOptions options;
  COnlineCameraDeviceObj* camera = nullptr;
  COnlineNVRDeviceObj* recorder = nullptr;
  std::vector<std::unique_ptr<Dialog>> dialogs;
  std::unique_ptr<CZtSearchDisplay> source;
  std::unique_ptr<FrameTile> tile;
  COnlineDeviceObj* recording = nullptr;
};

TEST_F(ExportVideoDialogTest, ACamerasRangeIsSearchedAnHourEitherSideAndMarked) {
  Dialog* d = NewDialog();
  EXPECT_EQ(d->Show(camera, Utc(10, 0), Utc(10, 30), QStringLiteral("urn:event:7")), 0);
  ASSERT_NE(d->Form(), nullptr);
  EXPECT_TRUE(d->Form()->isVisible());
  EXPECT_EQ(d->m_CameraLabel->text(), QStringLiteral("Gate"));
  EXPECT_EQ(d->m_DurationLabel->text(), QStringLiteral("00:30:00"));
  EXPECT_EQ(d->Start(), Utc(10, 0));
  EXPECT_EQ(d->End(), Utc(10, 30));
  EXPECT_FALSE(d->m_BeginExportButton->isEnabled()) << "nothing is estimated before the search ends";
  QStringList queries;
  ASSERT_TRUE(searchtest::Spin(
      [&] {
        queries += GuiTestHost::TakeEvents().filter(QStringLiteral("uuid:nvr-1"));
        return !queries.isEmpty();
      },
      20));
  const QString query = queries.first();
  EXPECT_TRUE(query.contains(QStringLiteral("urn=urn:event:7"))) << query.toStdString();
  EXPECT_TRUE(query.contains(QStringLiteral("from=2026-03-04T09:00:00"))) << query.toStdString();
  EXPECT_TRUE(query.contains(QStringLiteral("to=2026-03-04T11:30:00"))) << query.toStdString();
}

// The search's progress on the information bar, in one entry; a hidden dialog closes it. A stream
// created while the dialog is hidden changes nothing.
TEST_F(ExportVideoDialogTest, TheSearchReportsOnTheInformationBarWhileTheDialogShows) {
  const auto texts = [] {
    QStringList shown;
    for (const auto& e : LMXInfoBar::entries()) shown << e.text;
    return shown;
  };
  Dialog* d = NewDialog();
  d->Show(camera, Utc(10, 0), Utc(10, 30), QString());
  LMXInfoBar::closeAll();
  d->updateSearchResults(false, 0);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("VIDEO_SEARCH_STATUS")});
  d->updateSearchResults(true, 0);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("LMX_NO_RESULTS")}) << "the same entry";
  EXPECT_TRUE(d->m_SizeLabel->text().isEmpty());
  d->updateSearchResults(true, 3);
  EXPECT_EQ(texts(), QStringList{QStringLiteral("VIDEO_SEARCH_DONE")});
  d->Form()->hide();
  d->updateSearchResults(false, 0);
  EXPECT_TRUE(texts().isEmpty()) << "closed once the dialog is hidden";

  d->m_SizeLabel->setText(QStringLiteral("kept"));
  QEvent created(static_cast<QEvent::Type>(ZtGuiEvent::kAVStreamCreated));
  QCoreApplication::sendEvent(d, &created);
  EXPECT_EQ(d->m_SizeLabel->text(), QStringLiteral("kept"));
}

// The tile's frame time starts the range; the range ends now, or ten minutes later when the frame
// lies further back. A live tile gives the last ten minutes, as do a camera alone and a recording
// whose tile has shown no picture yet.
TEST_F(ExportVideoDialogTest, TheCurrentTileAndACameraGiveTenMinutesAtMost) {
  Dialog* d = NewDialog();
  EXPECT_EQ(d->Show(), 0) << "no tile";
  EXPECT_EQ(d->Form(), nullptr) << "nothing is shown without a tile";

  tile = std::make_unique<FrameTile>();
  CDataStore::Instance()->SetCurrentMediaWidget(tile.get());
  auto* playing = searchtest::List<COnlineNVRDeviceObj>("uuid:nvr-2", "NVR", "Vault 2");
  const struct {
    COnlineDeviceObj* device;
    int frameAgo;
    QString duration;
    int startAgo;
  } cases[] = {{playing, 100, QStringLiteral("00:01:40"), 100},
               {playing, 601, QStringLiteral("00:10:00"), 601},
               {playing, 1000, QStringLiteral("00:10:00"), 1000},
               {playing, -1, QStringLiteral("00:10:00"), 600},
               {camera, 100, QStringLiteral("00:10:00"), 600}};
  for (const auto& c : cases) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    tile->frame = c.frameAgo < 0 ? QDateTime() : now.addSecs(-c.frameAgo);
    tile->SetDevice(c.device);
    d->Show();
    EXPECT_EQ(d->m_DurationLabel->text(), c.duration) << c.frameAgo;
    EXPECT_LE(std::abs(d->Start().secsTo(now.addSecs(-c.startAgo))), 2) << c.frameAgo;
  }
  tile->SetDevice(nullptr);

  const QDateTime now = QDateTime::currentDateTimeUtc();
  d->Show(camera);
  EXPECT_EQ(d->m_DurationLabel->text(), QStringLiteral("00:10:00"));
  EXPECT_LE(std::abs(d->End().secsTo(now)), 2);
}

// Another timeline's data: the same recording, the camera named by the recording's source, ten
// minutes from the source's slider; the estimate's size carries the player for the first format only.
TEST_F(ExportVideoDialogTest, AnotherTimelinesDataIsSharedAndEstimated) {
  manager.clipBytes = 1000;
  Dialog* d = NewDialog();
  CZtSearchDisplay* from = Source(Utc(10, 20));
  EXPECT_EQ(d->Show(from), 0);
  EXPECT_EQ(d->SearchDisplay()->GetData(), from->GetData());
  EXPECT_EQ(d->m_CameraLabel->text(), QStringLiteral("Gate"));
  EXPECT_EQ(d->Start(), Utc(10, 20));
  EXPECT_EQ(d->End(), Utc(10, 30));
  EXPECT_EQ(d->m_DurationLabel->text(), QStringLiteral("00:10:00"));
  ASSERT_TRUE(Estimated(d));
  EXPECT_EQ(d->m_SizeLabel->text(), QStringLiteral("%1 B").arg(1000 + kPlayer));
  EXPECT_TRUE(d->m_BeginExportButton->isEnabled());
  EXPECT_TRUE(d->m_PlayButton->isEnabled());
  EXPECT_EQ(d->getCurrentDevice(), recording) << "the recording under the slider";

  // The same duration starts no estimate; a forced one does.
  d->updateEstimates();
  EXPECT_EQ(d->m_SizeLabel->text(), QStringLiteral("%1 B").arg(1000 + kPlayer));
  d->m_FormatField->setCurrentIndex(1);
  d->handleFormatChange(1);
  EXPECT_TRUE(d->m_SizeLabel->text().isEmpty());
  ASSERT_TRUE(Estimated(d));
  EXPECT_EQ(d->m_SizeLabel->text(), QStringLiteral("1000 B"));
}

TEST_F(ExportVideoDialogTest, ACompletionWithNoNewResultLeavesTheShownOne) {
  // Two passes that end before the first completion is handled post two completions; the first
  // takes the last result, the second finds none.
  manager.clipBytes = 1000;
  Dialog* d = NewDialog();
  EXPECT_EQ(d->Show(Source(Utc(10, 20))), 0);
  ASSERT_TRUE(Estimated(d));
  ASSERT_TRUE(d->m_BeginExportButton->isEnabled());
  EstimationCompletedEvent late;
  QCoreApplication::sendEvent(d, &late);
  EXPECT_TRUE(d->m_BeginExportButton->isEnabled());
  EXPECT_TRUE(d->m_PlayButton->isEnabled());
  EXPECT_EQ(d->m_SizeLabel->text(), QStringLiteral("%1 B").arg(1000 + kPlayer));
  EXPECT_EQ(d->getCurrentDevice(), recording);
}

TEST_F(ExportVideoDialogTest, ALongCameraNameIsCutBeforeItsLastFiveCharacters) {
  const QString longName = QStringLiteral("Loading bay north entrance camera seven, level two, column 42");
  camera->SetAttributes([&] {
    ZtStringMap a;
    a.insert(QStringLiteral("friendlyName"), longName);
    return a;
  }());
  Dialog* d = NewDialog();
  d->Show(Source(Utc(10, 20)));
  const QString shown = d->m_CameraLabel->text();
  const QFontMetrics metrics(d->m_CameraLabel->font());
  EXPECT_LE(metrics.horizontalAdvance(shown), 200) << shown.toStdString();
  EXPECT_TRUE(shown.endsWith(QStringLiteral(" ... mn 42"))) << shown.toStdString();
  EXPECT_TRUE(longName.startsWith(shown.left(shown.size() - 10))) << shown.toStdString();
  // One character more would not fit: the cut stops as soon as the name fits.
  const QString longer = longName.left(shown.size() - 10 + 1) + shown.right(10);
  EXPECT_GT(metrics.horizontalAdvance(longer), 200) << longer.toStdString();

  camera->SetAttributes([&] {
    ZtStringMap a;
    a.insert(QStringLiteral("friendlyName"), QStringLiteral("Gate"));
    return a;
  }());
  d->Show(source.get());
  EXPECT_EQ(d->m_CameraLabel->text(), QStringLiteral("Gate")) << "a short name stays whole";
}

// The disc drive setting decides the destinations offered and, with the stored kind of the last
// export, the one chosen.
TEST_F(ExportVideoDialogTest, TheDiscSettingAndTheStoredTargetChooseTheDestination) {
  const struct {
    const char* drive;
    const char* stored;
    int entries;
    bool checkBoxShown;
    int chosen;
  } cases[] = {{nullptr, "1", 1, false, 0}, {"", "1", 1, false, 0},   {"no", "1", 1, true, 0},
               {"yes", "1", 2, true, 0},    {"yes", "2", 2, true, 1}, {"yes", nullptr, 2, true, 1},
               {"yes", "x1", 2, true, 1}};
  for (const auto& c : cases) {
    SetDiscDrive(c.drive);
    graphtest::Attributes().clear();
    if (c.stored != nullptr) graphtest::Attributes()["DVRExportTarget"] = c.stored;
    Dialog::ForgetChoices();
    Dialog* d = NewDialog();
    d->Show(Source(Utc(10, 20)));
    const std::string name =
        std::string(c.drive != nullptr ? c.drive : "unset") + "/" + (c.stored != nullptr ? c.stored : "none");
    ASSERT_EQ(d->m_DestinationField->count(), c.entries) << name;
    EXPECT_EQ(d->m_DestinationField->itemText(c.entries - 1), QStringLiteral("USB Drive")) << name;
    EXPECT_EQ(d->m_VerificationField->isVisible(), c.checkBoxShown) << name;
    EXPECT_EQ(d->m_DestinationField->currentIndex(), c.chosen) << name;
    EXPECT_EQ(d->m_VerificationField->isEnabled(), c.chosen == 0) << name;
    d->cancelDialog();
  }
}

TEST_F(ExportVideoDialogTest, TheOperatorsFormatHoldsOverTheStoredOne) {
  graphtest::Attributes()["ExportFormat"] = "AVI";
  Dialog* d = NewDialog();
  d->Show(Source(Utc(10, 20)));
  EXPECT_EQ(d->m_FormatField->currentIndex(), 1) << "the stored format";
  d->m_FormatField->setCurrentIndex(0);
  d->handleFormatChange(0);
  d->cancelDialog();
  d->Show(source.get());
  EXPECT_EQ(d->m_FormatField->currentIndex(), 0) << "the operator's choice";
  EXPECT_EQ(d->m_FormatField->count(), 2) << "filled afresh";
}

// An edit moved past the other end leaves an empty range at the edit just made.
TEST_F(ExportVideoDialogTest, CrossingEditsCollapseTheRange) {
  Dialog* d = NewDialog();
  d->Show(Source(Utc(10, 20)));
  d->m_StartTimeEdit->setTime(QTime(10, 25));
  EXPECT_EQ(d->Start(), Utc(10, 25));
  EXPECT_EQ(d->End(), Utc(10, 30)) << "a start before the end only moves the start";
  d->m_StartTimeEdit->setTime(QTime(10, 40));
  EXPECT_EQ(d->Start(), Utc(10, 40));
  EXPECT_EQ(d->End(), Utc(10, 40));
  EXPECT_EQ(d->m_DurationLabel->text(), QStringLiteral("00:00:00"));
  d->m_EndTimeEdit->setTime(QTime(10, 50));
  EXPECT_EQ(d->End(), Utc(10, 50));
  d->m_EndTimeEdit->setTime(QTime(10, 30));
  EXPECT_EQ(d->Start(), Utc(10, 30));
  EXPECT_EQ(d->End(), Utc(10, 30));
}

// A plain dialog in front is hidden for the export and shown again on Cancel; the alarm dialog
// keeps the screen.
TEST_F(ExportVideoDialogTest, TheActiveDialogGivesWayUnlessItIsTheAlarm) {
  for (const char* name : {"DUI_AlarmDlg", "SomeDlg"}) {
    QDialog front;
    front.setObjectName(QString::fromLatin1(name));
    front.show();
    QApplication::setActiveWindow(&front);
    if (QApplication::activeWindow() != &front) GTEST_SKIP() << "the window system keeps the focus elsewhere";
    Dialog* d = NewDialog();
    d->Show(Source(Utc(10, 20)));
    const bool alarm = std::string(name) == "DUI_AlarmDlg";
    EXPECT_EQ(d->Form()->isVisible(), !alarm) << name;
    EXPECT_EQ(front.isVisible(), alarm) << name;
    d->cancelDialog();
    EXPECT_TRUE(front.isVisible()) << name;
  }
}

// Begin Export: the export worker's clips go to the model and the plug-in; the dialog closes
// without bringing back the dialog it hid, and the destination is remembered.
TEST_F(ExportVideoDialogTest, AnExportIsHandedToTheModelAndThePlugin) {
  manager.clipBytes = 1000;
  options.drive.mounted = true;
  options.drive.freeBytes = 1000000000ULL;
  ExportModel model;
  Dialog* d = NewDialog();
  d->SetModel(&model);
  QDialog front;
  front.show();
  QApplication::setActiveWindow(&front);
  d->Show(Source(Utc(10, 20)));
  const bool hidden = !front.isVisible();
  ASSERT_TRUE(Estimated(d));

  StoringDM dm;
  CFactory::Instance()->ShareInstance("DMAbstract", &dm);
  d->beginExport();
  d->beginExport();  // the second press while the first runs does nothing
  ASSERT_TRUE(searchtest::Spin([&] { return exporter.begun > 0; }, 20));
  CFactory::Instance()->WithdrawInstance(&dm);
  EXPECT_EQ(exporter.begun, 1);
  EXPECT_FALSE(d->Form()->isVisible());
  if (hidden) {
    EXPECT_FALSE(front.isVisible()) << "the hidden dialog stays hidden";
  }
  EXPECT_EQ(d->Show(source.get()), 1) << "the result of the handed-over export";
  ASSERT_NE(model.Params(), nullptr);
  EXPECT_EQ(model.Params()->count(), 1);
  EXPECT_EQ(model.ExportType(), EXPORT_ITEM_TYPE_USB);
  EXPECT_EQ(model.ExportFormat(), QStringLiteral("KVF with player"));
  EXPECT_TRUE(model.IsPlayerIncluded());
  EXPECT_EQ(model.CameraName(), QStringLiteral("Gate"));
  EXPECT_EQ(model.StartUTC(), Utc(10, 20));
  EXPECT_EQ(model.EndUTC(), Utc(10, 30));
  EXPECT_EQ(dm.stored["op DVRExportTarget"], "2");
}

TEST_F(ExportVideoDialogTest, BeginExportWithoutAModelHandsNothingOver) {
  manager.clipBytes = 1000;
  Dialog* d = NewDialog();
  d->Show(Source(Utc(10, 20)));
  ASSERT_TRUE(Estimated(d));
  // Without a model the worker's clips have nowhere to go: the dialog stays.
  d->beginExport();
  ASSERT_TRUE(searchtest::Spin(
      [] {
        for (const auto& e : LMXInfoBar::entries())
          if (e.text == QStringLiteral("NOTHING_TO_EXPORT_IN_TIME_RANGE")) return true;
        return false;
      },
      20));
  EXPECT_TRUE(d->Form()->isVisible());
  EXPECT_EQ(exporter.begun, 0);
}

// A Begin Export that writes nothing says why on the information bar, in one entry however often
// it is pressed: a range that starts where it ends, recordings still being searched for, none in
// the range.
TEST_F(ExportVideoDialogTest, ABeginExportThatWritesNothingSaysWhy) {
  manager.clipBytes = 1000;
  const auto told = [] {
    QStringList texts;
    for (const auto& e : LMXInfoBar::entries()) texts << e.text;
    return texts;
  };
  Dialog* d = NewDialog();
  d->Show(camera, Utc(10, 0), Utc(10, 30), QString());
  d->beginExport();
  d->beginExport();
  EXPECT_EQ(told(), QStringList{QStringLiteral("LMX_EXPORT_ESTIMATING")}) << "the search has not answered";

  // The source's recordings are there already, the clips of its range not yet estimated.
  d->Show(Source(Utc(10, 20)));
  LMXInfoBar::closeAll();
  d->beginExport();
  EXPECT_EQ(told(), QStringList{QStringLiteral("LMX_EXPORT_ESTIMATING")}) << "the estimate has not answered";

  // Set time (F2) marks afresh at the slider: the edits and the duration show the empty range.
  ASSERT_TRUE(Estimated(d));
  LMXInfoBar::closeAll();
  d->setStartEndDateTime();
  EXPECT_EQ(d->Start(), Utc(10, 30));
  EXPECT_EQ(d->End(), Utc(10, 30));
  EXPECT_EQ(d->m_DurationLabel->text(), QStringLiteral("00:00:00"));
  d->m_BeginExportButton->setEnabled(true);
  d->beginExport();
  EXPECT_EQ(told(), QStringList{QStringLiteral("LMX_EXPORT_EMPTY_RANGE")});

  // From 11:10 to 11:20, after the recording's end.
  d->m_StartTimeEdit->setTime(QTime(11, 10));
  d->m_EndTimeEdit->setTime(QTime(11, 20));
  ASSERT_EQ(d->m_DurationLabel->text(), QStringLiteral("00:10:00"));
  ASSERT_TRUE(searchtest::Spin([d] { return !d->m_estimating; }, 20));
  LMXInfoBar::closeAll();
  d->beginExport();
  EXPECT_EQ(told(), QStringList{QStringLiteral("NOTHING_TO_EXPORT_IN_TIME_RANGE")});
  EXPECT_TRUE(d->Form()->isVisible());
  EXPECT_EQ(exporter.begun, 0);
}

// The completion of an estimate can reach the dialog after the range was changed again: it is the
// estimate of a range no longer shown, and neither sizes nor offers that one; the dialog waits for
// the estimate of the range it shows.
TEST_F(ExportVideoDialogTest, TheEstimateOfARangeNoLongerShownIsNotTaken) {
  manager.clipBytes = 1000;
  Dialog* d = NewDialog();
  d->Show(Source(Utc(10, 20)));
  ASSERT_TRUE(Estimated(d));
  // A pass is held once it has published, before the dialog has heard of it. The hook's copy keeps
  // the hold while a pass is in it.
  struct Hold {
    std::mutex lock;
    std::condition_variable changed;
    bool held = false;
    bool released = false;
    void Release() {
      const std::lock_guard<std::mutex> guard(lock);
      released = true;
      changed.notify_all();
    }
  };
  struct Unhold {
    std::shared_ptr<Hold> hold;
    ~Unhold() {
      hold->Release();
      EstimationWorkerThread::SetPassHook(nullptr);
    }
  };
  // The range changed once or twice after the held pass; after the recording's end nothing is left.
  struct Edit {
    bool start;
    QTime time;
  };
  const struct {
    const char* name;
    std::vector<Edit> edits;
    const char* duration;
    bool clips;
  } cases[] = {
      {"one request after it", {{true, QTime(10, 25)}}, "00:05:00", true},
      {"two requests after it, after the recording",
       {{true, QTime(11, 10)}, {false, QTime(11, 20)}},
       "00:10:00",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto hold = std::make_shared<Hold>();
    const Unhold unhold{hold};
    EstimationWorkerThread::SetPassHook([hold](const char* point) {
      if (std::string(point) != "published") return;
      std::unique_lock<std::mutex> guard(hold->lock);
      if (hold->held) return;
      hold->held = true;
      hold->changed.notify_all();
      hold->changed.wait(guard, [&hold] { return hold->released; });
    });
    // From 10:10 to 10:30 the range holds clips; its pass publishes them and is held.
    d->m_EndTimeEdit->setTime(QTime(10, 30));
    d->m_StartTimeEdit->setTime(QTime(10, 10));
    {
      std::unique_lock<std::mutex> guard(hold->lock);
      ASSERT_TRUE(hold->changed.wait_for(guard, std::chrono::seconds(20), [&hold] { return hold->held; }));
    }
    // Then the case's edits, before the dialog hears of the held pass.
    for (const Edit& e : c.edits) (e.start ? d->m_StartTimeEdit : d->m_EndTimeEdit)->setTime(e.time);
    ASSERT_EQ(d->m_DurationLabel->text(), QString::fromLatin1(c.duration));
    EXPECT_FALSE(searchtest::Spin([d] { return !d->m_estimating; }, 1)) << "the held pass answered";
    EXPECT_FALSE(d->m_BeginExportButton->isEnabled());
    EXPECT_EQ(d->m_SizeLabel->text(), QString());
    hold->Release();
    ASSERT_TRUE(searchtest::Spin([d] { return !d->m_estimating; }, 20));
    EXPECT_EQ(d->m_BeginExportButton->isEnabled(), c.clips);
    EXPECT_EQ(d->m_SizeLabel->text().isEmpty(), !c.clips);
  }
}

// The console keys press the dialog's buttons wherever the focus is among its widgets; the shuttle
// zooms the timeline.
TEST_F(ExportVideoDialogTest, TheConsoleKeysDriveTheDialog) {
  Dialog* d = NewDialog();
  d->Show(Source(Utc(10, 20)));
  CZtSearchDisplay* timeline = d->SearchDisplay();
  const int scale = timeline->MSecPerPx();
  EXPECT_TRUE(d->onShuttleDown(timeline));
  const int zoomedIn = timeline->MSecPerPx();
  EXPECT_LT(zoomedIn, scale) << "zoomed in";
  EXPECT_TRUE(d->onShuttleUp(timeline));
  EXPECT_GT(timeline->MSecPerPx(), zoomedIn) << "zoomed out";
  EXPECT_TRUE(d->onJogUp(d->m_BeginExportButton)) << "a button hands the jog to the timeline";

  QKeyEvent f4(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier);
  EXPECT_TRUE(d->eventFilter(d->m_FormatField, &f4));
  EXPECT_FALSE(d->Form()->isVisible()) << "F4 cancels";
}

TEST_F(ExportVideoDialogTest, ThePictureOfTheDialog) {
  manager.clipBytes = 3000000;
  Dialog* d = NewDialog();
  d->Show(Source(Utc(10, 20)));
  ASSERT_TRUE(Estimated(d));
  ASSERT_TRUE(d->Form()->grab().save(QStringLiteral(ZT_EXPORT_DIALOG_PNG_DIR "/export_dialog.png")));
}

}  // namespace
