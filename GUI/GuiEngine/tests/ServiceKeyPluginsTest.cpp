// ServiceKeyPluginsTest.cpp: the session store names the plug-in of a service key from the
// factory's catalogue and its own type table, whichever of the two is read last.
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "ZtTesting/TempDir.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <string>

namespace {

const char* const kMotion = "urn:schemas-varno-com:service:MotionDetection:1";
const char* const kScript = "urn:schemas-varno-com:service:ScriptControl:1";
const char* const kAnalytics = "urn:schemas-varno-com:service:VideoAnalytics:1";

class ServiceKeyPluginsTest : public ::testing::Test {
 protected:
  void SetUp() override { GUI_APP_OR_SKIP(); }
  void TearDown() override {
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
    CFactory::Instance()->InitializeFrom(GuiTestHost::FixtureCatalogue());
    CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/DeviceTypes.xml"));
  }
  QString Write(const std::string& name, const QString& text) {
    QString path = QString::fromStdString(m_dir.Path(name));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text.toUtf8());
    return path;
  }
  // A catalogue of rows "name type" (the libraries are never opened here).
  QString Catalogue(const std::string& name, const QStringList& rows) {
    QString text = QStringLiteral("<GuiCatalogue>\n");
    for (const QString& r : rows) {
      const QStringList f = r.split(QLatin1Char(' '));
      text += QStringLiteral("<Plugin name=\"%1\" type=\"%2\" library=\"libNone.so\"/>\n").arg(f[0], f[1]);
    }
    return Write(name, text + QStringLiteral("</GuiCatalogue>\n"));
  }
  // A type table of services "key type".
  QString Table(const std::string& name, const QStringList& services) {
    QString text = QStringLiteral("<DeviceTypes>\n");
    for (const QString& s : services) {
      const QStringList f = s.split(QLatin1Char(' '));
      text += QStringLiteral("<service name=\"%1\" type=\"%2\" record=\"%1\"/>\n").arg(f[0], f[1]);
    }
    return Write(name, text + QStringLiteral("</DeviceTypes>\n"));
  }
  static QString Named(const char* key) {
    return CDataStore::Instance()->GetPluginNameForKey(QLatin1String(key));
  }

  zttest::TempDir m_dir{"keyplugins"};
};

// A key names the catalogued plug-in of type "Service" that registers under the key's service
// type; a plug-in of another type under that name, a service type without a plug-in, a plug-in
// whose type no key has and a key the table lacks name nothing.
TEST_F(ServiceKeyPluginsTest, AKeyNamesTheServicePlugInOfItsServiceType) {
  const QString service = QStringLiteral(" Service");
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(
      Table("types.xml", {QStringLiteral("MotionDetection ") + QLatin1String(kMotion),
                          QStringLiteral("ScriptControl ") + QLatin1String(kScript),
                          QStringLiteral("Quellmark ") + QLatin1String(kAnalytics),
                          QStringLiteral("PTZ urn:schemas-varno-com:service:PTZControl:1")})));
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(Catalogue(
      "catalogue.xml", {QLatin1String(kMotion) + service, QLatin1String(kScript) + QStringLiteral(" Utility"),
                        QStringLiteral("SrvProperties") + service,
                        QStringLiteral("urn:schemas-varno-com:service:PTZControl:2") + service})));
  const struct {
    const char* key;
    const char* plugin;
  } kCases[] = {
      {"MotionDetection", kMotion}, {"ScriptControl", ""}, {"Quellmark", ""}, {"PTZ", ""},
      {"SrvProperties", ""},        {"NoSuchKey", ""},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(Named(c.key), QLatin1String(c.plugin));
  }
}

// The names follow the catalogue and the table last read, in either order: a table read after the
// catalogue names from it, a catalogue read again without the plug-in or not read at all takes the
// name away.
TEST_F(ServiceKeyPluginsTest, TheNamesFollowTheCatalogueAndTheTableLastRead) {
  CDataStore* store = CDataStore::Instance();
  ASSERT_TRUE(store->LoadDeviceTypes(Table("none.xml", {})));
  const QString with = Catalogue("with.xml", {QLatin1String(kMotion) + QStringLiteral(" Service")});
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(with));
  EXPECT_TRUE(Named("MotionDetection").isEmpty()) << "a table without the key";

  ASSERT_TRUE(store->LoadDeviceTypes(
      Table("motion.xml", {QStringLiteral("MotionDetection ") + QLatin1String(kMotion)})));
  EXPECT_EQ(Named("MotionDetection"), QLatin1String(kMotion)) << "the table read after the catalogue";

  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(
      Catalogue("without.xml", {QStringLiteral("SrvProperties Service")})));
  EXPECT_TRUE(Named("MotionDetection").isEmpty()) << "a catalogue without the plug-in";

  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(with));
  EXPECT_EQ(Named("MotionDetection"), QLatin1String(kMotion));
  EXPECT_FALSE(CFactory::Instance()->InitializeFrom(QString::fromStdString(m_dir.Path("missing.xml"))));
  EXPECT_TRUE(Named("MotionDetection").isEmpty()) << "a catalogue that could not be read";
}

// The installed console: its catalogue and its type table name the motion detection and script
// control plug-ins for their keys; the console has no analytics plug-in, so "Quellmark" names none.
TEST_F(ServiceKeyPluginsTest, TheInstalledConsoleNamesItsMotionAndScriptPlugIns) {
  ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral(ZT_GUI_DATA_DIR "/DeviceTypes.xml")));
  ASSERT_TRUE(CFactory::Instance()->InitializeFrom(QStringLiteral(ZT_GUI_INSTALLED_CATALOGUE)));
  EXPECT_EQ(Named("MotionDetection"), QLatin1String(kMotion));
  EXPECT_EQ(Named("ScriptControl"), QLatin1String(kScript));
  EXPECT_TRUE(Named("Quellmark").isEmpty());
}

}  // namespace
