// StorageValuesTest.cpp: the collect request and window, the recorder configuration and the storage node
// information: their interfaces, values and XML forms.
#include "DiagLoaded.h"
#include "DiagTestSupport.h"
#include "System/CollectRequest.h"
#include "System/NVRConfig.h"
#include "System/QVRInfo.h"
#include "System/StringList.h"
#include "System/ZentorrLoader.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/LibMap.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::FaultText;
using diagtest::Loaded;
using diagtest::Read;
using diagtest::Written;
typedef std::vector<std::string> Lines;

class StorageValuesTest : public zttest::LibMapFixture {};

// The recorder configuration as its users make it: by object id 370.
class Config {
 public:
  Config() {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    EXPECT_EQ(ZentorrLoader::LoadClass(370, &object, 1), 1);
    // The loader hands out the common base pointer, so this downcast relies on object id 370
    // producing an NVRConfig.
    m_config = static_cast<NVRConfig*>(object);
  }
  // The loaded object is given up through Release, not deleted, because it is reference counted.
  ~Config() { m_config->Release(-1); }
  // A copy would hold the same pointer and release the object a second time, so copying is ruled
  // out. To copy the values, assign through operator*.
  Config(const Config&) = delete;
  Config& operator=(const Config&) = delete;
  NVRConfig* operator->() const { return m_config; }
  NVRConfig& operator*() const { return *m_config; }

 private:
  NVRConfig* m_config = nullptr;
};

TEST_F(StorageValuesTest, ValuesAnswerTheirInterfacesAndClearTheOutputFirst) {
  Loaded<CCollectRequest> request;
  Loaded<CCollectWindow> window;
  Loaded<QVRInfo> info;
  Config config;
  const CRkGuid iZentorr("88E61EE3-E113-40dc-BA2E-6D259EB5744D");
  const CRkGuid unknown("00000000-0000-0000-0000-000000000001");
  int marker = 0;
  // The casts to the shared base let one loop put the same questions to four unrelated types.
  for (Zentorr<DynamicRef<MultiLock>>* object : {static_cast<Zentorr<DynamicRef<MultiLock>>*>(request.get()),
                                                 static_cast<Zentorr<DynamicRef<MultiLock>>*>(window.get()),
                                                 static_cast<Zentorr<DynamicRef<MultiLock>>*>(info.get()),
                                                 static_cast<Zentorr<DynamicRef<MultiLock>>*>(&*config)}) {
    SCOPED_TRACE(object->ObjGuid().ToStr());
    EXPECT_EQ(object->GetObjId(), 0);
    // A null output pointer is answered with -9 before anything could be written through it.
    EXPECT_EQ(object->QueryInterface(iZentorr, nullptr), -9);
    // The output starts as a non-null marker so that a call which clears it can be told from one
    // which leaves it alone.
    INTERFACE_ZT out = &marker;
    EXPECT_EQ(object->QueryInterface(iZentorr, &out), 1);
    EXPECT_EQ(out, object);
    out = &marker;
    EXPECT_EQ(object->QueryInterface(unknown, &out), -2);
    EXPECT_EQ(out, nullptr);
    out = &marker;
    // A default-made id is refused with -7, which is distinct from the -2 for an id that the
    // object does not support.
    EXPECT_EQ(object->QueryInterface(CRkGuid(), &out), -7);
    // The recorder configuration alone leaves the output as it was.
    EXPECT_EQ(out, object == static_cast<Zentorr<DynamicRef<MultiLock>>*>(&*config) ? &marker : nullptr);
  }
  IQVRInfo* face = nullptr;
  info->SetId(77);
  ASSERT_EQ(info->QueryInterface(IQVRInfo::Guid(), reinterpret_cast<INTERFACE_ZT*>(&face)), 1);
  EXPECT_EQ(face->GetId(), 77u);
}

TEST_F(StorageValuesTest, CollectRequestCarriesTheTimeAsItsUnsignedPattern) {
  Loaded<CCollectRequest> r;
  EXPECT_EQ(r->GetPriority(), MEDIA::UNDEFINED);
  r->SetUdn("uuid:x");
  // The time is signed in memory but written as the unsigned number with the same 32 bits, so -1
  // becomes 4294967295 and reads back as -1.
  r->SetTime(-1);
  r->SetPriority(MEDIA::LOCK);
  EXPECT_EQ(Written(*r), (Lines{"udn=uuid:x", "time=4294967295", "priority=4"}));
  Loaded<CCollectRequest> back;
  ASSERT_EQ(diagtest::RoundTrip(*r, *back), 1);
  EXPECT_EQ(back->GetTime(), -1);
  EXPECT_EQ(back->GetPriority(), MEDIA::LOCK);
  const std::string partial = "<r><udn>u</udn><time>7</time></r>";
  // A missing priority makes Read return 0, but the fields found are kept and the missing one is
  // reset: the time is 7, and the earlier LOCK is gone.
  EXPECT_EQ(Read(*back, partial), 0);
  EXPECT_EQ(back->GetTime(), 7);
  EXPECT_EQ(back->GetPriority(), MEDIA::UNDEFINED);
  // FromStr returns 1 for the very text that Read answered with 0, so its result does not tell
  // whether the fields were complete.
  EXPECT_EQ(back->FromStr(partial), 1);
  EXPECT_EQ(back->GetUdn(), "u");
  // A text of -1 is refused although SetTime takes -1, because the written form is unsigned.
  // 4294967296 is one above the 32-bit range, and a space after the number is not allowed either.
  for (const char* bad : {"<r><time>-1</time><udn>u</udn><priority>1</priority></r>",
                          "<r><udn>u</udn><time>4294967296</time><priority>1</priority></r>",
                          "<r><udn>u</udn><time>1</time><priority>1 </priority></r>", "<r/>"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Read(*back, bad), 0);
  }
  EXPECT_EQ(back->FromStr("<r><udn>"), 0);
  EXPECT_EQ(back->GetUdn(), "");
  std::string text;
  ASSERT_EQ(r->ToStr("collectRequest", text), 1);
  EXPECT_NE(text.find("<collectRequest>"), std::string::npos);
}

TEST_F(StorageValuesTest, CollectWindowPairsChildrenByPosition) {
  Loaded<CCollectWindow> w;
  ASSERT_EQ(w->size(), 4u);
  EXPECT_EQ(Written(*w), (Lines{"startTime=0", "endTime=0", "startTime=0", "endTime=0", "startTime=0",
                                "endTime=0", "startTime=0", "endTime=0"}));
  (*w)[3].endTime = 4294967295u;
  Loaded<CCollectWindow> back;
  ASSERT_EQ(diagtest::RoundTrip(*w, *back), 1);
  EXPECT_EQ((*back)[3].endTime, 4294967295u);
  // Reading an empty form fails, yet it resets the window first: the last end time drops from
  // 4294967295 to 0.
  EXPECT_EQ(Read(*back, "<r/>"), 0);
  EXPECT_EQ((*back)[3].endTime, 0u);
  // The position of a child, halved, gives its pair, and unknown children count as well. With <x/>
  // at 0, startTime at 1 goes to pair 0 and endTime at 2 goes to pair 1.
  ASSERT_EQ(Read(*back, "<r><x/><startTime>5</startTime><endTime>6</endTime></r>"), 1);
  EXPECT_EQ((*back)[0].startTime, 5u);
  EXPECT_EQ((*back)[1].endTime, 6u);
  EXPECT_EQ((*back)[0].endTime, 0u);
  std::string nine = "<r>";
  // The eight fillers use up positions 0 to 7, which are the four pairs. The startTime at position
  // 8 would belong to pair 4, so it is ignored without an error and the size stays 4.
  for (int i = 0; i < 8; ++i) nine += "<x/>";
  nine += "<startTime>9</startTime></r>";
  EXPECT_EQ(Read(*back, nine), 1);
  EXPECT_EQ(back->size(), 4u);
  // Reading stops at the first bad number. The 1 before it is kept, and the 3 after it, meant for
  // pair 1, is not stored.
  EXPECT_EQ(Read(*back, "<r><startTime>1</startTime><endTime>-2</endTime><startTime>3</startTime></r>"), 0);
  EXPECT_EQ((*back)[0].startTime, 1u);
  EXPECT_EQ((*back)[1].startTime, 0u);
}

TEST_F(StorageValuesTest, NewConfigurationWritesItsDefaults) {
  Config c;
  EXPECT_EQ(Written(*c),
            (Lines{"estimatedStorageTime=1", "pruningDelay=72", "pruningEnabled=0", "pruningThreshold=2",
                   "associationsEnabled=0", "storageDaysPerPriority=", "useMulticast=1"}));
  // An estimated time of 0 is left out when writing, so the form below begins with pruningDelay.
  c->SetEstimatedStorageTime(0);
  c->SetPruningThreshold(7);
  // Values above 3 are cut down to 3.
  EXPECT_EQ(c->GetPruningThreshold(), 3u);
  // Asking for a priority without a value answers 0 and also adds it: the form now holds a limit
  // of 0 where it was empty before. This getter therefore changes what is written.
  EXPECT_EQ(c->GetStorageDaysForPriority(MEDIA::LOW), 0u);
  EXPECT_EQ(Written(*c),
            (Lines{"pruningDelay=72", "pruningEnabled=0", "pruningThreshold=3", "associationsEnabled=0",
                   "storageDaysPerPriority", "  limit=0", "useMulticast=1"}));
  Config back;
  ASSERT_EQ(diagtest::RoundTrip(*c, *back), 1);
  // The 0 was not written, so the reader keeps its default of 1; this value does not survive the
  // round trip.
  EXPECT_EQ(back->GetEstimatedStorageTime(), 1u);
  std::string text;
  ASSERT_EQ(c->ToStr("r", text), 1);
  EXPECT_NE(text.find("<limit priority=\"1\">0</limit>"), std::string::npos) << text;
}

TEST_F(StorageValuesTest, ConfigurationReadsEachFieldByItsOwnRule) {
  // The fields differ in strictness. The threshold takes 9 as 3 and empty text as 0 but refuses
  // "x"; useMulticast refuses 2. pruningEnabled is found at any depth and the first one counts,
  // and "true" reads as 0. A delay of "7x" gives 0 without failing.
  const struct {
    const char* xml;
    int result;
    unsigned int threshold;
    int multicast;
    int pruning;
    unsigned int delay;
  } kCases[] = {
      {"<r><pruningThreshold>9</pruningThreshold></r>", 1, 3, 1, 0, 72},
      {"<r><pruningThreshold></pruningThreshold></r>", 1, 0, 1, 0, 72},
      {"<r><pruningThreshold>x</pruningThreshold></r>", 0, 2, 1, 0, 72},
      {"<r><useMulticast>2</useMulticast></r>", 0, 2, 1, 0, 72},
      {"<r><useMulticast>0</useMulticast></r>", 1, 2, 0, 0, 72},
      {"<r><a><b><pruningEnabled>1</pruningEnabled></b></a><pruningEnabled>0</pruningEnabled></r>", 1, 2, 1,
       1, 72},
      {"<r><pruningEnabled>true</pruningEnabled><pruningDelay>7x</pruningDelay></r>", 1, 2, 1, 0, 0},
  };
  for (const auto& k : kCases) {
    SCOPED_TRACE(k.xml);
    Config c;
    // Read goes back to the defaults first, so this 5 is lost: cases that do not mention the delay
    // expect 72.
    c->SetPruningDelay(5);
    EXPECT_EQ(Read(*c, k.xml), k.result);
    EXPECT_EQ(c->GetPruningThreshold(), k.threshold);
    EXPECT_EQ(c->GetUseMulticast(), k.multicast);
    EXPECT_EQ(c->GetPruningEnabled(), k.pruning);
    EXPECT_EQ(c->GetPruningDelay(), k.delay);
  }
  Config c;
  c->SetPruningDelay(5);
  // FromStr looks for the named element below the root as well. Unlike Read it keeps fields that
  // the text does not mention, so the delay stays 5.
  ASSERT_EQ(c->FromStr("r", "<x><r><useMulticast>0</useMulticast></r></x>"), 1);
  EXPECT_EQ(c->GetUseMulticast(), 0);
  EXPECT_EQ(c->GetPruningDelay(), 5u);
  // With no element "q" the call returns 0 and the object keeps its values.
  EXPECT_EQ(c->FromStr("q", "<r><useMulticast>1</useMulticast></r>"), 0);
  EXPECT_EQ(c->GetUseMulticast(), 0);
  ASSERT_EQ(
      Read(
          *c,
          "<r><storageDaysPerPriority><limit priority='3x'> 12abc</limit><limit>9</limit>"
          "<limit priority='1'>-1</limit><limit priority='3'>4</limit><limit priority='99999999999'>1</limit>"
          "</storageDaysPerPriority></r>"),
      1);
  // "3x" is read as 3 and " 12abc" as 12, then the later limit for priority 3 replaces the 12 with
  // 4.
  EXPECT_EQ(c->GetStorageDaysForPriority(MEDIA::HIGH), 4u);
  // The text -1 wraps round to the greatest unsigned 32-bit number.
  EXPECT_EQ(c->GetStorageDaysForPriority(MEDIA::LOW), 4294967295u);
  // The priority 99999999999 is held at 2147483647, the greatest int, and its limit is found
  // there.
  EXPECT_EQ(c->GetStorageDaysForPriority(static_cast<MEDIA::DELETION_PRIORITY>(2147483647)), 1u);
  EXPECT_EQ(c->GetStorageDaysForPriority(MEDIA::DISCARD), 0u);
}

TEST_F(StorageValuesTest, AssociationsLiveInAStringListOfTheValueTypes) {
  Config c;
  EXPECT_EQ(c->GetAssociationIndex("a"), -1);
  // Before anything is added there is no list at all, which gives -9. Once a list exists, an index
  // outside it gives -7.
  EXPECT_EQ(FaultText([&] { c->GetAssociation(0); }),
            "-9 0x23007531 System/MsgSystemGen [this->associationList] [NVRConfig::GetAssociation]");
  EXPECT_EQ(c->AddAssociation("a"), 1);
  EXPECT_EQ(FaultText([&] { c->GetAssociation(1); }),
            "-7 0x23007530 System/MsgSystemGen [in_Index] [NVRConfig::GetAssociation]");
  EXPECT_EQ(FaultText([&] { c->GetAssociation(-1); }),
            "-7 0x23007530 System/MsgSystemGen [in_Index] [NVRConfig::GetAssociation]");
  c->AddAssociation("b");
  c->AddAssociation("c");
  // AddAssociation returns the number of entries. A repeated "c" is not added again, so the answer
  // is still 3.
  EXPECT_EQ(c->AddAssociation("c"), 3);
  // The search tells upper from lower case.
  EXPECT_EQ(c->GetAssociationIndex("C"), -1);
  EXPECT_EQ(c->GetAssociationCount(), 3);
  Config copy;
  *copy = *c;
  c->RemoveAssociation(0);
  // An index beyond the end is ignored: only "a" is removed, and "b" moves to index 0.
  c->RemoveAssociation(5);
  EXPECT_EQ(c->GetAssociation(0), "b");
  // The assignment copied the list itself, so removing "a" from the source leaves the copy with
  // three entries.
  EXPECT_EQ(copy->GetAssociationCount(), 3);
  EXPECT_EQ(copy->GetAssociation(0), "a");
  Config back;
  ASSERT_EQ(diagtest::RoundTrip(*copy, *back), 1);
  EXPECT_EQ(back->GetAssociationCount(), 3);
  EXPECT_EQ(back->GetAssociation(2), "c");
  c->ClearAssociationList();
  EXPECT_EQ(c->GetAssociationCount(), 0);
  EXPECT_EQ(Written(*c).size(), 7u);
  c->Clear();
  // After Clear the list is missing again, not merely empty, and the fault is back to -9.
  EXPECT_EQ(FaultText([&] { c->GetAssociation(0); }).substr(0, 2), "-9");
}

TEST_F(StorageValuesTest, NodeInformationSharesItsServicesList) {
  Loaded<QVRInfo> info;
  EXPECT_EQ(Written(*info),
            (Lines{"id=0", "udn=", "loadCapacity=0", "storageAvailable=0", "storageCapacity=0",
                   "qvrVersion=", "configId=", "scheduleId=", "retention=0", "storageStatus=0"}));
  Loaded<QVRInfo> back;
  // A new object does not read back as complete: its form has no services element, and the result
  // becomes 1 once the list holds a service.
  EXPECT_EQ(diagtest::RoundTrip(*info, *back), 0);
  // This is the greatest unsigned 64-bit value, so the id must not pass through a signed or
  // narrower type.
  info->SetId(18446744073709551615ull);
  info->SetRetention(-1);
  // The getter returns the list that the object holds, not a copy, so the Push below changes info.
  CZtAutoRef<StringList> services = info->GetAssignedServices();
  ASSERT_TRUE(services->ObjGuid().IsEqual(StringList::Guid()));
  services->Push("a");
  EXPECT_EQ(diagtest::RoundTrip(*info, *back), 1);
  EXPECT_EQ(back->GetId(), 18446744073709551615ull);
  EXPECT_EQ(back->GetRetention(), -1);
  // Reading appends to the list held; Reset keeps it.
  EXPECT_EQ(diagtest::RoundTrip(*info, *back), 1);
  EXPECT_EQ(back->GetAssignedServices()->GetLength(), 2);
  // From here info and back hold the same list. Pushing "b" shows up in both forms, and the "c"
  // read into info brings the length seen through back to 3.
  back->SetAssignedServices(services);
  services->Push("b");
  EXPECT_EQ(Written(*back), Written(*info));
  EXPECT_EQ(info->FromStr("<r><services><string>c</string></services></r>"), 1);
  EXPECT_EQ(back->GetAssignedServices()->GetLength(), 3);
  // Without a list no "services" is written, and reading one makes a list.
  back->SetAssignedServices(CZtAutoRef<StringList>());
  EXPECT_EQ(Written(*back).size(), 10u);
  // The result is 0 because the other fields are missing, but the service that was read is kept.
  EXPECT_EQ(Read(*back, "<r><services><string>z</string></services></r>"), 0);
  EXPECT_EQ(back->GetAssignedServices()->GetItem(0), "z");
  // The id is unsigned and refuses -1, and 2147483648 is one above the greatest signed 32-bit
  // retention. The last text must stay last, since the checks after the loop look at what it left.
  for (const char* bad : {"<r><id>-1</id></r>", "<r><retention>2147483648</retention></r>",
                          "<r><id>1</id><loadCapacity>x</loadCapacity></r>"}) {
    SCOPED_TRACE(bad);
    EXPECT_EQ(Read(*back, bad), 0);
  }
  // The id stood before the bad capacity and was kept, so a failed Read can leave an object partly
  // filled.
  EXPECT_EQ(back->GetId(), 1u);
  EXPECT_EQ(back->GetLoadCapacity(), 0u);
}

}  // namespace
