// InterfaceIds.cpp: the table from integer interface ids to interface GUIDs.
#include "System/InterfaceIds.h"

namespace ZENTORR {

namespace {

// The GUID text of `id`; the empty GUID's text for ids without one. The ids
// and texts are constants shared by every deliverable and by the managers and
// listeners built outside it: never change an entry that names an interface.
// Ids marked "reserved" have no published interface GUID; theirs were chosen
// once at random, distinct from every other GUID the system uses, and no
// object of the system answers them.
const char* InterfaceIdText(int id) {
  switch (id) {
    case 10:
      return "88E61EE3-E113-40dc-BA2E-6D259EB5744D";  // IZentorr
    case 20:
      return "C35C88E1-68DB-4760-996A-0301166B3010";  // IRequest
    case 30:
      return "F08F9E19-4997-4ad4-AAFC-247CCEA38159";  // IResponse
    case 40:
      return "B8802EB4-738E-4d8d-8589-A96BB00D84F2";  // IDiscovery
    case 70:
      return "FE03ED0D-1245-4eb8-8DC7-65D9A59EB96A";  // IComparator
    case 220:
      return "F9178025-4A4B-4547-8263-12F84AA8EDC7";  // IXMLSerializable
    case 230:
      return "e51bcc74-9da9-48ec-a4cd-b73af7ab63f0";  // reserved
    case 240:
      return "eb6bff77-17e4-4f10-abb8-3da696ae1ae1";  // reserved
    case 270:
      return "478F941C-E2A8-49cf-B950-7ED22AD64610";  // IEvent
    case 280:
      return "585EF90B-2458-4be4-BD93-148BE845A091";  // IControlAsync
    case 290:
      return "2A0F6A3B-B1D7-4ac6-AA01-E3E38C011792";  // IAlarmControlAsync
    case 300:
      return "256c6047-4e76-4a42-b545-dba35154567f";  // reserved
    case 310:
      return "fa4711a3-2705-4c3f-8ad4-6b89fc09a4e6";  // reserved
    case 330:
      return "FF24A262-FE99-4933-9043-9B3945598AE1";  // IStreamControlAsync
    case 340:
      return "2171E616-4AF0-484d-BC18-DB6B0186E8E0";  // ICombinedEventConfigurationAsync
    case 350:
      return "1AEC8D1C-0FFC-4100-BBCA-7FA8888E6B7B";  // IEventArbitrationAsync
    case 360:
      return "2A4B757A-D4A8-4b7e-9656-A63FE5DD7B16";  // IRecordingScheduleAsync
    case 370:
      return "F0E23F59-D6F4-4868-968B-975F4C1A735D";  // IPositioningControlAsync
    case 380:
      return "e07c03ad-8212-4544-b966-7345f0926754";  // reserved
    case 400:
      return "CE252F3E-825F-4b44-9007-40C512CD8813";  // IMenuControlAsync
    case 410:
      return "D09B0532-8E70-4baa-8B82-62BCF13BA677";  // ILensControlAsync
    case 440:
      return "D042028A-3AD5-4b09-A61B-BBFEE83B49F1";  // IMotionDetectionAsync
    case 450:
      return "FC31473C-C62B-4c86-9D9E-3D573B8982DF";  // IDmKeyServiceAgent
    case 500:
      return "3CE57834-4896-4246-8F70-1CBCA8CD65AF";  // IEventArbitrationAgent
    case 510:
      return "880A6EF2-7B44-47bd-8E2E-932B97C2DF6B";  // IRelayControlAsync
    case 520:
      return "62746DE4-12B0-4fd7-A449-224E1D6FCE90";  // ICameraConfigurationAsync
    case 530:
      return "F559BB6F-AE13-40c4-B5AD-5C500688B09B";  // INVRConfigurationAsync
    case 550:
      return "8FB1BDE9-5A64-430d-B1C3-E5D47B990B8A";  // IDiagnosticReportingAsync
    case 560:
      return "3bbd28c0-ed11-4b8b-9da0-81554f79deaf";  // reserved
    case 580:
      return "2EB61022-9B33-4473-8CD2-793DA98112E9";  // IMonitorConfigurationAsync
    case 590:
      return "A2B1ED84-5447-451e-864C-6D361BFC4302";  // IEncoderConfigurationAsync
    case 600:
      return "639E5F96-C83B-4a22-AEE4-F096CFEFE514";  // IDecoderConfigurationAgent, asked of its reply sink
    case 610:
      return "10BAAFDE-B5B3-41b2-B1FA-AE429089A715";  // ISystemLogAsync
    case 620:
      return "657FF5E9-DA11-42cd-9D50-B1BEC58D6DF5";  // IZtXmlPageMap
    case 640:
      return "C93C96E2-0685-4663-9BBD-EA7D07C98F4D";  // IAVUserData
    case 650:
      return "5653E3C5-5AFC-4260-A9F0-ED42AA4FC36F";  // IDmUserAndRoleServiceAsync
    case 660:
      return "badb952c-a8ad-4207-80f0-420ab7466d53";  // reserved
    case 670:
      return "B567A965-4D52-47e3-B4D6-5FEA50019B32";  // IDmDeviceRegistryServiceAgent
    case 680:
      return "3ABE1885-161A-4afd-A41B-7A80CD27325A";  // IScriptControlAsync
    case 690:
      return "B6B4901D-D159-45ed-A493-306CC5B425D4";  // IScriptControlManager
    case 700:
      return "9C4D1644-2D8A-4bd4-AADC-70E94735C1A3";  // IDmLocatorServiceAgent
    case 710:
      return "0FA7C33C-9283-4f08-9451-E34CB1A398EB";  // IScriptingScheduleAsync
    case 720:
      return "5e7c76d4-0195-40b8-996c-1368ac622992";  // reserved
    case 730:
      return "ac8b58bb-2271-4bac-936f-2ada66d2b651";  // reserved
    case 740:
      return "af7dda25-a689-49c6-b242-d4f51ff8e1a6";  // reserved
    case 750:
      return "199b7fd4-dfbb-4ac2-a45d-45c6003a8187";  // reserved
    case 760:
      return "b750070a-2977-445e-908a-fc15f34ac235";  // reserved
    case 780:
      return "62191AFD-03AC-4d03-9C81-47DCC768924B";  // IVarnoConfigurationAsync
    case 790:
      return "0d3871af-7325-4444-9172-6ce8b6720374";  // reserved
    case 800:
      return "08f9cd4b-3a17-44fb-967b-10711d4a3501";  // reserved
    case 810:
      return "aea92e98-79e6-41d8-b382-6fdad4f1820b";  // reserved (IDeviceAgentAsync, asked for by id only)
    case 820:
      return "25A2FDB3-BC6F-4ceb-9ED5-5A47F573DB9C";  // ISystemLogAgent
    case 830:
      return "9066A40D-1A50-4aec-BD75-8AFB4C8A8453";  // IAlarmRelayConfigurationAsync
    case 840:
      return "63369088-5B60-4a96-93AB-00EE0C0A1836";  // ITXRConfigurationAsync
    case 850:
      return "955acfbc-c85c-4afd-9fd7-e3ef29efbe39";  // IAlarmArrayConfigurationAsync
    case 870:
      return "948A24F0-35DC-49b5-BE7C-B17AE9DD2502";  // IMediaAsync
    case 880:
      return "573E9DC4-A6DA-4f5f-B190-FC64B4115EE7";  // IMediaOutputAsync
    case 890:
      return "552fef1a-eb5a-4055-9f70-842b77290688";  // reserved
    case 900:
      return "d49f3ce5-b182-4021-ba0b-cb531e770fb9";  // reserved
    case 910:
      return "AD607CC6-2E4B-4258-8B85-C81E2BF6B0F3";  // IEncoderConfigurationManager
    case 920:
      return "8E08B003-1CFC-4639-A2F7-9DAD927902A9";  // ILensControlManager
    case 930:
      return "5AA3F73E-8D08-43b1-8E21-5908BE642759";  // ICameraConfigurationManager
    case 940:
      return "a0ab5b01-849d-47ca-bfbf-fbaa12a704b9";  // reserved
    case 960:
      return "8D48453F-4EBE-4d09-A63C-665116B529F2";  // IDmUserAndRoleServiceAgent
    case 970:
      return "15D131AF-1137-46e5-BE93-4C9151DC74F9";  // IAlarmArrayConfigurationManager
    case 980:
      return "97AF8596-C045-4d85-BE55-A1B0CF040DB1";  // IMenuControlManager
    case 990:
      return "60f3a878-1ff8-4a0f-ab08-7b9f5c64b325";  // reserved
    case 1000:
      return "c3310198-a45b-4ffa-9064-02395986355c";  // reserved
    case 1010:
      return "A92003E0-5A79-4ff0-972D-16DD446D5201";  // INVRConfigurationManager
    case 1020:
      return "5FC31552-35E1-48c6-A177-79E700C2F602";  // IRecordingScheduleManager
    case 1030:
      return "1C016FE0-61BD-4f3c-977A-BE3CF985EBAF";  // IPositioningControlManager
    case 1040:
      return "f5c88a9e-2624-432b-96c1-54407801307b";  // reserved
    case 1050:
      return "887C368D-B24F-4585-B5E7-9BEDD45021EB";  // IRelayArrayConfigurationManager
    case 1060:
      return "2371C8C1-2352-4629-B1E9-9F65571FC639";  // IAlarmControlManager
    case 1070:
      return "9a8541d5-ea8d-4e01-8806-44a48505be45";  // reserved
    case 1080:
      return "1CBBC0D6-1CDF-494a-A5F0-047621BC6311";  // IAlarmRelayConfigurationManager
    case 1090:
      return "63221C92-1FCE-48c1-87F7-57E609E43581";  // IRelayArrayConfigurationAsync
    case 1120:
      return "6de0c136-2c22-4a94-8f48-93ae07eaa589";  // reserved
    case 1130:
      return "F78E93F2-DB7D-41d7-8C07-972A5C163CF8";  // IRkDiagThresholds
    case 1140:
      return "B965E0B2-2873-4b56-A7B4-53BC44F7D999";  // IRkDiagAlarm
    case 1150:
      return "A75F79D4-A834-4394-898A-EA060A31D4BD";  // IRkDiagHardDrives
    case 1160:
      return "ED3C6B6F-3A15-43a3-9CC5-4367C9D6AFEB";  // IRkDiagInputStreams
    case 1170:
      return "D88D1CFA-8673-423c-9B82-6595493372E6";  // IRkDiagSebs
    case 1180:
      return "448B075B-7FF0-422c-B923-7C3AEE29CE8D";  // IRkDiagFans
    case 1190:
      return "8776055D-1EFA-4137-9E94-AAF786D0CC12";  // IRelayControlManager
    case 1200:
      return "43809C77-C881-4330-B9A8-ECFD751740B0";  // IConfigUpdate
    case 1440:
      return "79189D6B-DE8C-4cf7-BB95-64032C7A7D5E";  // IRkText
    case 1460:
      return "059325b7-12a6-49f0-ae05-17e05a1e7444";  // IVideoAnalyticsAsync
    case 2010:
      return "fbd4a5c8-90ae-4f78-8857-4be21d226bf5";  // reserved
    case 2020:
      return "3e4fcba7-8905-4101-8697-551f949d54be";  // reserved
    case 2030:
      return "84d85631-ee9e-40fd-9bc6-e804a0ac8dca";  // reserved
    case 2040:
      return "eeca12e9-bbd4-4763-a5d8-12191340d1d8";  // reserved
    case 2050:
      return "37730855-454e-494d-9b5e-23e24ef08a3a";  // reserved
    case 2060:
      return "f4a128fb-079f-4b88-89bc-d60a3228092c";  // reserved
    case 2070:
      return "6716f8a7-5994-4d92-9329-7c47beea03ff";  // reserved
    case 2080:
      return "f4574819-032b-4936-84e7-3ee81449e7da";  // reserved
    case 2090:
      return "f0fafa82-a704-473e-bb2f-1ff9818d312a";  // reserved
    case 2100:
      return "d0bc2b43-53db-470e-8721-da1fe4a12615";  // reserved
    case 2110:
      return "ca4b97c0-489c-440f-a0bd-7b0a728f2140";  // reserved
    case 2120:
      return "a0c89ba1-bf91-40c5-9b92-4eced334cc60";  // reserved
    case 2140:
      return "16a55b2f-c4c2-4649-b73c-506b58e14436";  // reserved
    case 2150:
      return "421c1caf-0410-45b4-aefb-120b0c075990";  // reserved
    case 3000:
      return "3E997DAD-44AA-4ad5-B158-1CC6C7A98A43";  // IAlarmControlAgent
    case 3010:
      return "4925BCC5-3139-4b2f-B009-7920637F31F5";  // IAlarmRelayConfigurationAgent
    case 3020:
      return "B6285932-AA8A-4518-8E08-DAE1E387E097";  // IAudioInputAgent
    case 3030:
      return "CCC0423B-FE19-4248-8C26-B5E2DAE55E6F";  // IAudioOutputAgent
    case 3040:
      return "ADE00B8F-8859-4241-A6FC-793565D004A3";  // ICameraConfigurationAgent
    case 3050:
      return "064A28A7-D41D-481d-A19C-12834906AAD0";  // ICombinedEventConfigurationAgent
    case 3060:
      return "639E5F96-C83B-4a22-AEE4-F096CFEFE514";  // IDecoderConfigurationAgent
    case 3070:
      return "D4118474-086E-4185-964F-A81AEAC67C77";  // IDiagnosticReportingAgent
    case 3080:
      return "240ebfc8-5f4b-4385-853c-c72b5bb1f5a3";  // reserved
    case 3090:
      return "719500C8-6A59-4f1e-B952-3EDB2CDF1489";  // IEncoderConfigurationAgent
    case 3100:
      return "6443D23E-4FB6-4765-9C2A-F1F06BC6A029";  // ILensControlAgent
    case 3110:
      return "8B9BE7FE-8B32-412b-A6CC-EE8A78BE3A38";  // IMediaAgent
    case 3120:
      return "15327413-1B5C-425c-B7CD-125156AEFB79";  // IMediaInputAgent
    case 3130:
      return "DA45C2BD-C177-45dd-B81A-4BC73EFA566D";  // IMediaOutputAgent
    case 3140:
      return "68F790C0-2AD1-43aa-8FF5-CDF27F925090";  // IMenuControlAgent
    case 3150:
      return "4ADCEC4E-010D-468f-B6F6-6B77E8BC4D71";  // IMonitorConfigurationAgent
    case 3160:
      return "16343724-77D9-40f9-BFE8-343328619C6D";  // IMotionDetectionAgent
    case 3170:
      return "916100D8-7AE3-41f0-8605-167572F6B8E5";  // ITXRConfigurationAgent
    case 3180:
      return "60207043-FEB9-4a8a-AB2F-31DBDB7DE064";  // INVRConfigurationAgent
    case 3190:
      return "11019A96-BD18-403d-B849-7B5E3920330B";  // IVarnoConfigurationAgent
    case 3200:
      return "13B1BF5E-91CA-4254-9ADC-A2E550D8BE7D";  // IPositioningControlAgent
    case 3210:
      return "3E8D18CA-6C0E-463b-A84D-2909A35897FB";  // IRecordingScheduleAgent
    case 3220:
      return "71B27052-0A5E-4361-8306-2005CC699A6A";  // IRelayControlAgent
    case 3230:
      return "3D6D6B9B-642F-4ad2-BC0E-6C516C9638D2";  // IScriptControlAgent
    case 3240:
      return "799548F5-7078-444f-8646-B705C4053969";  // IScriptingScheduleAgent
    case 3250:
      return "2197375d-24f6-4c2f-b9d1-3b76954540cf";  // reserved
    case 3260:
      return "51DF2944-5B95-4172-BAB5-FD87AB631E0D";  // IStreamControlAgent
    case 3270:
      return "630b4326-76cd-40df-9c18-b4193b34deaf";  // reserved
    case 3280:
      return "91BA088D-02C2-46c1-B124-4D5BDC7B28ED";  // IVideoOutputAgent
    case 3290:
      return "7D5FB485-8185-4387-99C6-71F8E3EFAAED";  // IVideoInputAgent
    case 3310:
      return "fe595627-4b3d-4631-aa67-c7e7bb8012c5";  // reserved
    case 3320:
      return "E526B00F-3A2B-4E2B-B180-4B3D4E4C1524";  // IVideoAnalyticsAgent
    case 5000:
      return "28ED3DB7-CAC6-4b58-BEA9-EBEDDC8DE996";  // ISystemDeviceStatus
    case 5010:
      return "9EFAFA71-AFFE-43dc-8393-F5516F742760";  // IRunStatus
    case 5020:
      return "9F0688A0-7940-4257-87CC-9E97FEB1B58E";  // IDiagnostic
    case 5030:
      return "872E8419-F143-429d-9541-DB2C63292D25";  // ITimeServer
    case 5040:
      return "E0DB1F74-C8EC-4b9e-928B-B26E0C8A9DF1";  // ISystemShutdown
    case 5050:
      return "674BC6B9-2763-4ea8-BEB0-D5AF93E334AD";  // ISystemVariable
    case 6000:
      return "99c79cb2-7791-418d-9d24-ce6d66eb2e63";  // reserved
    case 11000:
      return "ea2a5d0d-8de3-45ba-b73e-96c49d20c4b5";  // reserved
    case 11010:
      return "b2d2489b-5cc6-44ae-a681-46397d8ee887";  // reserved
    case 11020:
      return "c519be96-caa7-405a-b261-fc327df3963c";  // reserved
    case 11030:
      return "23e5df09-d11c-4243-ad16-989c9b090877";  // reserved
    default:
      return "00000000-0000-0000-0000-000000000000";
  }
}

}  // namespace

CRkGuid QiInterfaceIdToGuid(int id) { return CRkGuid(InterfaceIdText(id)); }

}  // namespace ZENTORR
