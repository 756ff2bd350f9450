// AdminModelTest.cpp: the console tab base on a fixture form, and the configuration model base and
// the recorder device model against the models' device manager fixture, whose system configuration
// keys live in memory.
#include "BaseConfigModel.h"
#include "DUIAdminSysTab.h"
#include "DvrAdminModel.h"
#include "DvrDeviceModel.h"
#include "DvrSystemConfigModel.h"
#include "LMXTabBase.h"

#include "GuiTesting/GuiTestHost.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/RkException.h"
#include "System/Utility.h"
#include "System/VideoPair.h"
#include "System/ZtAutoRef.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QDialog>
#include <QFocusEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QTimeZone>

#include <syslog.h>

#include <cstdlib>
#include <utility>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A console tab on the fixture form "fTestTab.ui", noting the calls the base makes.
class TestTab : public LMXTabBase {
 public:
  // The form name is given without its extension: "fTestTab" here is what UiFileName() reports as
  // "fTestTab.ui". Both names are set in the constructor because InitializeTab needs them before
  // it can load the form and name the page.
  explicit TestTab(const char* form = "fTestTab") : LMXTabBase(nullptr) {
    m_strTabName = "TestTabPage";
    m_strUIFileName = form;
  }
  bool InitializeControls() override {
    calls.push_back("controls");
    return true;
  }
  void Load() override { calls.push_back("load"); }
  // Holds the hook names in call order, so that a test can check both that a hook ran and that
  // InitializeControls came before Load.
  std::vector<std::string> calls;
};

// Holds the two things the console dialog would hand to a tab, a tab widget and an Apply button,
// together with the tab under test. The tests reach the loaded form through Child() and drive the
// focus handling through Focus(), so no window has to be shown.
class TabBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Comes first because Qt widgets can't be made without an application object. When it skips,
    // SetUp ends here and the three pointers stay null; TearDown still runs then, and resetting a
    // null unique_ptr does nothing.
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(
        CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_MODEL_DIR "/Private/GuiCatalogue.xml")));
    CUtility::SetRunningFlag();
    tabs = std::make_unique<QTabWidget>();
    apply = std::make_unique<QPushButton>();
    // A new QPushButton is enabled, so it is switched off here. Otherwise a later isEnabled()
    // could not show that DirtySlot had switched it on.
    apply->setEnabled(false);
  }
  // The tab goes before the tab widget that holds its page, and the events posted while both went
  // down are run last, so they don't reach the next test.
  void TearDown() override {
    tab.reset();
    tabs.reset();
    GuiTestHost::RunPostedEvents();
  }
  // Replaces the tab of an earlier call. The returned page is not the caller's to delete: once it
  // has been added, the tab widget owns it. It is null when the form does not load, and tab is set
  // even then, so a test can still look at what the failed tab did.
  QWidget* Build(const char* form = "fTestTab") {
    tab = std::make_unique<TestTab>(form);
    return tab->InitializeTab(tabs.get(), apply.get(), QStringLiteral("admin"), QString());
  }
  // Looks through the whole form, not only its direct children, and gives null when no child has
  // both that object name and that type. It needs a successful Build() first, because it goes
  // through the dialog pointer.
  template <class W>
  W* Child(const char* name) {
    return tab->dialogPtr()->findChild<W*>(QString::fromLatin1(name));
  }
  // Calls the filter directly with an event on the stack, so the result doesn't depend on which
  // window the desktop has made active. The answer is the filter's own: false lets the event go on
  // to the widget, true would swallow it.
  bool Focus(QWidget* widget, bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut);
    return tab->eventFilter(widget, &event);
  }

  // Members are destroyed in reverse order, so the tab goes first, then the button, then the tab
  // widget: the same order as in TearDown, with the tab never outliving the button it was given.
  std::unique_ptr<QTabWidget> tabs;
  std::unique_ptr<QPushButton> apply;
  std::unique_ptr<TestTab> tab;
};

TEST_F(TabBaseTest, PageIsAddedWithTheFormsTitleAndIconAfterControlsAndLoad) {
  QWidget* page = Build();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(page->objectName(), tab->GetTabName());
  EXPECT_EQ(tab->GetTabName(), QStringLiteral("TestTabPage"));
  ASSERT_EQ(tabs->count(), 1);
  EXPECT_EQ(tabs->widget(0), page);
  EXPECT_EQ(tabs->tabText(0), QStringLiteral("Test page"));
  EXPECT_FALSE(page->windowIcon().isNull());
  // QIcon has no equality operator. Copies of one icon share their cache key, so equal keys show
  // that the tab carries the page's icon and not merely some icon.
  EXPECT_EQ(tabs->tabIcon(0).cacheKey(), page->windowIcon().cacheKey());
  EXPECT_EQ(tab->calls, (std::vector<std::string>{"controls", "load"}));
  EXPECT_EQ(tab->GetParent(), tabs.get());
  // The dialog finds the page by its name to hand Apply to the tab.
  EXPECT_EQ(tabs->findChild<QWidget*>(tab->GetTabName()), page);
}

// A failed form load must leave nothing half done: no tab added, neither hook called on controls
// that don't exist, and no parent remembered.
TEST_F(TabBaseTest, FormThatDoesNotLoadGivesNoPageAndNoCalls) {
  EXPECT_EQ(Build("fNoSuchTab"), nullptr);
  EXPECT_EQ(tabs->count(), 0);
  EXPECT_TRUE(tab->calls.empty());
  EXPECT_EQ(tab->GetParent(), nullptr);
}

TEST_F(TabBaseTest, OneFormWhateverTheVideoStandard) {
  CDataStore* store = CDataStore::Instance();
  // The data store is one object for the whole process, so the format found here is put back at
  // the end; otherwise the last value of the loop, 4, would carry over into later tests.
  const int saved = store->GetVideoOutputFormat();
  for (int format : {1, 2, 3, 4}) {
    store->SetVideoOutputFormat(format);
    // Each round starts with an empty tab widget. Replacing the old one deletes the page inside
    // it, while the old tab object lives on until Build() replaces it, so a tab must survive
    // losing its page first.
    tabs = std::make_unique<QTabWidget>();
    ASSERT_NE(Build(), nullptr) << format;
    EXPECT_EQ(tab->UiFileName(), QStringLiteral("fTestTab.ui")) << format;
  }
  store->SetVideoOutputFormat(saved);
}

// Covers a change reported before InitializeTab has handed over the Apply button. The tab turns
// dirty but has no button to enable, and the button is not enabled afterwards for that early
// change either; only the next DirtySlot call does it.
TEST_F(TabBaseTest, DirtySlotEnablesApplyOnlyOnceTheButtonIsKnown) {
  tab = std::make_unique<TestTab>();
  EXPECT_FALSE(tab->IsDirty());
  tab->DirtySlot();
  EXPECT_TRUE(tab->IsDirty());
  EXPECT_FALSE(apply->isEnabled());
  ASSERT_NE(tab->InitializeTab(tabs.get(), apply.get(), QStringLiteral("admin"), QString()), nullptr);
  EXPECT_FALSE(apply->isEnabled());
  auto* edit = Child<QLineEdit>("NameEdit");
  ASSERT_NE(edit, nullptr);
  // textChanged carries the new text and DirtySlot takes no argument; Qt allows a slot to ignore
  // trailing arguments. The connection is made before setText, since a change made earlier would
  // go unnoticed.
  QObject::connect(edit, &QLineEdit::textChanged, tab.get(), &LMXTabBase::DirtySlot);
  edit->setText(QStringLiteral("x"));
  EXPECT_TRUE(apply->isEnabled());
}

TEST_F(TabBaseTest, DestroyingTheTabLeavesItsPageToTheTabWidget) {
  // QPointer turns null by itself when its object is deleted, which lets the test ask whether the
  // page still exists without touching freed memory.
  QPointer<QWidget> page = Build();
  ASSERT_FALSE(page.isNull());
  tab.reset();
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(tabs->widget(0), page.data());
  tabs.reset();
  EXPECT_TRUE(page.isNull());
}

// Uses the InitializeTab overload without a tab widget and button. Nobody owns the page then, and
// the tab's destructor doesn't claim it, so whoever asked for the page has to delete it, as the
// last line does.
TEST_F(TabBaseTest, DestroyingTheTabLeavesAPageNoTabWidgetTook) {
  tab = std::make_unique<TestTab>();
  QPointer<QWidget> page = tab->InitializeTab(nullptr, QStringLiteral("admin"), QString());
  ASSERT_FALSE(page.isNull());
  tab.reset();
  EXPECT_FALSE(page.isNull());
  delete page.data();
}

// For a button sitting directly in a plain frame, the highlight goes to the frame: its WindowText
// colour becomes yellow on focus in and 255, 250, 250 on focus out. The button's own bevel and
// background must be the same before, during and after.
TEST_F(TabBaseTest, FocusOnAButtonInAFrameColoursTheFrameAlone) {
  ASSERT_NE(Build(), nullptr);
  auto* frame = Child<QFrame>("ButtonFrame");
  auto* button = Child<QPushButton>("FramedButton");
  ASSERT_NE(frame, nullptr);
  ASSERT_NE(button, nullptr);
  // The button's own look: its bevel and background (its text colour follows the frame's).
  const auto look = [button] {
    std::vector<QColor> colours;
    for (QPalette::ColorRole role :
         {QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Shadow, QPalette::Button})
      colours.push_back(button->palette().color(QPalette::Active, role));
    return colours;
  };
  const std::vector<QColor> buttonBefore = look();
  EXPECT_FALSE(Focus(button, true));
  // A palette keeps a separate colour for each group. All three are checked because a colour set
  // for the active group alone would vanish as soon as the window lost activation or the frame was
  // disabled.
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    EXPECT_EQ(frame->palette().color(group, QPalette::WindowText), QColor(255, 255, 0)) << group;
  EXPECT_EQ(look(), buttonBefore);
  EXPECT_FALSE(Focus(button, false));
  for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
    EXPECT_EQ(frame->palette().color(group, QPalette::WindowText), QColor(255, 250, 250)) << group;
  EXPECT_EQ(look(), buttonBefore);
}

TEST_F(TabBaseTest, FocusOnALooseButtonColoursItAndLeavingTakesItsParentsBackground) {
  ASSERT_NE(Build(), nullptr);
  auto* button = Child<QPushButton>("LooseButton");
  ASSERT_NE(button, nullptr);
  QWidget* parent = button->parentWidget();
  QPalette parentPalette = parent->palette();
  // An unusual colour given to the parent. After focus out the button must show exactly this one,
  // which tells "took the parent's background" apart from "went back to a fixed or default
  // colour".
  const QColor surroundings(10, 20, 30);
  parentPalette.setColor(QPalette::All, parent->backgroundRole(), surroundings);
  parent->setPalette(parentPalette);
  // The four bevel roles and the button's own background role change together; if one were left
  // out, an edge of the button would keep the yellow after focus had moved on.
  const QPalette::ColorRole roles[] = {QPalette::Light, QPalette::Midlight, QPalette::Dark, QPalette::Shadow,
                                       button->backgroundRole()};
  EXPECT_FALSE(Focus(button, true));
  for (QPalette::ColorRole role : roles)
    EXPECT_EQ(button->palette().color(QPalette::Inactive, role), QColor(255, 255, 0)) << role;
  EXPECT_FALSE(Focus(button, false));
  for (QPalette::ColorRole role : roles)
    EXPECT_EQ(button->palette().color(QPalette::Active, role), surroundings) << role;
}

// A subclass is not matched by the class-name tests.
class FancyButton : public QPushButton {
  Q_OBJECT

 public:
  using QPushButton::QPushButton;
};

TEST_F(TabBaseTest, FocusOnOtherWidgetsOrSubclassesChangesNoColour) {
  ASSERT_NE(Build(), nullptr);
  // Q_OBJECT gives FancyButton a class name of its own, so a comparison with "QPushButton" fails
  // although the type inherits from it. The form owns this button and the other widgets made here,
  // so they go with the page.
  auto* fancy = new FancyButton(tab->dialogPtr());
  auto* subFrame = new FancyButton(Child<QFrame>("ButtonFrame"));
  // A label is a frame by inheritance only.
  auto* label = new QLabel(tab->dialogPtr());
  // The edit's parent is a QLabel, which inherits QFrame. The parent must be a QFrame by name to
  // be coloured, so neither the edit nor the label may change.
  auto* inLabel = new QLineEdit(label);
  std::vector<QWidget*> widgets = {Child<QLineEdit>("NameEdit"),
                                   Child<QSpinBox>("CountSpin"),
                                   Child<QComboBox>("KindCombo"),
                                   Child<QCheckBox>("EnableCheck"),
                                   fancy,
                                   inLabel};
  for (QWidget* widget : widgets) {
    // NOLINTNEXTLINE(clang-analyzer-cplusplus.NewDeleteLeaks): its parent owns it
    ASSERT_NE(widget, nullptr);
    // Both palettes are copied before the events, since either could be the one coloured: the
    // widget itself in the loose button case, its parent in the framed case.
    const QPalette own = widget->palette();
    const QPalette parents = widget->parentWidget()->palette();
    EXPECT_FALSE(Focus(widget, true)) << widget->objectName().toStdString();
    EXPECT_FALSE(Focus(widget, false));
    EXPECT_EQ(widget->palette(), own) << widget->metaObject()->className();
    EXPECT_EQ(widget->parentWidget()->palette(), parents) << widget->metaObject()->className();
  }
  // The frame row looks at the parent only: any widget sitting in a plain frame lights it.
  Focus(subFrame, true);
  EXPECT_EQ(Child<QFrame>("ButtonFrame")->palette().color(QPalette::Active, QPalette::WindowText),
            QColor(255, 255, 0));
}

// The protected operations, reachable for the cases.
class KeysModel : public BaseConfigModel {
 public:
  using BaseConfigModel::GetConfigurationBoolValue;
  using BaseConfigModel::GetConfigurationIntValue;
  using BaseConfigModel::GetConfigurationValue;
  using BaseConfigModel::MarkSecretKey;
  using BaseConfigModel::SetConfigurationBoolValue;
  using BaseConfigModel::SetConfigurationIntValue;
  using BaseConfigModel::SetConfigurationValue;
};

// Gives the derived fixtures a KeysModel, through which they plant and read back configuration
// keys. The same keys also steer the device manager fixture, for example "fail", "throws",
// "grant:...", "tz:..." and "user:...".
class ConfigModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(
        CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_MODEL_DIR "/Private/GuiCatalogue.xml")));
    model = std::make_unique<KeysModel>();
  }
  std::unique_ptr<KeysModel> model;
};

// One table for the three readers, so that the differences between them show. An unset key and an
// empty one read alike: empty text, -1 and false. The flag is therefore not simply "integer is not
// 0", or empty text would give true.
TEST_F(ConfigModelTest, ValuesReadAsTextIntegerAndFlag) {
  struct Case {
    const char* stored;  // null: the key holds nothing
    int asInt;
    bool asBool;
  };
  // Text must be a number as a whole: "12x" gives 0, not 12, and "abc" gives 0 as well. Only empty
  // text gives -1. Any other number than 0 counts as true, negative ones included, so "-5" reads
  // as -5 and true.
  const Case cases[] = {{nullptr, -1, false}, {"", -1, false},  {"abc", 0, false}, {"0", 0, false},
                        {"2", 2, true},       {"-5", -5, true}, {"12x", 0, false}};
  int n = 0;
  for (const Case& c : cases) {
    const QString key = QStringLiteral("key%1").arg(n++);
    // For the null case nothing is written at all, so the read meets a key that was never set. The
    // numbered keys keep the value of one case from showing up in the next.
    if (c.stored != nullptr) model->SetConfigurationValue(key, QString::fromLatin1(c.stored));
    EXPECT_EQ(model->GetConfigurationValue(key), QString::fromLatin1(c.stored != nullptr ? c.stored : ""))
        << key.toStdString();
    EXPECT_EQ(model->GetConfigurationIntValue(key), c.asInt) << key.toStdString();
    EXPECT_EQ(model->GetConfigurationBoolValue(key), c.asBool) << key.toStdString();
  }
}

TEST_F(ConfigModelTest, WritersStoreDecimalTextAndOneOrZero) {
  model->SetConfigurationBoolValue(QStringLiteral("on"), true);
  model->SetConfigurationBoolValue(QStringLiteral("off"), false);
  model->SetConfigurationIntValue(QStringLiteral("minus"), -5);
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("on")), QStringLiteral("1"));
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("off")), QStringLiteral("0"));
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("minus")), QStringLiteral("-5"));
}

// Every read and write is traced at debug level through the framework's logger, never printed
// to the console's output; secrets are masked in the trace.
TEST_F(ConfigModelTest, EveryReadAndWriteLogsOneDebugLineAndSecretsAreMasked) {
  // Has to come before the calls it concerns: the mask is applied when a line is logged, and both
  // directions, SET and GET, must show *** for this key.
  model->MarkSecretKey(QStringLiteral("password"));
  testing::internal::CaptureStdout();
  std::vector<zttest::LogCapture::Line> lines;
  {
    // Collects log lines while it lives, so the lines are copied out before the block ends. The
    // inner block also keeps the read after it from adding a line to the expected list.
    const zttest::LogCapture log;
    model->SetConfigurationValue(QStringLiteral("site"), QStringLiteral("North"));
    model->GetConfigurationValue(QStringLiteral("site"));
    // The integer and flag readers log the raw text and not their result, so an empty key gives
    // "GET Value: empty == " and not -1 or false. Each must log once, which also rules out a
    // second read behind the scenes.
    model->GetConfigurationIntValue(QStringLiteral("empty"));
    model->GetConfigurationBoolValue(QStringLiteral("empty"));
    model->SetConfigurationValue(QStringLiteral("blank"), QString());
    model->SetConfigurationValue(QStringLiteral("password"), QStringLiteral("hunter2"));
    model->GetConfigurationValue(QStringLiteral("password"));
    lines = log.Lines();
  }
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  const std::vector<zttest::LogCapture::Line> expected = {
      {LOG_DEBUG, "SET Value: site <=> North"}, {LOG_DEBUG, "GET Value: site == North"},
      {LOG_DEBUG, "GET Value: empty == "},      {LOG_DEBUG, "GET Value: empty == "},
      {LOG_DEBUG, "SET Value: blank <=> "},     {LOG_DEBUG, "SET Value: password <=> ***"},
      {LOG_DEBUG, "GET Value: password == ***"}};
  EXPECT_EQ(lines, expected);
  // Masking changes what is logged, not what is stored.
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("password")), QStringLiteral("hunter2"));
}

// The fixture throws for the key "throws". The typed reader must pass the exception on and not
// turn it into -1, or a caller would take an unreachable device manager for an empty key.
TEST_F(ConfigModelTest, DeviceManagerExceptionsReachTheCaller) {
  EXPECT_THROW(model->GetConfigurationValue(QStringLiteral("throws")), CRkException);
  EXPECT_THROW(model->GetConfigurationIntValue(QStringLiteral("throws")), CRkException);
  EXPECT_THROW(model->SetConfigurationBoolValue(QStringLiteral("throws"), true), CRkException);
}

// Each property is a pair of overloads: with an argument it stores the value and returns it,
// without one it only reads. The second half reads everything again to show that the values were
// kept and not just echoed.
TEST(DvrDeviceModelTest, SettersStoreAndReturnTheirValue) {
  DvrDeviceModel model;
  EXPECT_TRUE(model.Name().isEmpty());
  EXPECT_TRUE(model.SerialPortParity().isEmpty());
  EXPECT_EQ(model.Name(QStringLiteral("Recorder 1")), QStringLiteral("Recorder 1"));
  EXPECT_EQ(model.StorageTimeMinutes(90), 90);
  EXPECT_TRUE(model.DeleteLockedVideo(true));
  EXPECT_EQ(model.SerialPortParity(QStringLiteral("even")), QStringLiteral("even"));
  EXPECT_EQ(model.SerialPortStopBits(2), 2);
  EXPECT_EQ(model.Name(), QStringLiteral("Recorder 1"));
  EXPECT_EQ(model.StorageTimeMinutes(), 90);
  EXPECT_TRUE(model.DeleteLockedVideo());
  // Only DeleteLockedVideo was set. DeleteVideo must still be false, so the two similar flags
  // don't share storage.
  EXPECT_FALSE(model.DeleteVideo());
  EXPECT_EQ(model.SerialPortParity(), QStringLiteral("even"));
  EXPECT_EQ(model.SerialPortStopBits(), 2);
}

// Each case works in a directory of its own once the model is made (the library map is read from
// the models' directory): the hardware manager's state file lives there.
class SystemModelTest : public ConfigModelTest {
 protected:
  void SetUp() override {
    ConfigModelTest::SetUp();
    // A skip or a fatal failure inside the base SetUp only returns from that function, so it has
    // to be asked for here. Going on would use a model that was never made.
    if (IsSkipped() || HasFatalFailure()) return;
    // The model is made before the directory changes, because loading needs the library map of the
    // starting directory. m_home is still empty at this point, so Make() stays where it is; later
    // calls use m_home to get back there.
    system = Make();
    m_home = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_halDir.Path())));
  }
  // Leaves the temporary directory before m_halDir is destroyed with the fixture. m_home is empty
  // when SetUp ended early, and then the directory never changed.
  void TearDown() override {
    if (!m_home.isEmpty()) QDir::setCurrent(m_home);
  }
  // A model made in the models' directory, for a user who may write system keys or not.
  std::unique_ptr<DvrSystemConfigModel> Make(bool mayWrite = false) {
    // A test may call Make() while it works in its temporary directory. The current directory is
    // remembered, the starting one is entered for the load, and the remembered one is entered
    // again before returning.
    const QString here = QDir::currentPath();
    if (!m_home.isEmpty()) QDir::setCurrent(m_home);
    // Starts from nobody logged on, so that a user left over from earlier in the test can't lend
    // the new model a right it was not meant to have.
    CDataStore::Instance()->Logout();
    if (mayWrite) {
      model->SetConfigurationValue(
          QStringLiteral("grant:admin ") + QString::fromLatin1(DvrSystemConfigModel::kSysCfgSetRight),
          QStringLiteral("1"));
      EXPECT_TRUE(CDataStore::Instance()->LogonUser(QStringLiteral("admin"), QStringLiteral("pw")));
    }
    DvrAdminModel factory;
    std::unique_ptr<DvrSystemConfigModel> made(factory.GetSystemConfigModel());
    // The logon is only needed while the model is made. The right is settled at construction: a
    // model from Make(true) still answers HasAccess() with true although nobody is logged on any
    // more.
    CDataStore::Instance()->Logout();
    QDir::setCurrent(here);
    return made;
  }
  // The hardware manager's state file, written whole and read back as key and value.
  static void WriteState(const std::map<std::string, std::string>& values) {
    // Replaces the whole file, so any key not in the map is gone afterwards, including the
    // "count." and "fault." keys. A test that wants to keep counters reads State() first, changes
    // the map and writes that back.
    QFile file(QStringLiteral("SimHalState.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    for (const auto& value : values) file.write((value.first + "=" + value.second + "\n").c_str());
  }
  static std::map<std::string, std::string> State() {
    std::map<std::string, std::string> values;
    QFile file(QStringLiteral("SimHalState.txt"));
    if (!file.open(QIODevice::ReadOnly)) return values;
    for (const QByteArray& line : file.readAll().split('\n')) {
      const qsizetype eq = line.indexOf('=');
      if (eq > 0) values[line.left(eq).toStdString()] = line.mid(eq + 1).toStdString();
    }
    return values;
  }
  // A missing key gives an empty string, as does a missing file. An expected "" for a counter
  // therefore means that the call was never made, while for other keys it can also mean stored as
  // empty.
  static std::string State(const char* key) { return State()[key]; }

  std::unique_ptr<DvrSystemConfigModel> system;
  zttest::TempDir m_halDir{"admin-hal"};
  QString m_home;
};

TEST_F(SystemModelTest, ConstructionBindsTheManagerWithItsNetworkComponentAndClearsTheFlags) {
  ASSERT_NE(system->HalManager(), nullptr);
  // The network component must be loaded by the model's construction, since the addressing, DNS,
  // DDNS, VPN and SSH steps tested below all go through it.
  EXPECT_EQ(system->HalManager()->IsComponentLoaded("HcNetwork", nullptr), 1);
  EXPECT_EQ(system->DMOnline(), CUtility::DMIsAvailable());
  EXPECT_FALSE(system->TimeChanged() || system->TimeServerChanged() || system->NetworkChanged() ||
               system->VPNChanged() || system->DDNSChanged() || system->BandwidthChanged() ||
               system->FormatChanged() || system->OverscanAdjustChanged() ||
               system->DisplayOverlaysChanged());
}

TEST_F(SystemModelTest, AccessIsTheLoggedOnUsersRightToWriteSystemKeys) {
  model->SetConfigurationValue(
      QStringLiteral("grant:admin ") + QString::fromLatin1(DvrSystemConfigModel::kSysCfgSetRight),
      QStringLiteral("1"));
  EXPECT_FALSE(system->HasAccess()) << "made before anyone logged on";
  DvrAdminModel factory;
  // Both users log on successfully, but the right was granted to admin alone, so the answer
  // follows the right and not the mere fact of being logged on. A new model is made for each user
  // because an existing one keeps its answer.
  for (const char* user : {"admin", "guest"}) {
    CDataStore::Instance()->Logout();
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QString::fromLatin1(user), QStringLiteral("pw")));
    std::unique_ptr<DvrSystemConfigModel> m(factory.GetSystemConfigModel());
    EXPECT_EQ(m->HasAccess(), std::string(user) == "admin") << user;
  }
  CDataStore::Instance()->Logout();
}

// Every row is put through the same two steps: writing the stored value again must leave the flag
// down, then writing another value must raise it. Rows that share a flag, such as the five network
// ones, each have to raise it on their own.
TEST_F(SystemModelTest, SettersRaiseTheirFlagOnARealChangeOnlyAndKeepIt) {
  using M = DvrSystemConfigModel;
  struct Case {
    const char* name;
    std::function<void(M&, bool)> set;  // false: the value stored now, true: another one
    std::function<bool(M&)> flag;
  };
  // Setter and getter share one name, for example M::TimeZone. The parameter types of these
  // helpers pick the right overload, so the same expression can be passed twice in a row of the
  // table.
  const auto text = [](QString (M::*setter)(QString), QString (M::*getter)() const) {
    return
        [setter, getter](M& m, bool other) { (m.*setter)(other ? QStringLiteral("other") : (m.*getter)()); };
  };
  // "Another value" is the current one plus 7, so it differs from whatever the model holds; a
  // fixed number could happen to be the stored one and then prove nothing.
  const auto number = [](int (M::*setter)(int), int (M::*getter)() const) {
    return [setter, getter](M& m, bool other) { (m.*setter)(other ? (m.*getter)() + 7 : (m.*getter)()); };
  };
  // The first parameter, although called getter, is the overload that takes a bool and so does the
  // setting; reader is the one that only reads. The other value is simply the opposite of the
  // current one.
  const auto flag = [](bool (M::*getter)(bool), bool (M::*reader)() const) {
    return [getter, reader](M& m, bool other) { (m.*getter)(other ? !(m.*reader)() : (m.*reader)()); };
  };
  const std::function<bool(M&)> time = &M::TimeChanged, server = &M::TimeServerChanged,
                                network = [](M&m) { return m.NetworkChanged(); }, ddns = &M::DDNSChanged,
                                vpn = &M::VPNChanged, bandwidth = &M::BandwidthChanged,
                                format = &M::FormatChanged, overscan = &M::OverscanAdjustChanged;
  const Case cases[] = {
      {"TimeZone", text(&M::TimeZone, &M::TimeZone), time},
      {"SystemDateTime",
       [](M& m, bool other) {
         m.SystemDateTime(other ? QDateTime(QDate(2026, 3, 29), QTime(2, 30), Qt::UTC) : m.SystemDateTime());
       },
       time},
      {"TimeServerIP", text(&M::TimeServerIP, &M::TimeServerIP), server},
      {"NetworkAddressing", number(&M::NetworkAddressing, &M::NetworkAddressing), network},
      {"StaticIP", text(&M::StaticIP, &M::StaticIP), network},
      {"SubnetMask", text(&M::SubnetMask, &M::SubnetMask), network},
      {"DefaultGateway", text(&M::DefaultGateway, &M::DefaultGateway), network},
      {"DNSServer", text(&M::DNSServer, &M::DNSServer), network},
      {"BandwidthLimit", text(&M::BandwidthLimit, &M::BandwidthLimit), bandwidth},
      {"BandwidthSessions", text(&M::BandwidthSessions, &M::BandwidthSessions), bandwidth},
      {"EnableDDNS", flag(&M::EnableDDNS, &M::EnableDDNS), ddns},
      {"Services", number(&M::Services, &M::Services), ddns},
      {"DDNS", text(&M::DDNS, &M::DDNS), ddns},
      {"Username", text(&M::Username, &M::Username), ddns},
      {"Password", text(&M::Password, &M::Password), ddns},
      {"EnableVPN", flag(&M::EnableVPN, &M::EnableVPN), vpn},
      {"VPNPort", number(&M::VPNPort, &M::VPNPort), vpn},
      {"VPNServerAddress", text(&M::VPNServerAddress, &M::VPNServerAddress), vpn},
      {"VPNServerNetmask", text(&M::VPNServerNetmask, &M::VPNServerNetmask), vpn},
      {"VPNProtocol", number(&M::VPNProtocol, &M::VPNProtocol), vpn},
      {"Format", number(&M::Format, &M::Format), format},
      {"OverscanAdjust", number(&M::OverscanAdjust, &M::OverscanAdjust), overscan},
  };
  for (const Case& c : cases) {
    // Each row needs a fresh model because a raised flag stays up. With one shared model, the row
    // after the first network row would find its flag raised before it had changed anything.
    DvrAdminModel factory;
    std::unique_ptr<M> m(factory.GetSystemConfigModel());
    c.set(*m, false);
    EXPECT_FALSE(c.flag(*m)) << c.name << ": the stored value again";
    c.set(*m, true);
    EXPECT_TRUE(c.flag(*m)) << c.name << ": another value";
  }
  // Setting the first value back keeps the flag.
  system->StaticIP(QStringLiteral("10.0.0.2"));
  system->StaticIP(QString());
  EXPECT_TRUE(system->NetworkChanged());
}

TEST_F(SystemModelTest, SettersAnswerAsTheirKindSays) {
  // "..." is what an address field with no digits gives. It is turned into empty text before the
  // comparison with the stored value; compared the other way round, a blank field over an empty
  // setting would count as a network change.
  EXPECT_EQ(system->DNSServer(QStringLiteral("...")), QString());
  EXPECT_FALSE(system->NetworkChanged()) << "blank DNS over an empty one is no change";
  EXPECT_EQ(system->DNSServer(QStringLiteral("10.0.0.53")), QStringLiteral("10.0.0.53"));
  EXPECT_EQ(system->DNSServer(QStringLiteral("...")), QStringLiteral(""));
  EXPECT_TRUE(system->DNSServer().isEmpty());
  // Setting returns the value now stored, whether or not it differed from the old one. The result
  // therefore can't be used to learn about a change; that is what the flags are for.
  EXPECT_EQ(system->VPNPort(1194), 1194);
  EXPECT_EQ(system->VPNPort(1194), 1194);
}

TEST_F(SystemModelTest, SiteNameSSHAndPictureQualityRaiseNoFlag) {
  system->SiteName(QStringLiteral("North"));
  system->EnableSSH(!system->EnableSSH());
  // Position 3 is accepted although no list has been set yet. The setter doesn't check the range;
  // SavePictureQualityData does, and refuses a position outside the list.
  system->PictureQuality(3);
  system->PictureQualities({QStringLiteral("High")});
  EXPECT_EQ(system->SiteName(), QStringLiteral("North"));
  EXPECT_EQ(system->PictureQuality(), 3);
  EXPECT_FALSE(system->TimeChanged() || system->TimeServerChanged() || system->NetworkChanged() ||
               system->VPNChanged() || system->DDNSChanged() || system->BandwidthChanged() ||
               system->FormatChanged() || system->OverscanAdjustChanged() ||
               system->DisplayOverlaysChanged());
}

// The time flag is raised by asking NetworkChanged(), not by the setter: after
// NetworkAddressing(1), TimeChanged() is still false until NetworkChanged() has answered true.
// Code that asks for both gets a different answer depending on which it asks first.
TEST_F(SystemModelTest, NetworkChangeAlsoRaisesTheTimeFlag) {
  EXPECT_FALSE(system->NetworkChanged());
  EXPECT_FALSE(system->TimeChanged());
  system->NetworkAddressing(1);
  EXPECT_FALSE(system->TimeChanged());
  EXPECT_TRUE(system->NetworkChanged());
  EXPECT_TRUE(system->TimeChanged());
}

TEST_F(SystemModelTest, OverlaysOneToFourHaveAPlaceAndOtherNumbersNone) {
  using namespace MONITOR_CONFIGURATION;
  EXPECT_EQ(system->DisplayOverlays(1), BOTTOM_LEFT);
  EXPECT_EQ(system->DisplayOverlays(2), TOP_LEFT);
  EXPECT_EQ(system->DisplayOverlays(3), BOTTOM_RIGHT);
  EXPECT_EQ(system->DisplayOverlays(4), TOP_RIGHT);
  // Overlay numbers run from 1 to 4. For 0, 5 and -1 the setter must drop the value without
  // raising the flag, and the getter must answer NONE, so a wrong number neither touches a
  // neighbour nor causes a save.
  for (int outside : {0, 5, -1}) {
    system->DisplayOverlays(outside, TOP_RIGHT);
    EXPECT_EQ(system->DisplayOverlays(outside), NONE) << outside;
  }
  EXPECT_FALSE(system->DisplayOverlaysChanged());
  // TOP_RIGHT is where overlay 4 already is, so this is no change. Only the move to BOTTOM_LEFT
  // below raises the flag.
  system->DisplayOverlays(4, TOP_RIGHT);
  EXPECT_FALSE(system->DisplayOverlaysChanged());
  system->DisplayOverlays(4, BOTTOM_LEFT);
  EXPECT_EQ(system->DisplayOverlays(4), BOTTOM_LEFT);
  EXPECT_TRUE(system->DisplayOverlaysChanged());
}

TEST_F(SystemModelTest, LoadReadsTheGeneralKeysAndClearsTheFlagsAndSaveWritesThem) {
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_SiteName"), QStringLiteral("North"));
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_EnableVPN"), QStringLiteral("1"));
  // Text that is not a number reads as 0 and so as false; the load must come through it without
  // failing.
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_EnableDDNS"), QStringLiteral("abc"));
  // These two calls raise the time and overlay flags before the load. Without them the checks
  // after Load() would hold even if it cleared nothing.
  system->TimeZone(QStringLiteral("(GMT 01:00) Berlin"));
  system->DisplayOverlays(1, MONITOR_CONFIGURATION::TOP_RIGHT);
  // The network component's VPN switch holds over the key when it answers; here it does not.
  WriteState({{"fault.GetVPNOnOff", "false"}});
  system->Load();
  EXPECT_EQ(system->SiteName(), QStringLiteral("North"));
  EXPECT_TRUE(system->EnableVPN());
  EXPECT_FALSE(system->EnableDDNS());
  EXPECT_FALSE(system->TimeChanged());
  EXPECT_FALSE(system->DisplayOverlaysChanged());

  system->SiteName(QStringLiteral("South"));
  system->EnableVPN(false);
  system->EnableDDNS(true);
  system->Save();
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("SYS_CFG_SiteName")), QStringLiteral("South"));
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("SYS_CFG_EnableVPN")), QStringLiteral("0"));
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("SYS_CFG_EnableDDNS")), QStringLiteral("1"));
}

TEST_F(SystemModelTest, AGeneralDataExceptionEndsLoadBeforeTheFlagsAreCleared) {
  // Raises a flag as a marker. Load() clears the flags only at its end, so finding this one still
  // up afterwards shows that the exception left the function before that point and that the user's
  // pending change is not forgotten.
  system->TimeServerIP(QStringLiteral("10.0.0.123"));
  model->SetConfigurationValue(QStringLiteral("fail"), QStringLiteral("1"));
  EXPECT_THROW(system->Load(), CRkException);
  EXPECT_THROW(system->SaveGeneralData(), CRkException);
  // Switches the fixture back to answering. The key works like a lever: while "fail" is "1", the
  // general reads and writes throw.
  model->SetConfigurationValue(QStringLiteral("fail"), QStringLiteral("0"));
  EXPECT_TRUE(system->TimeServerChanged());
}

TEST_F(SystemModelTest, TheFactoryHandsOutIndependentModels) {
  DvrAdminModel factory;
  // The factory returns a bare pointer that the caller has to delete, hence the unique_ptr here.
  // Every call makes a new object, so changes in one page's model can't leak into another's.
  std::unique_ptr<DvrSystemConfigModel> other(factory.GetSystemConfigModel());
  ASSERT_NE(other.get(), system.get());
  other->SiteName(QStringLiteral("Elsewhere"));
  other->StaticIP(QStringLiteral("10.1.1.1"));
  EXPECT_TRUE(system->SiteName().isEmpty());
  EXPECT_FALSE(system->NetworkChanged());
  std::unique_ptr<DvrDeviceModel> device(factory.GetDvrDeviceModel());
  EXPECT_TRUE(device->Name().isEmpty());
}

// The network component: addressing and DNS server.
TEST_F(SystemModelTest, NetworkLoadsOnlyStaticAsAStaticAddressAndAnEmptyDNSServerAsEmptyText) {
  // Only the exact lower-case "static" gives 0. "STATIC", "dhcp" and empty text all give 1, so an
  // unexpected answer ends up as automatic addressing.
  const std::pair<const char*, int> protocols[] = {{"static", 0}, {"STATIC", 1}, {"dhcp", 1}, {"", 1}};
  for (const auto& p : protocols) {
    // The first DNS server is empty while the second is filled, which shows that the model reads
    // the first one only and does not move on to the next.
    WriteState({{"net.protocol", p.first},
                {"net.address", "10.0.0.2"},
                {"net.mask", "255.0.0.0"},
                {"net.gateway", "10.0.0.1"},
                {"dns.1", ""},
                {"dns.2", "10.9.9.9"}});
    // 5 is neither of the two values a load can give, so a 0 or 1 afterwards must come from the
    // component. It also raises the network flag, which the load then has to clear.
    system->NetworkAddressing(5);
    system->Load();
    EXPECT_EQ(system->NetworkAddressing(), p.second) << p.first;
    EXPECT_FALSE(system->NetworkChanged()) << p.first;
  }
  EXPECT_EQ(system->StaticIP(), QStringLiteral("10.0.0.2"));
  EXPECT_EQ(system->SubnetMask(), QStringLiteral("255.0.0.0"));
  EXPECT_EQ(system->DefaultGateway(), QStringLiteral("10.0.0.1"));
  EXPECT_TRUE(system->DNSServer().isEmpty());
  // Qt tells empty text from null text. An empty answer of the component must arrive as empty but
  // not null, so it can be told from a value that was never set.
  EXPECT_FALSE(system->DNSServer().isNull());

  // The way back: 0 is written as "static" and 1, further down, as "dhcp". The gateway was not
  // touched and must go out with the value loaded before, since the addressing is written as one
  // set.
  system->NetworkAddressing(0);
  system->StaticIP(QStringLiteral("192.168.1.20"));
  system->DNSServer(QStringLiteral("192.168.1.53"));
  EXPECT_TRUE(system->SaveNetworkData());
  auto state = State();
  EXPECT_EQ(state["net.protocol"], "static");
  EXPECT_EQ(state["net.address"], "192.168.1.20");
  EXPECT_EQ(state["net.gateway"], "10.0.0.1");
  EXPECT_EQ(state["dns.1"], "192.168.1.53");
  EXPECT_EQ(state["dns.2"], "") << "the second and third servers are cleared";
  system->NetworkAddressing(1);
  EXPECT_TRUE(system->SaveNetworkData());
  EXPECT_EQ(State("net.protocol"), "dhcp");
}

// A failed read keeps the values and still clears the flag; a failed write is reported, and the DNS
// server is only written once the addressing took.
TEST_F(SystemModelTest, NetworkFailuresKeepValuesAndAreReported) {
  // The component can fail in three ways: answer false, answer with a negative number, or throw.
  // The model has to treat all three alike, and no exception may leave Load() or
  // SaveNetworkData().
  for (const char* fault : {"false", "negative", "throw"}) {
    for (const char* read : {"GetNetConfig", "GetDNSaddresses"}) {
      WriteState(
          {{"net.address", "10.0.0.2"}, {"dns.1", "10.0.0.53"}, {std::string("fault.") + read, fault}});
      system->StaticIP(QStringLiteral("kept"));
      system->DNSServer(QStringLiteral("kept dns"));
      system->Load();
      EXPECT_FALSE(system->NetworkChanged()) << read << " " << fault;
      // The DNS server is kept in both cases, even when only the addressing read failed and the
      // file holds a readable "dns.1". So the DNS read is made only after the addressing read has
      // succeeded, while the address is kept only if its own read failed.
      EXPECT_EQ(system->DNSServer(), QStringLiteral("kept dns")) << read << " " << fault;
      EXPECT_EQ(system->StaticIP(),
                std::string(read) == "GetNetConfig" ? QStringLiteral("kept") : QStringLiteral("10.0.0.2"))
          << read << " " << fault;
    }
    system->DNSServer(QStringLiteral("10.1.1.53"));
    WriteState({{"dns.1", "old"}, {"fault.SetNetConfig", fault}});
    EXPECT_FALSE(system->SaveNetworkData()) << fault;
    EXPECT_EQ(State("dns.1"), "old") << fault;
    // Here the addressing is written and only the DNS step fails. The save reports false, yet the
    // new address stays in force: the two writes are not undone together.
    WriteState({{"fault.SetDNSaddresses", fault}});
    EXPECT_FALSE(system->SaveNetworkData()) << fault;
    EXPECT_EQ(State("net.address"), "10.0.0.2") << "the addressing took: " << fault;
  }
}

TEST_F(SystemModelTest, DDNSProviderIsAPositionInTheFixedListAndTheAccountIsSavedWithARestart) {
  system->Load();
  const QStringList providers = system->DDNSServices();
  ASSERT_EQ(providers.size(), 5);
  const std::string second = providers.at(1).toStdString();
  WriteState({{"ddns.service", second},
              {"ddns.host", "site.example"},
              {"ddns.user", "u"},
              {"ddns.password", "s3cret"}});
  // The second provider in the list must load as position 1, since positions count from 0.
  system->Load();
  EXPECT_EQ(system->Services(), 1);
  EXPECT_EQ(system->DDNS(), QStringLiteral("site.example"));
  EXPECT_EQ(system->Username(), QStringLiteral("u"));
  WriteState({{"ddns.service", QString(providers.at(1)).toUpper().toStdString()}});
  system->Load();
  EXPECT_EQ(system->Services(), 5) << "an unknown provider, compared case by case";

  // After a load nothing is pending, so the save answers false without writing or restarting.
  // False thus stands for "nothing done" as well as for "failed", as the last save of this test
  // shows.
  EXPECT_FALSE(system->SaveDDNSData()) << "nothing changed";
  EXPECT_EQ(State("count.RestartDDNS"), "");
  system->Services(4);
  system->DDNS(QStringLiteral("new.example"));
  EXPECT_TRUE(system->SaveDDNSData());
  EXPECT_EQ(State("ddns.service"), providers.at(4).toStdString());
  EXPECT_EQ(State("ddns.host"), "new.example");
  // One successful save gives exactly one restart. The direct RestartDDNS() call afterwards needs
  // no change and brings the count to 2.
  EXPECT_EQ(State("count.RestartDDNS"), "1");
  EXPECT_TRUE(system->RestartDDNS());
  EXPECT_EQ(State("count.RestartDDNS"), "2");

  // A failed write restarts nothing.
  auto state = State();
  // The fault is added to the state read back from the file, not written alone, so that the count
  // of 2 survives and the check that no further restart came has something to compare with.
  state["fault.SetDDNSconfig"] = "false";
  WriteState(state);
  EXPECT_FALSE(system->SaveDDNSData());
  EXPECT_EQ(State("count.RestartDDNS"), "2");
}

// A provider position outside the list (the list's length after an unknown one, or below it) keeps
// the component's provider and still saves the rest.
TEST_F(SystemModelTest, DDNSProviderOutsideTheListKeepsTheComponentsProvider) {
  // Loads once so that the fixed provider list is there for the last check of the test and the
  // flags start cleared.
  system->Load();
  for (int outside : {5, -1}) {
    WriteState({{"ddns.service", "custom.example"}, {"ddns.host", "old"}});
    system->Services(outside);
    // The host differs in each round ("h5", then "h-1"), so the setter sees a real change both
    // times and the check below can't be met by the text of the round before.
    system->DDNS(QStringLiteral("h%1").arg(outside));
    EXPECT_TRUE(system->SaveDDNSData()) << outside;
    EXPECT_EQ(State("ddns.service"), "custom.example") << outside;
    EXPECT_EQ(State("ddns.host"), "h" + std::to_string(outside)) << outside;
  }
  system->Services(4);
  EXPECT_TRUE(system->SaveDDNSData());
  EXPECT_EQ(State("ddns.service"), system->DDNSServices().at(4).toStdString());
}

// The account password and the VPN key reach only a user who may write system settings; the
// others' saves keep the password, and neither ever reaches standard output.
TEST_F(SystemModelTest, SecretsOnlyForAUserWhoMayWriteSystemSettingsAndNeverPrinted) {
  const std::map<std::string, std::string> stored = {{"ddns.service", "members.dyndns.org"},
                                                     {"ddns.password", "s3cret"},
                                                     {"vpn.key", "k3y"},
                                                     {"vpn.on", "1"}};
  WriteState(stored);
  // The capture spans the work of both users, loads, saves and key resets included, and is only
  // read after the last of these, so a secret printed at any step would be found in it.
  testing::internal::CaptureStdout();
  system->Load();
  EXPECT_TRUE(system->Password().isEmpty());
  EXPECT_TRUE(system->VPNSecurityKey().isEmpty());
  EXPECT_TRUE(system->ResetVPNSecurityKey().isEmpty());
  EXPECT_EQ(State("vpn.key"), "k3y") << "no new key for this user";
  // A change of the host is enough to send the account. The model of this user holds an empty
  // password, and writing that as it stands would wipe the stored one, so the save has to keep
  // what the component has.
  system->DDNS(QStringLiteral("changed.example"));
  EXPECT_TRUE(system->SaveDDNSData());
  EXPECT_EQ(State("ddns.password"), "s3cret") << "kept, not emptied";

  // The first user's save changed the file, so it is written afresh and the second user starts
  // from the same stored values.
  WriteState(stored);
  std::unique_ptr<DvrSystemConfigModel> admin = Make(true);
  ASSERT_TRUE(admin->HasAccess());
  admin->Load();
  EXPECT_EQ(admin->Password(), QStringLiteral("s3cret"));
  EXPECT_EQ(admin->VPNSecurityKey(), QStringLiteral("k3y"));
  admin->Password(QStringLiteral("n3w"));
  admin->Save();
  EXPECT_EQ(admin->ResetVPNSecurityKey(), QStringLiteral("key-1"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(State("ddns.password"), "n3w");
  EXPECT_EQ(State("vpn.key"), "key-1");
  EXPECT_EQ(admin->VPNSecurityKey(), QStringLiteral("key-1"));
  for (const char* secret : {"s3cret", "n3w", "k3y", "key-1"}) {
    EXPECT_EQ(out.find(secret), std::string::npos) << secret;
  }
}

TEST_F(SystemModelTest, VPNSwitchOverridesTheKeyAndIsSavedOnlyWhenChanged) {
  // The key says on and the component says off. The component wins when it answers, because it
  // knows the real state; the key counts only when the component can't be asked.
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_EnableVPN"), QStringLiteral("1"));
  WriteState({{"vpn.on", "0"}});
  system->Load();
  EXPECT_FALSE(system->EnableVPN()) << "the component answered";
  EXPECT_FALSE(system->SaveVPNData());
  EXPECT_EQ(State("vpn.on"), "0");
  // Any VPN change sends the switch too, so changing the port alone makes the save return true.
  system->VPNPort(1194);
  EXPECT_TRUE(system->SaveVPNData()) << "the switch is sent with any VPN change";
  system->EnableVPN(true);
  EXPECT_TRUE(system->SaveVPNData());
  EXPECT_EQ(State("vpn.on"), "1");
  EXPECT_TRUE(system->RestartVPN());
  EXPECT_EQ(State("count.RestartVPN"), "1");
  // Faults are added to the current state to keep the restart count of 1. Both calls then fail,
  // one with a negative answer and one by throwing, and the count must stay as it is.
  auto state = State();
  state["fault.SetVPNOnOff"] = "negative";
  state["fault.RestartVPN"] = "throw";
  WriteState(state);
  EXPECT_FALSE(system->SaveVPNData());
  EXPECT_FALSE(system->RestartVPN());
  EXPECT_EQ(State("count.RestartVPN"), "1");
}

TEST_F(SystemModelTest, SSHIsAlwaysSentAndAFailedAnswerIsReported) {
  WriteState({{"ssh.on", "1"}});
  system->Load();
  EXPECT_TRUE(system->EnableSSH());
  // There is no flag for SSH, so the save sends the switch each time and its result tells only
  // whether the component took it. That differs from the DDNS and VPN saves, where false can also
  // mean that nothing had changed.
  EXPECT_TRUE(system->SaveSSHData()) << "no change check";
  system->EnableSSH(false);
  EXPECT_TRUE(system->SaveSSHData());
  EXPECT_EQ(State("ssh.on"), "0");
  for (const char* fault : {"false", "negative", "throw"}) {
    WriteState({{"ssh.on", "1"}, {"fault.SetSSHOnOff", fault}});
    EXPECT_FALSE(system->SaveSSHData()) << fault;
    // The file says off while the model is set to on before the load. Still on afterwards can
    // therefore only mean that the failed read left the model's value alone.
    WriteState({{"ssh.on", "0"}, {"fault.GetSSHOnOff", fault}});
    system->EnableSSH(true);
    system->Load();
    EXPECT_TRUE(system->EnableSSH()) << "kept: " << fault;
  }
}

TEST_F(SystemModelTest, BandwidthLimitsLoadAsNamesOrNumbers) {
  // Two numbers have names: 0 is shown as LAN and 1544 as T1. All others are shown as they are,
  // even the negative one, so no stored limit is lost by loading it.
  const std::pair<const char*, const char*> limits[] = {
      {"0", "LAN"}, {"1544", "T1"}, {"256", "256"}, {"-3", "-3"}};
  for (const auto& l : limits) {
    WriteState({{"bw.limit", l.first}, {"bw.sessions", "4"}});
    system->Load();
    EXPECT_EQ(system->BandwidthLimit(), QString::fromLatin1(l.second)) << l.first;
    EXPECT_EQ(system->BandwidthSessions(), QStringLiteral("4"));
  }
  // A failed read does not keep the old values here, unlike the network group: both become "0". It
  // stays "0" and is not turned into LAN, because the naming applies only to a limit that was
  // really read.
  WriteState({{"bw.limit", "256"}, {"fault.GetConfiguration", "false"}});
  system->Load();
  EXPECT_EQ(system->BandwidthLimit(), QStringLiteral("0"));
  EXPECT_EQ(system->BandwidthSessions(), QStringLiteral("0"));
}

TEST_F(SystemModelTest, BandwidthSaveStoresTheLimitsRestartsTheServiceThenWritesTheKeys) {
  system->Load();
  EXPECT_FALSE(system->SaveBandwidthThrottleData()) << "nothing changed";
  EXPECT_EQ(State("count.ServiceControl"), "");
  // The names go back to numbers on the way out: T1 is sent as 1544, LAN as 0, and text that is no
  // number as 0. The configuration key keeps the text as the user chose it, so "abc" stays "abc"
  // there while the component gets 0.
  const std::pair<const char*, const char*> limits[] = {
      {"T1", "1544"}, {"LAN", "0"}, {"abc", "0"}, {"512", "512"}};
  int saves = 0;
  for (const auto& l : limits) {
    system->BandwidthLimit(QString::fromLatin1(l.first));
    system->BandwidthSessions(QStringLiteral("3"));
    ASSERT_TRUE(system->SaveBandwidthThrottleData()) << l.first;
    ++saves;
    EXPECT_EQ(State("bw.limit"), l.second) << l.first;
    EXPECT_EQ(State("bw.sessions"), "3");
    EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("bandwidthLimit")), QString::fromLatin1(l.first));
    EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("bandwidthSessions")), QStringLiteral("3"));
  }
  // Each save stops and then starts the service, which is two control calls, so the four saves
  // make eight. The string below also fixes the order; start before stop would leave the service
  // down.
  EXPECT_EQ(State("count.ServiceControl"), std::to_string(2 * saves));
  EXPECT_EQ(State("bw.controls"), "stop start stop start stop start stop start");

  // A configuration that is not stored: no restart and no keys.
  for (const char* fault : {"negative", "throw"}) {
    // Writing the fault alone also drops the counters, so an empty count shows that no restart
    // followed. The key still holds "512" from the last good save: the order is store, restart,
    // then keys, and a failure at the first step ends it.
    WriteState({{"fault.SetConfiguration", fault}});
    system->BandwidthLimit(QStringLiteral("T1"));
    EXPECT_FALSE(system->SaveBandwidthThrottleData()) << fault;
    EXPECT_EQ(State("count.ServiceControl"), "") << fault;
    EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("bandwidthLimit")), QStringLiteral("512")) << fault;
  }
}

// Every load step runs whatever the earlier ones answered, and the flags are clear afterwards.
TEST_F(SystemModelTest, LoadRunsEveryNetworkStepPastFailingOnes) {
  WriteState({{"fault.GetDDNSconfig", "throw"},
              {"fault.GetConfiguration", "throw"},
              {"fault.GetVPNOnOff", "throw"},
              {"ssh.on", "1"},
              {"net.address", "10.0.0.9"}});
  // Raises the bandwidth and VPN flags, so that their being clear at the end shows the effect of
  // the load although the reads of both groups threw.
  system->BandwidthLimit(QStringLiteral("T1"));
  system->EnableVPN(true);
  // The overall result is false because steps failed, but the values behind the failing ones, SSH
  // and the address, have arrived. A caller can therefore use the model after false.
  EXPECT_FALSE(system->Load());
  EXPECT_TRUE(system->EnableSSH());
  EXPECT_EQ(system->StaticIP(), QStringLiteral("10.0.0.9"));
  EXPECT_EQ(system->DDNSServices().size(), 5);
  EXPECT_FALSE(system->BandwidthChanged() || system->VPNChanged() || system->NetworkChanged());
}

// The time group against the device manager fixture's zones ("coordinates|name|GMT|DST").
class TimeModelTest : public SystemModelTest {
 protected:
  // Offsets are in minutes and count westwards: 300 is five hours behind and shown as "GMT
  // -05:00", while -60 is shown as "GMT 01:00". The sign in the table is the opposite of the one
  // in the name.
  void Zone(int n, const char* fields) {
    model->SetConfigurationValue(QStringLiteral("tz:%1").arg(n), QString::fromLatin1(fields));
  }
  // What the device manager was sent: seconds and coordinates; empty when nothing was.
  QString Synced() { return model->GetConfigurationValue(QStringLiteral("synced")); }
  // Expects a time that ends in Z, which Qt reads as UTC, so the seconds are the same on any
  // computer whatever its own zone.
  static qint64 Seconds(const char* utc) {
    return QDateTime::fromString(QString::fromLatin1(utc), Qt::ISODate).toSecsSinceEpoch();
  }
};

TEST_F(TimeModelTest, ZonesAreNamedWithTheirOffsetAndListedByCharacterCode) {
  // Coordinates act as the key of the table: "c1" comes twice, so London replaces Greenwich and
  // four names remain. They are sorted by character code, where capitals come before small
  // letters, which puts "eastern" last. India's 330 minutes are 5 * 60 + 30 and give "-05:30".
  Zone(1, "c1|Greenwich|0|0");
  Zone(2, "c2|Berlin|-60|60");
  Zone(3, "c3|India|330|0");
  Zone(4, "c1|London|0|60");
  Zone(5, "c5|eastern|300|60");
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_TzId"), QStringLiteral("c2"));
  system->Load();
  EXPECT_EQ(system->GetTimeZoneNames(),
            (QStringList{QStringLiteral("Berlin (GMT 01:00)"), QStringLiteral("India (GMT -05:30)"),
                         QStringLiteral("London (GMT 00:00)"), QStringLiteral("eastern (GMT -05:00)")}))
      << "the later zone of the same coordinates named it";
  EXPECT_EQ(system->TimeZone(), QStringLiteral("Berlin (GMT 01:00)"));
  EXPECT_FALSE(system->TimeChanged());

  // Coordinates that no zone has, and none at all, both leave the choice empty and the list whole.
  // Neither counts as a change made by the user.
  for (const char* stored : {"nowhere", ""}) {
    model->SetConfigurationValue(QStringLiteral("SYS_CFG_TzId"), QString::fromLatin1(stored));
    system->Load();
    EXPECT_TRUE(system->TimeZone().isEmpty()) << stored;
    EXPECT_EQ(system->GetTimeZoneNames().size(), 4) << stored;
    EXPECT_FALSE(system->TimeChanged()) << stored;
  }
  // No zone of the table chosen: the system manager's zone and the key stay.
  system->SystemDateTime(QDateTime(QDate(2026, 1, 10), QTime(12, 0), Qt::UTC));
  // The new time raised the flag, yet without a zone it can't be turned into UTC, so nothing is
  // sent and the key isn't overwritten. False again means that nothing was saved.
  EXPECT_FALSE(system->SaveTimeData());
  EXPECT_TRUE(Synced().isEmpty());
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("SYS_CFG_TzId")), QString());
}

// The console clock's fields are taken as UTC (whatever the computer's zone) and moved to the zone's
// local time; saving moves them back and sends them as seconds since 1970.
TEST_F(TimeModelTest, TheConsoleClockIsTakenAsUTCAndTheChosenTimeIsSentAsUTC) {
  Zone(1, "c5|Eastern|300|0");
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_TzId"), QStringLiteral("c5"));
  const QDateTime before = QDateTime::currentDateTime();
  system->Load();
  // Takes the date and time fields of the local clock and labels them as UTC without converting
  // them, as the model does. The zone is 300 minutes west with no daylight saving, so the shown
  // time is five hours earlier: 12:00 on the clock gives 07:00.
  const QDateTime clock = QDateTime(before.date(), before.time(), Qt::UTC).addSecs(-5 * 3600);
  // The clock is read a moment apart by the test and by the model, and the model drops the
  // milliseconds, so the two may differ by up to 5 seconds.
  EXPECT_LE(std::llabs(system->SystemDateTime().secsTo(clock)), 5)
      << system->SystemDateTime().toString().toStdString();
  EXPECT_EQ(system->SystemDateTime().time().msec(), 0);

  // Setting the zone back keeps the flag: the same time goes out again.
  system->TimeZone(QStringLiteral("x"));
  system->TimeZone(QStringLiteral("Eastern (GMT -05:00)"));
  ASSERT_TRUE(system->SaveTimeData());
  // The fixture records what it was sent as seconds, a space and the coordinates. The seconds must
  // match the clock read at the start, because saving adds back the five hours that loading took
  // off.
  const QStringList sent = Synced().split(QLatin1Char(' '));
  ASSERT_EQ(sent.size(), 2);
  EXPECT_LE(std::llabs(sent.at(0).toLongLong() -
                       QDateTime(before.date(), before.time(), Qt::UTC).toSecsSinceEpoch()),
            5);
  EXPECT_EQ(sent.at(1), QStringLiteral("c5"));
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("SYS_CFG_TzId")), QStringLiteral("c5"));
}

// Berlin with the changes of 2026 (29 March and 25 October at 01:00 UTC), across both edges.
TEST_F(TimeModelTest, SavedTimesCrossBothDaylightSavingEdgesAsTheConversionSays) {
  // Each entry pairs the moment of a change, in seconds since 1970, with the daylight-saving
  // minutes that hold from then on: 0 from October 2025, 60 from the end of March 2026, and so on.
  // The entries on either side cover the dates before and after the two changes of 2026.
  model->SetConfigurationValue(QStringLiteral("dst"), QStringLiteral("%1:0,%2:60,%3:0,%4:60")
                                                          .arg(Seconds("2025-10-26T01:00:00Z"))
                                                          .arg(Seconds("2026-03-29T01:00:00Z"))
                                                          .arg(Seconds("2026-10-25T01:00:00Z"))
                                                          .arg(Seconds("2027-03-28T01:00:00Z")));
  Zone(1, "c2|Berlin|-60|60");
  // Has the same offsets as the first zone but other coordinates. The seconds would be the same
  // for both, so only the "c2" in the sent text shows that the chosen zone was used.
  Zone(2, "c9|Other|-60|60");
  system->Load();
  system->TimeZone(QStringLiteral("Berlin (GMT 01:00)"));
  // Worked through: 12:00 in January less 60 minutes is 11:00 UTC, and 12:00 in July less 60 and
  // another 60 is 10:00 UTC. On 29 March, 03:30 less 120 minutes is 01:30 UTC, which lies after
  // the change at 01:00 UTC, so summer time is the right choice.
  const std::pair<const char*, const char*> cases[] = {
      {"2026-01-10T12:00:00", "2026-01-10T11:00:00Z"},  // standard time
      {"2026-07-01T12:00:00", "2026-07-01T10:00:00Z"},  // summer time
      {"2026-03-29T03:30:00", "2026-03-29T01:30:00Z"},  // just after the spring change
      {"2026-03-29T00:30:00", "2026-03-28T23:30:00Z"},  // before it
      {"2026-10-25T00:30:00", "2026-10-24T22:30:00Z"},  // summer time before the autumn change
      {"2026-10-25T01:30:00", "2026-10-24T23:30:00Z"},  // summer time, the hour before the repeated one
      {"2026-10-25T03:30:00", "2026-10-25T02:30:00Z"},  // standard time again
  };
  for (const auto& c : cases) {
    // The text has no Z, so Qt labels the value with the computer's own zone. The model has to go
    // by the date and time fields and ignore that label, otherwise the expected seconds would
    // change with the computer.
    system->SystemDateTime(QDateTime::fromString(QString::fromLatin1(c.first), Qt::ISODate));
    system->SaveTimeData();
    EXPECT_EQ(Synced(), QStringLiteral("%1 c2").arg(Seconds(c.second))) << c.first;
  }
  // The daylight-saving changes stay with the engine until its shut-down.
  CUtility::CleanUpStrings();
}

// Zones the time-zone database knows take daylight saving time from their own changes around the
// date, whatever the installation's changes are (here Berlin's of 2026, which New York does not
// share). Wall times of the hour before and after each change of 2026.
TEST_F(TimeModelTest, DaylightSavingComesFromTheChosenZonesChangesAtTheDate) {
  model->SetConfigurationValue(QStringLiteral("dst"), QStringLiteral("%1:0,%2:60,%3:0,%4:60")
                                                          .arg(Seconds("2025-10-26T01:00:00Z"))
                                                          .arg(Seconds("2026-03-29T01:00:00Z"))
                                                          .arg(Seconds("2026-10-25T01:00:00Z"))
                                                          .arg(Seconds("2027-03-28T01:00:00Z")));
  // These zones carry real coordinates and database names, unlike "c2|Berlin" in the test before.
  // That is what lets the model find each zone's own changes and not use the list set above.
  Zone(1, "+5230+01322|Europe/Berlin|-60|60");
  Zone(2, "+404251-0740023|America/New_York|300|60");
  system->Load();
  // Times in the repeated hour are taken as the first pass, still in summer time: 02:30 in Berlin
  // on 25 October is 00:30 UTC, and 01:30 in New York on 1 November is 05:30 UTC. On 8 March New
  // York is already four hours behind at 03:30, giving 07:30 UTC, while the list set above would
  // still say standard time.
  const struct {
    const char* zone;
    const char* local;
    const char* utc;
  } kCases[] = {
      {"Europe/Berlin (GMT 01:00)", "2026-03-29T01:30:00", "2026-03-29T00:30:00Z"},  // before spring
      {"Europe/Berlin (GMT 01:00)", "2026-03-29T03:30:00", "2026-03-29T01:30:00Z"},  // after it
      {"Europe/Berlin (GMT 01:00)", "2026-10-25T01:30:00", "2026-10-24T23:30:00Z"},  // before autumn
      {"Europe/Berlin (GMT 01:00)", "2026-10-25T02:30:00", "2026-10-25T00:30:00Z"},  // repeated: first pass
      {"Europe/Berlin (GMT 01:00)", "2026-10-25T03:30:00", "2026-10-25T02:30:00Z"},  // after it
      {"America/New_York (GMT -05:00)", "2026-03-08T01:30:00", "2026-03-08T06:30:00Z"},
      {"America/New_York (GMT -05:00)", "2026-03-08T03:30:00", "2026-03-08T07:30:00Z"},
      {"America/New_York (GMT -05:00)", "2026-11-01T00:30:00", "2026-11-01T04:30:00Z"},
      {"America/New_York (GMT -05:00)", "2026-11-01T01:30:00", "2026-11-01T05:30:00Z"},
      {"America/New_York (GMT -05:00)", "2026-11-01T02:30:00", "2026-11-01T07:30:00Z"},
      {"America/New_York (GMT -05:00)", "2030-07-01T12:00:00", "2030-07-01T16:00:00Z"},  // another year
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.zone) + " " + c.local);
    system->TimeZone(QString::fromLatin1(c.zone));
    system->SystemDateTime(QDateTime::fromString(QString::fromLatin1(c.local), Qt::ISODate));
    ASSERT_TRUE(system->SaveTimeData());
    // Compares only the part before the space, the seconds; the coordinates after it are not
    // looked at here.
    EXPECT_EQ(Synced().section(QLatin1Char(' '), 0, 0), QString::number(Seconds(c.utc)));
  }

  // The console clock, taken as UTC, is shown in the chosen zone's local time, daylight saving or not.
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_TzId"), QStringLiteral("+404251-0740023"));
  system->Load();
  const QDateTime shown = system->SystemDateTime();
  const QDateTime clock = QDateTime::currentDateTime();
  // The expected time comes from Qt's own zone conversion, independently of the model. It works in
  // winter and summer alike, so the test doesn't depend on the day it is run.
  const QDateTime now =
      QDateTime(clock.date(), clock.time(), Qt::UTC).toTimeZone(QTimeZone("America/New_York"));
  // Both times are relabelled as UTC before the subtraction. secsTo compares moments, and with
  // different labels on the two values it would add their offsets to the result; this way only the
  // fields shown to the user are compared.
  EXPECT_LE(
      std::llabs(
          QDateTime(shown.date(), shown.time(), Qt::UTC).secsTo(QDateTime(now.date(), now.time(), Qt::UTC))),
      5)
      << shown.toString(Qt::ISODate).toStdString();
  CUtility::CleanUpStrings();
}

TEST_F(TimeModelTest, TimeDataAndServerAreSavedOnlyWithTheirFlags) {
  // Two zones with the same name and offset but different coordinates, entered with "b" first. The
  // name alone can't tell them apart, so saving by name must settle on one by a fixed rule: "a",
  // whatever the order of entry.
  Zone(1, "b|Same|0|0");
  Zone(2, "a|Same|0|0");
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_NtpAddr"), QStringLiteral("10.0.0.123"));
  system->Load();
  EXPECT_EQ(system->TimeServerIP(), QStringLiteral("10.0.0.123"));
  EXPECT_FALSE(system->SaveTimeServer());
  system->TimeServerIP(QStringLiteral("ntp.example"));
  // The server address has a flag of its own, so changing it must neither set the clock nor write
  // the zone key. Setting the recorder's clock for an unrelated change would disturb running
  // recordings for nothing.
  EXPECT_FALSE(system->SaveTimeData()) << "the time did not change";
  EXPECT_TRUE(Synced().isEmpty());
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("SYS_CFG_TzId")), QString());
  system->AdjustRecordingSchedules();
  // The full save has to write the server address to the configuration key and to the session's
  // data store as well, so that the running console sees the new server without a restart.
  system->Save();
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("SYS_CFG_NtpAddr")), QStringLiteral("ntp.example"));
  EXPECT_EQ(CDataStore::Instance()->GetTimeServer(), QStringLiteral("ntp.example"));

  system->TimeZone(QStringLiteral("Same (GMT 00:00)"));
  system->SaveTimeData();
  EXPECT_TRUE(Synced().endsWith(QLatin1String(" a"))) << "the first coordinates in ascending order";
}

TEST_F(TimeModelTest, FormatsAreReadOnceAndSavedBesideTheFilesOtherSettings) {
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("Packages")));
  const QString file = QStringLiteral("Packages/Global_Preferences.xml");
  const auto write = [&](const char* text) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text);
  };
  // With an element given twice the last one counts, here "abc", which is no number and gives 0.
  // The missing DateFormat gives 0 too.
  write("<Global_Preferences><TimeFormat>2</TimeFormat><TimeFormat>abc</TimeFormat></Global_Preferences>");
  EXPECT_EQ(system->GetDateEditFormat(), 0) << "no DateFormat";
  EXPECT_EQ(system->GetTimeEditFormat(), 0) << "the last one, not a number";
  write("<Global_Preferences><DateFormat>3</DateFormat><TimeFormat>1</TimeFormat></Global_Preferences>");
  // The first read is remembered, so the 3 now in the file is not seen. LoadDateTimeFormat() is
  // the way to force a fresh read.
  EXPECT_EQ(system->GetDateEditFormat(), 0) << "kept, not read again";
  system->LoadDateTimeFormat();
  EXPECT_EQ(system->GetDateEditFormat(), 3);
  EXPECT_EQ(system->GetTimeEditFormat(), 1);

  write(
      "<Global_Preferences><OnScreenDisplay><x>1</x></OnScreenDisplay><TimeFormat>1</TimeFormat>"
      "</Global_Preferences>");
  // The date format comes first, then the time format. The file has no DateFormat, so that element
  // must be created, while TimeFormat is changed in place: a second one would also take effect on
  // reading but would pile up with each save.
  system->SaveDateTimeFormat(2, 4);
  EXPECT_EQ(CDataStore::Instance()->GetDateFormat(), 2);
  EXPECT_EQ(CDataStore::Instance()->GetTimeFormat(), 4);
  QFile f(file);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(&f));
  const QDomElement root = doc.documentElement();
  EXPECT_EQ(root.firstChildElement(QStringLiteral("OnScreenDisplay")).text(), QStringLiteral("1"));
  EXPECT_EQ(root.firstChildElement(QStringLiteral("DateFormat")).text(), QStringLiteral("2")) << "created";
  EXPECT_EQ(root.firstChildElement(QStringLiteral("TimeFormat")).text(), QStringLiteral("4"));
  EXPECT_EQ(root.elementsByTagName(QStringLiteral("TimeFormat")).size(), 1);
}

// The display group against the models' main window, which reports its monitor configuration calls.
TEST_F(SystemModelTest, FormatComesFromMonitorZeroAndGoesToEachMonitorInAnObjectOfItsOwn) {
  // Throws away the events of earlier steps, so that what is taken after the load was caused by
  // the load.
  GuiTestHost::TakeEvents();
  system->Load();
  EXPECT_TRUE(GuiTestHost::TakeEvents().contains(QStringLiteral("main:GetMonitorConfiguration 0")));
  EXPECT_EQ(system->Format(), MONITOR_CONFIGURATION::PAL);
  EXPECT_FALSE(system->SaveFormat()) << "nothing changed";
  system->Format(MONITOR_CONFIGURATION::VGA);
  EXPECT_TRUE(system->SaveFormat());
  QStringList sets;
  for (const QString& e : GuiTestHost::TakeEvents()) {
    // An event reads "main:SetMonitorConfiguration", then the monitor, the format and more,
    // separated by spaces. The first word is cut off, so the entries for the two monitors begin "0
    // 2 " and "1 2 ".
    if (e.startsWith(QLatin1String("main:SetMonitorConfiguration")))
      sets.append(e.split(QLatin1Char(' ')).mid(1).join(QLatin1Char(' ')));
  }
  ASSERT_EQ(sets.size(), 2);
  EXPECT_TRUE(sets.at(0).startsWith(QLatin1String("0 2 "))) << sets.at(0).toStdString();
  EXPECT_TRUE(sets.at(1).startsWith(QLatin1String("1 2 "))) << sets.at(1).toStdString();
}

TEST_F(SystemModelTest, OverscanGoesToTheSessionStoreAndOverlaysToThePreferencesFileWhenChanged) {
  ASSERT_TRUE(QDir().mkpath(QStringLiteral("Packages")));
  const QString file = QStringLiteral("Packages/Global_Preferences.xml");
  CDataStore::Instance()->SetOverscan(5);
  system->Load();
  EXPECT_EQ(system->OverscanAdjust(), 5);
  EXPECT_FALSE(system->SaveOverscanAdjust());
  system->OverscanAdjust(8);
  EXPECT_TRUE(system->SaveOverscanAdjust());
  EXPECT_EQ(CDataStore::Instance()->GetOverscan(), 8);

  // Overlay 2 is already at the top left, so the flag stays down. The save still answers true here
  // but must not create the file; the overscan save above answers false in the same situation.
  system->DisplayOverlays(2, MONITOR_CONFIGURATION::TOP_LEFT);
  EXPECT_TRUE(system->SaveDisplayOverlays());
  EXPECT_FALSE(QFile::exists(file)) << "the same place again: nothing written";
  // Creates the preferences file with the formats first, so that the overlay save has other
  // content to keep. The date format 1 read back at the end shows that it did.
  system->SaveDateTimeFormat(1, 2);
  system->DisplayOverlays(1, MONITOR_CONFIGURATION::TOP_RIGHT);
  system->DisplayOverlays(4, MONITOR_CONFIGURATION::BOTTOM_RIGHT);
  EXPECT_TRUE(system->SaveDisplayOverlays());
  // A second model starts from its defaults, so places it reports can only have come from the
  // file. Overlay 2 was not moved and must still be at the top left.
  std::unique_ptr<DvrSystemConfigModel> other = Make();
  other->Load();
  EXPECT_EQ(other->DisplayOverlays(1), MONITOR_CONFIGURATION::TOP_RIGHT);
  EXPECT_EQ(other->DisplayOverlays(4), MONITOR_CONFIGURATION::BOTTOM_RIGHT);
  EXPECT_EQ(other->DisplayOverlays(2), MONITOR_CONFIGURATION::TOP_LEFT);
  EXPECT_EQ(other->GetDateEditFormat(), 1) << "the formats beside the overlays stay";
}

TEST_F(SystemModelTest, PictureQualityIsAPositionInTheStoresListAndSavedAsItsPairsXml) {
  CDataStore* store = CDataStore::Instance();
  // The quality list and the stored pair belong to the process-wide data store, so they are
  // emptied here and again at the end, and the test neither sees nor leaves entries of others.
  store->ClearPictureQualities();
  store->SetSystemVideoPairXml(QString());
  system->Load();
  EXPECT_TRUE(system->PictureQualities().isEmpty());
  // -1 means that nothing is selected, the usual "no entry" of a combo box. Saving it must be
  // refused, so the configuration key stays empty.
  EXPECT_EQ(system->PictureQuality(), -1);
  EXPECT_FALSE(system->SavePictureQualityData());
  EXPECT_TRUE(model->GetConfigurationValue(QStringLiteral("SYS_CFG_VidSetting")).isEmpty());

  for (const char* name : {"low", "high"}) {
    CZtAutoRef<VideoPair> pair(new VideoPair(), 0);
    pair->SetName(name);
    // The entry's text is in capitals while the pair's own name is not. The list read back shows
    // "LOW" and "HIGH", so it is the store's text that the user sees, in the order of adding.
    store->AddPictureQuality(QString::fromLatin1(name).toUpper(), pair.Raw());
  }
  system->Load();
  EXPECT_EQ(system->PictureQualities(), (QStringList{QStringLiteral("LOW"), QStringLiteral("HIGH")}));
  // With two entries the valid positions are 0 and 1, so 2 is the first one past the end. Both
  // outside positions must be refused before the list is accessed.
  for (int outside : {2, -1}) {
    system->PictureQuality(outside);
    EXPECT_FALSE(system->SavePictureQualityData()) << outside;
  }
  EXPECT_TRUE(model->GetConfigurationValue(QStringLiteral("SYS_CFG_VidSetting")).isEmpty());
  system->PictureQuality(1);
  ASSERT_TRUE(system->SavePictureQualityData());
  const QString stored = model->GetConfigurationValue(QStringLiteral("SYS_CFG_VidSetting"));
  EXPECT_TRUE(stored.contains(QLatin1String("<videoSetting"))) << stored.toStdString();
  // The same XML has to go to the configuration key and to the data store. The next load finds the
  // selected position by this text, so a difference between the two would show the wrong quality.
  EXPECT_EQ(store->GetSystemVideoPairXml(), stored);
  // The saved setting is what the next load selects.
  std::unique_ptr<DvrSystemConfigModel> other = Make();
  other->Load();
  EXPECT_EQ(other->PictureQuality(), 1);
  EXPECT_TRUE(other->ResetPictureQuality()) << "no camera agent here";
  store->ClearPictureQualities();
  store->SetSystemVideoPairXml(QString());
}

// The auto-login file in a directory of the case's own, made the working directory.
class AutoLoginTest : public SystemModelTest {
 protected:
  void SetUp() override {
    SystemModelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // The base SetUp has already moved to its own temporary directory; that one is remembered
    // here. TearDown goes back in reverse order, first to it and then, through the base, to the
    // starting directory.
    m_previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
  }
  void TearDown() override {
    if (!m_previous.isEmpty()) QDir::setCurrent(m_previous);
    SystemModelTest::TearDown();
  }
  static void Write(const QString& text) {
    QFile file(QStringLiteral("autologin.xml"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
  }
  static QString Read() {
    QFile file(QStringLiteral("autologin.xml"));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
  }
  // The text of the root's child `tag`; null when it is missing.
  static QString Element(const QString& tag) {
    QDomDocument doc;
    // Null also stands for a file that is missing or is not XML, since Read() then gives text that
    // doesn't parse. An element that exists but is empty gives empty, not null, text.
    if (!doc.setContent(Read())) return QString();
    const QDomElement element = doc.documentElement().firstChildElement(tag);
    return element.isNull() ? QString() : element.text();
  }
  // The user list of the device manager fixture is made of keys "user:<id>" that hold the name, so
  // two ids may carry the same name.
  void AddUser(int id, const char* name) {
    model->SetConfigurationValue(QStringLiteral("user:%1").arg(id), QString::fromLatin1(name));
  }

  zttest::TempDir m_dir{"admin-autologin"};
  QString m_previous;
};

TEST_F(AutoLoginTest, ReaderTakesTheKnownElementsAndKeepsTheCallersValuesForMissingOnes) {
  // 7 and 9 are values the reader would not produce by itself, so they show whether an argument
  // was left alone. On a missing or broken file none of the three may change.
  int enable = 7, timeout = 9;
  QString user = QStringLiteral("before");
  EXPECT_FALSE(system->CurrentAutologinInfor(enable, user, timeout)) << "no file";
  Write(QStringLiteral("<x>broken"));
  EXPECT_FALSE(system->CurrentAutologinInfor(enable, user, timeout)) << "not XML";
  EXPECT_EQ(enable, 7);
  EXPECT_EQ(user, QStringLiteral("before"));
  // Covers three rules at once: no enableFlag keeps the caller's 7, the second userName replaces
  // the first, and a timeout that is no number becomes 0 and does not keep the 9.
  Write(
      QStringLiteral("<autologin><userId>4</userId><userName>first</userName><timeout>abc</timeout>"
                     "<userName>guard</userName></autologin>"));
  ASSERT_TRUE(system->CurrentAutologinInfor(enable, user, timeout));
  EXPECT_EQ(enable, 7) << "no enableFlag element";
  EXPECT_EQ(user, QStringLiteral("guard")) << "the last one wins";
  EXPECT_EQ(timeout, 0);
}

TEST_F(AutoLoginTest, WriterSetsTheUsersSmallestIdKeepsOtherContentAndIsOwnerOnly) {
  // Two users share the name "guard", with ids 7 and 3, entered with the larger one first. The
  // writer must take 3, so the choice doesn't depend on the order of entry.
  AddUser(7, "guard");
  AddUser(3, "guard");
  AddUser(5, "admin");
  Write(QStringLiteral("<autologin><keep>me</keep><enableFlag>0</enableFlag></autologin>"));
  system->SaveAutoLoginInfo(QStringLiteral("guard"), true, 30);
  EXPECT_EQ(Element(QStringLiteral("enableFlag")), QStringLiteral("1"));
  EXPECT_EQ(Element(QStringLiteral("userName")), QStringLiteral("guard"));
  EXPECT_EQ(Element(QStringLiteral("userId")), QStringLiteral("3")) << "created, with the smaller id";
  EXPECT_EQ(Element(QStringLiteral("timeout")), QStringLiteral("30"));
  EXPECT_EQ(Element(QStringLiteral("keep")), QStringLiteral("me"));
  // Qt reports the rights of the file's owner and of the current user separately. The two are the
  // same person here, so both pairs appear; the point is that no group or other right is among
  // them.
  EXPECT_EQ(
      QFile::permissions(QStringLiteral("autologin.xml")),
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

  system->SaveAutoLoginInfo(QStringLiteral("nobody"), false, 5);
  EXPECT_EQ(Element(QStringLiteral("userId")), QStringLiteral("3")) << "no such user: the old id stays";
  EXPECT_EQ(Element(QStringLiteral("userName")), QStringLiteral("nobody"));
  // The text "NULL" as the name is a special case: the id becomes "NULL" as well, whereas a name
  // that is merely unknown, like the one above, leaves the old id in place.
  system->SaveAutoLoginInfo(QStringLiteral("NULL"), false, 5);
  EXPECT_EQ(Element(QStringLiteral("userId")), QStringLiteral("NULL"));
  // The list follows the ids, 3, 5 and 7, not the order of entry, and a name that belongs to two
  // users appears twice.
  EXPECT_EQ(system->UserList(),
            (QStringList{QStringLiteral("guard"), QStringLiteral("admin"), QStringLiteral("guard")}));
}

TEST_F(AutoLoginTest, AUserListExceptionIsLoggedAndTheIdStays) {
  AddUser(2, "guard");
  Write(QStringLiteral("<autologin><userId>9</userId></autologin>"));
  model->SetConfigurationValue(QStringLiteral("fail"), QStringLiteral("1"));
  // The user list can't be read now, so user 2 is not found. The writer must still store the name
  // and the other settings and return normally, with the old id 9 left in the file.
  system->SaveAutoLoginInfo(QStringLiteral("guard"), true, 1);
  EXPECT_TRUE(system->UserList().isEmpty());
  model->SetConfigurationValue(QStringLiteral("fail"), QStringLiteral("0"));
  EXPECT_EQ(Element(QStringLiteral("userId")), QStringLiteral("9"));
  EXPECT_EQ(Element(QStringLiteral("userName")), QStringLiteral("guard"));
}

// Run in a directory whose library map lacks the hardware manager's class.
TEST(SystemModelWithoutHalTest, TheLoadersExceptionReachesTheCallerAndNoModelIsMade) {
  // The test only makes sense in a directory whose library map lacks the class, and the
  // environment variable says that it was started there. Elsewhere the model would be made and no
  // exception would come.
  if (std::getenv("ZT_MODEL_NO_HAL") == nullptr) GTEST_SKIP() << "needs the directory without the manager";
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(
      CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_MODEL_DIR "/Private/GuiCatalogue.xml")));
  DvrAdminModel factory;
  // If the call did return a model, delete would free it, so the failing test would not leak as
  // well. On the expected path the exception leaves before delete is reached.
  EXPECT_THROW(delete factory.GetSystemConfigModel(), CRkException);
}

// There the System page goes without its model and says so at information level: a plain PC has no
// hardware manager, which is no error, and the loader is not sent after a class its map lacks.
TEST(SystemModelWithoutHalTest, TheSystemPageGoesWithoutTheManagerAndLogsNoError) {
  if (std::getenv("ZT_MODEL_NO_HAL") == nullptr) GTEST_SKIP() << "needs the directory without the manager";
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(
      CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_MODEL_DIR "/Private/GuiCatalogue.xml")));
  EXPECT_FALSE(DvrSystemConfigModel::HardwareManagerListed());
  QTabWidget tabs;
  QPushButton apply;
  std::vector<zttest::LogCapture::Line> lines;
  {
    const zttest::LogCapture log;
    // Made inside the block so that everything it logs while being set up is captured. The page
    // itself must still come up; only its model is missing, and code that uses Model() has to
    // allow for null.
    CDUIAdminSysTab tab;
    ASSERT_NE(tab.InitializeTab(&tabs, &apply), nullptr);
    EXPECT_EQ(tab.Model(), nullptr);
    lines = log.Lines();
  }
  bool told = false;
  for (const zttest::LogCapture::Line& line : lines) {
    // Syslog levels grow as the severity falls: a warning is 4, notice 5, information 6 and debug
    // 7. Greater than LOG_WARNING therefore means less severe than a warning, and every line has
    // to meet it.
    EXPECT_GT(line.first, LOG_WARNING) << line.second;
    told = told || line.second.find("no hardware manager") != std::string::npos;
  }
  EXPECT_TRUE(told);
}

}  // namespace

#include "AdminModelTest.moc"
