// LocalStoreTest.cpp: the local device store's look-ups in descriptions, its addresses and URLs,
// and its answers for devices the session store does not hold.
#include "DMLite.h"
#include "Fixtures/WorkDir.h"
#include "System/DataStore.h"

#include <QDomDocument>

namespace {

// The VARNO_BASE text names the framework device's type, without a version.
// GetVarnoDeviceElement() is tested against that type below.
const char kTypes[] = R"(<DeviceTypes>
  <device type="urn:t:device:Base" class="" file="Base.xml" name="Base"
          onlineBM="b_on" offlineBM="b_off" onlineTN="b_on_tn" offlineTN="b_off_tn"/>
  <text key="VARNO_BASE">urn:t:device:Base</text>
</DeviceTypes>)";

QString Device(const QString& udn, const QString& type, const QString& inner = QString()) {
  // The three values are filled in by one arg() call, so a "%1" inside a value would not be
  // replaced again. The inner text goes behind the UDN and is normally a List() of embedded
  // devices.
  return QStringLiteral("<device><deviceType>%1</deviceType><UDN>%2</UDN>%3</device>").arg(type, udn, inner);
}
QString List(const QStringList& devices) {
  return QStringLiteral("<deviceList>") + devices.join(QString()) + QStringLiteral("</deviceList>");
}

// Looks up through a CDMLite of its own, while the two devices it asks about are in the shared
// session store and have to be taken out again.
class LocalStoreTest : public WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    // The base class may have skipped the case, and then no device is created. TearDown() makes
    // the same check before it removes them.
    if (IsSkipped()) return;
    Write("DeviceTypes.xml", kTypes);
    ASSERT_TRUE(CDataStore::Instance()->LoadDeviceTypes(QStringLiteral("DeviceTypes.xml")));
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("SYS_UpnpDevDescUrl"), QStringLiteral("http://10.0.0.9:8080/desc.xml"));
    m_device = new COnlineDeviceObj(QStringLiteral("uuid:ls-root"), QString(), attributes, {});
    CDataStore::Instance()->AddOnlineDevice(1, m_device);
    // Replaces the URL in the map for the second device, which gets one without any slash. The
    // first device was built from the earlier value and keeps it.
    attributes.insert(QStringLiteral("SYS_UpnpDevDescUrl"), QStringLiteral("desc.xml"));
    m_noSlash = new COnlineDeviceObj(QStringLiteral("uuid:ls-noslash"), QString(), attributes, {});
    CDataStore::Instance()->AddOnlineDevice(1, m_noSlash);
  }
  void TearDown() override {
    if (!IsSkipped()) {
      CDataStore::Instance()->RemoveOnlineDevice(m_device);
      CDataStore::Instance()->RemoveOnlineDevice(m_noSlash);
    }
    WorkDirTest::TearDown();
  }
  QDomElement Root(const QString& xml) {
    // A document needs a single top element, hence the wrapper. The tree is kept in m_doc and
    // replaced by the next call, so elements from an earlier call are not used after it. EXPECT is
    // used because ASSERT cannot stand in a function that returns a value.
    EXPECT_TRUE(m_doc.setContent(QStringLiteral("<root>") + xml + QStringLiteral("</root>")));
    return m_doc.documentElement().firstChildElement(QStringLiteral("device"));
  }
  CDMLite m_lite;
  QDomDocument m_doc;
  COnlineDeviceObj* m_device = nullptr;
  COnlineDeviceObj* m_noSlash = nullptr;
};

TEST_F(LocalStoreTest, DeviceElementsReportTheirImmediateParent) {
  // The tree is r with the children a, b and c, and deep inside a. The framework type is given to
  // deep and to c, at different depths.
  const QDomElement root = Root(
      Device(QStringLiteral("uuid:r"), QStringLiteral("urn:t:device:Plain:1"),
             List({Device(QStringLiteral("uuid:a"), QStringLiteral("urn:t:device:Plain:1"),
                          List({Device(QStringLiteral("uuid:deep"), QStringLiteral("urn:t:device:Base:1"))})),
                   Device(QStringLiteral("uuid:b"), QStringLiteral("urn:t:device:Plain:1")),
                   Device(QStringLiteral("uuid:c"), QStringLiteral("urn:t:device:Base:1"))})));
  struct Case {
    const char* udn;
    const char* parent;
  };
  // Device b comes after a, whose own child has been walked by then, so its parent must still be r
  // and not a. Device deep must name a, not the root, and the root has no parent.
  for (const Case& c : {Case{"uuid:b", "uuid:r"}, Case{"uuid:deep", "uuid:a"}, Case{"uuid:r", ""}}) {
    SCOPED_TRACE(c.udn);
    QDomElement found;
    // A starting text that no device has shows that the parent is really written, also when the
    // answer is empty.
    QString parent = QStringLiteral("unset");
    ASSERT_TRUE(m_lite.GetDeviceElement(root, QLatin1String(c.udn), &found, &parent));
    EXPECT_EQ(found.firstChildElement(QStringLiteral("UDN")).text(), QLatin1String(c.udn));
    EXPECT_EQ(parent, QLatin1String(c.parent));
  }
  // The framework device one level down; the one two levels down is not looked for.
  QDomElement varno;
  // In document order deep comes before c, so a search through the whole tree would return the
  // wrong device here.
  ASSERT_TRUE(m_lite.GetVarnoDeviceElement(root, &varno));
  EXPECT_EQ(varno.firstChildElement(QStringLiteral("UDN")).text(), QStringLiteral("uuid:c"));
  // Here the one framework device is two levels down, and the look-up reports that there is none.
  const QDomElement onlyDeep = Root(Device(
      QStringLiteral("uuid:r2"), QStringLiteral("urn:t:device:Plain:1"),
      List({Device(QStringLiteral("uuid:a2"), QStringLiteral("urn:t:device:Plain:1"),
                   List({Device(QStringLiteral("uuid:deep2"), QStringLiteral("urn:t:device:Base:1"))}))})));
  EXPECT_FALSE(m_lite.GetVarnoDeviceElement(onlyDeep, &varno));
}

// The framework device is known by its type without the version: a description of another version
// of it names it too, while a type that only begins with the same text is another device's.
TEST_F(LocalStoreTest, TheFrameworkDeviceOfAnyVersionIsFoundAndNoOtherType) {
  // "Base:2" and "Base:10" match once the version is dropped, so a version may have more than one
  // digit. "Base" has no version and must match as it is: cutting at its last colon would leave
  // "urn:t:device". "BaseX:1" and "Bas:1" guard against comparing beginnings in either direction.
  const struct {
    const char* type;
    bool found;
  } kCases[] = {
      {"urn:t:device:Base:2", true},   {"urn:t:device:Base:10", true}, {"urn:t:device:Base", true},
      {"urn:t:device:BaseX:1", false}, {"urn:t:device:Bas:1", false},  {"urn:t:device:Plain:1", false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.type);
    const QDomElement root =
        Root(Device(QStringLiteral("uuid:v-root"), QStringLiteral("urn:t:device:Plain:1"),
                    List({Device(QStringLiteral("uuid:v-fw"), QLatin1String(c.type))})));
    QDomElement varno;
    EXPECT_EQ(m_lite.GetVarnoDeviceElement(root, &varno), c.found);
    if (c.found)
      EXPECT_EQ(varno.firstChildElement(QStringLiteral("UDN")).text(), QStringLiteral("uuid:v-fw"));
  }
}

TEST_F(LocalStoreTest, AddressesAndServiceUrlsComposeFromTheBaseUrl) {
  QString base;
  m_lite.GetDeviceBaseURLValue(QStringLiteral("uuid:ls-root"), QStringLiteral("uuid:ls-root"), &base);
  EXPECT_EQ(base, QStringLiteral("http://10.0.0.9:8080/"));
  QString ip;
  m_lite.GetDeviceIPValue(QStringLiteral("uuid:ls-root"), &ip);
  // The address is the host alone, without scheme, port or path.
  EXPECT_EQ(ip, QStringLiteral("10.0.0.9"));
  // The variable still holds the first device's base, so the empty result shows that it was
  // overwritten and not just left alone.
  m_lite.GetDeviceBaseURLValue(QStringLiteral("uuid:ls-noslash"), QStringLiteral("uuid:ls-noslash"), &base);
  EXPECT_EQ(base, QString()) << "no \"/\": no base";

  struct Case {
    const char* given;
    const char* control;
    const char* event;
  };
  // The two calls differ for an empty URL: the control URL stays empty, while the event URL
  // becomes the base. A relative path gets the base in front, with one slash whether or not it
  // began with one, and a full URL is left as it is.
  const Case cases[] = {
      {"", "", "http://10.0.0.9:8080/"},
      {"/svc/ctl", "http://10.0.0.9:8080/svc/ctl", "http://10.0.0.9:8080/svc/ctl"},
      {"svc/ctl", "http://10.0.0.9:8080/svc/ctl", "http://10.0.0.9:8080/svc/ctl"},
      {"http://10.0.0.9:8080/svc/ctl", "http://10.0.0.9:8080/svc/ctl", "http://10.0.0.9:8080/svc/ctl"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.given);
    // The argument goes both ways: it carries the URL from the description in and the complete one
    // out, so each call needs a fresh copy.
    QString control = QLatin1String(c.given);
    m_lite.GetDeviceServiceControlURLExtValue(QStringLiteral("uuid:ls-root"), QStringLiteral("uuid:ls-root"),
                                              QStringLiteral("svc"), &control);
    EXPECT_EQ(control, QLatin1String(c.control));
    QString event = QLatin1String(c.given);
    m_lite.GetDeviceServiceEventSubURLExtValue(QStringLiteral("uuid:ls-root"), QStringLiteral("uuid:ls-root"),
                                               QStringLiteral("svc"), &event);
    EXPECT_EQ(event, QLatin1String(c.event));
  }
}

TEST_F(LocalStoreTest, UnknownDevicesAndRepairedDescriptionTexts) {
  ZtStringMap services;
  // An entry put in beforehand shows that the map is neither cleared nor added to. The call still
  // reports true for a device that nobody knows.
  services.insert(QStringLiteral("kept"), QStringLiteral("as it was"));
  EXPECT_TRUE(m_lite.GetDeviceServices(QStringLiteral("uuid:nobody"), &services));
  EXPECT_EQ(services.value(QStringLiteral("kept")), QStringLiteral("as it was"));
  EXPECT_EQ(services.size(), 1);
  EXPECT_FALSE(
      m_lite.DeviceServiceExists(QStringLiteral("uuid:nobody"), QStringLiteral("urn:t:service:S:1")));

  // "Kamera Süd" as its UTF-8 bytes read one byte per character, and a plain value.
  const QString misread = QString::fromLatin1(QStringLiteral("Kamera Süd").toUtf8());
  QDomDocument doc;
  // The description is built node by node, so the misread characters reach the look-up exactly as
  // they are, with no parser decoding them first.
  QDomElement device = doc.createElement(QStringLiteral("device"));
  doc.appendChild(device);
  QDomElement name = doc.createElement(QStringLiteral("friendlyName"));
  name.appendChild(doc.createTextNode(misread));
  device.appendChild(name);
  QDomElement model = doc.createElement(QStringLiteral("modelName"));
  model.appendChild(doc.createTextNode(QStringLiteral("LX-20")));
  device.appendChild(model);
  ZtStringMap attributes;
  m_lite.GetAttributesFromDeviceDescription(device, &attributes);
  // The misread name is put right, and the plain ASCII value beside it passes through unchanged.
  EXPECT_EQ(attributes.value(QStringLiteral("friendlyName")), QStringLiteral("Kamera Süd"));
  EXPECT_EQ(attributes.value(QStringLiteral("modelName")), QStringLiteral("LX-20"));
}

}  // namespace
