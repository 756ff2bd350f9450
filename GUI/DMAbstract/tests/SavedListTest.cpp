// SavedListTest.cpp: the logged-in user's saved device list, byte for byte.
#include "DMAbstract.h"
#include "DMLite.h"
#include "Fixtures/WorkDir.h"
#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/ZtDataStream.h"

#include <memory>
#include <thread>

namespace {

// A camera that, while its record is being written, has a second thread try the online list's
// mutex and, when it is free, remove and delete the listed object the record was taken from.
class RemovedWhileWrittenCamera : public COnlineCameraDeviceObj {
 public:
  using COnlineCameraDeviceObj::COnlineCameraDeviceObj;
  // The copy takes both pointers along, so it knows the listed object it was made from. A save
  // that writes from a copy therefore sets off the removal below.
  COnlineDeviceObj* Clone() const override { return new RemovedWhileWrittenCamera(*this); }
  void WriteToStream(QDataStream& out) const override {
    COnlineDeviceObj* listed = m_listed;
    bool* listFree = m_listFree;
    // Without a listed object, or when the object written is the listed one itself, the record is
    // simply written. Deleting the object in the middle of its own write would leave the call
    // below without an object.
    if (listed != nullptr && listed != this) {
      // A second thread is needed because the mutex is recursive: this thread could lock it again
      // even while the save held it. The pointers are captured by value, and the join makes sure
      // that the listed object is gone before the record is written.
      std::thread([listed, listFree] {
        QRecursiveMutex* mutex = CDataStore::Instance()->GetOnlineListMutex();
        // Tries instead of waiting: if the save held the mutex, it would be waiting for this
        // thread in the join, and neither could go on.
        if (!mutex->tryLock()) return;
        *listFree = true;
        // Both steps are done under the lock, so no one who takes it can find a deleted object in
        // the list.
        CDataStore::Instance()->m_onlineDeviceList.removeRef(listed);
        delete listed;
        mutex->unlock();
      }).join();
    }
    COnlineCameraDeviceObj::WriteToStream(out);
  }

  // The object in the online list, or null for a camera that just writes itself.
  COnlineDeviceObj* m_listed = nullptr;
  // Points to a flag of the test's own, which must outlive the save.
  bool* m_listFree = nullptr;
};

class SavedListTest : public WorkDirTest {
 protected:
  void SetUp() override {
    WorkDirTest::SetUp();
    if (IsSkipped()) return;
    CDataStore* store = CDataStore::Instance();
    store->GetPreferences()->SetUserName(QStringLiteral("alice"));
    // Four different bytes, so a wrong byte order in the header would show.
    CDMAbstract::Instance()->SetSMSeqNum(0x01020304);
    CDMAbstract::Instance()->SetSMPermSeqNum(5);
    // The keys are given as A, C, B, an order that is neither the one in the file nor its reverse.
    // C has a null value, which is stored differently from an empty one.
    m_cam = new COnlineCameraDeviceObj(QStringLiteral("uuid:cam"), QString(),
                                       {{QStringLiteral("A"), QStringLiteral("1")},
                                        {QStringLiteral("C"), QString()},
                                        {QStringLiteral("B"), QStringLiteral("2")}},
                                       {{QStringLiteral("urn:svc:1"), QStringLiteral("s1")}});
    m_cam->SetState(ONLINE);
    m_cam->SetURLBase(QStringLiteral("http://10.0.0.2/"));
    // Listed between the two others but marked deleted. It gets no record and is not counted,
    // which is why the header says "2" for a list of three.
    auto* deleted = new COnlineRelayDeviceObj(QStringLiteral("uuid:gone"), QString(), {}, {});
    deleted->SetState(DS_DELETED);
    m_base = new COnlineDeviceObj(QStringLiteral("uuid:base"), QStringLiteral("uuid:cam"), {}, {});
    store->AddOnlineDevice(1, m_cam);
    store->AddOnlineDevice(1, deleted);
    store->AddOnlineDevice(1, m_base);
    Write("Packages/UserConfigs/.keep", "");
  }

  // The file as a Qt 4.6 stream writes it, maps from the largest key down.
  QByteArray Golden() {
    QByteArray bytes;
    QDataStream s(&bytes, QIODevice::WriteOnly);
    // The stream version decides how Qt types are laid out, so it is fixed here and does not
    // depend on the Qt in use.
    s.setVersion(QDataStream::Qt_4_6);
    // The header is the sequence number, the permission number, the format version and the record
    // count. The last two are strings, not numbers.
    s << quint32(0x01020304) << quint32(5) << QStringLiteral("8") << QStringLiteral("2");
    s << QStringLiteral("COnlineCameraDeviceObj");
    // The device's own block comes from its own writer, so the comparison checks the header, the
    // class names, the maps and the order of records, not what is inside the block.
    m_cam->WriteToStream(s);
    // A map is its size followed by key and value pairs. The null value of C is written as the
    // length FFFFFFFF with no characters, where an empty string would have the length 0.
    s << quint32(3) << QStringLiteral("C") << QString() << QStringLiteral("B") << QStringLiteral("2")
      << QStringLiteral("A") << QStringLiteral("1");
    s << quint32(1) << QStringLiteral("urn:svc:1") << QStringLiteral("s1");
    s << QStringLiteral("COnlineDeviceObj");
    m_base->WriteToStream(s);
    // The base device has neither attributes nor services, and an empty map is still written, as a
    // count of 0.
    s << quint32(0) << quint32(0);
    return bytes;
  }

  CDMLite m_lite;
  COnlineDeviceObj* m_cam = nullptr;
  COnlineDeviceObj* m_base = nullptr;
};

TEST_F(SavedListTest, WritesTheGoldenBytesOnceDevicesAreLoadedAndReadsBackRecordByRecord) {
  const QString path = QStringLiteral("Packages/UserConfigs/alice/DevicesOnline.dat");
  // The flag is still down, so the call must leave no file behind; a list saved too early would
  // replace the user's real one with an incomplete one.
  m_lite.SaveDevicesOnlineToFile();
  EXPECT_FALSE(QFile::exists(path)) << "nothing before the devices are loaded";
  m_lite.SetDevicesLoadedFlag(true);
  m_lite.SaveDevicesOnlineToFile();
  const QByteArray file = Read(path);
  EXPECT_EQ(file.toHex(), Golden().toHex());
  // Key "C" with its null value (0xFFFFFFFF), before "B" and "A".
  EXPECT_TRUE(file.contains(QByteArray::fromHex("000000020043ffffffff000000020042")));

  ZtDataStream in(file);
  quint32 seq = 0, perm = 0;
  QString version, count;
  in >> seq >> perm >> version >> count;
  ASSERT_EQ(count, QStringLiteral("2"));
  for (const char* udn : {"uuid:cam", "uuid:base"}) {
    SCOPED_TRACE(udn);
    QString className;
    in >> className;
    // The class name read just before decides the object, which has to exist before its block can
    // be read. It belongs to this loop and does not enter the online list.
    std::unique_ptr<COnlineDeviceObj> d(CDataStore::Instance()->CreateDeviceObj(className));
    ASSERT_NE(d, nullptr);
    // Block, attributes and services are read in the order in which they were written. Reading one
    // too few would make the next class name come out wrong.
    ASSERT_TRUE(d->ReadFromStream(in));
    ZtStringMap attributes, services;
    ASSERT_TRUE(ZtReadMap(in, attributes));
    ASSERT_TRUE(ZtReadMap(in, services));
    EXPECT_EQ(d->GetUdn(), QLatin1String(udn));
    COnlineDeviceObj* listed = CDataStore::Instance()->FindOnlineDevice(QLatin1String(udn));
    EXPECT_EQ(attributes, listed->GetAttributes());
    EXPECT_EQ(services, listed->GetServices());
  }
  // Nothing may be left over: a record too many or a stray byte would not show in the loop above.
  EXPECT_TRUE(in.atEnd());
}

// Other threads get the list while a record is written, and the listed object may be gone by then:
// the record is whole all the same.
TEST_F(SavedListTest, ARecordIsWrittenWithTheListFreeAndWholeWhenItsDeviceIsDeletedMeanwhile) {
  bool listFree = false;
  auto* probe = new RemovedWhileWrittenCamera(QStringLiteral("uuid:probe"), QString(),
                                              {{QStringLiteral("Name"), QStringLiteral("Gate")}},
                                              {{QStringLiteral("urn:svc:2"), QStringLiteral("s2")}});
  probe->SetState(ONLINE);
  probe->m_listed = probe;
  probe->m_listFree = &listFree;
  // Copied before the save, because the save's second thread deletes the probe and nothing could
  // be compared with it afterwards.
  std::unique_ptr<COnlineDeviceObj> expected(probe->Clone());
  CDataStore* store = CDataStore::Instance();
  store->AddOnlineDevice(1, probe);
  m_lite.SetDevicesLoadedFlag(true);
  m_lite.SaveDevicesOnlineToFile();
  EXPECT_TRUE(listFree) << "the list mutex was held while the record was written";
  ASSERT_EQ(store->FindOnlineDevice(QStringLiteral("uuid:probe")), nullptr);

  QByteArray tail;
  QDataStream s(&tail, QIODevice::WriteOnly);
  s.setVersion(QDataStream::Qt_4_6);
  s << QStringLiteral("COnlineCameraDeviceObj");
  // The copy still points to the deleted probe, and writing it would start the removal again. With
  // null it writes just its record.
  static_cast<RemovedWhileWrittenCamera*>(expected.get())->m_listed = nullptr;
  expected->WriteToStream(s);
  // The probe was added last, so its record ends the file and can be compared as a tail: class
  // name, block, one attribute and one service.
  s << quint32(1) << QStringLiteral("Name") << QStringLiteral("Gate");
  s << quint32(1) << QStringLiteral("urn:svc:2") << QStringLiteral("s2");
  const QByteArray file = Read(QStringLiteral("Packages/UserConfigs/alice/DevicesOnline.dat"));
  ZtDataStream in(file);
  quint32 seq = 0, perm = 0;
  QString version, count;
  in >> seq >> perm >> version >> count;
  // The camera, the base device and the probe, without the deleted relay. The probe counts
  // although it had left the list before the save was done.
  EXPECT_EQ(count, QStringLiteral("3"));
  EXPECT_TRUE(file.endsWith(tail));
}

// A device that leaves the list while its record is written takes none of those after it along:
// the save walks on from where the list's iterator then stands.
TEST_F(SavedListTest, ADeviceRemovedWhileItsRecordIsWrittenLeavesTheNextOneInTheFile) {
  bool listFree = false;
  auto* probe = new RemovedWhileWrittenCamera(QStringLiteral("uuid:probe"), QString(), {}, {});
  probe->SetState(ONLINE);
  probe->m_listed = probe;
  probe->m_listFree = &listFree;
  CDataStore* store = CDataStore::Instance();
  QRecursiveMutex* mutex = store->GetOnlineListMutex();
  mutex->lock();
  // Put at the front, so that devices follow it. The list is changed directly here and not through
  // the store, hence the lock around it.
  store->m_onlineDeviceList.prepend(probe);
  mutex->unlock();
  m_lite.SetDevicesLoadedFlag(true);
  m_lite.SaveDevicesOnlineToFile();
  // Both checks make sure that the probe really left the list during the save; otherwise the count
  // below would prove nothing.
  ASSERT_TRUE(listFree);
  ASSERT_EQ(store->FindOnlineDevice(QStringLiteral("uuid:probe")), nullptr);

  ZtDataStream in(Read(QStringLiteral("Packages/UserConfigs/alice/DevicesOnline.dat")));
  quint32 seq = 0, perm = 0;
  QString version, count;
  in >> seq >> perm >> version >> count;
  // Had the save stepped on once more after the removal, it would have passed over the camera and
  // counted 2.
  EXPECT_EQ(count, QStringLiteral("3")) << "the probe, the camera after it and the base device";
}

TEST_F(SavedListTest, PlacesOutsideTheUsersDirectoryAreNeverWritten) {
  m_lite.SetDevicesLoadedFlag(true);
  // Nobody logged in: the directory itself.
  CDataStore::Instance()->GetPreferences()->SetUserName(QString());
  m_lite.SaveDevicesOnlineToFile();
  // With an empty user name the path has no user level, and the file is the same as the one a
  // named user would get.
  EXPECT_EQ(Read(QStringLiteral("Packages/UserConfigs/DevicesOnline.dat")).toHex(), Golden().toHex());
  // A name that is not bare saves nothing anywhere and is logged.
  for (const char* name : {"../evil", "a/b", ".", ".."}) {
    SCOPED_TRACE(name);
    CDataStore::Instance()->GetPreferences()->SetUserName(QLatin1String(name));
    m_lite.SaveDevicesOnlineToFile();
  }
  // "../evil" would lead from Packages/UserConfigs to Packages/evil, and "a/b" would need a
  // directory a below it.
  EXPECT_FALSE(QFile::exists(QStringLiteral("Packages/evil")));
  EXPECT_FALSE(QFile::exists(QStringLiteral("Packages/UserConfigs/a")));
  // No user directory at all may exist, not even alice's, since nothing was saved under her name
  // in this case.
  EXPECT_EQ(QDir(QStringLiteral("Packages/UserConfigs")).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size(),
            0);
  EXPECT_TRUE(CMsgLogger::Instance()->Ring().join(QLatin1Char('\n')).contains(QStringLiteral("not bare")));
  // Only the last level is made.
  QDir(QStringLiteral("Packages/UserConfigs")).removeRecursively();
  // The name is a good one, but now both UserConfigs and bob would have to be made, so nothing is
  // written.
  CDataStore::Instance()->GetPreferences()->SetUserName(QStringLiteral("bob"));
  m_lite.SaveDevicesOnlineToFile();
  EXPECT_FALSE(QFile::exists(QStringLiteral("Packages/UserConfigs")));
}

TEST_F(SavedListTest, AnAttributeChangeSavesTheListAndAnEmptyListKeepsItsHeader) {
  m_lite.SetDevicesLoadedFlag(true);
  EXPECT_TRUE(m_lite.SetDeviceAttributeValue(QStringLiteral("uuid:cam"), QStringLiteral("Name"),
                                             QStringLiteral("x")));
  EXPECT_EQ(m_cam->GetAttribute(QStringLiteral("Name")), QStringLiteral("x")) << "stored in the object's map";
  EXPECT_TRUE(Read(QStringLiteral("Packages/UserConfigs/alice/DevicesOnline.dat")).contains("\0N\0a\0m\0e"));
  // A name with a space or with angle brackets is refused, and the caller is told by the false
  // result.
  EXPECT_FALSE(
      m_lite.SetDeviceAttributeValue(QStringLiteral("uuid:cam"), QStringLiteral("a b"), QStringLiteral("x")));
  EXPECT_FALSE(m_lite.SetDeviceAttribute(QStringLiteral("uuid:cam"), QStringLiteral("<x>")));
  CDataStore* store = CDataStore::Instance();
  while (!store->m_onlineDeviceList.isEmpty()) store->RemoveOnlineDevice(store->m_onlineDeviceList.first());
  // Removing an attribute of an unknown device still writes the list.
  m_lite.DeleteDeviceAttribute(QStringLiteral("uuid:none"), QStringLiteral("Name"));
  // Expected for a list without devices: two numbers of 4 bytes and two one-character strings of 6
  // each, 20 bytes together. As the list held devices when it was last saved, this also shows that
  // the file was written anew.
  QByteArray empty;
  QDataStream s(&empty, QIODevice::WriteOnly);
  s.setVersion(QDataStream::Qt_4_6);
  s << quint32(0x01020304) << quint32(5) << QStringLiteral("8") << QStringLiteral("0");
  EXPECT_EQ(Read(QStringLiteral("Packages/UserConfigs/alice/DevicesOnline.dat")).toHex(), empty.toHex());
  // Runs what the removals may have posted while the store and the plug-ins are still there.
  GuiTestHost::RunPostedEvents();
}

}  // namespace
