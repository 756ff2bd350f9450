// SmScpdRoadTest.cpp: every service description the program's own description names is served over HTTP,
// parses, and lists exactly the actions its service takes.
#include "SmRoad.h"
#include "SystemManagerProcess.h"

#include "System/SmScpd.h"
#include "UpnpSdk.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace {

std::string Body(const std::string& answer) {
  const std::size_t at = answer.find("\r\n\r\n");
  return at == std::string::npos ? std::string() : answer.substr(at + 4);
}

// The text of the first `tag` below `node`; empty when none.
std::string ChildText(IXML_Node* node, const char* tag) {
  std::string text;
  IXML_NodeList* found = ixmlElement_getElementsByTagName(reinterpret_cast<IXML_Element*>(node), tag);
  if (found != nullptr && ixmlNodeList_length(found) > 0) {
    IXML_Node* value = ixmlNode_getFirstChild(ixmlNodeList_item(found, 0));
    if (value != nullptr && ixmlNode_getNodeValue(value) != nullptr) text = ixmlNode_getNodeValue(value);
  }
  ixmlNodeList_free(found);
  return text;
}

// Every `tag` element of `doc`, each as the texts of `fields` below it.
std::vector<std::vector<std::string>> Elements(IXML_Document* doc, const char* tag,
                                               const std::vector<const char*>& fields) {
  std::vector<std::vector<std::string>> rows;
  IXML_NodeList* list = ixmlDocument_getElementsByTagName(doc, tag);
  const unsigned long n = list == nullptr ? 0 : ixmlNodeList_length(list);
  for (unsigned long i = 0; i < n; ++i) {
    std::vector<std::string> row;
    for (const char* field : fields) row.push_back(ChildText(ixmlNodeList_item(list, i), field));
    rows.push_back(row);
  }
  ixmlNodeList_free(list);
  return rows;
}

// Whether the service at `control` answers `action` as one it does not know.
bool RefusedAsUnknown(const smtest::SystemManagerProcess& sm, const std::string& control,
                      const std::string& type, const std::string& action, std::string& answer) {
  answer = smtest::Exchange("127.0.0.1", sm.HttpPort(),
                            smtest::SoapRequest(sm.HttpPort(), control, type, action, ""), 20);
  return answer.find("Invalid Action") != std::string::npos;
}

TEST(SmScpdRoadTest, EveryServiceOfTheDescriptionIsDescribedWithTheActionsItTakes) {
  // The program's own records find its system log at once.
  const auto systemLog = smtest::SystemLogInOwnNetwork();
  smtest::SystemManagerProcess sm;
  ASSERT_TRUE(sm.Start()) << sm.Error();
  if (systemLog) systemLog->SetLocation(sm.DescriptionUrl());
  const std::string description = Body(smtest::HttpGet(sm.HttpPort(), "/SystemManagerDevice.xml"));
  IXML_Document* root = nullptr;
  ASSERT_EQ(ixmlParseBufferEx(description.c_str(), &root), IXML_SUCCESS) << description;
  const auto services = Elements(root, "service", {"serviceType", "SCPDURL", "controlURL"});
  ixmlDocument_free(root);

  std::set<std::string> described;
  for (const auto& service : services) {
    const std::string& type = service[0];
    SCOPED_TRACE(type);
    const std::string prefix = "urn:schemas-varno-com:service:";
    ASSERT_EQ(type.compare(0, prefix.size(), prefix), 0);
    const std::string shortType = type.substr(prefix.size(), type.rfind(':') - prefix.size());
    const sm::SmScpdService* known = sm::SmScpdFind(shortType);
    ASSERT_NE(known, nullptr) << "a service of the description without a table";
    described.insert(shortType);

    const std::string answer = smtest::HttpGet(sm.HttpPort(), service[1]);
    ASSERT_EQ(answer.rfind("HTTP/1.1 200", 0), 0u) << service[1] << ": " << answer.substr(0, 200);
    IXML_Document* scpd = nullptr;
    ASSERT_EQ(ixmlParseBufferEx(Body(answer).c_str(), &scpd), IXML_SUCCESS) << answer;
    std::vector<std::string> listed;
    for (const auto& action : Elements(scpd, "action", {"name"})) listed.push_back(action[0]);
    // Every argument names a variable of the table.
    std::set<std::string> variables;
    for (const auto& variable : Elements(scpd, "stateVariable", {"name"})) variables.insert(variable[0]);
    for (const auto& argument : Elements(scpd, "argument", {"name", "direction", "relatedStateVariable"})) {
      EXPECT_TRUE(argument[1] == "in" || argument[1] == "out") << argument[0];
      EXPECT_EQ(variables.count(argument[2]), 1u) << argument[0];
    }
    ixmlDocument_free(scpd);
    std::vector<std::string> table;
    for (const sm::SmScpdAction& action : known->actions) table.push_back(action.name);
    EXPECT_EQ(listed, table);

    // Each listed action reaches its service's dispatch (it may fail for its empty arguments, but not
    // as unknown); a name the table lacks never does.
    for (const std::string& action : listed) {
      std::string reply;
      EXPECT_FALSE(RefusedAsUnknown(sm, service[2], type, action, reply)) << action << ": " << reply;
      EXPECT_FALSE(reply.empty()) << action;
    }
    std::string reply;
    EXPECT_TRUE(RefusedAsUnknown(sm, service[2], type, "NoSuchAction", reply)) << reply;
    if (shortType == "DeviceRegistry") {
      EXPECT_NE(
          Body(answer).find("<stateVariable sendEvents=\"yes\"><name>A_ARG_TYPE_CDmUpnpStateDelta</name>"),
          std::string::npos);
    }
  }
  std::set<std::string> tables;
  for (const sm::SmScpdService& service : sm::SmScpdServices()) tables.insert(service.type);
  EXPECT_EQ(described, tables) << "a table of no service of the description";
}

}  // namespace
