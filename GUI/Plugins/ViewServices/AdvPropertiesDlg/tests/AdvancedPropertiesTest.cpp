// The advanced properties dialog through the factory: the module rows and their version texts, a
// second opening, the agent's failures, the storage widgets, the blocking rectangle and forms that
// do not load or lack widgets.
#include "AdvancedProperties.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/ModuleCatalog.h"
#include "System/ModuleInfo.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// Drives the dialog plug-in by name through the factory, while g_answer plays the device's reply.
// A test fills g_answer and calls Initialize; the request arrives at AdvPropertiesTestCatalog,
// which notes who was asked and copies the reply into the dialog's catalog. The tests then read
// the widgets back by object name. The fixture renews the form file, the factory and g_answer for
// each test, so a test may remove the form, edit it or load another catalogue without affecting
// the next.
struct Module {
  const char* name;
  unsigned int major;
  unsigned int minor;
  int patch;
  unsigned int build;
};

// What the stand-in agent answers: 1 the catalog below, 0 failure, -1 it throws.
struct AgentAnswer {
  int result = 1;
  std::string package;
  std::vector<Module> modules;
  QStringList asked;  // the devices asked for, with whether the operator is warned
} g_answer;

}  // namespace

// Kept outside the unnamed namespace, with C linkage and default visibility, so that another
// library can find it by its plain name.
extern "C" __attribute__((visibility("default"))) int AdvPropertiesTestCatalog(COnlineDeviceObj* device,
                                                                               ModuleCatalog* catalog,
                                                                               bool warn) {
  // Noted before the result is looked at, so failing and throwing answers count as asked too. A
  // null device is noted as "-".
  g_answer.asked << (device != nullptr ? device->GetName() : QStringLiteral("-")) +
                        (warn ? QStringLiteral(" warn") : QString());
  // Any result but 1 leaves the catalog untouched.
  if (g_answer.result != 1) return g_answer.result;
  catalog->SetPackageVersion(g_answer.package.c_str());
  for (const Module& m : g_answer.modules) {
    CZtAutoRef<ModuleInfo> module(new ModuleInfo(), 0);
    module->SetName(m.name);
    module->SetMajorVersion(m.major).SetMinorVersion(m.minor).SetBuildNumber(m.build);
    module->SetPatchNumber(m.patch);
    catalog->AddModule(module.Raw());
  }
  return 1;
}

namespace {

// The cast is not checked at run time, so pass only what the factory returned for
// "AdvPropertiesDlg".
CAdvancedProperties* AsDialogPlugin(IZtPlugin* plugin) { return static_cast<CAdvancedProperties*>(plugin); }

// Relative to the working directory. Opening the file for writing does not create missing
// directories, so they must exist already.
constexpr const char* kFormPath = "Packages/Views/LMX/fAdvPropertiesDlg.ui";

// Reads the source form. The tests change only the copy at kFormPath, so this text can always
// restore it.
QString FormText() {
  QFile file(QStringLiteral(ZT_ADVPROP_FORM));
  return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool WriteForm(const QString& text) {
  QFile file(QString::fromLatin1(kFormPath));
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

class AdvancedPropertiesTest : public ::testing::Test {
 protected:
  // The form and the factory's catalogue must be in place before the plug-in is fetched and
  // opened. A failed assertion here skips the test body, but TearDown still runs.
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(WriteForm(FormText()));
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADVPROP_CATALOGUE)));
    CUtility::SetRunningFlag();
    g_answer = AgentAnswer();
    m_plugin = CFactory::Instance()->GetPlugin("AdvPropertiesDlg");
    ASSERT_NE(m_plugin, nullptr);
    m_dialog = AsDialogPlugin(m_plugin);
  }
  void TearDown() override {
    // Null when SetUp stopped early, or when a test gave the plug-in back and failed before
    // fetching another.
    if (m_plugin != nullptr) m_plugin->Release(-1);
    m_plugin = nullptr;
    // Comes after the release, so the fixture holds no plug-in while the factory unloads.
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    // Undoes a test that removed or edited the form.
    WriteForm(FormText());
  }

  // The friendlyName attribute is what GetName() later returns: Device("Gate") shows as "Gate" and
  // gets the identifier "uuid:adv-Gate".
  std::unique_ptr<COnlineDeviceObj> Device(const char* name) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("friendlyName"), QString::fromLatin1(name));
    return std::make_unique<COnlineDeviceObj>(QStringLiteral("uuid:adv-") + QString::fromLatin1(name),
                                              QString(), attributes, ZtStringMap());
  }
  // Gives the rows in their displayed order as "name version", for example "beta 2.1.7". Without a
  // dialog or a tree the list is empty.
  QStringList Rows() const {
    QStringList rows;
    QTreeWidget* tree = Child<QTreeWidget>("softwareVersion");
    for (int i = 0; tree != nullptr && i < tree->topLevelItemCount(); ++i)
      rows << tree->topLevelItem(i)->text(0) + QLatin1Char(' ') + tree->topLevelItem(i)->text(1);
    return rows;
  }
  template <class W>
  W* Child(const char* name) const {
    // Looked up again at each call, since the dialog does not exist before the first Initialize.
    // The result is null when either the name or the class does not match.
    QDialog* dialog = m_dialog->Dialog();
    return dialog != nullptr ? dialog->findChild<W*>(QLatin1String(name)) : nullptr;
  }
  QString Text(const char* label) const {
    auto* w = Child<QLabel>(label);
    return w != nullptr ? w->text() : QStringLiteral("<none>");
  }

  // The fixture's reference, released in TearDown. m_dialog is the same object under its own
  // class, so a test that reloads the factory must renew both.
  IZtPlugin* m_plugin = nullptr;
  CAdvancedProperties* m_dialog = nullptr;
};

TEST(AdvancedPropertiesVersionText, ThePatchOnlyWhenTheModuleHasOne) {
  struct Case {
    unsigned int major, minor;
    int patch;
    unsigned int build;
    const char* text;
  };
  // The last case uses the largest unsigned value, which would print as -1 if major or build
  // passed through a signed int.
  const Case cases[] = {
      {2, 1, -1, 7, "2.1.7"},
      {2, 1, 0, 7, "2.1.0.7"},
      {2, 1, -2, 7, "2.1.-2.7"},  // signed: only -1 means none
      {4294967295U, 0, 2147483647, 4294967295U, "4294967295.0.2147483647.4294967295"},  // unsigned
  };
  for (const Case& c : cases)
    EXPECT_EQ(ModuleVersionText(c.major, c.minor, c.patch, c.build), QString::fromLatin1(c.text)) << c.text;
}

TEST_F(AdvancedPropertiesTest, TheDevicesModulesByNameWithoutRegardToCaseAndItsPackageVersion) {
  g_answer.package = "5.0.1";
  g_answer.modules = {{"beta", 2, 1, -1, 7}, {"Alpha", 2, 1, 0, 7}, {"gamma", 1, 0, 3, 12}};
  auto device = Device("Gate");
  // Taken beforehand, since the log may already hold entries from earlier tests.
  const QStringList logged = CMsgLogger::Instance()->Ring();
  m_dialog->Initialize(nullptr, device.get(), false);
  ASSERT_NE(m_dialog->Dialog(), nullptr);
  EXPECT_TRUE(m_dialog->Dialog()->isVisible()) << "a modeless opening returns with the dialog shown";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is taken back";
  // One entry means the agent was asked once; "warn" is the true that SetVersionNum passes.
  EXPECT_EQ(g_answer.asked, QStringList{QStringLiteral("Gate warn")});
  EXPECT_EQ(Text("nameEdit"), QStringLiteral("Gate"));
  EXPECT_EQ(Text("softwareVersionNo"), QStringLiteral("5.0.1"));
  EXPECT_EQ(Rows(), (QStringList{QStringLiteral("Alpha 2.1.0.7"), QStringLiteral("beta 2.1.7"),
                                 QStringLiteral("gamma 1.0.3.12")}));
  QTreeWidget* tree = Child<QTreeWidget>("softwareVersion");
  // No translations here: the keys themselves.
  EXPECT_EQ(tree->headerItem()->text(0), QStringLiteral("NAME_HEADER"));
  EXPECT_EQ(tree->headerItem()->text(1), QStringLiteral("VERSION_HEADER"));
  // isHidden() reflects the widget's own hide(), whereas isVisible() would also be false under a
  // hidden parent.
  for (const char* name : {"storageSpaceLabel", "storageSpace"})
    EXPECT_TRUE(Child<QLabel>(name)->isHidden()) << name;
  EXPECT_TRUE(Child<QGroupBox>("storageBox")->isHidden());
  EXPECT_EQ(CMsgLogger::Instance()->Ring(), logged);
  // The result of save() is not checked, so a picture that cannot be written does not fail the
  // test.
  m_dialog->Dialog()->grab().save(QStringLiteral(ZT_ADVPROP_PNG_DIR "/advanced-properties.png"));
  Child<QPushButton>("okButton")->click();
  EXPECT_TRUE(m_dialog->Dialog()->isHidden()) << "OK hides the dialog";
}

TEST_F(AdvancedPropertiesTest, ASecondOpeningReusesTheDialogWithOnlyTheSecondDevicesModules) {
  g_answer.package = "1.0";
  // Two modules first and one afterwards, so a row left from the first device would show.
  g_answer.modules = {{"kernel", 1, 0, -1, 1}, {"viewer", 1, 2, -1, 3}};
  auto first = Device("Gate");
  m_dialog->Initialize(nullptr, first.get(), false);
  QDialog* dialog = m_dialog->Dialog();
  ASSERT_NE(dialog, nullptr);
  // The reply is read during Initialize, so it has to change between the two openings.
  g_answer.package = "2.0";
  g_answer.modules = {{"codec", 3, 0, -1, 9}};
  auto second = Device("Yard");
  QWidget parent;
  m_dialog->Initialize(&parent, second.get(), false);
  // The same pointer shows that the dialog was kept and not rebuilt.
  EXPECT_EQ(m_dialog->Dialog(), dialog);
  EXPECT_EQ(dialog->parentWidget(), &parent) << "the kept dialog goes to the new parent";
  EXPECT_EQ(Text("nameEdit"), QStringLiteral("Yard"));
  EXPECT_EQ(Text("softwareVersionNo"), QStringLiteral("2.0"));
  EXPECT_EQ(Rows(), QStringList{QStringLiteral("codec 3.0.9")});
  // Taken back before the parent goes.
  dialog->setParent(nullptr);
}

TEST_F(AdvancedPropertiesTest, AFailingOrThrowingOrMissingAgentLeavesTheVersionsEmpty) {
  auto device = Device("Gate");
  g_answer.package = "5.0.1";
  g_answer.modules = {{"kernel", 1, 0, -1, 1}};
  m_dialog->Initialize(nullptr, device.get(), false);
  // A filled list to start from, so that the empty one below proves the clearing.
  ASSERT_EQ(Rows().size(), 1);

  // An empty catalog: the package version, no rows, nothing logged.
  g_answer.modules.clear();
  const QStringList logged = CMsgLogger::Instance()->Ring();
  m_dialog->Initialize(nullptr, device.get(), false);
  EXPECT_EQ(Text("softwareVersionNo"), QStringLiteral("5.0.1"));
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(CMsgLogger::Instance()->Ring(), logged);

  g_answer.modules = {{"kernel", 1, 0, -1, 1}};
  // Fills the dialog again, so that the failing answer has a version and a row to clear.
  m_dialog->Initialize(nullptr, device.get(), false);
  g_answer.result = 0;
  m_dialog->Initialize(nullptr, device.get(), false);
  EXPECT_TRUE(Text("softwareVersionNo").isEmpty()) << "the earlier device's version is cleared";
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_EQ(CMsgLogger::Instance()->Ring(), logged);

  g_answer.result = -1;
  m_dialog->Initialize(nullptr, device.get(), false);
  EXPECT_TRUE(Rows().isEmpty());
  EXPECT_NE(CMsgLogger::Instance()->Ring(), logged) << "the agent's exception is logged";
  EXPECT_TRUE(m_dialog->Dialog()->isVisible()) << "and the dialog still opens";
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);

  // A catalogue without the agent.
  m_plugin->Release(-1);
  // Nulled so that an assertion failing before the new plug-in is fetched does not make TearDown
  // release the old one twice.
  m_plugin = nullptr;
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  // This catalogue lists the dialog alone, so the factory has no agent to offer.
  const QString catalogue = QStringLiteral("Private/NoAgentCatalogue.xml");
  QFile file(catalogue);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<GuiCatalogue>\n"
      "  <Plugin name=\"AdvPropertiesDlg\" type=\"ViewServiceHelper\" "
      "library=\"libAdvancedProperties.so\"/>\n"
      "</GuiCatalogue>\n");
  // Closed first so that the buffered text is on disk when the factory reads it.
  file.close();
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(catalogue));
  m_plugin = CFactory::Instance()->GetPlugin("AdvPropertiesDlg");
  ASSERT_NE(m_plugin, nullptr);
  m_dialog = AsDialogPlugin(m_plugin);
  // Empties the list of devices asked, which still holds the openings above; otherwise the check
  // below would fail.
  g_answer = AgentAnswer();
  m_dialog->Initialize(nullptr, device.get(), false);
  EXPECT_TRUE(g_answer.asked.isEmpty());
  // The name needs no agent: InitControls writes it before it asks for versions.
  EXPECT_EQ(Text("nameEdit"), QStringLiteral("Gate"));
  EXPECT_TRUE(Text("softwareVersionNo").isEmpty());
  EXPECT_TRUE(Rows().isEmpty());
}

// A plug-in under the agent's name that is not the agent counts as no agent: the dialog opens
// without versions and the test, which that plug-in would ask if it were taken for the agent, is
// not asked.
TEST_F(AdvancedPropertiesTest, APlugInUnderTheAgentsNameThatIsNotTheAgentLeavesTheVersionsEmpty) {
  m_plugin->Release(-1);
  m_plugin = nullptr;
  CFactory::Instance()->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_ADVPROP_NOT_AGENT_CATALOGUE)));
  m_plugin = CFactory::Instance()->GetPlugin("AdvPropertiesDlg");
  ASSERT_NE(m_plugin, nullptr);
  m_dialog = AsDialogPlugin(m_plugin);
  auto device = Device("Gate");
  g_answer.package = "5.0.1";
  // A full reply is ready, so rows and a version would appear if the plug-in were taken for the
  // agent.
  g_answer.modules = {{"kernel", 1, 0, -1, 1}};
  m_dialog->Initialize(nullptr, device.get(), false);
  EXPECT_TRUE(g_answer.asked.isEmpty());
  EXPECT_EQ(Text("nameEdit"), QStringLiteral("Gate"));
  EXPECT_TRUE(Text("softwareVersionNo").isEmpty());
  EXPECT_TRUE(Rows().isEmpty());
  // The plug-in of that name was there: the dialog's refusal is its class.
  IZtPlugin* held = CFactory::Instance()->GetExistingPlugin("GuiSoftUpdateAg");
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(held->GetPluginType(), QStringLiteral("Agent"));
  held->Release(-1);
}

TEST_F(AdvancedPropertiesTest, ANullDeviceFillsNothingAndAModalOpeningReturnsOnOK) {
  bool shownInside = false;
  // Queued before the opening, because a modal Initialize does not return until the dialog closes.
  // The callback runs inside exec() and its click on OK ends it, so the locals it captures are
  // still alive.
  GuiTestHost::Soon([&] {
    shownInside = m_dialog->Dialog() != nullptr && m_dialog->Dialog()->isVisible();
    if (auto* ok = Child<QPushButton>("okButton")) ok->click();
  });
  m_dialog->Initialize(nullptr, nullptr, true);
  EXPECT_TRUE(shownInside);
  EXPECT_TRUE(g_answer.asked.isEmpty());
  // InitControls returns at once for a null device, so the label keeps the form's own empty text.
  EXPECT_TRUE(Text("nameEdit").isEmpty());
  EXPECT_TRUE(m_dialog->Dialog()->isHidden());
  // ShowDlg runs the kept dialog again.
  shownInside = false;
  GuiTestHost::Soon([&] {
    shownInside = m_dialog->Dialog()->isVisible();
    Child<QPushButton>("okButton")->click();
  });
  m_dialog->ShowDlg();
  EXPECT_TRUE(shownInside);
}

TEST_F(AdvancedPropertiesTest, TheDialogBlocksARectangleOnlyWhileShownOverOneOfItsCorners) {
  auto device = Device("Gate");
  m_dialog->Initialize(nullptr, device.get(), false);
  QDialog* dialog = m_dialog->Dialog();
  ASSERT_NE(dialog, nullptr);
  dialog->setGeometry(100, 100, 300, 200);
  // QRect's right and bottom edges are inclusive: 300 by 200 at (100, 100) has its bottom right
  // corner at (399, 299).
  const QRect area = dialog->geometry();
  EXPECT_TRUE(m_dialog->IsAdvPropertiesDlgBlockingRect(QRect(150, 150, 10, 10)));
  // A small square with one corner on each corner of the dialog: in; one pixel further out: not.
  struct Corner {
    const char* name;
    QPoint at;
    QPoint out;  // the direction away from the dialog
  };
  const Corner corners[] = {{"top left", area.topLeft(), QPoint(-1, -1)},
                            {"top right", area.topRight(), QPoint(1, -1)},
                            {"bottom left", area.bottomLeft(), QPoint(-1, 1)},
                            {"bottom right", area.bottomRight(), QPoint(1, 1)}};
  for (const Corner& c : corners) {
    SCOPED_TRACE(c.name);
    // The square's corner that lies on the dialog's is its opposite one.
    QRect square(0, 0, 5, 5);
    // For the bottom right corner the square's top left goes to (399, 299), which is on the
    // dialog; one step along out makes it (400, 300), with all four corners outside.
    if (c.out.x() < 0)
      square.moveRight(c.at.x());
    else
      square.moveLeft(c.at.x());
    if (c.out.y() < 0)
      square.moveBottom(c.at.y());
    else
      square.moveTop(c.at.y());
    EXPECT_TRUE(m_dialog->IsAdvPropertiesDlgBlockingRect(square));
    EXPECT_FALSE(m_dialog->IsAdvPropertiesDlgBlockingRect(square.translated(c.out)));
  }
  // A rectangle around the whole dialog has no corner on it.
  EXPECT_FALSE(m_dialog->IsAdvPropertiesDlgBlockingRect(area.adjusted(-10, -10, 10, 10)));
  dialog->hide();
  // The same rectangle blocked while the dialog was shown, so only the hiding makes the
  // difference.
  EXPECT_FALSE(m_dialog->IsAdvPropertiesDlgBlockingRect(QRect(150, 150, 10, 10)));
}

TEST_F(AdvancedPropertiesTest, AFormThatDoesNotLoadMakesNoDialog) {
  ASSERT_TRUE(QFile::remove(QString::fromLatin1(kFormPath)));
  auto device = Device("Gate");
  m_dialog->Initialize(nullptr, device.get(), true);  // returns at once: nothing runs
  EXPECT_EQ(m_dialog->Dialog(), nullptr);
  EXPECT_TRUE(g_answer.asked.isEmpty());
  // The path without a dialog has its own restore of the cursor.
  EXPECT_EQ(QApplication::overrideCursor(), nullptr);
  // Does nothing without a dialog; were one running, this call would block.
  m_dialog->ShowDlg();
  EXPECT_FALSE(m_dialog->IsAdvPropertiesDlgBlockingRect(QRect(0, 0, 4000, 4000)));
}

TEST_F(AdvancedPropertiesTest, AFormShortOfAStorageWidgetOrTheTreeShowsWhatItHas) {
  QString form = FormText();
  // The closing quote is part of the match, so storageSpaceLabel and softwareVersionNo keep their
  // names.
  form.replace(QStringLiteral("name=\"storageSpace\""), QStringLiteral("name=\"otherSpace\""));
  form.replace(QStringLiteral("name=\"softwareVersion\""), QStringLiteral("name=\"otherTree\""));
  form.replace(QStringLiteral("name=\"okButton\""), QStringLiteral("name=\"otherButton\""));
  // Written before Initialize, because the form is read when the dialog is built.
  ASSERT_TRUE(WriteForm(form));
  auto device = Device("Gate");
  g_answer.package = "5.0.1";
  m_dialog->Initialize(nullptr, device.get(), false);
  ASSERT_NE(m_dialog->Dialog(), nullptr);
  EXPECT_EQ(Text("nameEdit"), QStringLiteral("Gate"));
  // SetVersionNum returns on the missing tree before it looks for the agent.
  EXPECT_TRUE(g_answer.asked.isEmpty()) << "no version list without its tree";
  EXPECT_FALSE(Child<QLabel>("storageSpaceLabel")->isHidden()) << "hidden only when all three exist";
  EXPECT_FALSE(Child<QGroupBox>("storageBox")->isHidden());
  Child<QPushButton>("otherButton")->click();
  EXPECT_TRUE(m_dialog->Dialog()->isVisible()) << "a button of another name is not connected";
}

}  // namespace
