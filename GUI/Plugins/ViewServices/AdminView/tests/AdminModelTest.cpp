// AdminModelTest.cpp: the console tab base on a fixture form, and the configuration model base and
// the recorder device model against the models' device manager fixture, whose system configuration
// keys live in memory.
#include "BaseConfigModel.h"
#include "DvrAdminModel.h"
#include "DvrDeviceModel.h"
#include "DvrSystemConfigModel.h"
#include "LMXTabBase.h"

#include "GuiTesting/GuiTestHost.h"
#include "ZtTesting/TempDir.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/RkException.h"
#include "System/Utility.h"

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

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

// A console tab on the fixture form "fTestTab.ui", noting the calls the base makes.
class TestTab : public LMXTabBase {
 public:
  explicit TestTab(const char* form = "fTestTab") : LMXTabBase(nullptr) {
    m_strTabName = "TestTabPage";
    m_strUIFileName = form;
  }
  bool InitializeControls() override {
    calls.push_back("controls");
    return true;
  }
  void Load() override { calls.push_back("load"); }
  std::vector<std::string> calls;
};

class TabBaseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(
        CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_MODEL_DIR "/Private/GuiCatalogue.xml")));
    CUtility::SetRunningFlag();
    tabs = std::make_unique<QTabWidget>();
    apply = std::make_unique<QPushButton>();
    apply->setEnabled(false);
  }
  void TearDown() override {
    tab.reset();
    tabs.reset();
    GuiTestHost::RunPostedEvents();
  }
  QWidget* Build(const char* form = "fTestTab") {
    tab = std::make_unique<TestTab>(form);
    return tab->InitializeTab(tabs.get(), apply.get(), QStringLiteral("admin"), QString());
  }
  template <class W>
  W* Child(const char* name) {
    return tab->dialogPtr()->findChild<W*>(QString::fromLatin1(name));
  }
  bool Focus(QWidget* widget, bool in) {
    QFocusEvent event(in ? QEvent::FocusIn : QEvent::FocusOut);
    return tab->eventFilter(widget, &event);
  }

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
  EXPECT_EQ(tabs->tabIcon(0).cacheKey(), page->windowIcon().cacheKey());
  EXPECT_EQ(tab->calls, (std::vector<std::string>{"controls", "load"}));
  EXPECT_EQ(tab->GetParent(), tabs.get());
  // The dialog finds the page by its name to hand Apply to the tab.
  EXPECT_EQ(tabs->findChild<QWidget*>(tab->GetTabName()), page);
}

TEST_F(TabBaseTest, FormThatDoesNotLoadGivesNoPageAndNoCalls) {
  EXPECT_EQ(Build("fNoSuchTab"), nullptr);
  EXPECT_EQ(tabs->count(), 0);
  EXPECT_TRUE(tab->calls.empty());
  EXPECT_EQ(tab->GetParent(), nullptr);
}

TEST_F(TabBaseTest, OneFormWhateverTheVideoStandard) {
  CDataStore* store = CDataStore::Instance();
  const int saved = store->GetVideoOutputFormat();
  for (int format : {1, 2, 3, 4}) {
    store->SetVideoOutputFormat(format);
    tabs = std::make_unique<QTabWidget>();
    ASSERT_NE(Build(), nullptr) << format;
    EXPECT_EQ(tab->UiFileName(), QStringLiteral("fTestTab.ui")) << format;
  }
  store->SetVideoOutputFormat(saved);
}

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
  QObject::connect(edit, &QLineEdit::textChanged, tab.get(), &LMXTabBase::DirtySlot);
  edit->setText(QStringLiteral("x"));
  EXPECT_TRUE(apply->isEnabled());
}

TEST_F(TabBaseTest, DestroyingTheTabLeavesItsPageToTheTabWidget) {
  QPointer<QWidget> page = Build();
  ASSERT_FALSE(page.isNull());
  tab.reset();
  ASSERT_FALSE(page.isNull());
  EXPECT_EQ(tabs->widget(0), page.data());
  tabs.reset();
  EXPECT_TRUE(page.isNull());
}

TEST_F(TabBaseTest, DestroyingTheTabLeavesAPageNoTabWidgetTook) {
  tab = std::make_unique<TestTab>();
  QPointer<QWidget> page = tab->InitializeTab(nullptr, QStringLiteral("admin"), QString());
  ASSERT_FALSE(page.isNull());
  tab.reset();
  EXPECT_FALSE(page.isNull());
  delete page.data();
}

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
  const QColor surroundings(10, 20, 30);
  parentPalette.setColor(QPalette::All, parent->backgroundRole(), surroundings);
  parent->setPalette(parentPalette);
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
  auto* fancy = new FancyButton(tab->dialogPtr());
  auto* subFrame = new FancyButton(Child<QFrame>("ButtonFrame"));
  // A label is a frame by inheritance only.
  auto* label = new QLabel(tab->dialogPtr());
  auto* inLabel = new QLineEdit(label);
  std::vector<QWidget*> widgets = {Child<QLineEdit>("NameEdit"),
                                   Child<QSpinBox>("CountSpin"),
                                   Child<QComboBox>("KindCombo"),
                                   Child<QCheckBox>("EnableCheck"),
                                   fancy,
                                   inLabel};
  for (QWidget* widget : widgets) {
    ASSERT_NE(widget, nullptr);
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

TEST_F(ConfigModelTest, ValuesReadAsTextIntegerAndFlag) {
  struct Case {
    const char* stored;  // null: the key holds nothing
    int asInt;
    bool asBool;
  };
  const Case cases[] = {{nullptr, -1, false}, {"", -1, false},  {"abc", 0, false}, {"0", 0, false},
                        {"2", 2, true},       {"-5", -5, true}, {"12x", 0, false}};
  int n = 0;
  for (const Case& c : cases) {
    const QString key = QStringLiteral("key%1").arg(n++);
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

TEST_F(ConfigModelTest, EveryReadAndWritePrintsOneLineAndSecretsAreMasked) {
  model->MarkSecretKey(QStringLiteral("password"));
  testing::internal::CaptureStdout();
  model->SetConfigurationValue(QStringLiteral("site"), QStringLiteral("North"));
  model->GetConfigurationValue(QStringLiteral("site"));
  model->GetConfigurationIntValue(QStringLiteral("empty"));
  model->GetConfigurationBoolValue(QStringLiteral("empty"));
  model->SetConfigurationValue(QStringLiteral("blank"), QString());
  model->SetConfigurationValue(QStringLiteral("password"), QStringLiteral("hunter2"));
  model->GetConfigurationValue(QStringLiteral("password"));
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_EQ(out,
            "SET Value: site <=> North\n"
            "GET Value: site == North\n"
            "GET Value: empty == \n"
            "GET Value: empty == \n"
            "SET Value: blank <=> \n"
            "SET Value: password <=> ***\n"
            "GET Value: password == ***\n");
  // Masking changes what is printed, not what is stored.
  EXPECT_EQ(model->GetConfigurationValue(QStringLiteral("password")), QStringLiteral("hunter2"));
}

TEST_F(ConfigModelTest, DeviceManagerExceptionsReachTheCaller) {
  EXPECT_THROW(model->GetConfigurationValue(QStringLiteral("throws")), CRkException);
  EXPECT_THROW(model->GetConfigurationIntValue(QStringLiteral("throws")), CRkException);
  EXPECT_THROW(model->SetConfigurationBoolValue(QStringLiteral("throws"), true), CRkException);
}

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
  EXPECT_FALSE(model.DeleteVideo());
  EXPECT_EQ(model.SerialPortParity(), QStringLiteral("even"));
  EXPECT_EQ(model.SerialPortStopBits(), 2);
}

class SystemModelTest : public ConfigModelTest {
 protected:
  void SetUp() override {
    ConfigModelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    DvrAdminModel factory;
    system.reset(factory.GetSystemConfigModel());
  }
  std::unique_ptr<DvrSystemConfigModel> system;
};

TEST_F(SystemModelTest, ConstructionBindsTheManagerWithItsNetworkComponentAndClearsTheFlags) {
  ASSERT_NE(system->HalManager(), nullptr);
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
  for (const char* user : {"admin", "guest"}) {
    CDataStore::Instance()->Logout();
    ASSERT_TRUE(CDataStore::Instance()->LogonUser(QString::fromLatin1(user), QStringLiteral("pw")));
    std::unique_ptr<DvrSystemConfigModel> m(factory.GetSystemConfigModel());
    EXPECT_EQ(m->HasAccess(), std::string(user) == "admin") << user;
  }
  CDataStore::Instance()->Logout();
}

TEST_F(SystemModelTest, SettersRaiseTheirFlagOnARealChangeOnlyAndKeepIt) {
  using M = DvrSystemConfigModel;
  struct Case {
    const char* name;
    std::function<void(M&, bool)> set;  // false: the value stored now, true: another one
    std::function<bool(M&)> flag;
  };
  const auto text = [](QString (M::*setter)(QString), QString (M::*getter)() const) {
    return
        [setter, getter](M& m, bool other) { (m.*setter)(other ? QStringLiteral("other") : (m.*getter)()); };
  };
  const auto number = [](int (M::*setter)(int), int (M::*getter)() const) {
    return [setter, getter](M& m, bool other) { (m.*setter)(other ? (m.*getter)() + 7 : (m.*getter)()); };
  };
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
  EXPECT_EQ(system->DNSServer(QStringLiteral("...")), QString());
  EXPECT_FALSE(system->NetworkChanged()) << "blank DNS over an empty one is no change";
  EXPECT_EQ(system->DNSServer(QStringLiteral("10.0.0.53")), QStringLiteral("10.0.0.53"));
  EXPECT_EQ(system->DNSServer(QStringLiteral("...")), QStringLiteral(""));
  EXPECT_TRUE(system->DNSServer().isEmpty());
  EXPECT_EQ(system->VPNPort(1194), 1194);
  EXPECT_EQ(system->VPNPort(1194), 1194);
}

TEST_F(SystemModelTest, SiteNameSSHAndPictureQualityRaiseNoFlag) {
  system->SiteName(QStringLiteral("North"));
  system->EnableSSH(!system->EnableSSH());
  system->PictureQuality(3);
  system->PictureQualities({QStringLiteral("High")});
  EXPECT_EQ(system->SiteName(), QStringLiteral("North"));
  EXPECT_EQ(system->PictureQuality(), 3);
  EXPECT_FALSE(system->TimeChanged() || system->TimeServerChanged() || system->NetworkChanged() ||
               system->VPNChanged() || system->DDNSChanged() || system->BandwidthChanged() ||
               system->FormatChanged() || system->OverscanAdjustChanged() ||
               system->DisplayOverlaysChanged());
}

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
  for (int outside : {0, 5, -1}) {
    system->DisplayOverlays(outside, TOP_RIGHT);
    EXPECT_EQ(system->DisplayOverlays(outside), NONE) << outside;
  }
  EXPECT_FALSE(system->DisplayOverlaysChanged());
  system->DisplayOverlays(4, TOP_RIGHT);
  EXPECT_FALSE(system->DisplayOverlaysChanged());
  system->DisplayOverlays(4, BOTTOM_LEFT);
  EXPECT_EQ(system->DisplayOverlays(4), BOTTOM_LEFT);
  EXPECT_TRUE(system->DisplayOverlaysChanged());
}

TEST_F(SystemModelTest, LoadReadsTheGeneralKeysAndClearsTheFlagsAndSaveWritesThem) {
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_SiteName"), QStringLiteral("North"));
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_EnableVPN"), QStringLiteral("1"));
  model->SetConfigurationValue(QStringLiteral("SYS_CFG_EnableDDNS"), QStringLiteral("abc"));
  system->TimeZone(QStringLiteral("(GMT 01:00) Berlin"));
  system->DisplayOverlays(1, MONITOR_CONFIGURATION::TOP_RIGHT);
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
  system->TimeServerIP(QStringLiteral("10.0.0.123"));
  model->SetConfigurationValue(QStringLiteral("fail"), QStringLiteral("1"));
  EXPECT_THROW(system->Load(), CRkException);
  EXPECT_THROW(system->SaveGeneralData(), CRkException);
  model->SetConfigurationValue(QStringLiteral("fail"), QStringLiteral("0"));
  EXPECT_TRUE(system->TimeServerChanged());
}

TEST_F(SystemModelTest, TheFactoryHandsOutIndependentModels) {
  DvrAdminModel factory;
  std::unique_ptr<DvrSystemConfigModel> other(factory.GetSystemConfigModel());
  ASSERT_NE(other.get(), system.get());
  other->SiteName(QStringLiteral("Elsewhere"));
  other->StaticIP(QStringLiteral("10.1.1.1"));
  EXPECT_TRUE(system->SiteName().isEmpty());
  EXPECT_FALSE(system->NetworkChanged());
  std::unique_ptr<DvrDeviceModel> device(factory.GetDvrDeviceModel());
  EXPECT_TRUE(device->Name().isEmpty());
}

// The auto-login file in a directory of the case's own, made the working directory.
class AutoLoginTest : public SystemModelTest {
 protected:
  void SetUp() override {
    SystemModelTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    m_previous = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(QString::fromStdString(m_dir.Path())));
  }
  void TearDown() override {
    if (!m_previous.isEmpty()) QDir::setCurrent(m_previous);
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
    if (!doc.setContent(Read())) return QString();
    const QDomElement element = doc.documentElement().firstChildElement(tag);
    return element.isNull() ? QString() : element.text();
  }
  void AddUser(int id, const char* name) {
    model->SetConfigurationValue(QStringLiteral("user:%1").arg(id), QString::fromLatin1(name));
  }

  zttest::TempDir m_dir{"admin-autologin"};
  QString m_previous;
};

TEST_F(AutoLoginTest, ReaderTakesTheKnownElementsAndKeepsTheCallersValuesForMissingOnes) {
  int enable = 7, timeout = 9;
  QString user = QStringLiteral("before");
  EXPECT_FALSE(system->CurrentAutologinInfor(enable, user, timeout)) << "no file";
  Write(QStringLiteral("<x>broken"));
  EXPECT_FALSE(system->CurrentAutologinInfor(enable, user, timeout)) << "not XML";
  EXPECT_EQ(enable, 7);
  EXPECT_EQ(user, QStringLiteral("before"));
  Write(
      QStringLiteral("<autologin><userId>4</userId><userName>first</userName><timeout>abc</timeout>"
                     "<userName>guard</userName></autologin>"));
  ASSERT_TRUE(system->CurrentAutologinInfor(enable, user, timeout));
  EXPECT_EQ(enable, 7) << "no enableFlag element";
  EXPECT_EQ(user, QStringLiteral("guard")) << "the last one wins";
  EXPECT_EQ(timeout, 0);
}

TEST_F(AutoLoginTest, WriterSetsTheUsersSmallestIdKeepsOtherContentAndIsOwnerOnly) {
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
  EXPECT_EQ(
      QFile::permissions(QStringLiteral("autologin.xml")),
      QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);

  system->SaveAutoLoginInfo(QStringLiteral("nobody"), false, 5);
  EXPECT_EQ(Element(QStringLiteral("userId")), QStringLiteral("3")) << "no such user: the old id stays";
  EXPECT_EQ(Element(QStringLiteral("userName")), QStringLiteral("nobody"));
  system->SaveAutoLoginInfo(QStringLiteral("NULL"), false, 5);
  EXPECT_EQ(Element(QStringLiteral("userId")), QStringLiteral("NULL"));
  EXPECT_EQ(system->UserList(),
            (QStringList{QStringLiteral("guard"), QStringLiteral("admin"), QStringLiteral("guard")}));
}

TEST_F(AutoLoginTest, AUserListExceptionIsLoggedAndTheIdStays) {
  AddUser(2, "guard");
  Write(QStringLiteral("<autologin><userId>9</userId></autologin>"));
  model->SetConfigurationValue(QStringLiteral("fail"), QStringLiteral("1"));
  system->SaveAutoLoginInfo(QStringLiteral("guard"), true, 1);
  EXPECT_TRUE(system->UserList().isEmpty());
  model->SetConfigurationValue(QStringLiteral("fail"), QStringLiteral("0"));
  EXPECT_EQ(Element(QStringLiteral("userId")), QStringLiteral("9"));
  EXPECT_EQ(Element(QStringLiteral("userName")), QStringLiteral("guard"));
}

// Run in a directory whose library map lacks the hardware manager's class.
TEST(SystemModelWithoutHalTest, TheLoadersExceptionReachesTheCallerAndNoModelIsMade) {
  if (std::getenv("ZT_MODEL_NO_HAL") == nullptr) GTEST_SKIP() << "needs the directory without the manager";
  GUI_APP_OR_SKIP();
  ASSERT_TRUE(
      CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADMIN_MODEL_DIR "/Private/GuiCatalogue.xml")));
  DvrAdminModel factory;
  EXPECT_THROW(delete factory.GetSystemConfigModel(), CRkException);
}

}  // namespace

#include "AdminModelTest.moc"
