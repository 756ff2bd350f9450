// DeviceObjTest.cpp: device objects, their stream block, the device-type table and the online
// list's notices.
#include "GuiTesting/GuiTestHost.h"
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/Factory.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/ZtAutoRef.h"
#include "System/ZtDataStream.h"

#include <QCoreApplication>
#include <QDomDocument>
#include <QFile>

#include <gtest/gtest.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <vector>

namespace {

QStringList Texts(std::initializer_list<const char*> texts) {
  QStringList list;
  for (const char* t : texts) list << QLatin1String(t);
  return list;
}

// QByteArray::toHex writes lower-case digits, so a text compared with this result must be in lower
// case too.
QString Hex(const QByteArray& bytes) { return QString::fromLatin1(bytes.toHex()); }

// For each class one object, w, is filled and written and a second, d, made without any values,
// reads the bytes back. One golden text serves all classes, so the block carries neither the class
// nor fields of a single kind, and whoever reads it must already know which class to create.
TEST(OnlineDeviceObjTest, EveryKindWritesTheGoldenBlockAndReadsItBack) {
  QStringList classes = DeviceKindClassNames();
  classes << QStringLiteral("COnlineDeviceObj");
  // The fifteen kinds of the table and the base class, which DeviceKindClassNames leaves out. A
  // new kind changes this count and needs a type in the device type tests further down.
  ASSERT_EQ(classes.size(), 16);
  // Version 8, the body's length, then UDN, parent, base UDN, URL base, type, type name, type file,
  // the four BM/TN texts (null ones as 0xFFFFFFFF), state 2 and the read flag.
  const QString golden = QStringLiteral(
      "00000008"
      "0000003b"
      "000000020055"
      "000000020050"
      "ffffffff"
      "000000020068"
      "000000020074"
      "000000020043"
      "ffffffff"
      "00000000"
      "ffffffff"
      "ffffffff"
      "ffffffff"
      "00000002"
      "01");
  for (const QString& className : classes) {
    SCOPED_TRACE(className.toStdString());
    std::unique_ptr<COnlineDeviceObj> d(CreateDeviceObjOfClass(className));
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->GetClassName(), className);
    std::unique_ptr<COnlineDeviceObj> w(
        CreateDeviceOfClass(className, QStringLiteral("U"), QStringLiteral("P"), {}, {}));
    w->SetURLBase(QStringLiteral("h"));
    w->SetDeviceType(QStringLiteral("t"));
    w->SetTypeName(QStringLiteral("C"));
    w->SetOnlineBM(QStringLiteral(""));
    w->SetState(ONLINE);
    // The read flag is the last byte of the block, 01 here; the state before it takes four bytes,
    // 00000002 for ONLINE.
    w->SetConfigRead(true);
    QByteArray bytes;
    ZtDataStream out(&bytes, QIODevice::WriteOnly);
    w->WriteToStream(out);
    out << static_cast<quint32>(0xCAFE);  // the next record must start right after the block
    // The marker's four bytes are cut off before comparing. The length 0x3b is 59: five texts of
    // one character at 6 bytes each (a 4-byte length and one UTF-16 unit) make 30, five null texts
    // 20, the empty one 4, the state 4 and the flag 1. The 8 bytes of version and length are not
    // counted in it.
    EXPECT_EQ(Hex(bytes.left(bytes.size() - 4)), golden);

    ZtDataStream in(bytes);
    ASSERT_TRUE(d->ReadFromStream(in));
    quint32 next = 0;
    in >> next;
    // Reading one byte too few or too many would shift this value, so it proves that the reader
    // stops exactly at the end of the block.
    EXPECT_EQ(next, 0xCAFEU);
    EXPECT_EQ(d->GetUdn(), QStringLiteral("U"));
    EXPECT_EQ(d->GetParentUdn(), QStringLiteral("P"));
    // This text was never set. It is written as null and must come back as null, not as an empty
    // text.
    EXPECT_TRUE(d->GetVarnoDeviceUdn().isNull());
    EXPECT_TRUE(d->GetOnlineBM().isEmpty());
    // Null and empty are different values in the stream, length 0xFFFFFFFF against length 0, and
    // the reader keeps them apart.
    EXPECT_FALSE(d->GetOnlineBM().isNull());
    EXPECT_EQ(d->GetState(), ONLINE);
    EXPECT_TRUE(d->GetConfigRead());
  }
}

// The length in the header is what lets an older reader cope with a newer writer: it reads the
// fields it knows, then jumps to the end of the block. New fields may therefore only be appended,
// never inserted or reordered.
TEST(OnlineDeviceObjTest, ABlockOfANewerVersionIsSkippedByItsLengthAndADamagedOneRefused) {
  COnlineDeviceObj w(QStringLiteral("U"), QString(), {}, {});
  QByteArray bytes;
  ZtDataStream out(&bytes, QIODevice::WriteOnly);
  w.WriteToStream(out);
  // A later version appends a field: version 9, length grown by 4, four more bytes, then the next record.
  QByteArray newer = bytes;
  // The header numbers are big-endian, so byte 3 is the low byte of the version.
  newer[3] = 9;
  // Byte 7 is the low byte of the length. Adding to it alone works while the length is at most
  // 251, since there is no carry into byte 6; this body has fewer texts set than the 59-byte one
  // of the test above.
  newer[7] = static_cast<char>(newer[7] + 4);
  newer.append("\x00\x00\x00\x07", 4);
  newer.append("\x00\x00\xCA\xFE", 4);
  COnlineDeviceObj r(QString(), QString(), {}, {});
  ZtDataStream in(newer);
  ASSERT_TRUE(r.ReadFromStream(in));
  quint32 next = 0;
  in >> next;
  // The appended field, 00000007, must be skipped: a reader that stopped after the fields it knows
  // would get 7 here.
  EXPECT_EQ(next, 0xCAFEU);
  EXPECT_EQ(r.GetUdn(), QStringLiteral("U"));

  // Each case damages one thing in a good block. The first lacks its last byte, the read flag. The
  // second has its first four bytes, the version, replaced by zero. The third drops the last five
  // bytes, which are the state and the flag, and puts state 7 and flag 0 in their place, so its
  // length still fits.
  const struct {
    const char* why;
    QByteArray bytes;
  } kCases[] = {
      {"cut short", bytes.left(bytes.size() - 1)},
      {"version 0", QByteArray::fromHex("00000000") + bytes.mid(4)},
      {"state out of range", bytes.left(bytes.size() - 5) + QByteArray::fromHex("0000000700")},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.why);
    COnlineDeviceObj keep(QStringLiteral("keep"), QString(), {}, {});
    ZtDataStream bad(c.bytes);
    EXPECT_FALSE(keep.ReadFromStream(bad));
    // The UDN stands at the front of the block and the state near its end, so in the third case a
    // good UDN has been read before the error is found. It must not have reached the object: a
    // read changes either everything or nothing.
    EXPECT_EQ(keep.GetUdn(), QStringLiteral("keep"));
  }
}

// The limit is inclusive: a body of exactly kMaxBlockBytes is read and one byte more is refused.
// The refusal has to come from the limit itself, as the stream does hold all the bytes that the
// length announces.
TEST(OnlineDeviceObjTest, ABlockUpToTheLimitIsReadAndALongerOneRefused) {
  COnlineDeviceObj w(QStringLiteral("U"), QString(), {}, {});
  QByteArray bytes;
  ZtDataStream out(&bytes, QIODevice::WriteOnly);
  w.WriteToStream(out);
  // The fields of a later version fill the block up to `length`; the bytes are all there.
  for (const quint32 length : {COnlineDeviceObj::kMaxBlockBytes, COnlineDeviceObj::kMaxBlockBytes + 1}) {
    SCOPED_TRACE(length);
    QByteArray block = bytes;
    // The 8 are the version and the length field, which the limit does not count. The version
    // stays as written, so the extra bytes are accepted because of the length alone, not because
    // of a higher version number.
    block.resize(8 + static_cast<qsizetype>(length), '\0');
    // Stores the length big-endian, highest byte first: i = 0 shifts by 24 bits and i = 3 by none,
    // so a length of 0x3b would become 00 00 00 3b at offsets 4 to 7.
    for (int i = 0; i < 4; ++i) block[4 + i] = static_cast<char>((length >> (8 * (3 - i))) & 0xFF);
    COnlineDeviceObj r(QString(), QString(), {}, {});
    ZtDataStream in(block);
    EXPECT_EQ(r.ReadFromStream(in), length <= COnlineDeviceObj::kMaxBlockBytes);
  }
}

// The rows cover the ways a host can end, at a port, at a path or at the end of the text, and a
// URL without a scheme, where the host starts at the first character. An empty URL gives an empty
// host, not an error.
TEST(OnlineDeviceObjTest, UrlHostIsTheTextBetweenTheSlashesAndThePortOrPath) {
  const struct {
    const char* url;
    const char* host;
  } kCases[] = {{"http://10.0.0.5:49152/desc.xml", "10.0.0.5"},
                {"http://10.0.0.5/desc.xml", "10.0.0.5"},
                {"http://cam.local", "cam.local"},
                {"10.1.1.1:80", "10.1.1.1"},
                {"", ""}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.url);
    EXPECT_EQ(ZtUrlHost(QLatin1String(c.url)), QLatin1String(c.host));
  }
  COnlineDeviceObj d(QStringLiteral("U"), QString(), {}, {});
  d.SetURLBase(QStringLiteral("http://192.168.3.4:8080/x"));
  // The address has no setter in this test: it is derived from the URL base with the rule checked
  // above, port and path removed.
  EXPECT_EQ(d.GetIPAddress(), QStringLiteral("192.168.3.4"));
  // Made from a registry record: the description's URL stands in until a URL base is set.
  COnlineDeviceObj listed(
      QStringLiteral("L"), QString(),
      {{QStringLiteral("SYS_UpnpDevDescUrl"), QStringLiteral("http://10.2.0.7:49152/d.xml")}}, {});
  EXPECT_EQ(listed.GetURLBase(), QStringLiteral("http://10.2.0.7:49152/d.xml"));
  EXPECT_EQ(listed.GetIPAddress(), QStringLiteral("10.2.0.7"));
  // A URL base that is set wins over the description's URL from then on, although the attribute is
  // still in the map.
  listed.SetURLBase(QStringLiteral("http://10.2.0.8/d.xml"));
  EXPECT_EQ(listed.GetURLBase(), QStringLiteral("http://10.2.0.8/d.xml"));
}

// Each row gives an attribute map and the values derived from it. Where two attributes can supply
// one value, a row with both fixes which of them wins.
TEST(OnlineDeviceObjTest, NameLocationAndDisabledFlagComeFromTheDeviceManagersAttributes) {
  struct Case {
    ZtStringMap attributes;
    QString name;
    QStringList location;
    bool disabled;
  };
  const QString kName = QStringLiteral("friendlyName");
  const QString kUpnp = QStringLiteral("SYS_UpnpFriendlyName");
  const QString kLoc = QStringLiteral("SYS_PERM_Location");
  const QString kReg = QStringLiteral("SYS_Location");
  const QString kOff = QStringLiteral("SYS_Disabled");
  // A location is split at the slashes first and only then is &slash; turned into a slash.
  // Site/Hall&slash;East/ thus gives Site, Hall/East and an empty last part for the text after the
  // final slash; decoding first would make Hall and East two levels. For the disabled flag, 1 and
  // TRUE count as set, while 0 and a missing attribute do not.
  const std::vector<Case> cases = {
      {{}, QString(), {}, false},
      {{{kUpnp, QStringLiteral("upnp")}}, QStringLiteral("upnp"), {}, false},
      {{{kUpnp, QStringLiteral("upnp")}, {kName, QStringLiteral("own")}}, QStringLiteral("own"), {}, false},
      {{{kLoc, QStringLiteral("Site/Hall&slash;East/")}},
       QString(),
       {QStringLiteral("Site"), QStringLiteral("Hall/East"), QString()},
       false},
      // The registry's own place, as the installation registers it; the administration's written
      // one, also an empty one, comes before it.
      {{{kReg, QStringLiteral("Main building/Lobby")}},
       QString(),
       {QStringLiteral("Main building"), QStringLiteral("Lobby")},
       false},
      {{{kReg, QStringLiteral("Main building/Lobby")}, {kLoc, QStringLiteral("Warehouse")}},
       QString(),
       {QStringLiteral("Warehouse")},
       false},
      {{{kReg, QStringLiteral("Main building/Lobby")}, {kLoc, QString(QLatin1String(""))}},
       QString(),
       {},
       false},
      {{{kOff, QStringLiteral("1")}}, QString(), {}, true},
      {{{kOff, QStringLiteral("TRUE")}}, QString(), {}, true},
      {{{kOff, QStringLiteral("0")}}, QString(), {}, false},
  };
  for (const Case& c : cases) {
    const COnlineDeviceObj device(QStringLiteral("uuid:d"), QString(), c.attributes, {});
    // In these rows GetName and GetDeviceName give the same answer: friendlyName when present,
    // otherwise SYS_UpnpFriendlyName, otherwise an empty text.
    EXPECT_EQ(device.GetName(), c.name);
    // The name the console shows: a rename's "friendlyName" before the description's.
    EXPECT_EQ(device.GetDeviceName(), c.name);
    EXPECT_EQ(device.GetLocationList(), c.location);
    EXPECT_EQ(device.IsDisabled(), c.disabled);
  }
}

// An array's members are held by shared pointers, so a plain member-wise copy would leave both
// arrays with the same relay objects. The copy constructor has to clone them and also take over
// the loaded mark, or the copy would ask the agents again for members it already has.
TEST(OnlineDeviceObjTest, AnArraysMembersAndTheirLoadedMarkAreCopiedWithIt) {
  COnlineDeviceObj array(QStringLiteral("uuid:a"), QString(), {}, {});
  EXPECT_FALSE(array.GetMembersLoaded());
  // Without the configuration agents nothing loads and the list stays.
  EXPECT_FALSE(array.LoadRelays());
  EXPECT_FALSE(array.LoadAlarms(true));
  auto relay = std::make_shared<COnlineRelayDeviceObj>(QStringLiteral("uuid:a"), QString(), ZtStringMap{},
                                                       ZtStringMap{});
  array.SetRelayObjects({relay});
  // There is one mark for alarms and relays together: it is set here with only relays present, and
  // the alarm load below accepts it.
  array.SetMembersLoaded(true);
  // Loaded already: an alarm load without reload asks nobody.
  EXPECT_TRUE(array.LoadAlarms(false));
  const COnlineDeviceObj copy(array);
  ASSERT_EQ(copy.GetRelayObjects().size(), 1);
  // Another object but of the same class, so changing a relay of the copy leaves the original's
  // relay alone.
  EXPECT_NE(copy.GetRelayObjects().first(), relay);
  EXPECT_EQ(copy.GetRelayObjects().first()->GetClassName(), QStringLiteral("COnlineRelayDeviceObj"));
  EXPECT_TRUE(copy.GetMembersLoaded());
}

// The configuration of an alarm input or a relay output sits on the member object, not on the
// array, so copying the array has to carry it along with each member.
TEST(OnlineDeviceObjTest, AMembersElementFieldsGoWithItsCopyAndStayItsOwn) {
  COnlineDeviceObj array(QStringLiteral("uuid:a"), QString(), {}, {});
  auto alarm = std::make_shared<COnlineAlarmDeviceObj>(QStringLiteral("uuid:a"), QString(), ZtStringMap{},
                                                       ZtStringMap{});
  auto relay = std::make_shared<COnlineRelayDeviceObj>(QStringLiteral("uuid:a"), QString(), ZtStringMap{},
                                                       ZtStringMap{});
  // Minus one stands for an unknown value here; 0 would be a real answer. A newly made alarm must
  // start with it.
  EXPECT_EQ(alarm->GetAlarmInputConfig().supervised, -1) << "unknown supervision is none";
  COnlineDeviceObj::AlarmInputConfig input;
  input.input = -1;
  input.dwellTime = 0;
  input.supervised = 1;
  input.infoText = QStringLiteral("Door");
  input.preAlarmSeconds = 65;
  input.cameraAssoc = QStringList{QStringLiteral("uuid:c/1"), QStringLiteral("uuid:c2")};
  alarm->SetAlarmInputConfig(input);
  // The values are given in the order of the struct's fields, which the checks below spell out:
  // output 2, mode 1, period 500, duty cycle 50, pulses 3. Reordering the fields would silently
  // give them other meanings.
  relay->SetRelayOutputConfig({2, 1, 500, 50, 3});
  array.SetAlarmObjects({alarm});
  array.SetRelayObjects({relay});
  const COnlineDeviceObj copy(array);
  const COnlineDeviceObj::AlarmInputConfig copied = copy.GetAlarmObjects().first()->GetAlarmInputConfig();
  EXPECT_EQ(copied.input, -1);
  EXPECT_EQ(copied.supervised, 1);
  EXPECT_EQ(copied.infoText, QStringLiteral("Door"));
  EXPECT_EQ(copied.preAlarmSeconds, 65);
  EXPECT_EQ(copied.cameraAssoc, input.cameraAssoc);
  const COnlineDeviceObj::RelayOutputConfig output = copy.GetRelayObjects().first()->GetRelayOutputConfig();
  EXPECT_EQ(QList<unsigned int>({output.mode, output.period, output.dutyCycle, output.pulses}),
            QList<unsigned int>({1, 500, 50, 3}));
  EXPECT_EQ(output.output, 2);
  input.infoText = QStringLiteral("Gate");
  // Setting the changed struct on the original after the copy was made shows that the copy holds a
  // configuration of its own: it still says Door.
  alarm->SetAlarmInputConfig(input);
  EXPECT_EQ(copy.GetAlarmObjects().first()->GetAlarmInputConfig().infoText, QStringLiteral("Door"));
}

// The store is a single shared object and its type table stays loaded after a test, so a test of
// the table must first load the file whose contents it expects.
TEST(DeviceTypeTableTest, AnswersTheSixTextsInOrderAndTheClassOfEachKind) {
  CDataStore* store = CDataStore::Instance();
  ASSERT_TRUE(store->LoadDeviceTypes(QStringLiteral(ZT_GUI_FIXTURE_DIR "/Private/DeviceTypes.xml")));
  QString file, name, onBM, offBM, onTN, offTN;
  ASSERT_TRUE(store->GetDeviceTypeInfo(QStringLiteral("urn:schemas-varno-com:device:Camera"), file, name,
                                       onBM, offBM, onTN, offTN));
  EXPECT_EQ(QStringList({file, name, onBM, offBM, onTN, offTN}),
            QStringList({QStringLiteral("Camera.xml"), QStringLiteral("Camera"),
                         QStringLiteral("camera_on.png"), QStringLiteral("camera_off.png"),
                         QStringLiteral("camera_on_tn.png"), QStringLiteral("camera_off_tn.png")}));
  QString untouched = QStringLiteral("x");
  // The type must match in full: the same text with a version suffix is not found. One variable is
  // passed for all six outputs, so a write to any of them on failure would show in the next check.
  EXPECT_FALSE(store->GetDeviceTypeInfo(QStringLiteral("urn:schemas-varno-com:device:Camera:1"), untouched,
                                        untouched, untouched, untouched, untouched, untouched));
  EXPECT_EQ(untouched, QStringLiteral("x"));
  // Every kind has a device type in the installed table.
  for (const QString& className : DeviceKindClassNames()) {
    SCOPED_TRACE(className.toStdString());
    bool found = false;
    for (const char* type : {"Camera", "Alarm", "AlarmArray", "NetworkVideoRecorder", "Decoder", "TXRDecoder",
                             "Encoder", "Wireless", "Universal", "Monitor", "TXRMonitor", "Relay",
                             "RelayArray", "SystemLogDevice", "VirtualAlarmArray"}) {
      found = found || store->IsDeviceObjClass(
                           className, QStringLiteral("urn:schemas-varno-com:device:") + QLatin1String(type));
    }
    EXPECT_TRUE(found);
  }
  // The counterpart of the loop: without a pair that must be refused, an IsDeviceObjClass that
  // accepted everything would pass.
  EXPECT_FALSE(store->IsDeviceObjClass(QStringLiteral("COnlineCameraDeviceObj"),
                                       QStringLiteral("urn:schemas-varno-com:device:Monitor")));
  EXPECT_EQ(store->GetDeviceTypeByKey(QStringLiteral("VARNO_BASE")),
            QStringLiteral("urn:schemas-varno-com:device:Varno"));
  EXPECT_EQ(store->GetDeviceTypeForKey(QStringLiteral("CAMERA")),
            QStringLiteral("urn:schemas-varno-com:device:Camera"));
  // The monitor-wall creator lists the devices of exactly the monitor class's type.
  EXPECT_EQ(store->GetDeviceTypeForKey(QStringLiteral("MONITOR")),
            QStringLiteral("urn:schemas-varno-com:device:Monitor"));
  // An unknown key gives an empty text, so a caller has to check for it before using the result as
  // a type.
  EXPECT_TRUE(store->GetDeviceTypeByKey(QStringLiteral("NOPE")).isEmpty());
  QString serviceType;
  // The output for the record is optional: a null pointer leaves it out.
  EXPECT_TRUE(store->GetServiceInfo(QStringLiteral("SyncEvent"), &serviceType, nullptr));
  EXPECT_EQ(serviceType, QStringLiteral("urn:schemas-varno-com:service:SyncEvent:1"));
}

// Records the views' notices and the stack's device events, reading the device each names (a
// freed one shows under the address checker).
class Recorder : public QObject, public IZtViewServiceBase {
 public:
  // Both routes write to this one list, the view callbacks with words and the stack's events with
  // their numbers, so a comparison also checks the order between the two routes.
  QStringList seen;
  void DeviceOnline(COnlineDeviceObj* d) override { seen << QStringLiteral("online ") + d->GetUdn(); }
  void DeviceOffline(COnlineDeviceObj* d, bool removed) override {
    seen << (removed ? QStringLiteral("removed ") : QStringLiteral("offline ")) + d->GetUdn();
  }
  void DeviceModified(COnlineDeviceObj* d, ZT_MODIFIED_STATE how) override {
    seen << QStringLiteral("modified %1 ").arg(static_cast<int>(how)) + d->GetUdn();
  }
  void DeviceListUpdated(ZT_DEVICE_TYPES type) override { seen << QStringLiteral("list %1").arg(type); }
  bool event(QEvent* e) override {
    // The event type decides which class the event has, so each cast below is valid only behind
    // its own comparison. Returning true marks the event as handled; other types go on to QObject.
    if (e->type() == static_cast<QEvent::Type>(ZtDeviceEvent::kDeviceModified)) {
      seen << QStringLiteral("1929 ") + static_cast<CDeviceModified*>(e)->m_pDevice->GetUdn();
      return true;
    }
    if (e->type() == static_cast<QEvent::Type>(ZtDeviceEvent::kDeviceOffline)) {
      // The offline event is read through the UDN it carries as text, whereas the modified event
      // carries a pointer to the device, which must still be alive when the event is delivered.
      seen << QStringLiteral("1891 ") + static_cast<CDeviceOffline*>(e)->m_strUdn;
      return true;
    }
    if (e->type() == static_cast<QEvent::Type>(ZtGuiEvent::kDeviceListUpdated)) {
      seen << QStringLiteral("1948 %1").arg(static_cast<CDeviceListUpdated*>(e)->m_type);
      return true;
    }
    return QObject::event(e);
  }
};

// Changes are made on the list at once, but views and stack hear of them only when the posted
// events run. A removed device therefore has to stay in memory until the notices queued before its
// removal are delivered.
TEST(OnlineListTest, StateChangesReachViewsAndStackLaterAndARemovedObjectOutlivesItsNotices) {
  GUI_APP_OR_SKIP();
  CDataStore* store = CDataStore::Instance();
  Recorder recorder;
  store->AddDeviceView(&recorder);
  CMsgStack::Instance()->Register(&recorder, ZtDeviceEvent::kDeviceModified);
  CMsgStack::Instance()->Register(&recorder, ZtDeviceEvent::kDeviceOffline);

  // The list takes the object over: the test never deletes it, and the pointer may not be used
  // once the posted events have run after the removal.
  auto* cam = new COnlineCameraDeviceObj(QStringLiteral("uuid:cam"), QString(), {}, {});
  store->AddOnlineDevice(1, cam);
  EXPECT_EQ(store->FindOnlineDevice(QStringLiteral("uuid:cam")), cam);
  store->SetDeviceState(cam, ONLINE);
  // The state itself changes immediately; only the notices wait.
  EXPECT_EQ(cam->GetState(), ONLINE);
  EXPECT_TRUE(recorder.seen.isEmpty()) << "never on the caller's thread";
  store->SetDeviceState(cam, OFFLINE);
  store->NotifyDeviceModified(cam, MODIFIED_LOCALLY);
  store->RemoveDeletedDevice(cam);
  EXPECT_EQ(store->FindOnlineDevice(QStringLiteral("uuid:cam")), nullptr);
  // Not listed any more: a state change is refused rather than queued behind the deletion.
  store->SetDeviceState(cam, ONLINE);
  // Removing a device that is no longer listed reports false and must not queue a second deletion
  // of the same object.
  EXPECT_FALSE(store->RemoveOnlineDevice(cam));
  GuiTestHost::RunPostedEvents();
  // Four calls make these eleven entries. Going online gives three: online, 1929, modified 2.
  // Going offline gives four: 1891, offline, 1929, modified 2. The local modification gives 1929
  // and modified 0, and the removal gives 1891 and removed. The two calls made after the removal
  // add nothing.
  EXPECT_EQ(recorder.seen, Texts({"online uuid:cam", "1929 uuid:cam", "modified 2 uuid:cam", "1891 uuid:cam",
                                  "offline uuid:cam", "1929 uuid:cam", "modified 2 uuid:cam", "1929 uuid:cam",
                                  "modified 0 uuid:cam", "1891 uuid:cam", "removed uuid:cam"}));

  // A new list from the device manager reaches the stack's receivers (the tiles) before the views.
  recorder.seen.clear();
  CMsgStack::Instance()->Register(&recorder, ZtGuiEvent::kDeviceListUpdated);
  // postEvent takes ownership of the event, so it has to come from new and is not deleted here.
  QCoreApplication::postEvent(store->DeviceEventReceiver(), new CDeviceListUpdated(ZT_CAMERA_TYPE));
  store->NotifyDmRebound();
  GuiTestHost::RunPostedEvents();
  // The camera list event gives the first two entries, 1948 on the stack and then the view's
  // notice with the same type. The rebound gives only the last, a view notice with type 0 and no
  // 1948.
  EXPECT_EQ(recorder.seen, Texts({"1948 1", "list 1", "list 0"}));
  // The recorder lives on the test's stack while the message stack and the store outlive the test,
  // so both registrations must be gone before it goes out of scope.
  CMsgStack::Instance()->Unregister(&recorder);
  store->RemoveDeviceView(&recorder);
}

// A configuration read of `device` through the agent `agent`, and what it leaves on the object.
struct NotAgentRead {
  // The name under which the catalogue lists the plug-in; it is also used after the read to fetch
  // the instance that the read brought in.
  const char* agent;
  COnlineDeviceObj* device;
  // A plain function pointer, so the lambdas in the tables can capture nothing and get their
  // device only through the argument.
  bool (*load)(COnlineDeviceObj*);
};

// Under a catalogue whose configuration agents are plug-ins of the agents' names that are not the
// agents, each read fails and leaves the object unread, though it did get the plug-in of that name:
// its failure is the plug-in's class. `more` checks what else the object must keep.
void ExpectEveryReadFailsThroughNotAgents(const std::vector<NotAgentRead>& cases,
                                          const std::function<void(COnlineDeviceObj*)>& more) {
  // The factory is shared by all tests of the process, so this helper replaces its catalogue only
  // for its own run and puts the fixture catalogue back at the end. An ASSERT leaves just the
  // function it stands in, which is also why the helper has to return void.
  CFactory* factory = CFactory::Instance();
  ASSERT_TRUE(factory->InitializeFrom(QStringLiteral(ZT_NOT_AGENTS_CATALOGUE)));
  for (const NotAgentRead& c : cases) {
    SCOPED_TRACE(c.agent);
    EXPECT_FALSE(c.load(c.device));
    EXPECT_FALSE(c.device->GetConfigRead());
    more(c.device);
    // Looks up an instance that exists already and creates none, so a non-empty result shows that
    // the read did load the plug-in and failed afterwards. The reference is dropped at the end of
    // each round, before UnloadAll.
    CZtAutoRef<IZtPlugin> held(factory->GetExistingPlugin(c.agent), 0);
    ASSERT_EQ(held.IsEmpty(), 0);
    // The plug-in calls itself an Agent, so its type text cannot tell it from the real one; only a
    // check of its class can.
    EXPECT_EQ(held->GetPluginType(), QStringLiteral("Agent"));
  }
  // The order matters: plug-ins go first, then the events still posted are run, and only then is
  // the normal catalogue loaded for the tests that follow.
  factory->UnloadAll();
  GuiTestHost::RunPostedEvents();
  ASSERT_TRUE(factory->InitializeFrom(GuiTestHost::FixtureCatalogue()));
}

// A plug-in under a configuration agent's name that is not that agent counts as no agent: the read
// fails and leaves the object unread, an array without members. Each such plug-in answers "done"
// from every function past the plug-in interface, so a read that took it for the agent's class
// would succeed.
TEST(OnlineDeviceObjTest, AConfigurationReadThroughAPlugInThatIsNotTheAgentFails) {
  GUI_APP_OR_SKIP();
  COnlineSystemLoggerDeviceObj logger(QStringLiteral("uuid:log"), QString(), {}, {});
  COnlineAlarmDeviceObj alarm(QStringLiteral("uuid:alarm"), QString(), {}, {});
  COnlineRelayDeviceObj relay(QStringLiteral("uuid:relay"), QString(), {}, {});
  COnlineCameraDeviceObj camera(QStringLiteral("uuid:cam"), QString(), {}, {});
  // The arrays are plain COnlineDeviceObj objects, since LoadAlarms and LoadRelays belong to the
  // base class. The table below keeps only the addresses of these locals, which outlive the call.
  COnlineDeviceObj alarmArray(QStringLiteral("uuid:alarms"), QString(), {}, {});
  COnlineDeviceObj relayArray(QStringLiteral("uuid:relays"), QString(), {}, {});
  // The alarm and the relay agent come twice, once for a single device and once for an array,
  // because each kind of read gets hold of the agent by itself and needs the class check.
  // LoadAlarms is called with true so that it cannot answer from the loaded mark.
  ExpectEveryReadFailsThroughNotAgents(
      {
          {"GuiSystemLogAg", &logger,
           [](COnlineDeviceObj* d) {
             // LoadDeviceCfg belongs to the derived class. The cast is valid because each row
             // pairs its function with a device of exactly that class, so the two must be changed
             // together.
             return static_cast<COnlineSystemLoggerDeviceObj*>(d)->LoadDeviceCfg();
           }},
          {"GuiAlarmCfgAg", &alarm,
           [](COnlineDeviceObj* d) { return static_cast<COnlineAlarmDeviceObj*>(d)->LoadDeviceCfg(); }},
          {"GuiAlarmCfgAg", &alarmArray, [](COnlineDeviceObj* d) { return d->LoadAlarms(true); }},
          {"GuiRelayCfgAg", &relay,
           [](COnlineDeviceObj* d) { return static_cast<COnlineRelayDeviceObj*>(d)->LoadDeviceCfg(); }},
          {"GuiRelayCfgAg", &relayArray, [](COnlineDeviceObj* d) { return d->LoadRelays(); }},
          {"GuiCameraCfgAg", &camera,
           [](COnlineDeviceObj* d) { return static_cast<COnlineCameraDeviceObj*>(d)->LoadCameraCfg(1); }},
      },
      [](COnlineDeviceObj* device) {
        // Runs after each read, for single devices as well as arrays: a failed read must neither
        // set the loaded mark nor leave members behind.
        EXPECT_FALSE(device->GetMembersLoaded());
        EXPECT_TRUE(device->GetAlarmObjects().isEmpty());
        EXPECT_TRUE(device->GetRelayObjects().isEmpty());
      });
}

// The same for the recorder's, the encoder's, the decoder's and the monitor's configuration agents.
TEST(OnlineDeviceObjTest, AKindConfigurationReadThroughAPlugInThatIsNotTheAgentFails) {
  GUI_APP_OR_SKIP();
  COnlineNVRDeviceObj nvr(QStringLiteral("uuid:nvr"), QString(), {}, {});
  COnlineEncoderDeviceObj encoder(QStringLiteral("uuid:enc"), QString(), {}, {});
  COnlineDecoderDeviceObj decoder(QStringLiteral("uuid:dec"), QString(), {}, {});
  COnlineMonitorDeviceObj monitor(QStringLiteral("uuid:mon"), QString(), {}, {});
  // These four kinds have no members to look at, so the extra check is empty and the helper's own
  // checks, a failed read and an unset read flag, are the whole test.
  ExpectEveryReadFailsThroughNotAgents(
      {
          {"GuiNVRCfgAg", &nvr,
           [](COnlineDeviceObj* d) { return static_cast<COnlineNVRDeviceObj*>(d)->LoadDeviceCfg(); }},
          {"GuiEncoderCfgAg", &encoder,
           [](COnlineDeviceObj* d) { return static_cast<COnlineEncoderDeviceObj*>(d)->LoadDeviceCfg(); }},
          {"GuiDecoderCfgAg", &decoder,
           [](COnlineDeviceObj* d) { return static_cast<COnlineDecoderDeviceObj*>(d)->LoadDeviceCfg(); }},
          {"GuiMonitorCfgAg", &monitor,
           [](COnlineDeviceObj* d) { return static_cast<COnlineMonitorDeviceObj*>(d)->LoadDeviceCfg(); }},
      },
      [](COnlineDeviceObj* /*device*/) {});
}

}  // namespace

// The shipped tables: the keys and services the console asks for, and a recorder-tree list that
// names every kind of the type table, by type text and by class.
TEST(DeviceTypeTableTest, TheShippedTablesNameTheAlarmKeyTheServicesAndEveryKind) {
  CDataStore* store = CDataStore::Instance();
  // Replaces whatever type table an earlier test left in the shared store.
  ASSERT_TRUE(store->LoadDeviceTypes(QStringLiteral(ZT_GUI_DATA_DIR "/DeviceTypes.xml")));
  EXPECT_EQ(store->GetDeviceTypeForKey(QStringLiteral("ALARM")),
            QStringLiteral("urn:schemas-varno-com:device:Alarm"));
  for (const char* service : {"ScriptControl", "ImagingConfiguration"}) {
    QString type;
    QString record;
    EXPECT_TRUE(store->GetServiceInfo(QLatin1String(service), &type, &record)) << service;
    EXPECT_EQ(type, QStringLiteral("urn:schemas-varno-com:service:") + QLatin1String(service) +
                        QStringLiteral(":1"));
    EXPECT_EQ(record, QLatin1String(service));
  }
  // The lambda returns a document, so it can only use EXPECT: an ASSERT needs a function returning
  // void. After a failed open or parse the caller goes on with an empty document.
  auto read = [](const char* name) {
    QFile file(QStringLiteral(ZT_GUI_DATA_DIR "/") + QLatin1String(name));
    QDomDocument doc;
    EXPECT_TRUE(file.open(QIODevice::ReadOnly) && doc.setContent(&file)) << name;
    return doc;
  };
  // The deviceType attribute of a row holds either a type text or a class name. Both go into one
  // list, and each kind is then looked up there in both forms.
  QStringList listed;
  const QDomNodeList rows =
      read("DVR_Types.xml").documentElement().elementsByTagName(QStringLiteral("device"));
  for (int i = 0; i < rows.count(); ++i)
    listed << rows.at(i).toElement().attribute(QStringLiteral("deviceType"));
  const QDomNodeList kinds =
      read("DeviceTypes.xml").documentElement().elementsByTagName(QStringLiteral("device"));
  // Without rows the loop below would check nothing and the test would pass, for instance if the
  // element name in the file changed.
  ASSERT_GT(kinds.count(), 0);
  for (int i = 0; i < kinds.count(); ++i) {
    const QDomElement kind = kinds.at(i).toElement();
    EXPECT_TRUE(listed.contains(kind.attribute(QStringLiteral("type"))))
        << kind.attribute(QStringLiteral("type")).toStdString();
    const QString cls = kind.attribute(QStringLiteral("class"));
    // A kind may come without a class; then its type text alone has to be listed.
    if (!cls.isEmpty()) {
      EXPECT_TRUE(listed.contains(cls)) << cls.toStdString();
    }
  }
  // The base class is asked for separately, so it has to be listed whether or not a row of the
  // type table names it.
  EXPECT_TRUE(listed.contains(QStringLiteral("COnlineDeviceObj")));
}
