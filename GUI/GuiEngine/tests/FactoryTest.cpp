// FactoryTest.cpp: plug-ins created by name from the catalogue, their life cycles and library unloads.
#include "System/Factory.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/GuiThreadPost.h"
#include "System/RkException.h"
#include "System/ZtPlugin.h"
#include "ZtTesting/LogCapture.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <QFile>

namespace {

using GuiTestHost::IsMapped;
using GuiTestHost::RunPostedEvents;
using GuiTestHost::TakeEvents;

class FactoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GUI_APP_OR_SKIP();
    ASSERT_TRUE(CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue()));
    TakeEvents();
  }
  void TearDown() override {
    CFactory::Instance()->UnloadAll();
    RunPostedEvents();
  }
  // A catalogue of the given rows ("name type library") in a directory of the test's own.
  QString Catalogue(const QStringList& rows) {
    QString text = QStringLiteral("<GuiCatalogue>\n");
    for (const QString& r : rows) {
      const QStringList f = r.split(QLatin1Char(' '));
      text += QStringLiteral("<Plugin name=\"%1\" type=\"%2\" library=\"%3\"/>\n").arg(f[0], f[1], f[2]);
    }
    text += QStringLiteral("</GuiCatalogue>\n");
    QString path = QString::fromStdString(m_dir.Path()) + QStringLiteral("/GuiCatalogue.xml");
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    return path;
  }

  zttest::TempDir m_dir;
};

TEST_F(FactoryTest, ProcessWidePluginIsOneObjectForEveryRequest) {
  CFactory* f = CFactory::Instance();
  IZtPlugin* a = f->GetPlugin("FixtureSingleton");
  ASSERT_NE(a, nullptr);
  IZtPlugin* b = nullptr;
  EXPECT_EQ(f->CreatePluginByName("FixtureSingleton", &b), 1);
  GenericPluginParams params("FixtureSingleton", nullptr);
  IZtPlugin* c = nullptr;
  EXPECT_EQ(f->CreatePlugin(&params, &c), 1);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a, c);
  EXPECT_EQ(a->RefCnt(), 4);  // the factory's and three callers'
  EXPECT_EQ(TakeEvents(),
            (QStringList{QStringLiteral("ctor:FixtureSingleton"), QStringLiteral("init:FixtureSingleton")}));
  EXPECT_EQ(f->Registry(), QStringList(QStringLiteral("FixtureSingleton Service libGuiFixtureSingleton.so")));
  for (IZtPlugin* p : {a, b, c}) p->Release(-1);
  EXPECT_EQ(a->RefCnt(), 1);
}

TEST_F(FactoryTest, PerRequestPluginIsANewObjectEachTime) {
  CFactory* f = CFactory::Instance();
  IZtPlugin* a = f->GetPlugin("FixturePerRequest");
  IZtPlugin* b = f->GetPlugin("FixturePerRequest");
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_NE(a, b);
  EXPECT_EQ(a->GetLibraryKeyName(), QStringLiteral("FixturePerRequest"));
  a->Release(-1);
  b->Release(-1);
  // The factory's own instance and the two handed out.
  EXPECT_EQ(TakeEvents().filter(QStringLiteral("ctor:")).size(), 3);
}

// The get-existing query never creates and takes a reference only on an object the factory holds.
TEST_F(FactoryTest, GetExistingHandsOutOnlyAHeldProcessWideObject) {
  CFactory* f = CFactory::Instance();
  EXPECT_EQ(f->GetExistingPlugin("FixtureSingleton"), nullptr);
  EXPECT_EQ(f->GetExistingPlugin(nullptr), nullptr);
  EXPECT_EQ(f->GetExistingPlugin("NotCatalogued"), nullptr);
  EXPECT_TRUE(TakeEvents().isEmpty()) << "nothing created";
  IZtPlugin* a = f->GetPlugin("FixtureSingleton");
  ASSERT_NE(a, nullptr);
  IZtPlugin* b = f->GetExistingPlugin("FixtureSingleton");
  EXPECT_EQ(b, a);
  EXPECT_EQ(a->RefCnt(), 3);  // the factory's, GetPlugin's and the query's
  b->Release(-1);
  IZtPlugin* r = f->GetPlugin("FixturePerRequest");
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(f->GetExistingPlugin("FixturePerRequest"), nullptr) << "a per-request class has no one object";
  r->Release(-1);
  a->Release(-1);
  f->UnloadAll();
  EXPECT_EQ(f->GetExistingPlugin("FixtureSingleton"), nullptr) << "released: not held any more";
}

// The last release runs inside the plug-in's library: the unload waits until it has returned.
TEST_F(FactoryTest, LastReleaseUnloadsTheLibraryOnlyAfterReturning) {
  const struct {
    const char* name;
    const char* file;
  } kCases[] = {{"FixtureSingleton", "libGuiFixtureSingleton.so"},
                {"FixturePerRequest", "libGuiFixturePerRequest.so"}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    CFactory* f = CFactory::Instance();
    IZtPlugin* p = f->GetPlugin(c.name);
    ASSERT_NE(p, nullptr);
    EXPECT_TRUE(IsMapped(c.file));
    f->UnloadAll();  // the factory's reference goes; the caller's keeps the library
    EXPECT_TRUE(IsMapped(c.file));
    TakeEvents();
    p->Release(-1);
    EXPECT_EQ(TakeEvents(), QStringList(QStringLiteral("dtor:") + QLatin1String(c.name)));
    EXPECT_TRUE(IsMapped(c.file));  // still: the releasing call was running in it
    RunPostedEvents();
    EXPECT_FALSE(IsMapped(c.file));
    // A new request loads it again.
    IZtPlugin* again = f->GetPlugin(c.name);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(IsMapped(c.file));
    again->Release(-1);
    f->UnloadAll();
    RunPostedEvents();
    EXPECT_FALSE(IsMapped(c.file));
  }
}

TEST_F(FactoryTest, AReloadBeforeTheQueuedUnloadKeepsTheLibrary) {
  CFactory* f = CFactory::Instance();
  IZtPlugin* p = f->GetPlugin("FixtureSingleton");
  f->UnloadAll();
  p->Release(-1);  // unload queued
  IZtPlugin* again = f->GetPlugin("FixtureSingleton");
  ASSERT_NE(again, nullptr);
  RunPostedEvents();
  EXPECT_TRUE(IsMapped("libGuiFixtureSingleton.so"));
  EXPECT_EQ(again->RefCnt(), 2);
  again->Release(-1);
}

// Work a library hands to the GUI thread runs its own code, so it must run before the library
// goes, also when it was queued behind the unload's own posted call. The probe stands for such
// work: it looks whether the library is still mapped when it runs (1 yes, 0 no, -1 never ran).
TEST_F(FactoryTest, WorkQueuedForTheGuiThreadRunsBeforeItsLibraryIsUnloaded) {
  CFactory* f = CFactory::Instance();
  const auto probe = [](int* seen) {
    *seen = -1;
    ASSERT_TRUE(PostToGuiThread(QCoreApplication::instance(),
                                [seen] { *seen = IsMapped("libGuiFixtureSingleton.so") ? 1 : 0; }));
  };
  {
    SCOPED_TRACE("queued behind the unload that another library's last release posted");
    IZtPlugin* dm = f->GetPlugin("DMAbstract");
    IZtPlugin* singleton = f->GetPlugin("FixtureSingleton");
    ASSERT_NE(dm, nullptr);
    ASSERT_NE(singleton, nullptr);
    f->UnloadAll();   // the callers' references keep both
    dm->Release(-1);  // posts the factory's unload
    int seen = 0;
    probe(&seen);            // after it in the queue
    singleton->Release(-1);  // its library joins the posted unload
    RunPostedEvents();
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(IsMapped("libGuiFixtureSingleton.so"));
    EXPECT_FALSE(IsMapped("libGuiFixtureDM.so"));
  }
  {
    SCOPED_TRACE("queued before the unload of all");
    IZtPlugin* singleton = f->GetPlugin("FixtureSingleton");
    ASSERT_NE(singleton, nullptr);
    singleton->Release(-1);  // the factory's reference alone keeps it
    int seen = 0;
    probe(&seen);
    f->UnloadAll();
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(IsMapped("libGuiFixtureSingleton.so"));
  }
}

TEST_F(FactoryTest, UndeliverablePluginsGiveNone) {
  CFactory* f = CFactory::Instance();
  ASSERT_TRUE(
      f->InitializeFrom(Catalogue({QStringLiteral("NoEntry Service libGuiFixtureNoEntry.so"),
                                   QStringLiteral("FixtureWrongName Service libGuiFixtureWrongName.so"),
                                   QStringLiteral("FixtureThrows Service libGuiFixtureThrows.so"),
                                   QStringLiteral("Missing Service libGuiNoSuchLibrary.so"),
                                   QStringLiteral("WrongType Workspace libGuiFixtureSingleton.so"),
                                   QStringLiteral("FixtureSingleton Workspace libGuiFixtureSingleton.so")})));
  zttest::LogCapture log;
  EXPECT_EQ(f->GetPlugin("NoEntry"), nullptr);
  EXPECT_EQ(f->GetPlugin("Missing"), nullptr);
  EXPECT_EQ(f->GetPlugin("Missing"), nullptr);
  EXPECT_EQ(f->GetPlugin("AVPlayer"), nullptr);  // not catalogued
  EXPECT_EQ(f->GetPlugin("AVPlayer"), nullptr);
  // A name the catalogue lacks, and a catalogued plug-in whose library is not there, are each said
  // once, however often they are asked for.
  const auto count = [&log](const std::string& prefix) {
    int n = 0;
    for (const auto& line : log.Lines()) n += line.second.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  };
  EXPECT_EQ(count("GuiEngine/Factory: no plug-in of this name in the catalogue: AVPlayer"), 1);
  EXPECT_EQ(count("GuiEngine/Factory: no plug-in library or no entry: libGuiNoSuchLibrary.so "), 1);
  // Asking whether a name is catalogued loads nothing and reports nothing: the question a caller
  // of an optional plug-in asks instead of a look-up that would be reported.
  const std::size_t said = log.Lines().size();
  const struct {
    const char* name;
    bool listed;
  } kListed[] = {{"Missing", true}, {"NoEntry", true}, {"AVPlayer", false},
                 {"", false},       {nullptr, false},  {"missing", false}};
  for (const auto& c : kListed) {
    SCOPED_TRACE(c.name != nullptr ? c.name : "(null)");
    EXPECT_EQ(f->IsCatalogued(c.name), c.listed);
  }
  EXPECT_EQ(log.Lines().size(), said);
  EXPECT_TRUE(f->Registry().isEmpty());
  EXPECT_EQ(f->GetPlugin("WrongType"), nullptr);
  // Its own name, but not the type of its row.
  EXPECT_EQ(f->GetPlugin("FixtureSingleton"), nullptr);
  EXPECT_TRUE(log.Has(
      4, "GuiEngine/Factory: plug-in reports another name or type: FixtureSingleton / FixtureSingleton"));
  IZtPlugin* none = reinterpret_cast<IZtPlugin*>(&none);
  EXPECT_EQ(f->CreatePluginByName("FixtureWrongName", &none), -1);
  EXPECT_EQ(none, nullptr);
  EXPECT_THROW(f->GetPlugin("FixtureThrows"), CRkException);
  // The one that reported another name was released again; nothing is kept.
  const QStringList events = TakeEvents();
  EXPECT_EQ(events.filter(QStringLiteral("dtor:FixtureWrongName")).size(), 1);
  // Its library's object, once under the row of another name and once under the row of another type.
  EXPECT_EQ(events.filter(QStringLiteral("dtor:FixtureSingleton")).size(), 2);
  EXPECT_TRUE(f->Registry().isEmpty());
  RunPostedEvents();
  for (const char* lib : {"libGuiFixtureNoEntry.so", "libGuiFixtureWrongName.so", "libGuiFixtureThrows.so",
                          "libGuiFixtureSingleton.so"}) {
    SCOPED_TRACE(lib);
    EXPECT_FALSE(IsMapped(lib));
  }
}

TEST_F(FactoryTest, CatalogueRowsNamingAPathAreLeftOut) {
  CFactory* f = CFactory::Instance();
  const QString lib = QStringLiteral(ZT_GUI_FIXTURE_DIR "/../lib/libGuiFixtureSingleton.so");
  EXPECT_FALSE(f->InitializeFrom(Catalogue(
      {QStringLiteral("ByPath Service ") + lib, QStringLiteral("Dots Service ../libGuiFixtureSingleton.so"),
       QStringLiteral("NoSuffix Service libGuiFixtureSingleton"),
       QStringLiteral("FixtureSingleton Service libGuiFixtureSingleton.so")})));
  for (const char* name : {"ByPath", "Dots", "NoSuffix"}) {
    SCOPED_TRACE(name);
    EXPECT_EQ(f->GetPlugin(name), nullptr);
  }
  IZtPlugin* kept = f->GetPlugin("FixtureSingleton");
  ASSERT_NE(kept, nullptr);
  kept->Release(-1);
  EXPECT_FALSE(f->InitializeFrom(QStringLiteral("/nonexistent/GuiCatalogue.xml")));
  EXPECT_EQ(f->GetPlugin("FixturePerRequest"), nullptr);
}

// A row must give a type, though it may be empty: without one the row is no plug-in of the
// catalogue, not one its object's type is then compared with.
TEST_F(FactoryTest, ACatalogueRowWithoutATypeIsLeftOut) {
  CFactory* f = CFactory::Instance();
  const QString path = QString::fromStdString(m_dir.Path()) + QStringLiteral("/GuiCatalogue.xml");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(
      "<GuiCatalogue>\n<Plugin name=\"FixtureSingleton\" library=\"libGuiFixtureSingleton.so\"/>\n"
      "<Plugin name=\"FixturePerRequest\" type=\"Service\" library=\"libGuiFixturePerRequest.so\"/>\n"
      "</GuiCatalogue>\n");
  file.close();
  zttest::LogCapture log;
  EXPECT_FALSE(f->InitializeFrom(path));
  EXPECT_TRUE(
      log.Has(4, "GuiEngine/Factory: catalogue row left out: FixtureSingleton libGuiFixtureSingleton.so"));
  EXPECT_EQ(f->GetPlugin("FixtureSingleton"), nullptr);
  EXPECT_TRUE(log.Has(4, "GuiEngine/Factory: no plug-in of this name in the catalogue: FixtureSingleton"));
  IZtPlugin* kept = f->GetPlugin("FixturePerRequest");
  ASSERT_NE(kept, nullptr);
  kept->Release(-1);
}

TEST_F(FactoryTest, UnloadAllReleasesNewestFirst) {
  CFactory* f = CFactory::Instance();
  QList<IZtPlugin*> services = f->GetPluginsOfType("Service");
  // FixtureSingleton and FixturePerRequest: the wrong-name and the throwing one give none. The
  // catalogue also lists the product's own services, which unload as well.
  QStringList fixtures;
  for (IZtPlugin* service : services) {
    const QString name = service->GetPluginName();
    if (name.startsWith(QLatin1String("Fixture"))) fixtures << name;
  }
  fixtures.sort();
  EXPECT_EQ(fixtures, (QStringList{QStringLiteral("FixturePerRequest"), QStringLiteral("FixtureSingleton")}));
  f->ReleasePluginList(services);
  EXPECT_TRUE(services.isEmpty());
  IZtPlugin* dm = f->GetPlugin("DMAbstract");
  ASSERT_NE(dm, nullptr);
  dm->Release(-1);
  TakeEvents();
  f->UnloadAll();
  EXPECT_EQ(TakeEvents(),
            (QStringList{QStringLiteral("dtor:DMAbstract"), QStringLiteral("dtor:FixturePerRequest"),
                         QStringLiteral("dtor:FixtureSingleton")}));
  EXPECT_TRUE(f->Registry().isEmpty());
}

TEST_F(FactoryTest, ShutdownNotice) {
  CFactory* f = CFactory::Instance();
  EXPECT_TRUE(f->IsRunning());
  f->ShutdownNotice(7);
  EXPECT_FALSE(f->IsRunning());
  EXPECT_EQ(f->ShutdownExitCode(), 7);
}

}  // namespace
