// GuiDiagnosticReportingAgTest.cpp: the diagnostic reporting agent turns the texts a device sends into
// diagnostic objects, creates nothing outside the diagnostic types and keeps nothing that is no
// diagnostic, ends at the first text that fails and keeps what it had, skips empty texts only for
// the device's own diagnostics, and asks the two whole-device models with an empty query.
#include "GuiDiagnosticReportingAg.h"
#include "System/DeviceAgent.h"
#include "System/IDiagnosticReportingAgent.h"
#include "System/MsgLogger.h"
#include "System/NVRConfig.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkDiagStatesQuery.h"
#include "System/RkDiagTemperature.h"
#include "System/RkDiagnostic.h"
#include "System/ServiceAgent.h"
#include "System/StringList.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// ScriptedDevice compares the requested type with this text, so it must equal the one the agent
// asks for; otherwise Bind fails and no request reaches ScriptedDiag.
constexpr const char* kDiagType = "urn:schemas-varno-com:service:DiagnosticReporting:1";

// The service agent: answers the scripted texts and notes what the query held.
class ScriptedDiag : public ServiceAgent, public IDiagnosticReportingAgent {
 public:
  ScriptedDiag() : ServiceAgent(nullptr, "schemas-varno-com", "DiagnosticReporting", "1") {}
  using ServiceAgent::QueryInterface;
  // Hands out the interface without adding a reference, which fits AsDiag, whose callers do not
  // release it. Other ids go to the base class. The using declaration above keeps the base's other
  // overloads visible, which this override would hide.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    if (out != nullptr && iid.IsEqual(IDiagnosticReportingAgent::Guid())) {
      *out = static_cast<IDiagnosticReportingAgent*>(this);
      return 1;
    }
    return ServiceAgent::QueryInterface(iid, out);
  }
  void GetDiagnosticStateSync(std::string /*id*/, DiagnosticState* /*state*/) override {}
  void GetDiagnosticStateAsync(std::string /*id*/) override {}
  void ClearDiagnosticStateSync(int id) override { cleared.push_back(id); }
  void ClearDiagnosticStateAsync(int /*id*/) override {}
  // Notes the request first, then answers it. Each call adds two entries to asked, for
  // "uuid:device" and then "uuid:base"; a null query gives false for both.
  void GetRkDiagnosticsSync(CRkDiagStatesQuery* query, StringList* list) override {
    // Read during the call, so the tests see whether the tag was set before the request and not
    // merely at some time.
    itemTag = list->GetItemTag();
    for (const char* context : {"uuid:device", "uuid:base"})
      asked.push_back(query != nullptr && query->Exists(0, context) == 1);
    for (const std::string& text : replies) list->Push(text.c_str());
  }
  void GetRkDiagnosticsAsync(CRkDiagStatesQuery* /*query*/) override {}
  void SetControlAsync(IZentorr* sink) override { ServiceAgent::SetControlAsync(sink); }

  std::vector<std::string> replies;
  std::vector<bool> asked;
  std::vector<int> cleared;
  std::string itemTag;
};

// The device agent: gives the scripted agent for the DiagnosticReporting type only.
class ScriptedDevice : public DeviceAgent {
 public:
  // Keeps a plain pointer without a reference, so the fixture must hold the service for as long as
  // this object is used. Null stands for a device without the service.
  explicit ScriptedDevice(ServiceAgent* service) : m_service(service) {}
  ServiceAgent* GetServiceAgent(const char* urn) override {
    if (m_service == nullptr || std::string(urn) != kDiagType) return nullptr;
    // The agent drops this reference in Unbind. Without it each call would use up the fixture's
    // own reference.
    m_service->AddRef(1);
    return m_service;
  }

 private:
  ServiceAgent* m_service;
};

// Serialized from a real diagnostic, so the text has the form the reader expects, under the same
// root name as the item tag.
std::string Temperature(int cur, const char* context) {
  CRkDiagTemperature temperature;
  temperature.SetRange(-10, 90);
  temperature.SetCur(cur);
  temperature.SetContext(context);
  return temperature.ToStr("rkDiag");
}

// A recorder's configuration, a class of the storage diagnostic types that is no diagnostic, in
// its own XML form with the class GUID that names it.
std::string RecorderConfig() {
  NVRConfig config;
  // The GUID is put in the root before the configuration is written, so that the text passes the
  // check on the named class and reaches the later check on the created object.
  zttest::Tree tree("<rkDiag><objGuid>8a9dd2a3-c116-43c2-a0fa-4d5719f42f78</objGuid></rkDiag>");
  config.ToXML(tree.root);
  return zttest::Print(tree.root);
}

// Looks for a part of a line, so callers can leave out the method name in front and cut a long
// GUID short.
bool Logged(const QStringList& lines, const char* text) {
  for (const QString& line : lines)
    if (line.contains(QLatin1String(text))) return true;
  return false;
}

// Holds one reference each to the agent, the device agent and the service. SetUp connects none of
// them; each test calls Bind first, since some need another device or device agent.
class GuiDiagnosticReportingAgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_service = new ScriptedDiag();
    m_deviceAgent = new ScriptedDevice(m_service);
    m_agent = new CGuiDiagnosticReportingAg();
    m_device = MakeDevice(QStringLiteral("Simulated camera"));
  }
  void TearDown() override {
    // The agent goes first because it still points to the device agent and the device; the service
    // goes after the device agent, which points to it without a reference.
    m_agent->Release(-1);
    m_deviceAgent->Release(-1);
    m_service->Release(-1);
    delete m_device;
    for (CRkDiagnostic* d : m_kept) d->Release(-1);
  }
  // The UDN is the same for every model; the attribute is the one GetCurrentDiagnostics reads to
  // recognize whole-device models.
  static COnlineDeviceObj* MakeDevice(const QString& model) {
    ZtStringMap attributes;
    attributes.insert(QStringLiteral("SYS_UpnpModelName"), model);
    return new COnlineDeviceObj(QStringLiteral("uuid:device"), QString(), attributes, ZtStringMap());
  }
  // Binds `device` with the scripted device agent cached.
  void Bind(COnlineDeviceObj* device) {
    // The agent's own Bind later sets the same device again, and the device agent cached here is
    // still the one it uses.
    m_agent->SetDevice(device);
    m_agent->SetDeviceAgentPtr(m_deviceAgent);
  }
  // What the list holds, its references taken over by the test.
  std::vector<int> Read(ZtPtrList<CRkDiagnostic>& list) {
    // Call it once per list: each pointer is noted for one release in TearDown, so a second call
    // would release it twice. The list keeps its pointers, which stay valid until then.
    std::vector<int> ids;
    for (int i = 0; i < static_cast<int>(list.count()); ++i) {
      CRkDiagnostic* d = list.at(i);
      m_kept.push_back(d);
      ids.push_back(static_cast<int>(d->GetObjId()));
    }
    return ids;
  }

  ScriptedDiag* m_service = nullptr;
  ScriptedDevice* m_deviceAgent = nullptr;
  CGuiDiagnosticReportingAg* m_agent = nullptr;
  COnlineDeviceObj* m_device = nullptr;
  std::vector<CRkDiagnostic*> m_kept;
};

TEST_F(GuiDiagnosticReportingAgTest, TheTextsBecomeDiagnosticObjectsOfTheirClassesInOrder) {
  Bind(m_device);
  m_service->replies = {Temperature(41, "cpu"), Temperature(55, "disk")};
  ZtPtrList<CRkDiagnostic> list;
  m_agent->GetRkDiagnostics(m_device, nullptr, &list);
  EXPECT_EQ(m_service->itemTag, "rkDiag");
  // Both texts are temperatures, so both ids are 20140 and the order shows only in the contexts
  // below. The assertion stops the test before at(1) if the list is short.
  ASSERT_EQ(Read(list), (std::vector<int>{20140, 20140}));
  EXPECT_EQ(list.at(0)->GetContext(), "cpu");
  EXPECT_EQ(list.at(1)->GetContext(), "disk");
}

TEST_F(GuiDiagnosticReportingAgTest, OnlyDiagnosticsOfTheDiagnosticTypesAreKeptTheRestDroppedAndLogged) {
  Bind(m_device);
  m_service->replies = {// A value type of another library, by its object id: never created.
                        "<rkDiag><objId>330</objId></rkDiag>",
                        // Of the diagnostic types' libraries but no diagnostic: created, then let go.
                        RecorderConfig(), Temperature(20, "room")};
  // Earlier tests may have logged too; mid(before) below leaves just the lines added by this
  // reading.
  const qsizetype before = CMsgLogger::Instance()->Ring().size();
  ZtPtrList<CRkDiagnostic> list;
  m_agent->GetRkDiagnostics(m_device, nullptr, &list);
  // The temperature is the last of the three texts, so its arrival shows that a dropped text does
  // not end the reading.
  EXPECT_EQ(Read(list), (std::vector<int>{20140}));
  const QStringList lines = CMsgLogger::Instance()->Ring().mid(before);
  EXPECT_TRUE(Logged(lines, "dropped a class outside the diagnostic types (objId 330)"))
      << lines.join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(Logged(lines, "dropped an object that is no diagnostic (objGuid 8a9dd2a3"))
      << lines.join(QLatin1Char('\n')).toStdString();
}

TEST_F(GuiDiagnosticReportingAgTest, TheFirstTextThatFailsEndsTheReadingAndWhatCameBeforeStays) {
  Bind(m_device);
  // "a" is appended, the unclosed text throws, and "b" is not reached, so one id remains of three
  // texts. Had the bad text merely been dropped, there would be two.
  m_service->replies = {Temperature(30, "a"), "<rkDiag><unclosed>", Temperature(31, "b")};
  ZtPtrList<CRkDiagnostic> list;
  m_agent->GetRkDiagnostics(m_device, nullptr, &list);
  EXPECT_EQ(Read(list), (std::vector<int>{20140}));
}

TEST_F(GuiDiagnosticReportingAgTest, EmptyTextsAreSkippedOnlyForTheDevicesOwnDiagnostics) {
  Bind(m_device);
  // With the empty text first, GetRkDiagnostics fails before the temperature and returns nothing,
  // while GetCurrentDiagnostics skips it and returns one.
  m_service->replies = {"", Temperature(30, "a")};
  ZtPtrList<CRkDiagnostic> read;
  m_agent->GetRkDiagnostics(m_device, nullptr, &read);
  EXPECT_TRUE(Read(read).empty()) << "an empty text goes to the parser like any other";
  ZtPtrList<CRkDiagnostic> current;
  m_agent->GetCurrentDiagnostics(m_device, &current, QStringLiteral("uuid:device"), QString());
  EXPECT_EQ(Read(current), (std::vector<int>{20140}));
}

TEST_F(GuiDiagnosticReportingAgTest, TheQueryNamesTheGivenDevicesUnlessTheModelAnswersOnlyAnEmptyOne) {
  struct Case {
    const char* model;
    const char* device;
    const char* base;
    std::vector<bool> asked;
  };
  // Each pair in asked says whether the query held the device's UDN and the base's. The last row
  // guards the exact comparison: "RX4700" begins with a whole-device name but still gets both
  // UDNs.
  const Case cases[] = {{"Simulated camera", "uuid:device", "uuid:base", {true, true}},
                        {"Simulated camera", "uuid:device", "", {true, false}},
                        {"Simulated camera", "", "", {false, false}},
                        {"RX470", "uuid:device", "uuid:base", {false, false}},
                        {"MVS2300", "uuid:device", "uuid:base", {false, false}},
                        {"RX4700", "uuid:device", "uuid:base", {true, true}}};
  for (const Case& c : cases) {
    COnlineDeviceObj* device = MakeDevice(QLatin1String(c.model));
    // Lets go of the device agent cached for the fixture's device or the previous case before the
    // next one is bound.
    m_agent->ClearAgent();
    Bind(device);
    // Emptied so that the comparison sees this case alone; as a request adds two entries, it also
    // proves that exactly one was made.
    m_service->asked.clear();
    ZtPtrList<CRkDiagnostic> list;
    m_agent->GetCurrentDiagnostics(device, &list, QLatin1String(c.device), QLatin1String(c.base));
    EXPECT_EQ(m_service->asked, c.asked) << c.model << " " << c.device << " " << c.base;
    m_agent->ClearAgent();
    // The agent must not keep a pointer to the device that is deleted next.
    m_agent->SetDevice(nullptr);
    delete device;
  }
}

TEST_F(GuiDiagnosticReportingAgTest, ClearingGoesToTheServiceAndADeviceWithoutItSendsNothing) {
  Bind(m_device);
  m_agent->ClearDiagnosticState(m_device, 7);
  EXPECT_EQ(m_service->cleared, (std::vector<int>{7}));
  // With a null service GetServiceAgent returns null, Bind returns false and no action is sent. So
  // 8 is not added to cleared, and the list stays empty.
  auto* bare = new ScriptedDevice(nullptr);
  m_agent->ClearAgent();
  m_agent->SetDevice(m_device);
  m_agent->SetDeviceAgentPtr(bare);
  m_agent->ClearDiagnosticState(m_device, 8);
  ZtPtrList<CRkDiagnostic> list;
  m_agent->GetCurrentDiagnostics(m_device, &list, QStringLiteral("uuid:device"), QString());
  EXPECT_EQ(m_service->cleared, (std::vector<int>{7}));
  EXPECT_TRUE(list.isEmpty());
  // Cleared before the release below, so that the agent no longer refers to the device agent when
  // the test gives up its own reference.
  m_agent->ClearAgent();
  bare->Release(-1);
}

}  // namespace
