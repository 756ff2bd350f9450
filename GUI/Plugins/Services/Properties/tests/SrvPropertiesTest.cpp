// SrvPropertiesTest.cpp: the properties dialog's values (shortened names, the offline IP camera),
// its advanced and diagnostics buttons by right and parent, both looks, its keys and the menu's copy
// of the device.
#include "SrvPropertiesPlugin.h"

#include "GuiTesting/GuiTestHost.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiInputEvents.h"
#include "System/OnlineDeviceObj.h"
#include "System/Preferences.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"

#include <QAction>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

namespace {
// The rights granted to the test's user. An entry is a right's URN, a space and a device's UDN,
// for example kAdvancedRight + " uuid:p-base". SetUp empties the set before each test, so a test
// starts with no rights at all.
QSet<QString> g_rights;
}  // namespace

// C linkage and default visibility let another module find this function by its plain name at run
// time. It hands out the address of the set, not a copy, so later changes to g_rights are seen
// through the same pointer.
extern "C" __attribute__((visibility("default"))) QSet<QString>* VideoOutputTestRights() { return &g_rights; }

namespace {

constexpr const char* kCameraType = "urn:schemas-varno-com:device:Camera";
constexpr const char* kBaseType = "urn:schemas-varno-com:device:Varno";
constexpr const char* kFixtureCatalogue = ZT_PROPERTIES_FIXTURE_DIR "/Private/GuiCatalogue.xml";

/// Counts the keyboard resets posted to it.
class MainWidget : public QWidget {
 public:
  // Grows when a posted event is delivered, not when it is posted, so a test has to process events
  // before reading it.
  int resets = 0;

 protected:
  bool event(QEvent* e) override {
    // The plug-in declares the event's number as a plain int, hence the cast. The event is only
    // counted here and still goes on to QWidget.
    if (e->type() == static_cast<QEvent::Type>(CSrvPropertiesPlugin::kResetKeyBoardEvent)) ++resets;
    return QWidget::event(e);
  }
};

// Every test gets a new service with its dialog already loaded in the classic look. The factory's
// catalogue, the logged-on user and the device types are set once for the suite and shared, so a
// test that changes shared state has to put it back.
class SrvPropertiesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!GuiTestHost::EnsureApp()) return;
    CFactory::Instance()->InitializeFrom(QLatin1String(kFixtureCatalogue));
    CDataStore::Instance()->LogonUser(QStringLiteral("operator"), QStringLiteral("x"));
    CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_DEVICE_TYPES_FILE));
  }
  void SetUp() override {
    GUI_APP_OR_SKIP();
    // The working directory belongs to the whole process and has to be set before Start loads a
    // form by a relative name.
    QDir::setCurrent(QStringLiteral(ZT_CONSOLE_DEVICE_DIR));
    g_rights.clear();
    // The keyboard reset is posted to the main widget, so the counting widget takes that place.
    // TearDown clears the pointer while m_main still exists, because the fixture's members are
    // destroyed only after it.
    CUtility::SetMainWidget(&m_main);
    Start(false);
  }
  void TearDown() override {
    CUtility::SetMainWidget(nullptr);
    // The data store outlives the test. A device left in it could be found as a parent or recorder
    // by a later test.
    for (COnlineDeviceObj* d : m_listed) CDataStore::Instance()->RemoveOnlineDevice(d);
    CDataStore::Instance()->GetPreferences()->SetStyleName(QString());
  }

  // The look is set before the service is made because Initialize loads the form only once;
  // changing the look therefore takes a new service. The ASSERT leaves only this helper, not the
  // test that called it.
  void Start(bool dui) {
    CDataStore::Instance()->GetPreferences()->SetStyleName(dui ? QStringLiteral("DUI Style") : QString());
    m_service = std::make_unique<CSrvPropertiesPlugin>();
    m_service->Initialize(&m_window);
    ASSERT_NE(m_service->Dialog(), nullptr) << "the form loads";
  }
  // Builds a device that is not in the data store and belongs to the caller. An empty `parent`
  // makes a device without a parent.
  static std::unique_ptr<COnlineDeviceObj> Device(const QString& udn, const char* type, DEVICE_STATES state,
                                                  const ZtStringMap& attributes = {},
                                                  const QString& parent = {}) {
    std::unique_ptr<COnlineDeviceObj> d(
        COnlineDeviceObj::CreateBaseDevice(udn, parent, attributes, ZtStringMap()));
    d->SetDeviceType(QLatin1String(type));
    d->SetState(state);
    return d;
  }
  // Puts the device in the data store and notes it for TearDown. Callers pass a pointer they have
  // released from its unique_ptr; otherwise the device would be deleted at the end of the
  // statement while the store still lists it.
  COnlineDeviceObj* List(COnlineDeviceObj* device) {
    CDataStore::Instance()->AddOnlineDevice(1, device);
    m_listed << device;
    return device;
  }
  // A label the form lacks gives "<missing>", so both a comparison with the expected text and an
  // isEmpty() check fail instead of passing unnoticed.
  QString Text(const char* name) const {
    auto* label = m_service->Dialog()->findChild<QLabel*>(QLatin1String(name));
    return label != nullptr ? label->text() : QStringLiteral("<missing>");
  }
  /// The factory's catalogue for the life of the object: the fixture's, with a row for each of
  /// `listed` (under a fixture library, never loaded by these cases) and without those of
  /// `unlisted`; the fixture's again afterwards.
  class Catalogue {
   public:
    // Copies the fixture line by line, leaves rows out, appends the new ones and writes the result
    // to a temporary file for the factory. This relies on the fixture keeping each plug-in's name
    // on the same line as the rest of its element.
    Catalogue(const QStringList& listed, const QStringList& unlisted) {
      QFile fixture{QLatin1String(kFixtureCatalogue)};
      // EXPECT is used throughout because googletest's ASSERT macros return from the function,
      // which a constructor does not allow.
      EXPECT_TRUE(fixture.open(QIODevice::ReadOnly));
      QStringList rows;
      for (const QString& line : QString::fromUtf8(fixture.readAll()).split(QLatin1Char('\n'))) {
        // The closing tag is taken out here and written again at the end, so that the added rows
        // land inside the root element.
        bool drop = line.contains(QLatin1String("</GuiCatalogue>"));
        // The name is matched together with its attribute and quotes, so a plug-in whose name
        // merely contains `name` keeps its row.
        for (const QString& name : unlisted)
          drop = drop || line.contains(QStringLiteral("name=\"%1\"").arg(name));
        if (!drop) rows << line;
      }
      for (const QString& name : listed)
        rows << QStringLiteral(
                    "  <Plugin name=\"%1\" type=\"Agent\" library=\"libPropertiesNotAdvancedDlg.so\"/>")
                    .arg(name);
      rows << QStringLiteral("</GuiCatalogue>");
      QFile file(m_dir.filePath(QStringLiteral("GuiCatalogue.xml")));
      EXPECT_TRUE(file.open(QIODevice::WriteOnly));
      file.write(rows.join(QLatin1Char('\n')).toUtf8());
      // Closing writes out the buffered bytes; the factory would otherwise read an incomplete
      // file.
      file.close();
      EXPECT_TRUE(CFactory::Instance()->InitializeFrom(file.fileName()));
    }
    // The destructor's body runs before m_dir is destroyed, so the factory has turned back to the
    // fixture by the time the temporary file is deleted.
    ~Catalogue() { CFactory::Instance()->InitializeFrom(QLatin1String(kFixtureCatalogue)); }
    // A copy's destructor would bring back the fixture's catalogue while the first object is still
    // meant to be in force.
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

   private:
    QTemporaryDir m_dir;
  };
  // Returns null when the form has no such button, which the DUI test uses to show that the
  // advanced button is absent.
  QPushButton* Button(const char* name) const {
    return m_service->Dialog()->findChild<QPushButton*>(QLatin1String(name));
  }
  // Shown modeless, so the call returns with the dialog up and the test can look at its labels and
  // buttons.
  void Show(COnlineDeviceObj* device) { m_service->DisplayProperties(&m_window, device, false); }

  MainWidget m_main;
  QWidget m_window;
  QList<COnlineDeviceObj*> m_listed;
  // Declared last and so destroyed first: in the classic look the dialog is a child of m_window,
  // which has to outlive the service that points to the dialog.
  std::unique_ptr<CSrvPropertiesPlugin> m_service;
};

// Covers both sides of the limit. 40 characters stay as they are; 41 become 30 + 3 + 10 = 43, so
// the shortened text is two characters longer than its source although only the character at index
// 30 was dropped.
TEST_F(SrvPropertiesTest, LongTextsAreShortened) {
  const QString forty = QString(40, QLatin1Char('a'));
  QString fortyOne;
  // Neighbouring letters differ, running B, C, D and so on, so a cut that is off by one changes
  // the result. A row of equal letters would hide it.
  for (int i = 1; i <= 41; ++i) fortyOne += QChar(u'A' + (i % 26));
  EXPECT_EQ(CSrvPropertiesPlugin::Shortened(forty), forty);
  EXPECT_EQ(CSrvPropertiesPlugin::Shortened(fortyOne),
            fortyOne.mid(0, 30) + QStringLiteral("...") + fortyOne.mid(31));
  EXPECT_EQ(CSrvPropertiesPlugin::Shortened(fortyOne).size(), 43);

  auto d = Device(QStringLiteral("uuid:p-1"), kCameraType, ONLINE,
                  {{QStringLiteral("friendlyName"), fortyOne},
                   {QStringLiteral("SYS_PERM_Location"), QStringLiteral("Site/Building/Floor")},
                   {QStringLiteral("SYS_UpnpManufacturer"), QStringLiteral("Maker")},
                   {QStringLiteral("modelName"), QStringLiteral("M1")}});
  Show(d.get());
  EXPECT_EQ(Text("nameEdit"), CSrvPropertiesPlugin::Shortened(fortyOne));
  EXPECT_EQ(Text("locationEdit"), QStringLiteral("Site/Building/Floor"));
  EXPECT_EQ(Text("manufacturerEdit"), QStringLiteral("Maker"));
  EXPECT_EQ(Text("modelEdit"), QStringLiteral("M1"));
  EXPECT_TRUE(m_service->Dialog()->isVisible());
  // The same dialog is filled again for each device. One without a location has to clear the
  // label, or the previous device's "Site/Building/Floor" would remain.
  auto bare = Device(QStringLiteral("uuid:p-2"), kCameraType, ONLINE);
  Show(bare.get());
  EXPECT_TRUE(Text("locationEdit").isEmpty());
  // 47 characters, so the location is cut like the name: "Headquarters/North Building/Fl...ee/Room
  // 12".
  const QString far = QStringLiteral("Headquarters/North Building/Floor Three/Room 12");
  auto located =
      Device(QStringLiteral("uuid:p-3"), kCameraType, ONLINE, {{QStringLiteral("SYS_PERM_Location"), far}});
  Show(located.get());
  EXPECT_EQ(Text("locationEdit"), far.left(30) + QStringLiteral("...") + far.right(10));
}

// The dialog is fitted to each device's values; each value then shows whole, inside the dialog's
// rounded outline as well, also after a device with shorter values.
TEST_F(SrvPropertiesTest, EveryValueShowsWholeInsideTheOutline) {
  // Shown first so that the dialog is fitted to a one-letter name; the next device then has to
  // make it wider again.
  auto shorter = Device(QStringLiteral("uuid:p-short"), kCameraType, ONLINE,
                        {{QStringLiteral("friendlyName"), QStringLiteral("C")}});
  Show(shorter.get());
  auto d =
      Device(QStringLiteral("uuid:p-fit"), kCameraType, ONLINE,
             {{QStringLiteral("friendlyName"), QStringLiteral("Camera 2")},
              {QStringLiteral("SYS_UpnpManufacturer"), QStringLiteral("Simulation")},
              {QStringLiteral("modelName"), QStringLiteral("Simulated camera")},
              {QStringLiteral("SYS_UpnpModelDescription"), QStringLiteral("A camera of the simulated site")},
              {QStringLiteral("SYS_UpnpSerialNumber"), QStringLiteral("SIM-64a7a0b4")}});
  Show(d.get());
  QDialog* dialog = m_service->Dialog();
  ASSERT_EQ(Text("modelEdit"), QStringLiteral("Simulated camera"));
  // An empty mask means the dialog has no shaped outline, in which case its whole rectangle
  // counts.
  const QRegion outline = dialog->mask().isEmpty() ? QRegion(dialog->rect()) : dialog->mask();
  for (const QLabel* label : dialog->findChildren<QLabel*>()) {
    if (label->text().isEmpty() || !label->isVisible()) continue;
    const QFontMetrics metrics(label->font());
    // The width of the full text on one line; a label narrower than this would cut it.
    const int needed = metrics.horizontalAdvance(label->text());
    EXPECT_GE(label->contentsRect().width(), needed) << label->objectName().toStdString() << " is cut";
    // The area of the text itself, not of the label, whose empty part may reach under a rounded
    // corner without harm. mapTo brings it into the dialog's coordinates, which are those of the
    // mask.
    const QRect text(label->mapTo(dialog, label->contentsRect().topLeft()), QSize(needed, metrics.height()));
    // Subtracting the outline leaves the part of the text outside it, which has to be nothing.
    EXPECT_TRUE((QRegion(text) - outline).isEmpty())
        << label->objectName().toStdString() << " runs past the dialog's outline (" << dialog->width() << "x"
        << dialog->height() << ", outline " << outline.boundingRect().width() << " wide)";
  }
}

TEST_F(SrvPropertiesTest, OfflineIpCameraOnItsRecordersAddressShowsNoRecorderValues) {
  List(Device(QStringLiteral("uuid:p-nvr"), "urn:schemas-varno-com:device:NetworkVideoRecorder", ONLINE,
              {{QStringLiteral("SYS_UpnpDevDescUrl"), QStringLiteral("http://10.0.0.5:80/d.xml")}})
           .release());
  COnlineCameraDeviceObj camera(
      QStringLiteral("uuid:p-cam"), QString(),
      {{QStringLiteral("SYS_UpnpDevDescUrl"), QStringLiteral("http://10.0.0.5:80/c.xml")},
       {QStringLiteral("modelName"), QStringLiteral("Dome")}},
      {});
  camera.SetDeviceType(QLatin1String(kCameraType));
  camera.SetIPCamera(true);
  camera.SetNVRUdn(QStringLiteral("uuid:p-nvr"));
  camera.SetState(OFFLINE);
  Show(&camera);
  EXPECT_TRUE(Text("ipAddress").isEmpty());
  EXPECT_TRUE(Text("modelEdit").isEmpty());
  camera.SetState(ONLINE);
  Show(&camera);
  EXPECT_EQ(Text("ipAddress"), QStringLiteral("10.0.0.5"));
  EXPECT_EQ(Text("modelEdit"), QStringLiteral("Dome"));
}

// The right has to be held for the parent's UDN, or for the device's own if it is a base device
// without a parent. The device must also be online. Diagnostics needs one thing more, a listed
// device under that UDN that offers the diagnostics service. A parent that is not listed therefore
// still allows the advanced button but not the diagnostics one.
TEST_F(SrvPropertiesTest, ButtonsFollowTheParentsRights) {
  // A console with both dialogs.
  const Catalogue catalogue({QLatin1String(CSrvPropertiesPlugin::kDiagnosticsDialog)}, {});
  const QString adv = QLatin1String(CSrvPropertiesPlugin::kAdvancedRight);
  const QString diag = QLatin1String(CSrvPropertiesPlugin::kDiagnosticsRight);
  // Two base devices are listed, and only this one gets the diagnostics service; "uuid:p-plain" is
  // its counterpart without it.
  auto* base = List(Device(QStringLiteral("uuid:p-base"), kBaseType, ONLINE).release());
  base->AddService(QLatin1String(CSrvPropertiesPlugin::kDiagnosticService), QStringLiteral("1"));
  List(Device(QStringLiteral("uuid:p-plain"), kBaseType, ONLINE).release());
  // Each row grants both rights for some UDN, so a disabled button comes from the UDN, the device
  // type, the state or the parent, and not from a right missing altogether.
  const struct {
    const char* name;
    const char* udn;
    const char* type;
    const char* parent;
    DEVICE_STATES state;
    QStringList rights;
    bool advanced;
    bool diagnostics;
  } kCases[] = {
      {"base device, own UDN",
       "uuid:p-base",
       kBaseType,
       "",
       ONLINE,
       {adv + QStringLiteral(" uuid:p-base"), diag + QStringLiteral(" uuid:p-base")},
       true,
       true},
      {"no parent, not a base device",
       "uuid:p-x",
       kCameraType,
       "",
       ONLINE,
       {adv + QStringLiteral(" uuid:p-x"), diag + QStringLiteral(" uuid:p-x")},
       false,
       false},
      {"camera of the base device",
       "uuid:p-c",
       kCameraType,
       "uuid:p-base",
       ONLINE,
       {adv + QStringLiteral(" uuid:p-base"), diag + QStringLiteral(" uuid:p-base")},
       true,
       true},
      {"rights on the camera only",
       "uuid:p-c",
       kCameraType,
       "uuid:p-base",
       ONLINE,
       {adv + QStringLiteral(" uuid:p-c"), diag + QStringLiteral(" uuid:p-c")},
       false,
       false},
      {"offline",
       "uuid:p-c",
       kCameraType,
       "uuid:p-base",
       OFFLINE,
       {adv + QStringLiteral(" uuid:p-base"), diag + QStringLiteral(" uuid:p-base")},
       false,
       false},
      {"parent without diagnostics",
       "uuid:p-c",
       kCameraType,
       "uuid:p-plain",
       ONLINE,
       {adv + QStringLiteral(" uuid:p-plain"), diag + QStringLiteral(" uuid:p-plain")},
       true,
       false},
      {"parent not listed",
       "uuid:p-c",
       kCameraType,
       "uuid:p-gone",
       ONLINE,
       {adv + QStringLiteral(" uuid:p-gone"), diag + QStringLiteral(" uuid:p-gone")},
       true,
       false},
  };
  // The loop uses both buttons without a check, so the test has to stop here if the form lacks
  // one.
  ASSERT_NE(Button("advancedBtn"), nullptr);
  ASSERT_NE(Button("diagnosticBtn"), nullptr);
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Replaces the whole set, so no row inherits rights from the one before. The set's address
    // stays the same.
    g_rights = QSet<QString>(c.rights.begin(), c.rights.end());
    // This device is not listed itself. In the first row it is a second object with the listed
    // base device's UDN, and only the listed object was given the diagnostics service.
    auto d = Device(QLatin1String(c.udn), c.type, c.state, {}, QLatin1String(c.parent));
    Show(d.get());
    EXPECT_EQ(Button("advancedBtn")->isEnabled(), c.advanced);
    EXPECT_EQ(Button("diagnosticBtn")->isEnabled(), c.diagnostics);
  }
}

// A button whose dialog the console's catalogue does not list is disabled, whatever the device and
// the rights: the console delivers no diagnostics dialog.
TEST_F(SrvPropertiesTest, AButtonWhoseDialogTheConsoleLacksIsDisabled) {
  // The device is online, is its own base device, offers the diagnostics service and has both
  // rights below. Nothing but the catalogue is left to disable a button.
  auto* base = List(Device(QStringLiteral("uuid:p-lacks"), kBaseType, ONLINE).release());
  base->AddService(QLatin1String(CSrvPropertiesPlugin::kDiagnosticService), QStringLiteral("1"));
  g_rights = {QLatin1String(CSrvPropertiesPlugin::kAdvancedRight) + QStringLiteral(" uuid:p-lacks"),
              QLatin1String(CSrvPropertiesPlugin::kDiagnosticsRight) + QStringLiteral(" uuid:p-lacks")};
  const QString advanced = QLatin1String(CSrvPropertiesPlugin::kAdvancedDialog);
  const QString diagnostics = QLatin1String(CSrvPropertiesPlugin::kDiagnosticsDialog);
  // The fixture lists the advanced dialog but no diagnostics dialog, so the first row uses it
  // unchanged. The second row adds the one and removes the other, which swaps the result.
  const struct {
    const char* name;
    QStringList listed;
    QStringList unlisted;
    bool advanced;
    bool diagnostics;
  } kCases[] = {
      {"no diagnostics dialog, as delivered", {}, {}, true, false},
      {"no advanced dialog", {diagnostics}, {advanced}, false, true},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // In force before Show, which works out the buttons' state, and gone at the end of the pass,
    // so the next row starts from the fixture again.
    const Catalogue catalogue(c.listed, c.unlisted);
    Show(base);
    EXPECT_EQ(Button("advancedBtn")->isEnabled(), c.advanced);
    EXPECT_EQ(Button("diagnosticBtn")->isEnabled(), c.diagnostics);
  }
}

TEST_F(SrvPropertiesTest, DuiLookHasNoButtonsAndResetsTheKeyboardOnOk) {
  // Set before Start because the form is chosen when the dialog is loaded; with this format the
  // service takes the PAL form instead of its default "fDUI_PropertiesDlg.ui".
  CDataStore::Instance()->SetVideoOutputFormat(2);
  // Replaces the service that SetUp started in the classic look.
  Start(true);
  EXPECT_EQ(m_service->DuiForm(), QStringLiteral("fDUI_PAL_PropertiesDlg.ui"));
  EXPECT_EQ(Button("advancedBtn"), nullptr);
  EXPECT_EQ(m_service->Dialog()->parentWidget(), nullptr) << "the DUI dialog has no parent";
  // Taken before a device is shown: the classic dialog is fitted to its values, while the DUI one
  // has to keep the size of its form.
  const QSize loaded = m_service->Dialog()->size();
  auto d = Device(QStringLiteral("uuid:p-dui"), kCameraType, ONLINE);
  Show(d.get());
  EXPECT_EQ(m_service->Dialog()->size(), loaded) << "not resized";
  Button("okButton")->click();
  EXPECT_FALSE(m_service->Dialog()->isVisible());
  // click() hides the dialog at once, but the keyboard reset is posted and reaches the main widget
  // only when events are processed.
  QCoreApplication::processEvents();
  EXPECT_EQ(m_main.resets, 1);
  // The format is kept in the shared data store and TearDown does not touch it, so it is set for
  // the following tests here.
  CDataStore::Instance()->SetVideoOutputFormat(1);
}

// Calls the filter directly to see its return value. Being consumed and closing the dialog are
// checked apart, since releasing button 15 is swallowed without closing anything; only the press
// closes.
TEST_F(SrvPropertiesTest, KeysThatClose) {
  auto d = Device(QStringLiteral("uuid:p-keys"), kCameraType, ONLINE);
  QDialog* dialog = m_service->Dialog();
  // The table owns the events. The loop deletes each one after use and checks with EXPECT, so a
  // failed check does not skip the delete.
  const struct {
    const char* name;
    QEvent* event;
    bool consumed;
    bool closes;
  } kCases[] = {
      {"F3", new QKeyEvent(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier), true, true},
      {"Return", new QKeyEvent(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier), true, true},
      {"F4", new QKeyEvent(QEvent::KeyPress, Qt::Key_F4, Qt::NoModifier), false, false},
      {"button 15 released", new CGKBDBtnEvent(CSrvPropertiesPlugin::kCloseButton, 0), true, false},
      {"button 15 pressed", new CGKBDBtnEvent(CSrvPropertiesPlugin::kCloseButton, 1), true, true},
      {"button 16", new CGKBDBtnEvent(CSrvPropertiesPlugin::kCloseButton + 1, 1), false, false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Shown again for each row because the row before may have closed the dialog.
    Show(d.get());
    EXPECT_EQ(m_service->eventFilter(dialog, c.event), c.consumed);
    EXPECT_EQ(dialog->isVisible(), !c.closes);
    delete c.event;
  }
}

// The service holds a single device copy for all menus. Opening menu b replaces the copy made for
// menu a, so a's item then shows "Second".
TEST_F(SrvPropertiesTest, MenuItemShowsTheLatestMenusCopy) {
  auto first = Device(QStringLiteral("uuid:p-first"), kCameraType, ONLINE,
                      {{QStringLiteral("friendlyName"), QStringLiteral("First")}});
  auto second = Device(QStringLiteral("uuid:p-second"), kCameraType, ONLINE,
                       {{QStringLiteral("friendlyName"), QStringLiteral("Second")}});
  ZtPopupMenu a;
  ZtPopupMenu b;
  EXPECT_TRUE(m_service->AddContextMenu(&a, first.get(), false));
  EXPECT_TRUE(m_service->AddContextMenu(&b, second.get(), true));
  ASSERT_NE(m_service->CurrentDevice(), second.get()) << "a copy of its own";
  second.reset();  // the menu's device may go; the copy stays
  a.actions().at(0)->trigger();
  EXPECT_EQ(Text("nameEdit"), QStringLiteral("Second"));

  // A rectangle 5 pixels inside the dialog's frame on each side surely overlaps it. It blocks
  // while the dialog is up and no longer does once OK has hidden it, although the geometry is the
  // same.
  EXPECT_TRUE(m_service->IsPropertiesDlgBlockingRect(m_service->Dialog()->geometry().adjusted(5, 5, -5, -5)));
  m_service->SlotOKButton();
  EXPECT_FALSE(
      m_service->IsPropertiesDlgBlockingRect(m_service->Dialog()->geometry().adjusted(5, 5, -5, -5)));
}

}  // namespace

// The advanced button with a plug-in under the dialog's name that is not the dialog: it is given
// back unused, so its count is where it was and the properties dialog stays up.
TEST_F(SrvPropertiesTest, APlugInUnderTheAdvancedDialogsNameThatIsNotOneIsGivenBackUnused) {
  // Takes a reference of the test's own, which keeps the plug-in alive so that its count can still
  // be read after the button has been used.
  IZtPlugin* foreign = CFactory::Instance()->GetPlugin("AdvPropertiesDlg");
  ASSERT_NE(foreign, nullptr);
  // Includes the test's own reference. Whatever the slot takes it has to give back, so the count
  // must return to this value.
  const RK_INT32 held = foreign->RefCnt();
  auto device = Device(QStringLiteral("uuid:p-adv"), kBaseType, ONLINE);
  Show(device.get());
  // Called as a slot because click() does nothing on a disabled button, and no rights are granted
  // here.
  m_service->SlotAdvancedButton();
  EXPECT_EQ(foreign->RefCnt(), held);
  EXPECT_TRUE(m_service->Dialog()->isVisible());
  // Gives back the reference taken at the start of the test.
  foreign->Release(-1);
}
