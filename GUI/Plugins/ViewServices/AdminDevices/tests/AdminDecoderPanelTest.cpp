// The decoder panel of the devices tab: the decoder page filled from the decoder (read through the
// decoder agent the first time, the operator's language standing in for a decoder without one), its
// save of language, relay follow and serial settings with the association lists, its failures, and
// the network display decoder's file. The decoder and relay agents, the device manager and the
// message box are fixtures answered by this host.
#include "AdminDevicesTab.h"
#include "PanelTestSeams.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "ZtTesting/TempDir.h"

#include <GuiTesting/GuiTestHost.h>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QFile>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabWidget>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <string>

using namespace paneltest;

// The decoder reads as "de" unless "dec:language" says otherwise.
extern "C" __attribute__((visibility("default"))) int PanelAnswer(const char* what) {
  return AnswerFor(what, std::string(what) == "dec:language" ? 1 : 0);
}

extern "C" __attribute__((visibility("default"))) int GuiFixtureDMAnswer(const char* what) {
  const std::string asked(what);
  if (asked.rfind("setattr:", 0) == 0) return 1;
  return AnswerFor(asked, 0);
}

namespace {

constexpr const char* kDecoderSet =
    "urn:schemas-varno-com#action#Decoder#DecoderConfiguration#SetConfiguration";
constexpr const char* kDecoderView =
    "urn:schemas-varno-com#action#Decoder#DecoderConfiguration#GetConfiguration";
constexpr const char* kDisplaySet = "urn:schemas-varno-com#action#WXR#WXRConfiguration#SetConfiguration";
constexpr const char* kDisplayView =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#GetDeviceAttributeValue";

zttest::TempDir& Dir() {
  static zttest::TempDir dir("decoderpanel");
  return dir;
}

// User "op" (id 23, language "fr") holds both decoder rights on "uuid:d*" and "uuid:t*", only the
// view right on "uuid:view-d" and "uuid:view-t", none on "uuid:none".
bool Start() {
  static bool started = false;
  if (started) return true;
  std::string s = "credential op secret 23 fr\nanswer MsgLoggerBox OK\n";
  const auto grant = [&s](const char* token, const char* udn) {
    s += std::string("grant 23 ") + token + " " + udn + "\n";
  };
  for (const char* udn : {"uuid:d1", "uuid:d2", "uuid:d3"}) {
    grant(kDecoderSet, udn);
    grant(kDecoderView, udn);
  }
  grant(kDecoderView, "uuid:view-d");
  grant(kDisplaySet, "uuid:t1");
  grant(kDisplayView, "uuid:t1");
  grant(kDisplayView, "uuid:view-t");
  const std::string types =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<DeviceTypes>\n"
      " <device type=\"urn:schemas-varno-com:device:Decoder\" class=\"COnlineDecoderDeviceObj\" file=\"f\" "
      "name=\"Decoder\"/>\n"
      " <device type=\"urn:schemas-varno-com:device:TXRDecoder\" class=\"COnlineTXRDecoderDeviceObj\" "
      "file=\"f\" name=\"TXRDecoder\"/>\n"
      " <service name=\"AlarmRelay\" type=\"urn:schemas-varno-com:service:AlarmRelay:1\" record=\"r\"/>\n"
      " <text key=\"VARNO_BASE\">urn:schemas-varno-com:device:Varno</text>\n</DeviceTypes>\n";
  started = LogOn(Dir(), s, QStringLiteral(ZT_DECODERPANEL_CATALOGUE), types);
  return started;
}

COnlineDecoderDeviceObj* AddDecoder(const char* udn, const char* model = "DX-400", bool alarmRelay = true) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Decoder"));
  attributes.insert(QStringLiteral("SYS_UpnpModelName"), QLatin1String(model));
  ZtStringMap services;
  if (alarmRelay)
    services.insert(QStringLiteral("urn:schemas-varno-com:service:AlarmRelay:1"),
                    QStringLiteral("AlarmRelay"));
  auto* device = new COnlineDecoderDeviceObj(QString::fromLatin1(udn), QString(), attributes, services);
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:Decoder"));
  device->SetURLBase(QStringLiteral("http://10.0.0.5:80/desc.xml"));
  device->SetState(ONLINE);
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

COnlineTXRDecoderDeviceObj* AddDisplay(const char* udn, const char* file) {
  ZtStringMap attributes;
  attributes.insert(QStringLiteral("SYS_UpnpFriendlyName"), QStringLiteral("Display"));
  auto* device =
      new COnlineTXRDecoderDeviceObj(QString::fromLatin1(udn), QString(), attributes, ZtStringMap());
  device->SetDeviceType(QStringLiteral("urn:schemas-varno-com:device:TXRDecoder"));
  device->SetURLBase(QStringLiteral("http://10.0.0.6:80/desc.xml"));
  device->SetState(ONLINE);
  device->SetDecoderFile(QLatin1String(file));
  CDataStore::Instance()->AddOnlineDevice(1, device);
  return device;
}

class DecoderPanelTest : public BoundPageTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Start()) << GuiTestHost::SkipReason().toStdString();
    Answers().clear();
    ASSERT_NO_FATAL_FAILURE(OpenPage());
  }
  void TearDown() override {
    ReleaseTab();
    CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_DECODERPANEL_CATALOGUE));
    ClearStore();
  }
  QComboBox* Combo(const char* name) { return Widget<QComboBox>(name); }
  QCheckBox* Check(const char* name) { return Widget<QCheckBox>(name); }
  bool Shown(const char* name) { return !Widget<QWidget>(name)->isHidden(); }
  // The operator picks entry `index` of `combo`, as a click on it does.
  static void Pick(QComboBox* combo, int index) {
    combo->setCurrentIndex(index);
    ASSERT_TRUE(QMetaObject::invokeMethod(combo, "activated", Q_ARG(int, index)));
  }
  void Picture(const char* name) {
    m_tabs->resize(1000, 680);
    m_tabs->show();
    QCoreApplication::processEvents();
    m_tabs->grab().save(QStringLiteral(ZT_DECODERPANEL_PNG_DIR "/decoderpanel-") + QLatin1String(name) +
                        QStringLiteral(".png"));
  }
  // One of the panel's saves, as the tab's chain or a paste calls it.
  bool Save(const char* save, COnlineDeviceObj* device, bool always) {
    bool saved = false;
    EXPECT_TRUE(QMetaObject::invokeMethod(&m_tab->DecoderPanel(), save, Q_RETURN_ARG(bool, saved),
                                          Q_ARG(COnlineDeviceObj*, device), Q_ARG(bool, always)));
    return saved;
  }
  static void WithoutDecoderAgent() {
    LoadCatalogueWithout(Dir(), QStringLiteral(ZT_DECODERPANEL_CATALOGUE), {"GuiDecoderCfgAg"});
  }
};

// The first showing reads the decoder; the relay follow is filled though its frame stays hidden; the
// device's parity code is the parity entry's index, so the form lists the codes in order.
TEST_F(DecoderPanelTest, TheDecoderPageShowsWhatTheDecoderReports) {
  EXPECT_EQ((QStringList{Combo("parityCombo")->itemText(0), Combo("parityCombo")->itemText(1),
                         Combo("parityCombo")->itemText(2)}),
            (QStringList{QStringLiteral("None"), QStringLiteral("Odd"), QStringLiteral("Even")}));
  auto* decoder = AddDecoder("uuid:d1");
  Show(decoder);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::DECODER_TYPE);
  EXPECT_EQ(Events("dec:"), QStringList{QStringLiteral("dec:read uuid:d1")});
  EXPECT_EQ(Combo("DecoderLanguageComboBox")->count(), 3);
  EXPECT_EQ(Combo("DecoderLanguageComboBox")->currentData().toString(), QStringLiteral("de"));
  EXPECT_TRUE(Check("decoderAlarm1CB")->isChecked());
  EXPECT_FALSE(Check("decoderAlarm2CB")->isChecked());
  EXPECT_TRUE(Check("decoderAlarm3CB")->isChecked());
  EXPECT_FALSE(Shown("decoderRelayBox"));
  EXPECT_EQ(Combo("bpsCombo")->currentText(), QStringLiteral("19200"));
  EXPECT_EQ(Combo("dataBitsCombo")->currentText(), QStringLiteral("8"));
  EXPECT_EQ(Combo("parityCombo")->currentIndex(), 2);
  EXPECT_EQ(Combo("stopBitsCombo")->currentText(), QStringLiteral("1"));
  EXPECT_TRUE(Shown("decoderCfgBox"));
  EXPECT_TRUE(Widget<QGroupBox>("decoderCfgBox")->isEnabled());
  EXPECT_TRUE(Shown("serialPortBox"));
  EXPECT_TRUE(Shown("alarmRelayDecoderBox"));
  EXPECT_EQ(Widget<QTreeWidget>("alarmDecoderLV")->topLevelItemCount(), 2);
  EXPECT_FALSE(Shown("txrDecoderFileBox"));
  EXPECT_FALSE(m_apply->isEnabled());
  Picture("decoder");

  Widget<QPushButton>("identifyDecoder")->click();
  EXPECT_EQ(Events("dec:"), QStringList{QStringLiteral("dec:identify uuid:d1")});
  // Shown again, the decoder is not read again.
  Show(decoder);
  EXPECT_TRUE(Events("dec:").isEmpty());

  const struct {
    const char* udn;
    const char* model;
    bool alarmRelay, serialBox, associations;
  } cases[] = {
      {"uuid:d2", "EXN6100", true, false, true},
      {"uuid:d3", "exn61", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.model);
    Show(AddDecoder(c.udn, c.model, c.alarmRelay));
    EXPECT_EQ(Shown("serialPortBox"), c.serialBox);
    EXPECT_EQ(Shown("alarmRelayDecoderBox"), c.associations);
  }
}

// A decoder that reports no language, whose configuration had to be read, takes the operator's;
// one already read keeps what it holds; one that cannot be read keeps the operator's language but
// shows its settings disabled.
TEST_F(DecoderPanelTest, ADecoderWithoutALanguageTakesTheOperatorsOnItsFirstRead) {
  const struct {
    const char* udn;
    int reportedLanguage;  // index into the agent's languages, -1 none
    int read;              // the read's answer; -1 for an object already read
    const char* language;
    const char* shown;
    bool enabled;
  } cases[] = {
      {"uuid:d1", -1, 0, "fr", "fr", true},
      {"uuid:d2", 0, 0, "en", "en", true},
      {"uuid:d3", -1, 1, "fr", nullptr, false},
      {"uuid:d1", -1, -1, "", "", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.udn) + " read " + std::to_string(c.read));
    CDataStore* store = CDataStore::Instance();
    while (store->m_onlineDeviceList.count() > 0) store->RemoveOnlineDevice(store->m_onlineDeviceList.at(0));
    auto* decoder = AddDecoder(c.udn);
    if (c.read < 0) {
      decoder->SetConfigRead(true);
    } else {
      Answers()["dec:read"] = c.read;
      Answers()["dec:language"] = c.reportedLanguage;
    }
    Show(decoder);
    EXPECT_EQ(decoder->GetLanguage(), QLatin1String(c.language));
    EXPECT_EQ(Widget<QGroupBox>("decoderCfgBox")->isEnabled(), c.enabled);
    if (c.shown != nullptr) {
      EXPECT_EQ(Combo("DecoderLanguageComboBox")->currentData().toString(), QLatin1String(c.shown));
    }
  }
}

// The save sends the page's values and writes them into the object; a speed the list lacks is
// shown in place of the current entry's text and sent back as it is. The association lists are
// saved whether or not the settings changed.
TEST_F(DecoderPanelTest, TheSaveSendsThePageAndTheAssociations) {
  Answers()["dec:bps"] = 31250;
  auto* decoder = AddDecoder("uuid:d1");
  Show(decoder);
  EXPECT_EQ(Combo("bpsCombo")->currentText(), QStringLiteral("31250"));
  EXPECT_EQ(Combo("bpsCombo")->count(), 8);
  GuiTestHost::TakeEvents();
  Pick(Combo("DecoderLanguageComboBox"), 2);
  EXPECT_TRUE(m_apply->isEnabled());
  Check("decoderAlarm2CB")->click();
  Pick(Combo("dataBitsCombo"), 0);
  Pick(Combo("parityCombo"), 1);
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  QStringList events = Events("dec:");
  ASSERT_EQ(events.size(), 1);
  EXPECT_EQ(events.first(), QStringLiteral("dec:send uuid:d1 fr 1 1 1 31250 7 1 1"));
  const COnlineDecoderDeviceObj::DecoderSettings s = decoder->GetDecoderSettings();
  EXPECT_EQ(s.language, QStringLiteral("fr"));
  EXPECT_EQ(s.relayFollow2, 1);
  EXPECT_EQ(s.bps, 31250);
  EXPECT_EQ(s.dataBits, 7);
  EXPECT_EQ(s.parity, 1);

  // Only an association changed: the lists are saved, the settings not sent.
  Show(decoder);
  GuiTestHost::TakeEvents();
  QTreeWidget* alarms = Widget<QTreeWidget>("alarmDecoderLV");
  QTreeWidgetItem* window = alarms->topLevelItem(1);
  window->setCheckState(0, Qt::Checked);
  ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "AlarmRelayListViewSlot", Q_ARG(QTreeWidgetItem*, window)));
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  events = GuiTestHost::TakeEvents();
  EXPECT_TRUE(events.filter(QStringLiteral("dec:send")).isEmpty())
      << events.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(events.filter(QStringLiteral("assoc:save uuid:d1")).size(), 1)
      << events.join(QLatin1Char(' ')).toStdString();
}

// Space on an association row toggles it as a click on its box does, and the toggle is saved; the
// page's own filling of the rows marks nothing.
TEST_F(DecoderPanelTest, SpaceOnAnAssociationRowIsAChangeThatIsSaved) {
  auto* decoder = AddDecoder("uuid:d1");
  Show(decoder);
  EXPECT_FALSE(m_apply->isEnabled());
  GuiTestHost::TakeEvents();
  QTreeWidget* alarms = Widget<QTreeWidget>("alarmDecoderLV");
  ASSERT_GE(alarms->topLevelItemCount(), 2);
  QTreeWidgetItem* window = alarms->topLevelItem(1);
  const Qt::CheckState before = window->checkState(0);
  alarms->setCurrentItem(window);
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(alarms, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
  QCoreApplication::sendEvent(alarms, &release);
  ASSERT_NE(window->checkState(0), before) << "Space did not toggle the row";
  EXPECT_TRUE(m_apply->isEnabled());
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  const QStringList events = GuiTestHost::TakeEvents();
  EXPECT_EQ(events.filter(QStringLiteral("assoc:save uuid:d1")).size(), 1)
      << events.join(QLatin1Char(' ')).toStdString();

  // The rows filled again while the page shows, the lists following their rows' changes: no toggle.
  Show(decoder);
  ASSERT_FALSE(m_apply->isEnabled());
  QTreeWidget* relays = Widget<QTreeWidget>("relayDecoderLV");
  alarms->clear();
  relays->clear();
  bool filled = false;
  ASSERT_TRUE(QMetaObject::invokeMethod(m_tab, "InitAlarmRelayListViews", Q_RETURN_ARG(bool, filled),
                                        Q_ARG(QGroupBox*, Widget<QGroupBox>("alarmRelayDecoderBox")),
                                        Q_ARG(bool, true), Q_ARG(QTreeWidget*, alarms),
                                        Q_ARG(QTreeWidget*, relays)));
  ASSERT_TRUE(filled);
  ASSERT_GE(alarms->topLevelItemCount(), 2);
  EXPECT_FALSE(m_apply->isEnabled()) << "filling the rows counted as a change";
}

// A language the installation's table lacks shows no entry and is sent back as the decoder has it,
// not blanked.
TEST_F(DecoderPanelTest, ALanguageTheTableLacksIsKept) {
  Answers()["dec:language"] = 3;
  auto* decoder = AddDecoder("uuid:d1");
  Show(decoder);
  EXPECT_EQ(Combo("DecoderLanguageComboBox")->currentIndex(), -1);
  GuiTestHost::TakeEvents();
  Pick(Combo("stopBitsCombo"), 1);
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("dec:"), QStringList{QStringLiteral("dec:send uuid:d1 it 1 0 1 19200 8 2 2")});
  EXPECT_EQ(decoder->GetLanguage(), QStringLiteral("it"));
}

// A refused, thrown or impossible send answers false: Apply stays on, the object keeps what it had
// and the associations are not saved.
TEST_F(DecoderPanelTest, AFailedSendKeepsTheObjectAndApply) {
  auto* decoder = AddDecoder("uuid:d1");
  Show(decoder);
  const COnlineDecoderDeviceObj::DecoderSettings before = decoder->GetDecoderSettings();
  for (int answer : {1, -1}) {
    SCOPED_TRACE(answer);
    Answers()["dec:send"] = answer;
    Show(decoder);
    GuiTestHost::TakeEvents();
    Pick(Combo("bpsCombo"), 0);
    Pick(Combo("DecoderLanguageComboBox"), 0);
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_TRUE(m_apply->isEnabled());
    const COnlineDecoderDeviceObj::DecoderSettings after = decoder->GetDecoderSettings();
    EXPECT_EQ(after.bps, before.bps);
    EXPECT_EQ(after.language, before.language);
    EXPECT_EQ(after.relayFollow1, before.relayFollow1);
    EXPECT_TRUE(Events("assoc:save").isEmpty());
  }
}

// The agent lives as long as the process once it was asked for: this case never asks for it before
// it is taken out of the catalogue.
TEST_F(DecoderPanelTest, WithoutTheAgentNothingCountsAsSaved) {
  WithoutDecoderAgent();
  auto* decoder = AddDecoder("uuid:d1");
  COnlineDecoderDeviceObj::DecoderSettings held;
  held.language = QStringLiteral("de");
  held.bps = 9600;
  held.dataBits = 8;
  decoder->SetDecoderSettings(held);
  decoder->SetConfigRead(true);
  Show(decoder);
  EXPECT_EQ(Combo("bpsCombo")->currentText(), QStringLiteral("9600"));
  Pick(Combo("bpsCombo"), 0);
  EXPECT_FALSE(m_tab->SaveDeviceProperties());
  EXPECT_TRUE(m_apply->isEnabled());
  EXPECT_EQ(decoder->GetBps(), 9600);
  EXPECT_EQ(decoder->GetLanguage(), QStringLiteral("de"));
}

// Without the set right nothing is sent, with bSaveAlways neither; without any right the page hides
// its settings and associations.
TEST_F(DecoderPanelTest, OnlyTheSetRightSends) {
  auto* viewer = AddDecoder("uuid:view-d");
  Show(viewer);
  EXPECT_TRUE(Shown("decoderCfgBox"));
  EXPECT_FALSE(Widget<QGroupBox>("decoderCfgBox")->isEnabled());
  EXPECT_TRUE(Save("SaveDecoderDeviceProperties", viewer, true));
  EXPECT_TRUE(Events("dec:send").isEmpty());

  auto* stranger = AddDecoder("uuid:none");
  Show(stranger);
  EXPECT_FALSE(Shown("decoderCfgBox"));
  EXPECT_FALSE(Shown("alarmRelayDecoderBox"));
  EXPECT_TRUE(Save("SaveDecoderDeviceProperties", stranger, true));
  EXPECT_TRUE(Events("dec:").isEmpty());

  auto* display = AddDisplay("uuid:view-t", "/srv/walls/a.xml");
  Show(display);
  EXPECT_TRUE(Shown("txrDecoderFileBox"));
  EXPECT_FALSE(Widget<QGroupBox>("txrDecoderFileBox")->isEnabled());
  EXPECT_TRUE(Save("SaveTXRDecoderDeviceProperties", display, true));
  EXPECT_TRUE(Events("dec:file").isEmpty());
}

// Each save passes a device of the other kind through untouched.
TEST_F(DecoderPanelTest, EachSavePassesTheOtherKind) {
  auto* decoder = AddDecoder("uuid:d1");
  auto* display = AddDisplay("uuid:t1", "/srv/walls/a.xml");
  Show(decoder);
  GuiTestHost::TakeEvents();
  EXPECT_TRUE(Save("SaveDecoderDeviceProperties", display, true));
  Show(display);
  EXPECT_TRUE(Save("SaveTXRDecoderDeviceProperties", decoder, true));
  EXPECT_TRUE(Events("dec:").isEmpty());
  EXPECT_EQ(display->GetDecoderFile(), QStringLiteral("/srv/walls/a.xml"));
}

// The display decoder's page holds only its file: the chooser's pick marks the page changed and the
// save sends the path; a cancelled chooser leaves the path and the change flag; a failed send
// puts the old path back.
TEST_F(DecoderPanelTest, TheDisplayDecoderSendsItsFilePath) {
  auto* display = AddDisplay("uuid:t1", "/srv/walls/a.xml");
  Show(display);
  EXPECT_EQ(m_tab->TypeStack()->currentIndex(), CAdminDevicesTab::DECODER_TYPE);
  EXPECT_FALSE(Shown("decoderCfgBox"));
  EXPECT_FALSE(Shown("alarmRelayDecoderBox"));
  EXPECT_TRUE(Shown("txrDecoderFileBox"));
  QLineEdit* edit = Widget<QLineEdit>("decoderFileEdit");
  EXPECT_EQ(edit->text(), QStringLiteral("/srv/walls/a.xml"));
  EXPECT_FALSE(m_apply->isEnabled());
  Picture("display");

  QString answer;
  QString asked;
  m_tab->DecoderPanel().SetFileChooser([&](const QString& start, QWidget*) {
    asked = start;
    return answer;
  });
  Widget<QPushButton>("decoderFileBtn")->click();
  EXPECT_EQ(asked, QStringLiteral("/srv/walls/a.xml"));
  EXPECT_EQ(edit->text(), QStringLiteral("/srv/walls/a.xml"));
  EXPECT_FALSE(m_apply->isEnabled());
  EXPECT_FALSE(m_tab->ConfigurationChanged());

  answer = QStringLiteral("/srv/walls/b.xml");
  Widget<QPushButton>("decoderFileBtn")->click();
  EXPECT_EQ(edit->text(), answer);
  EXPECT_TRUE(m_apply->isEnabled());
  GuiTestHost::TakeEvents();
  ASSERT_TRUE(m_tab->SaveDeviceProperties());
  EXPECT_EQ(Events("dec:"), QStringList{QStringLiteral("dec:file uuid:t1 /srv/walls/b.xml")});
  EXPECT_EQ(display->GetDecoderFile(), answer);

  for (int failure : {1, -1}) {
    SCOPED_TRACE(failure);
    Answers()["dec:file"] = failure;
    Show(display);
    edit->setText(QStringLiteral("/srv/walls/c.xml"));
    EXPECT_FALSE(m_tab->SaveDeviceProperties());
    EXPECT_TRUE(m_apply->isEnabled());
    EXPECT_EQ(display->GetDecoderFile(), QStringLiteral("/srv/walls/b.xml"));
  }
}

}  // namespace
