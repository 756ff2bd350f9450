// The relay selection dialog through the factory, over relays and relay arrays listed in the
// session store: rows, names, folders, permissions, the modeless run and its signal, keys and lights.
#include "PickerTestHost.h"
#include "RelayPicker.h"

#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeWidget>
#include <gtest/gtest.h>

namespace {

// Runs the relay picker got from the factory against devices listed in the session store, and
// checks what a user would see and what the runner would receive. SetUp grants the rights and
// takes the plug-in, the helpers list devices and open the dialog, and TearDown hides it, empties
// the store and gives the plug-in back. Devices must be listed before Open(), because a run builds
// its rows from the store. The pick is read through CurrentRow(), the label and the signal, not
// through the result of Initialize().
constexpr const char* kRelayRight = "urn:schemas-varno-com#action#Relay#RelayControl#TriggerRelay";
constexpr const char* kArrayRight =
    "urn:schemas-varno-com#action#RelayArray#RelayArrayConfiguration#TriggerRelay";

// The plug-in's own class: this test links its type information.
CRelayPicker* AsPicker(IZtPlugin* plugin) { return static_cast<CRelayPicker*>(plugin); }

class RelayPickerTest : public ::testing::Test {
 protected:
  // Each grant is a right, a space and a device UDN. r3 is granted only the array right, so as a
  // single relay it must be refused: a grant counts just for the kind of device it names.
  void SetUp() override {
    // Relays r1 and r2 and arrays a1 and a2 may be triggered; r3 may not.
    const std::vector<std::string> grants = {
        std::string(kRelayRight) + " uuid:r1", std::string(kRelayRight) + " uuid:r2",
        std::string(kArrayRight) + " uuid:a1", std::string(kArrayRight) + " uuid:a2",
        std::string(kArrayRight) + " uuid:r3"};
    // A fatal failure here skips the test body but not TearDown(), which is why the pointers start
    // as null and are tested there.
    ASSERT_TRUE(pickertest::Start(grants)) << GuiTestHost::SkipReason().toStdString();
    m_plugin = CFactory::Instance()->GetPlugin("RelaySelectionDlg");
    ASSERT_NE(m_plugin, nullptr);
    m_picker = AsPicker(m_plugin);
    // Drops what start-up recorded, so that a test sees just the events it caused itself.
    GuiTestHost::TakeEvents();
  }
  // The dialog is hidden before the devices go, and the plug-in is released last, since m_picker
  // points to the same object.
  void TearDown() override {
    if (m_picker != nullptr && m_picker->Dialog() != nullptr) m_picker->Dialog()->hide();
    pickertest::ClearDevices();
    if (m_plugin != nullptr) m_plugin->Release(-1);
  }
  // A relay array with `count` relays already loaded, named as given ("" for none).
  COnlineDeviceObj* Array(const char* udn, const char* name, const char* location, const QStringList& names,
                          DEVICE_STATES state = ONLINE) {
    auto* array = pickertest::List<COnlineRelayArrayDeviceObj>(udn, "RelayArray", name, location, state);
    QList<std::shared_ptr<COnlineDeviceObj>> relays;
    for (const QString& n : names)
      relays.append(pickertest::Member<COnlineRelayDeviceObj>(n.toUtf8().constData()));
    // The position in `names` becomes the relay's index: the third name has index 2.
    array->SetRelayObjects(relays);
    // Marks the members as present, so that the relays set above count as the array's full list.
    array->SetMembersLoaded(true);
    return array;
  }
  // The device goes in through the address of a local copy, so the caller's own pointer cannot be
  // changed. An index of -1 goes with a single relay or with no preselection.
  bool Open(COnlineDeviceObj* device, int index, bool execute) {
    COnlineDeviceObj* preselect = device;
    return m_picker->Initialize(nullptr, &preselect, index, execute);
  }
  QPushButton* Button(const char* name) const {
    return m_picker->Dialog()->findChild<QPushButton*>(QLatin1String(name));
  }
  QString Selected() const {
    return m_picker->Dialog()->findChild<QLabel*>(QStringLiteral("RelaySelTx"))->text();
  }
  // Calls the filter directly, without the event loop. True means that the filter used the key up;
  // on false the widget does not get the key here either, so the list itself does not react.
  bool Key(QObject* target, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    return m_picker->eventFilter(target, &press);
  }
  // Searches folders as well as relays and returns the first match, or null. Look rows up again
  // after each Open(), because a run rebuilds the list.
  QTreeWidgetItem* RowNamed(const QString& name) const {
    const auto found = m_picker->List()->findItems(name, Qt::MatchExactly | Qt::MatchRecursive);
    return found.isEmpty() ? nullptr : found.first();
  }

  IZtPlugin* m_plugin = nullptr;
  CRelayPicker* m_picker = nullptr;
};

// Two arrays of two relays plus r1 and r2 give six rows. The suffix is the zero-based index, so
// a1's first relay ends in "-00", while "Siren" at index 1 keeps its own name. An empty location
// lands under "UNKNOWN_TYPE".
TEST_F(RelayPickerTest, RowsAreNamedGroupedAndSortedAndTheRefusedAreLeftOut) {
  Array("uuid:a2", "Yard", "Site/Gate", {QString(), QString()});
  Array("uuid:a1", "", "", {QString(), QStringLiteral("Siren")});
  pickertest::List<COnlineRelayDeviceObj>("uuid:r1", "Relay", "Door", "Site/Gate");
  pickertest::List<COnlineRelayDeviceObj>("uuid:r3", "Relay", "Refused", "Site");
  pickertest::List<COnlineRelayDeviceObj>("uuid:r2", "Relay", "Bell", "");
  pickertest::List<COnlineRelayArrayDeviceObj>("uuid:a3", "RelayArray", "Deleted", "", DS_DELETED);
  // False even though the dialog is now visible: the run is modeless, so the result tells nothing
  // about a pick.
  EXPECT_FALSE(Open(nullptr, -1, false));
  ASSERT_TRUE(m_picker->Dialog()->isVisible());
  // Unnamed relays of a nameless array go by its UDN with two digits; after the last array's sort a
  // single relay stays where it was appended.
  EXPECT_EQ(pickertest::Paths(m_picker->List()),
            (QStringList{QStringLiteral("Site/Gate/Yard-00"), QStringLiteral("Site/Gate/Yard-01"),
                         QStringLiteral("Site/Gate/Door"), QStringLiteral("UNKNOWN_TYPE/Siren"),
                         QStringLiteral("UNKNOWN_TYPE/uuid:a1-00"), QStringLiteral("UNKNOWN_TYPE/Bell")}));
  EXPECT_EQ(m_picker->CurrentRow(), nullptr);
}

TEST_F(RelayPickerTest, ThePreselectedRelayIsCheckedRevealedAndShown) {
  COnlineDeviceObj* array = Array("uuid:a1", "Yard", "Site/Gate", {QString(), QString(), QString()});
  EXPECT_FALSE(Open(array, 2, true));
  // Fatal on null, since the lines below dereference the row.
  ASSERT_NE(m_picker->CurrentRow(), nullptr);
  EXPECT_EQ(m_picker->CurrentRow()->text(0), QStringLiteral("Yard-02"));
  EXPECT_EQ(m_picker->CurrentRow()->GetIndex(), 2);
  EXPECT_EQ(m_picker->CurrentRow()->checkState(0), Qt::Checked);
  // "Site/Gate" makes two folder levels, and both must be open for the row to be seen.
  EXPECT_TRUE(m_picker->CurrentRow()->parent()->isExpanded());
  EXPECT_TRUE(m_picker->CurrentRow()->parent()->parent()->isExpanded());
  // The checked row is the pick and the current item is the keyboard position. They are separate
  // states, and a preselection has to set both.
  EXPECT_EQ(m_picker->List()->currentItem(), m_picker->CurrentRow());
  EXPECT_EQ(Selected(), QStringLiteral("Yard-02"));
  pickertest::Picture(m_picker->Dialog(), "relay");
}

TEST_F(RelayPickerTest, OkEmitsTheLiveDeviceOnlyInExecuteModeAndOnlyWithACheckedRow) {
  COnlineDeviceObj* array = Array("uuid:a1", "Yard", "", {QString(), QString(), QString(), QString()});
  COnlineDeviceObj* relay = pickertest::List<COnlineRelayDeviceObj>("uuid:r1", "Relay", "Door", "");
  // The spy can only record an argument whose type is known to the meta-object system.
  qRegisterMetaType<COnlineDeviceObj*>("COnlineDeviceObj*");
  QSignalSpy spy(static_cast<QObject*>(m_picker), SIGNAL(RelaySelected(COnlineDeviceObj*, int)));
  // A null `device` means that no signal is expected; `index` is then not looked at.
  struct Case {
    bool execute;
    const char* pick;
    COnlineDeviceObj* device;
    int index;
  };
  // The fourth relay of the array reports the array with index 3, a single relay reports itself
  // with -1. The last case picks nothing after runs that did, so a pick kept from an earlier run
  // would show up as a signal.
  const Case cases[] = {{true, "Yard-03", array, 3},
                        {true, "Door", relay, -1},
                        {false, "Yard-03", nullptr, 0},
                        {true, nullptr, nullptr, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pick != nullptr ? c.pick : "none");
    // The spy outlives the cases, so its count has to start from zero in each.
    spy.clear();
    EXPECT_FALSE(Open(nullptr, -1, c.execute));
    if (c.pick != nullptr)
      QMetaObject::invokeMethod(static_cast<QObject*>(m_picker), "RelayLVSelected",
                                Q_ARG(QTreeWidgetItem*, RowNamed(QString::fromLatin1(c.pick))));
    Button("okButton")->click();
    EXPECT_FALSE(m_picker->Dialog()->isVisible());
    ASSERT_EQ(spy.count(), c.device != nullptr ? 1 : 0);
    if (c.device == nullptr) continue;
    EXPECT_EQ(spy.at(0).at(0).value<COnlineDeviceObj*>(), c.device);
    EXPECT_EQ(spy.at(0).at(1).toInt(), c.index);
  }
  // A device that went while the dialog was open is not emitted.
  EXPECT_FALSE(Open(relay, -1, true));
  // The row is still checked in the open dialog and only the store has lost the device, so OK has
  // to ask the store again before it emits.
  CDataStore::Instance()->RemoveOnlineDevice(relay);
  spy.clear();
  Button("okButton")->click();
  EXPECT_EQ(spy.count(), 0);
  // Lets work still queued run before TearDown() clears the devices.
  GuiTestHost::RunPostedEvents();
}

// One dialog goes through all the steps, so each step starts from the state the one before it
// left.
TEST_F(RelayPickerTest, ClicksKeysAndTheSecondRun) {
  Array("uuid:a1", "Yard", "Site", {QString(), QString()});
  EXPECT_FALSE(Open(nullptr, -1, true));
  QTreeWidgetItem* folder = RowNamed(QStringLiteral("Site"));
  QMetaObject::invokeMethod(static_cast<QObject*>(m_picker), "RelayLVSelected",
                            Q_ARG(QTreeWidgetItem*, folder));
  EXPECT_EQ(m_picker->CurrentRow(), nullptr) << "a folder is no pick";
  QMetaObject::invokeMethod(static_cast<QObject*>(m_picker), "RelayLVSelected",
                            Q_ARG(QTreeWidgetItem*, RowNamed(QStringLiteral("Yard-00"))));
  QMetaObject::invokeMethod(static_cast<QObject*>(m_picker), "RelayLVSelected",
                            Q_ARG(QTreeWidgetItem*, RowNamed(QStringLiteral("Yard-01"))));
  // The star marks the checked row. Only Yard-01 has it, so the second pick took the check off
  // Yard-00.
  EXPECT_EQ(pickertest::Paths(m_picker->List()),
            (QStringList{QStringLiteral("Site/Yard-00"), QStringLiteral("Site/Yard-01*")}));
  EXPECT_EQ(Selected(), QStringLiteral("Yard-01"));
  // F2 clears with the clear button.
  EXPECT_TRUE(Key(m_picker->List(), Qt::Key_F2));
  EXPECT_EQ(m_picker->CurrentRow(), nullptr);
  EXPECT_EQ(Selected(), QStringLiteral("No relay selected"));
  EXPECT_TRUE(m_picker->Dialog()->isVisible());
  // Down on the last row leaves the list for OK and takes the highlight off; on another row it is
  // the list's.
  m_picker->List()->setCurrentItem(RowNamed(QStringLiteral("Yard-00")));
  // Yard-00 has a row below it, so the filter lets the key pass. The key never reaches the list,
  // which is why the next step sets the current item by hand.
  EXPECT_FALSE(Key(m_picker->List(), Qt::Key_Down));
  m_picker->List()->setCurrentItem(RowNamed(QStringLiteral("Yard-01")));
  // Sets the highlight explicitly, so that the check after the key has something to see removed.
  RowNamed(QStringLiteral("Yard-01"))->setSelected(true);
  EXPECT_TRUE(Key(m_picker->List(), Qt::Key_Down));
  EXPECT_FALSE(RowNamed(QStringLiteral("Yard-01"))->isSelected());
  // Space picks the list's current row; other keys pass.
  EXPECT_TRUE(Key(m_picker->List(), Qt::Key_Space));
  // The pick worked although the highlight was just taken off: Space goes by the current item, not
  // by the selection.
  EXPECT_EQ(m_picker->CurrentRow(), RowNamed(QStringLiteral("Yard-01")));
  EXPECT_FALSE(Key(m_picker->List(), Qt::Key_A));
  // A second run on the open dialog rebuilds the list in place and keeps it open.
  Array("uuid:a2", "Attic", "", {QString()});
  EXPECT_FALSE(Open(nullptr, -1, true));
  EXPECT_TRUE(m_picker->Dialog()->isVisible());
  // Two relays of a1 and one of a2. Had the second run added to the old rows, there would be five.
  EXPECT_EQ(pickertest::Paths(m_picker->List()).size(), 3);
  // Drops the events of the runs so far, leaving only what the focus change causes.
  GuiTestHost::TakeEvents();
  // Lights on focus: no light for F2.
  QFocusEvent focus(QEvent::FocusIn);
  m_picker->eventFilter(m_picker->List(), &focus);
  // The lists are compared as a whole, so the order of the light commands counts too.
  EXPECT_EQ(
      GuiTestHost::TakeEvents().filter(QStringLiteral("hid:")),
      (QStringList{QStringLiteral("hid:ApplyLightTemplate 7"), QStringLiteral("hid:ApplyLightTemplate 5"),
                   QStringLiteral("hid:ApplyLightTemplate 9"), QStringLiteral("hid:SetLightOn 1000032 2"),
                   QStringLiteral("hid:SetLightOn 1000033 1"),
                   QStringLiteral("hid:SetDeviceBrightness 175 -1"), QStringLiteral("hid:Apply")}));
  // F4 cancels.
  EXPECT_TRUE(Key(m_picker->List(), Qt::Key_F4));
  EXPECT_FALSE(m_picker->Dialog()->isVisible());
}

TEST_F(RelayPickerTest, OfflineArraysOnlyOutsideExecuteModeAndNoneAtAllGivesTheMessage) {
  // The array is granted and has one relay, so its offline state alone decides between the two
  // runs below.
  Array("uuid:a1", "Yard", "", {QString()}, OFFLINE);
  EXPECT_FALSE(Open(nullptr, -1, false));
  EXPECT_EQ(pickertest::Paths(m_picker->List()).size(), 1);
  // Hidden by hand, so that the visibility check after the second run shows whether that run
  // opened the dialog.
  m_picker->Dialog()->hide();
  GuiTestHost::TakeEvents();
  EXPECT_FALSE(Open(nullptr, -1, true));
  EXPECT_FALSE(m_picker->Dialog()->isVisible());
  // With no row to offer, the run ends in a message box in place of the dialog.
  EXPECT_TRUE(GuiTestHost::TakeEvents().contains(QStringLiteral("msgbox:NO_RELAYS_TITLE|ADMIN_NO_RELAYS")));
}

}  // namespace
