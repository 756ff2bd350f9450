// ValueTypeTableTest.cpp: the class table of the value types library against the registry it implements.
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "ZtTesting/LibMap.h"

#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

namespace {

// The registry of the library: every class the library hands out, in
// registration order, with the GUID text it is known by everywhere and its
// object id (0: created by class GUID only). The live table carries the rows
// of the classes built so far; they must appear here, in this order, with
// these identities.
const struct {
  // Serves as the lookup key: a row of the library map is matched to its registry row by this
  // name, letter for letter.
  const char* name;
  // Parsed into a CRkGuid before each comparison, so upper and lower case digits count as equal
  // here.
  const char* guid;
  // Zero may repeat, since it stands for having no object id; both tests therefore keep it out of
  // their sets of ids.
  int id;
} kRegistry[] = {
    {"AlarmConfig", "0B376EC6-BE3E-4a94-8564-5EDA1E005267", 360},
    {"AlarmRelayConfig", "12C41606-E2FA-40ff-8A0F-7B1BD2C17439", 940},
    {"AlarmStates", "0BC296C7-859C-433c-9407-C2CC77BAE076", 990},
    {"AlarmStatesComparator", "49CBCA05-262F-412a-9107-B020E73676C3", 10000990},
    {"AxisLimits", "74357C33-9715-4501-A590-C1EB9D580BCF", 140},
    {"AxisParameters", "C2443A0B-B88B-4d6d-A5A2-5D7A58E2C9B2", 130},
    {"CameraConfig", "3644AE61-1091-4fdc-A86F-883B0A447A99", 390},
    {"CDmdAttr", "087B00C7-004F-41f5-969C-5A99EA72B1C5", 530},
    {"CDmdDbId", "4F7DB434-6B20-4210-80F2-517E4A8D3CF4", 750},
    {"CDmdKey", "52699182-57D9-40f5-A89E-113C6FC50214", 950},
    {"CDmdPerm", "604AD304-8AD6-425e-80DF-69A7E6B9EE8D", 550},
    {"CDmdPermToken", "C3E756F9-FCD4-4aff-B0CF-C8B795E4D74D", 580},
    {"CDmdPermTokenPriority", "1DE6D8A5-85FD-4a99-BF74-6ABDB07A9E4D", 850},
    {"CDmdPermTokenSet", "C7A8A7BA-B71A-442f-A3D3-6EB4A1E08F98", 590},
    {"CDmdPswd", "4FB5F49C-2D46-484b-9588-86C306ABD501", 560},
    {"CDmdQueryStr", "2EA74953-DFBB-4059-9966-A3160DA4E06A", 910},
    {"CDmdRenewal", "45EA4783-A044-4d25-BACC-049ADB805498", 1000},
    {"CDmdRole", "25ABF851-9848-4f04-831C-4E7D08419642", 570},
    {"CDmdStr", "8723F3C3-BA47-491b-92F5-24B85C2A059C", 770},
    {"CDmdTimeZoneId", "E06808A9-9E1D-42c8-9C4B-231B930C56C8", 1330},
    {"CDmdUpnpDvcInfo", "63D2005A-CBC0-4e10-A1BB-4AD8147D5601", 890},
    {"CDmdUpnpDvcQuery", "67B883FF-5294-4a30-910E-09DBD020B9E6", 900},
    {"CDmdUpnpSvcInfo", "CC5B9D98-E858-4981-8B32-C4054AE98D15", 780},
    {"CDmdUser", "6BD08963-E065-4674-9ECB-5EA5A73541EF", 600},
    {"CDmUpnpAttributes", "FC7B9513-8C5D-4627-9D09-E54FB380440F", 240},
    {"CDmUpnpDbIds", "7AA7CD29-B837-4273-8F9C-188556BFF9E5", 250},
    {"CDmUpnpDeviceUdns", "98AEAF07-C696-41fe-97E7-75F1ACD09545", 260},
    {"CDmUpnpRoles", "F9DA6F76-1FC9-4785-8840-14A5DFCE7624", 270},
    {"CDmUpnpRoleSvcPermissions", "7A90D711-AB91-46c7-8097-8096B5ADBAF3", 280},
    {"CDmUpnpRoleUsers", "25A2F48E-C194-4f1f-9058-9E8EABD559C2", 290},
    {"CDmUpnpServiceIds", "02536DDB-EB3D-4fa1-B12A-E8A6FD025C15", 300},
    {"CDmUpnpStateDelta", "AA2167BB-7F6F-4500-B166-A121D2D955DA", 350},
    {"CDmUpnpUserRoles", "00EE09E6-A14E-45c2-9300-5090435D9E6B", 310},
    {"CDmUpnpUserSvcPermissions", "365CB4F4-9FA6-45bb-A9AB-2E8CE2DDE567", 320},
    {"CZtObjListPageReq", "C217DBE5-C835-475e-A4A7-7DF832F4E302", 660},
    {"CZtObjListPageResp", "FF2D7CB1-0788-4985-A617-868768A73C4E", 670},
    {"CombinedEventCatalog", "A120AAA5-2F70-4a7f-9516-DD2DD7EED191", 170},
    {"CombinedEventEntry", "DCA6EA05-9BD0-4b31-93BB-00B0A8B98B57", 150},
    {"CombinedEventQuery", "8ADBE260-8214-445a-A385-A8DECAC9D62A", 160},
    {"CommSettings", "D9082D30-1714-46d1-9EA4-DB13CC9001CD", 1170},
    {"CRkTimeZone", "49D28569-16A7-47c1-933A-3559ADE87658", 1310},
    {"CRkDstTransition", "3A922F11-B8AE-46fc-BBC0-8B245DD0226F", 1320},
    {"DecoderConfig", "27D703EB-46FF-456d-AA7C-0EB62BF164B0", 500},
    {"DiagnosticState", "1AC7A442-F903-4915-8E6B-435D7CF79B96", 410},
    {"DmMulticastConfig", "28709968-F606-4f7f-8032-F2796EC2E18E", 620},
    {"DmMulticastLease", "CA129CD4-1204-486f-8168-F1F90760F4F7", 610},
    {"EncoderConfig", "B8F2B3A9-5109-421c-AFF2-0367B83BAD9C", 490},
    {"EventEntry", "7BD34CE1-6888-42ca-BCF3-DEA08E2317F9", 100},
    {"EventProperty", "68C19396-79BF-4610-B9D0-5F1A64A018A7", 420},
    {"EventReportingConfig", "c27e5139-d1b9-4219-b416-cdd26e8fc88e", 0},
    {"EventsRequest", "D6EEDD59-3024-4116-A928-6E3A02DF9FF3", 0},
    {"EventRouterConfig", "749190b2-bba3-4805-9d0e-423e09478e36", 0},
    {"EventVideoConfig", "C7AFE5A5-28B5-4349-A1CB-C34791F05A3A", 430},
    {"ZentorrConfig", "35C01E5E-FA37-4111-A670-5AD1D1A95168", 870},
    {"ExportedPrivateKey", "473B8A07-30EC-4591-821F-5A7421456005", 50},
    {"ExportedPublicKey", "dd313db6-a762-4c8a-a14c-3dcaea0bf081", 40},
    {"ZtScheduleItem", "285241D8-2E34-4990-AE0F-DF920754DB25", 690},
    {"ZtScheduleItemCatalog", "196B6FDA-8806-4c19-BB9B-D7E30CA0DCA0", 700},
    {"LogEntry", "98242012-1CBE-4904-9BDE-61013F2B835A", 520},
    {"LoggableEvent", "D6084140-7EFD-4d1b-B618-B176CD6BE6BA", 0},
    {"LoggableParameter", "78E12ACB-8117-DD55-AAAF-432C817B0497", 0},
    {"LogQuery", "43AC426B-A1B5-4f69-9EC7-DDB78E68581B", 510},
    {"MDConfig", "EAEB7516-E03D-4a1c-8058-197107AD54C1", 970},
    {"MDRegion", "AC4E20DC-1022-43b9-BC3E-E3027CF095CA", 60},
    {"MDRegionList", "59A3D94E-C970-4973-BC81-764A77E2112F", 70},
    {"MDSettings", "4D9D4E4B-D4F9-4741-B310-69D0767C883C", 1240},
    {"ModuleCatalog", "F689B9B2-0B27-4a3a-B355-90F3A2438027", 480},
    {"ModuleInfo", "2FDFC44F-EB56-4db0-886D-60565CDCA4B4", 470},
    {"MonitorChannelConfig", "586EC29A-0C86-45a4-B2F9-152E8759BDFB", 460},
    {"MonitorConfig", "D8D8AF99-12B5-4034-AF32-B533BAEC0903", 440},
    {"OfficerTour", "8687A0DF-8D62-47b8-8140-FE0D9BB4FACA", 0},
    {"OfficerTourStep", "8CF4B12D-9CBD-49c9-A2A1-A86C6A0FCE73", 0},
    {"VarnoConfig", "9F01D170-667C-4ecf-B1C4-E17B0B2821A2", 880},
    {"RecordingInfo", "C5B3573D-2131-401d-862E-11F08C7CD43A", 0},
    {"RecordSchedule", "FA85EAAD-5302-4c67-81F2-A61564826D6D", 120},
    {"RelayConfig", "1D977267-BBC4-45e5-AC2C-490F4EBBB73D", 380},
    {"RelayStates", "C7957E8B-F5C9-484e-91F0-2BFB88B81DEB", 1030},
    {"ScheduleEntry", "33a7295e-3d76-4d07-a3e0-41e237b3bb2d", 90},
    {"ScheduleQuery", "D461E3B3-397C-4885-B25E-1FD23513BE87", 110},
    {"ScheduleVideoOutput", "B10FD66B-F44E-4f4e-8312-C072BA9D43F7", 80},
    {"ScriptAction", "33FBD3F6-BC8A-498c-BD79-AA23DE87284C", 790},
    {"ScriptActionList", "4A77ADBB-0282-46f7-A6E5-791C3964AE4A", 800},
    {"ScriptArgument", "4259E419-182E-4b72-B234-7D1D3D416793", 810},
    {"ScriptList", "195C8465-7E5E-4fc9-BAD5-152DAF99AB7B", 720},
    {"ScriptListObj", "9EB4D62B-DB18-4513-AF99-DB24FE7DDFE2", 710},
    {"ScriptSchedule", "9D1052B7-D217-4e79-9FB7-B634B53BF263", 820},
    {"ScriptScheduleEntry", "30E58BA0-330E-4b05-8362-AD7F3AF8D96F", 830},
    {"ScriptScheduleQuery", "02A57E91-D159-4bbf-9FB3-FF493EC8B9E7", 840},
    {"ScriptQuery", "2F6CAC8F-3E36-4020-A4AC-27E3BF29834D", 740},
    {"SecurityConfig", "3FAFF364-8A2A-4295-8B25-7B3239D48E06", 1060},
    {"StringList", "9A42430A-FCF5-485f-9523-DD523E6CBE7B", 330},
    {"SystemLogConfig", "61ADA916-ACAC-4249-BD8E-3A6815AC8F7B", 920},
    {"SystemLogDatabase", "B9C26AA5-76D8-4d68-8932-16C507DE58A2", 930},
    {"UIConfig", "0FA72C9C-B79E-4ac8-8FAB-487107DFA854", 680},
    {"UpnpConfig", "24C1F6C7-0584-4b6d-AEB2-9DB4BAF0EDFD", 400},
};

}  // namespace

// The registry itself must hold together: 95 classes, distinct GUIDs
// (compared as values: the texts mix letter cases), 87 distinct ids.
TEST(ValueTypeTableTest, RegistryIsConsistent) {
  // Inserting into a set answers false in second when an equal value is already there, so a
  // duplicate is reported at the row that repeats it, under the name given to SCOPED_TRACE. The
  // checks in the loop are EXPECT, so one run lists all duplicates.
  std::set<CRkGuid> guids;
  std::set<int> ids;
  std::size_t guidOnly = 0;
  for (const auto& r : kRegistry) {
    SCOPED_TRACE(r.name);
    EXPECT_TRUE(guids.insert(CRkGuid(r.guid)).second);
    // EventReportingConfig and EventsRequest both carry 0, for example; putting that into the set
    // would report the second of them as a duplicate.
    if (r.id == 0) {
      ++guidOnly;
    } else {
      EXPECT_TRUE(ids.insert(r.id).second);
    }
  }
  // A new class changes the row and GUID totals and one of the two id totals, which must add up:
  // 87 classes with an id and 8 without give 95.
  EXPECT_EQ(sizeof(kRegistry) / sizeof(kRegistry[0]), 95u);
  EXPECT_EQ(guids.size(), 95u);
  EXPECT_EQ(ids.size(), 87u);
  EXPECT_EQ(guidOnly, 8u);
}

// Each live row is a registry row, with the class's own GUID, in registration
// order, and no GUID or id is used twice. The rows are read from the library
// map the build writes from the library's table, in the table's order.
TEST(ValueTypeTableTest, RowsFollowTheRegistry) {
  // Some classes create their parts through the loader's library map.
  ASSERT_TRUE(zttest::EnsureLibMap());
  // Maps a class name to its index in kRegistry. The index is used twice below: to compare the
  // order of the rows, and to get back to the expected GUID and id.
  std::map<std::string, std::size_t> position;
  for (std::size_t i = 0; i < sizeof(kRegistry) / sizeof(kRegistry[0]); ++i) position[kRegistry[i].name] = i;
  const std::vector<zttest::MapRow> table = zttest::LibMapRows("libZtValueTypes.so");
  // With an empty table the loop below would run zero times and the test would pass without having
  // checked a row.
  ASSERT_GT(table.size(), 0u);
  CZtAutoRef<ZentorrFactory> factory(ZentorrLoader::LoadFactory("libZtValueTypes.so", 1), 0);
  std::set<CRkGuid> guids;
  std::set<int> ids;
  // Registry index of the row before the current one. Its starting value is never compared,
  // because 0 is itself a valid index, that of AlarmConfig, and a first row there would fail the
  // strict comparison.
  std::size_t last = 0;
  for (std::size_t i = 0; i < table.size(); ++i) {
    const zttest::MapRow& row = table[i];
    SCOPED_TRACE(row.name);
    const auto at = position.find(row.name);
    // This has to be an ASSERT: the lines below read through the iterator, which must not be done
    // at end().
    ASSERT_NE(at, position.end()) << "not a class of the registry";
    // The comparison is strict but allows gaps, so registry classes that are absent from the live
    // table are simply stepped over. AxisLimits has index 4 and AxisParameters 5: 4 then 5 passes,
    // 4 then 6 passes too, while 5 then 4 or 5 then 5 fails.
    if (i > 0) {
      EXPECT_GT(at->second, last) << "out of registration order";
    }
    // Moves on even when the order check has failed, so the next row is measured against its
    // direct predecessor.
    last = at->second;
    // Compares the GUID the library registers with the registry's text for the same name, so two
    // classes with swapped GUIDs are found even though both values exist in the registry.
    EXPECT_TRUE(row.guid.IsEqual(CRkGuid(kRegistry[at->second].guid)));
    EXPECT_EQ(row.objectId, kRegistry[at->second].id);
    EXPECT_TRUE(guids.insert(row.guid).second);
    // As in the registry test, a zero id is shared between classes and takes no part in the check
    // for duplicates.
    if (row.objectId != 0) {
      EXPECT_TRUE(ids.insert(row.objectId).second);
    }
    // The allocator the row registers makes the class of the row.
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    // Creation goes by the row's GUID, which also covers the classes whose id is 0. The ASSERT
    // ends the test before the object pointer is used after a failed creation.
    ASSERT_NE(factory->CreateObject(row.guid, &object), nullptr);
    // The object is asked for its own class GUID, so a row with the right GUID but the allocator
    // of another class fails here.
    EXPECT_TRUE(object->ObjGuid().IsEqual(row.guid));
    // Adding 0 leaves the count alone and returns it: a created object must come with exactly one
    // reference.
    EXPECT_EQ(object->AddRef(0), 1);
    // Gives back that one reference, which belongs to the caller of CreateObject; without this
    // each row would leave an object behind.
    object->Release(-1);
  }
}
