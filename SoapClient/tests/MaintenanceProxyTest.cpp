#include "DiagnosticReportingProxy.h"
#include "ScriptControlProxy.h"
#include "SoapTestServer.h"
#include "SoapTestSupport.h"
#include "SoftwareUpdateProxy.h"
#include "SystemProxyTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using soaptest::Reply;
using soaptest::Text;
using soaptest::Value;

template <class Request>
Request* Named(Request* request, const char* name) {
  request->scriptName = name;
  return request;
}

class ScriptControlProxyTest : public soaptest::ResponderTest {
 protected:
  void SetUp() override {
    ResponderTest::SetUp();
    Point(m_proxy, "ScriptControl");
  }
  ScriptControlProxy m_proxy;
};

// Every operation against its golden envelope and the schema: an empty script name as an empty element,
// the query's int owner, HaltScript with nothing set, UploadScript's five children with an empty
// description, and the actions' items under "scriptActions".
TEST_F(ScriptControlProxyTest, EveryOperationPostsItsGoldenRequest) {
  ScriptControlProxy& p = m_proxy;
  const soaptest::GoldenCases cases = {
      {"BeginScript",
       [&] { return p.BeginScript(Named(soap_new__ScriptControl__BeginScript(&p), "tour"), nullptr); }},
      {"EndScript",
       [&] { return p.EndScript(Named(soap_new__ScriptControl__EndScript(&p), "tour"), nullptr); }},
      {"CancelScript",
       [&] { return p.CancelScript(Named(soap_new__ScriptControl__CancelScript(&p), "tour"), nullptr); }},
      {"DeleteScript", [&] { return p.DeleteScript(soap_new__ScriptControl__DeleteScript(&p), nullptr); }},
      {"QueryScripts",
       [&] {
         auto* r = soap_new__ScriptControl__QueryScripts(&p);
         r->scriptQuery = soap_new_ScriptControl__ScriptQuery(&p);
         r->scriptQuery->name = Text(&p, "tour");
         r->scriptQuery->owner = Value(&p, 7);
         r->scriptQuery->executing = Value(&p, false);
         r->scriptQuery->queryId = Text(&p, "q-5");
         r->scriptQuery->maxEntries = Value(&p, 20);
         return p.QueryScripts(r, nullptr);
       }},
      {"ExecuteScript",
       [&] { return p.ExecuteScript(Named(soap_new__ScriptControl__ExecuteScript(&p), "tour"), nullptr); }},
      ZT_SOAP_EMPTY_CASE(p, ScriptControl, HaltScript),
      {"UploadScript",
       [&] {
         auto* r = Named(soap_new__ScriptControl__UploadScript(&p), "tour");
         r->scriptURL = "http://10.0.0.9/tour.js";
         r->timeOut = 30;
         r->overWrite = 1;
         return p.UploadScript(r, nullptr);
       }},
      {"DownloadScript",
       [&] { return p.DownloadScript(Named(soap_new__ScriptControl__DownloadScript(&p), "tour"), nullptr); }},
      {"SetScriptOwner",
       [&] {
         auto* r = Named(soap_new__ScriptControl__SetScriptOwner(&p), "tour");
         r->userId = 7;
         return p.SetScriptOwner(r, nullptr);
       }},
      {"QueryActions",
       [&] {
         auto* r = soap_new__ScriptControl__QueryActions(&p);
         r->scriptActionList = soap_new_ScriptControl__ScriptActionList(&p);
         r->scriptActionList->actions = soap_new_ScriptControl__ScriptActions(&p);
         auto* action = soap_new_ScriptControl__ScriptAction(&p);
         action->name = Text(&p, "GotoPreset");
         action->arguments = soap_new_ScriptControl__Arguments(&p);
         auto* argument = soap_new_ScriptControl__Argument(&p);
         argument->name = "preset";
         argument->id = 1;
         argument->value = "3";
         action->arguments->argument.push_back(argument);
         r->scriptActionList->actions->scriptActions = {action, soap_new_ScriptControl__ScriptAction(&p)};
         r->scriptActionList->queryId = Text(&p, "q-6");
         return p.QueryActions(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "ScriptControl", "/control/ScriptControl-1", cases);
}

// A list's query id carries its time-out as an attribute only when set, and never an xsi:type.
TEST_F(ScriptControlProxyTest, TheQueryIdOfAListCarriesItsTimeoutOnlyWhenSet) {
  auto* list = soap_new_ScriptControl__ScriptList(&m_proxy);
  list->queryId = soap_new__ScriptControl__ScriptList_queryId(&m_proxy);
  list->queryId->__item = "q-5";
  EXPECT_NE(soaptest::WriteAlone(*list, "scriptList").find("<queryId>q-5</queryId>"), std::string::npos);
  list->queryId->timeout = Value(&m_proxy, 30);
  EXPECT_NE(soaptest::WriteAlone(*list, "scriptList").find("<queryId timeout=\"30\">q-5</queryId>"),
            std::string::npos);
}

// A list read back: the query id's text and time-out, a script's string owner and string pids.
TEST_F(ScriptControlProxyTest, RepliesAreReadIntoTheirRecords) {
  m_responder.SetReply(
      200,
      Reply("<ScriptControl:QueryScriptsResponse><scriptList><queryId timeout=\"45\">q-9</queryId>"
            "<scripts><script><name>tour</name><id>4</id><owner>admin</owner><pids><pid>p1</pid>"
            "<pid>p2</pid></pids></script><script><name>b</name><id>5</id><owner>x</owner></script>"
            "</scripts><totalEntries>2</totalEntries></scriptList></ScriptControl:QueryScriptsResponse>"));
  auto* listed = soap_new__ScriptControl__QueryScriptsResponse(&m_proxy);
  ASSERT_EQ(m_proxy.QueryScripts(soap_new__ScriptControl__QueryScripts(&m_proxy), listed), 0);
  ASSERT_NE(listed->scriptList, nullptr);
  ASSERT_NE(listed->scriptList->queryId, nullptr);
  EXPECT_EQ(listed->scriptList->queryId->__item, "q-9");
  ASSERT_NE(listed->scriptList->queryId->timeout, nullptr);
  EXPECT_EQ(*listed->scriptList->queryId->timeout, 45);
  ASSERT_NE(listed->scriptList->scripts, nullptr);
  ASSERT_EQ(listed->scriptList->scripts->script.size(), 2u);
  EXPECT_EQ(listed->scriptList->scripts->script[0]->owner, "admin");
  ASSERT_NE(listed->scriptList->scripts->script[0]->pids, nullptr);
  EXPECT_EQ(listed->scriptList->scripts->script[0]->pids->pid, (std::vector<std::string>{"p1", "p2"}));
  EXPECT_EQ(listed->scriptList->scripts->script[1]->pids, nullptr);

  m_responder.SetReply(200,
                       Reply("<ScriptControl:DownloadScriptResponse><timeOut>20</timeOut>"
                             "<scriptURL>http://h/s</scriptURL></ScriptControl:DownloadScriptResponse>"));
  auto* download = soap_new__ScriptControl__DownloadScriptResponse(&m_proxy);
  ASSERT_EQ(m_proxy.DownloadScript(soap_new__ScriptControl__DownloadScript(&m_proxy), download), 0);
  EXPECT_EQ(download->scriptURL, "http://h/s");
  EXPECT_EQ(download->timeOut, 20);

  m_responder.SetReply(200, Reply("<ScriptControl:ExecuteScriptResponse/>"));
  auto* executed = soap_new__ScriptControl__ExecuteScriptResponse(&m_proxy);
  EXPECT_EQ(m_proxy.HaltScript(soap_new__ScriptControl__HaltScript(&m_proxy),
                               soap_new__ScriptControl__HaltScriptResponse(&m_proxy)),
            SOAP_TAG_MISMATCH);
  m_responder.SetReply(200, Reply("<ScriptControl:ExecuteScriptResponse><pid>88</pid>"
                                  "</ScriptControl:ExecuteScriptResponse>"));
  ASSERT_EQ(m_proxy.ExecuteScript(soap_new__ScriptControl__ExecuteScript(&m_proxy), executed), 0);
  EXPECT_EQ(executed->pid, 88);
}

class SoftwareUpdateProxyTest : public soaptest::ResponderTest {
 protected:
  void SetUp() override {
    ResponderTest::SetUp();
    Point(m_proxy, "SoftwareUpdate");
  }
  SoftwareUpdateProxy m_proxy;
};

// Update writes its URLs even when empty; GetModules has no children.
TEST_F(SoftwareUpdateProxyTest, EveryOperationPostsItsGoldenRequest) {
  SoftwareUpdateProxy& p = m_proxy;
  const soaptest::GoldenCases cases = {
      {"Update",
       [&] {
         auto* r = soap_new__SoftwareUpdate__Update(&p);
         r->modelName = "DX4000";
         r->backoffInterval = 15;
         return p.Update(r, nullptr);
       }},
      ZT_SOAP_EMPTY_CASE(p, SoftwareUpdate, GetModules),
  };
  soaptest::ExpectGoldenRequests(p, "SoftwareUpdate", "/control/SoftwareUpdate-1", cases);
}

// The catalog's modules: always written, the text inside unchanged, markup that does not balance refused
// before anything is written; read back as the unchanged inner markup.
TEST_F(SoftwareUpdateProxyTest, ModulesTravelAsUnchangedMarkup) {
  auto* catalog = soap_new_SoftwareUpdate__ModuleCatalog(&m_proxy);
  EXPECT_NE(soaptest::WriteAlone(*catalog, "moduleCatalog").find("<modules></modules><modelName/>"),
            std::string::npos)
      << soaptest::WriteAlone(*catalog, "moduleCatalog");
  catalog->modules = soap_strdup(&m_proxy, "<module name=\"a\"/><module name=\"b\">1</module>");
  EXPECT_NE(soaptest::WriteAlone(*catalog, "moduleCatalog")
                .find("<modules><module name=\"a\"/><module name=\"b\">1</module></modules>"),
            std::string::npos);
  catalog->modules = soap_strdup(&m_proxy, "<module></modules><evil/><modules>");
  EXPECT_EQ(soaptest::WriteAlone(*catalog, "moduleCatalog"), "not written");

  m_responder.SetReply(
      200, Reply("<SoftwareUpdate:GetModulesResponse><moduleCatalog><modules><module name=\"a\" "
                 "version=\"2\"/>text</modules><modelName>DX4000</modelName><failInterval>3</failInterval>"
                 "</moduleCatalog></SoftwareUpdate:GetModulesResponse>"));
  auto* modules = soap_new__SoftwareUpdate__GetModulesResponse(&m_proxy);
  ASSERT_EQ(m_proxy.GetModules(soap_new__SoftwareUpdate__GetModules(&m_proxy), modules), 0);
  ASSERT_NE(modules->moduleCatalog, nullptr);
  ASSERT_NE(modules->moduleCatalog->modules, nullptr);
  EXPECT_STREQ(modules->moduleCatalog->modules, "<module name=\"a\" version=\"2\"/>text");
  EXPECT_EQ(modules->moduleCatalog->modelName, "DX4000");
  EXPECT_EQ(modules->moduleCatalog->failInterval, 3);

  m_responder.SetReply(200, Reply("<SoftwareUpdate:UpdateResponse><updating>1</updating>"
                                  "</SoftwareUpdate:UpdateResponse>"));
  auto* updating = soap_new__SoftwareUpdate__UpdateResponse(&m_proxy);
  ASSERT_EQ(m_proxy.Update(soap_new__SoftwareUpdate__Update(&m_proxy), updating), 0);
  EXPECT_EQ(updating->updating, 1);
}

class DiagnosticReportingProxyTest : public soaptest::ResponderTest {
 protected:
  void SetUp() override {
    ResponderTest::SetUp();
    Point(m_proxy, "DiagnosticReporting");
  }
  DiagnosticReportingProxy m_proxy;
};

// Three entries in array order, a context only on the one that has it, no xsi:type on any.
TEST_F(DiagnosticReportingProxyTest, GetRkDiagnosticsPostsItsGoldenRequest) {
  DiagnosticReportingProxy& p = m_proxy;
  const soaptest::GoldenCases cases = {
      {"GetRkDiagnostics",
       [&] {
         auto* r = soap_new__DiagnosticReporting__GetRkDiagnostics(&p);
         r->rkDiagQuery = soap_new_DiagnosticReporting__RKDiagQuery(&p);
         r->rkDiagQuery->entries = soap_new_DiagnosticReporting__RequestEntries(&p);
         r->rkDiagQuery->entries->entry.resize(3);
         r->rkDiagQuery->entries->entry[0].__item = "fan";
         r->rkDiagQuery->entries->entry[1].__item = "disk";
         r->rkDiagQuery->entries->entry[1].context = Text(&p, "sda");
         return p.GetRkDiagnostics(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "DiagnosticReporting", "/control/DiagnosticReporting-1", cases);
}

TEST_F(DiagnosticReportingProxyTest, AQueryWithoutEntriesIsEmptyAndTheDiagnosticsReadInOrder) {
  auto* r = soap_new__DiagnosticReporting__GetRkDiagnostics(&m_proxy);
  r->rkDiagQuery = soap_new_DiagnosticReporting__RKDiagQuery(&m_proxy);
  m_responder.SetReply(200, Reply("<DiagnosticReporting:GetRkDiagnosticsResponse><rkDiagnostics><rkDiag>a"
                                  "</rkDiag><rkDiag>b</rkDiag></rkDiagnostics>"
                                  "</DiagnosticReporting:GetRkDiagnosticsResponse>"));
  auto* diagnostics = soap_new__DiagnosticReporting__GetRkDiagnosticsResponse(&m_proxy);
  ASSERT_EQ(m_proxy.GetRkDiagnostics(r, diagnostics), 0);
  EXPECT_EQ(Body(),
            "<DiagnosticReporting:GetRkDiagnostics><rkDiagQuery xsi:type=\"DiagnosticReporting:RKDiagQuery\">"
            "</rkDiagQuery></DiagnosticReporting:GetRkDiagnostics>");
  ASSERT_NE(diagnostics->rkDiagnostics, nullptr);
  EXPECT_EQ(diagnostics->rkDiagnostics->rkDiag, (std::vector<std::string>{"a", "b"}));
}

// Each operation once against the generated services, then each "ns1" fault on it.
TEST(MaintenanceServerTest, EveryOperationRoundTripsAndEachFaultDetailIsRead) {
  soaptest::SoapTestServer server(soaptest::ServeMaintenance);
  ASSERT_TRUE(server.Ok());
  soaptest::ScriptMaintenance("");
  const std::string scriptUrl = server.Url("/control/ScriptControl-1");
  const std::string updateUrl = server.Url("/control/SoftwareUpdate-1");
  const std::string diagnosticsUrl = server.Url("/control/DiagnosticReporting-1");
  ScriptControlProxy s;
  s.soap_endpoint = scriptUrl.c_str();
  SoftwareUpdateProxy u;
  u.soap_endpoint = updateUrl.c_str();
  DiagnosticReportingProxy d;
  d.soap_endpoint = diagnosticsUrl.c_str();

  auto* query = soap_new__ScriptControl__QueryScripts(&s);
  query->scriptQuery = soap_new_ScriptControl__ScriptQuery(&s);
  query->scriptQuery->owner = Value(&s, 7);
  auto* listed = soap_new__ScriptControl__QueryScriptsResponse(&s);
  auto* halt = soap_new__ScriptControl__HaltScript(&s);
  halt->pid = Value(&s, 100);
  auto* upload = Named(soap_new__ScriptControl__UploadScript(&s), "tour");
  upload->scriptURL = "http://127.0.0.1/tour";
  upload->timeOut = 30;
  auto* owner = Named(soap_new__ScriptControl__SetScriptOwner(&s), "tour");
  owner->userId = 3;
  auto* actions = soap_new__ScriptControl__QueryActionsResponse(&s);
  auto* update = soap_new__SoftwareUpdate__Update(&u);
  update->modelName = "DX4000";
  update->manifestURL = "http://127.0.0.1/m.xml";
  auto* modules = soap_new__SoftwareUpdate__GetModulesResponse(&u);
  auto* diagnose = soap_new__DiagnosticReporting__GetRkDiagnostics(&d);
  diagnose->rkDiagQuery = soap_new_DiagnosticReporting__RKDiagQuery(&d);
  diagnose->rkDiagQuery->entries = soap_new_DiagnosticReporting__RequestEntries(&d);
  diagnose->rkDiagQuery->entries->entry.resize(2);
  diagnose->rkDiagQuery->entries->entry[0].__item = "fan";
  diagnose->rkDiagQuery->entries->entry[1].__item = "disk";
  diagnose->rkDiagQuery->entries->entry[1].context = Text(&d, "sda");
  auto* diagnostics = soap_new__DiagnosticReporting__GetRkDiagnosticsResponse(&d);

  struct Call {
    struct soap* proxy;
    std::function<int()> run;
  };
  const std::vector<Call> calls = {
      {&s,
       [&] {
         return s.BeginScript(Named(soap_new__ScriptControl__BeginScript(&s), "tour"),
                              soap_new__ScriptControl__BeginScriptResponse(&s));
       }},
      {&s,
       [&] {
         return s.EndScript(Named(soap_new__ScriptControl__EndScript(&s), "tour"),
                            soap_new__ScriptControl__EndScriptResponse(&s));
       }},
      {&s,
       [&] {
         return s.CancelScript(Named(soap_new__ScriptControl__CancelScript(&s), "tour"),
                               soap_new__ScriptControl__CancelScriptResponse(&s));
       }},
      {&s,
       [&] {
         return s.DeleteScript(Named(soap_new__ScriptControl__DeleteScript(&s), "tour"),
                               soap_new__ScriptControl__DeleteScriptResponse(&s));
       }},
      {&s, [&] { return s.QueryScripts(query, listed); }},
      {&s,
       [&] {
         return s.ExecuteScript(Named(soap_new__ScriptControl__ExecuteScript(&s), "tour"),
                                soap_new__ScriptControl__ExecuteScriptResponse(&s));
       }},
      {&s, [&] { return s.HaltScript(halt, soap_new__ScriptControl__HaltScriptResponse(&s)); }},
      {&s, [&] { return s.UploadScript(upload, soap_new__ScriptControl__UploadScriptResponse(&s)); }},
      {&s,
       [&] {
         return s.DownloadScript(Named(soap_new__ScriptControl__DownloadScript(&s), "tour"),
                                 soap_new__ScriptControl__DownloadScriptResponse(&s));
       }},
      {&s, [&] { return s.SetScriptOwner(owner, soap_new__ScriptControl__SetScriptOwnerResponse(&s)); }},
      {&s, [&] { return s.QueryActions(soap_new__ScriptControl__QueryActions(&s), actions); }},
      {&u, [&] { return u.Update(update, soap_new__SoftwareUpdate__UpdateResponse(&u)); }},
      {&u, [&] { return u.GetModules(soap_new__SoftwareUpdate__GetModules(&u), modules); }},
      {&d, [&] { return d.GetRkDiagnostics(diagnose, diagnostics); }},
  };
  for (const Call& call : calls) EXPECT_EQ(call.run(), 0);

  const std::string sc = " @urn:schemas-varno-com:service:ScriptControl:1#";
  const std::string su = " @urn:schemas-varno-com:service:SoftwareUpdate:1#";
  const std::string dr = " @urn:schemas-varno-com:service:DiagnosticReporting:1#";
  EXPECT_EQ(
      soaptest::MaintenanceCalls(),
      (std::vector<std::string>{
          "BeginScript tour" + sc + "BeginScript", "EndScript tour" + sc + "EndScript",
          "CancelScript tour" + sc + "CancelScript", "DeleteScript tour" + sc + "DeleteScript",
          "QueryScripts owner=7" + sc + "QueryScripts", "ExecuteScript tour" + sc + "ExecuteScript",
          "HaltScript - 100" + sc + "HaltScript",
          "UploadScript tour http://127.0.0.1/tour 30 0" + sc + "UploadScript",
          "DownloadScript tour" + sc + "DownloadScript", "SetScriptOwner tour 3" + sc + "SetScriptOwner",
          "QueryActions -" + sc + "QueryActions", "Update DX4000 http://127.0.0.1/m.xml  0" + su + "Update",
          "GetModules" + su + "GetModules", "GetRkDiagnostics fan/- disk/sda" + dr + "GetRkDiagnostics"}));
  ASSERT_NE(listed->scriptList, nullptr);
  ASSERT_NE(listed->scriptList->queryId, nullptr);
  EXPECT_EQ(*listed->scriptList->queryId->timeout, 30);
  EXPECT_EQ(listed->scriptList->scripts->script.at(0)->pids->pid.size(), 2u);
  ASSERT_NE(actions->scriptActionList, nullptr);
  EXPECT_EQ(actions->scriptActionList->actions->scriptActions.at(0)->arguments->argument.at(0)->value, "3");
  ASSERT_NE(modules->moduleCatalog, nullptr);
  EXPECT_STREQ(modules->moduleCatalog->modules, "<module name=\"app\" version=\"2.1\"/>");
  ASSERT_NE(diagnostics->rkDiagnostics, nullptr);
  EXPECT_EQ(diagnostics->rkDiagnostics->rkDiag.size(), 2u);

  for (const Call& call : calls) soaptest::ExpectEachDetailFault(call.proxy, call.run);
}

}  // namespace
