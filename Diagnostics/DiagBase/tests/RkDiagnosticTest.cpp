// RkDiagnosticTest.cpp: identity, interfaces, copy and report rules and the XML form of the diagnostic base.
#include "System/RkDiagnostic.h"

#include "DiagTestSupport.h"
#include "System/IRkDiagAlarm.h"
#include "System/IRkDiagFans.h"
#include "System/IRkDiagHardDrives.h"
#include "System/IRkDiagInputStreams.h"
#include "System/IRkDiagThresholds.h"
#include "System/RkText.h"
#include "ZtTesting/Xml.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::FaultText;
using diagtest::Written;

const CRkGuid kProbeGuid(0x0B0E0001u, 0x0001, 0x4000, 0x8000000000000001ull);
const CRkGuid kOtherGuid(0x0B0E0002u, 0x0002, 0x4000, 0x8000000000000002ull);

// A concrete diagnostic with one field of its own, a chosen class and id,
// and a count of the Clear calls that reached it.
class Probe : public CRkDiagnostic {
 public:
  explicit Probe(const CRkGuid& guid = kProbeGuid, OBJECT_ID id = 0, int instantaneous = 0)
      : m_guid(guid), m_id(id), m_instantaneous(instantaneous) {}
  // As concrete classes copy: an empty base, then the class's own Assign.
  Probe(const Probe& other)
      : CRkDiagnostic(), m_guid(other.m_guid), m_id(other.m_id), m_instantaneous(other.m_instantaneous) {
    Assign(other);
  }

  CRkGuid ObjGuid() const override { return m_guid; }
  OBJECT_ID GetObjId() const override { return m_id; }
  int IsInstantaneous() const override { return m_instantaneous; }
  int GetMsg(CRkTextFm& text) const override { return 0; }
  void Clear() override {
    CRkDiagnostic::Clear();
    value = 0;
    ++clears;
  }
  void Assign(const CRkDiagnostic& other) override {
    if (&other == this) return;
    CRkDiagnostic::Assign(other);
    value = static_cast<const Probe&>(other).value;
  }
  int ToXmlAux(XMLElement& element) override { return failWrite ? 0 : CRkDiagnostic::ToXmlAux(element); }

  int value = 0;
  int clears = 0;
  bool failWrite = false;

 private:
  CRkGuid m_guid;
  OBJECT_ID m_id;
  int m_instantaneous;
};

Probe With(const char* context, const char* friendly, const CRkGuid& guid = kProbeGuid) {
  Probe p(guid);
  p.SetContext(context);
  p.SetFriendlyContext(friendly);
  return p;
}

TEST(RkDiagnosticTest, InterfaceGuidsAreThoseOfTheIdTable) {
  const struct {
    CRkGuid guid;
    const char* text;
  } kCases[] = {
      {IRkDiagAlarm::Guid(), "B965E0B2-2873-4b56-A7B4-53BC44F7D999"},
      {IRkDiagThresholds::Guid(), "F78E93F2-DB7D-41d7-8C07-972A5C163CF8"},
      {IRkDiagHardDrives::Guid(), "A75F79D4-A834-4394-898A-EA060A31D4BD"},
      {IRkDiagFans::Guid(), "448B075B-7FF0-422c-B923-7C3AEE29CE8D"},
      {IRkDiagInputStreams::Guid(), "ED3C6B6F-3A15-43a3-9CC5-4367C9D6AFEB"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    EXPECT_TRUE(c.guid.IsEqual(CRkGuid(c.text)));
  }
}

TEST(RkDiagnosticTest, QueryInterfaceServesXmlAndObjectOnly) {
  Probe p;
  void* out = reinterpret_cast<void*>(0x1);
  // A null out is refused before any interface is looked at.
  EXPECT_EQ(p.QueryInterface(IXMLSerializable::Guid(), nullptr), -9);
  EXPECT_EQ(p.QueryInterface(IXMLSerializable::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(&p));
  out = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(p.QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(out, reinterpret_cast<void*>(0x1));
  EXPECT_EQ(p.QueryInterface(IZentorr::Guid(), &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(&p));
  // Optional faces belong to the classes that have them.
  for (const CRkGuid& iid : {IRkDiagAlarm::Guid(), IRkDiagThresholds::Guid(), kOtherGuid}) {
    out = reinterpret_cast<void*>(0x1);
    EXPECT_EQ(p.QueryInterface(iid, &out), -20);
    EXPECT_EQ(out, nullptr);
  }
  // The integer form: 220 is the XML face, 1140 is not served.
  EXPECT_EQ(p.QueryInterface(220, &out), 1);
  EXPECT_EQ(out, static_cast<IXMLSerializable*>(&p));
  EXPECT_EQ(p.QueryInterface(1140, &out), -20);
  EXPECT_EQ(out, nullptr);
}

TEST(RkDiagnosticTest, EqualityComparesClassAndBothContexts) {
  const Probe a = With("fan 1", "Front fan");
  EXPECT_EQ(a == With("fan 1", "Front fan"), 1);
  EXPECT_EQ(a != With("fan 1", "Front fan"), 0);
  EXPECT_EQ(a == With("fan 1", "Rear fan"), 0);
  EXPECT_EQ(a == With("fan 2", "Front fan"), 0);
  EXPECT_EQ(a == With("fan 1", "Front fan", kOtherGuid), 0);
  EXPECT_EQ(a != With("fan 1", "Front fan", kOtherGuid), 1);
}

TEST(RkDiagnosticTest, AssignAcrossClassesThrowsAndLeavesTargetCleared) {
  Probe target = With("ctx", "friendly");
  target.value = 7;
  const Probe other = With("x", "y", kOtherGuid);
  const std::string expected =
      "-7 0x23007532 System/MsgRkDiagnostics [" + kOtherGuid.ToStr() + "] [" + kProbeGuid.ToStr() + "]";
  EXPECT_EQ(FaultText([&] { target.Assign(other); }), expected);
  // Cleared through the virtual Clear, own fields included.
  EXPECT_EQ(target.GetContext(), "");
  EXPECT_EQ(target.GetFriendlyContext(), "");
  EXPECT_EQ(target.value, 0);

  // The same through operator=, which swallows the failure.
  target.SetContext("ctx");
  target.SetFriendlyContext("friendly");
  target.value = 7;
  CRkDiagnostic& base = target;
  base = other;
  EXPECT_EQ(target.GetContext(), "");
  EXPECT_EQ(target.value, 0);
}

TEST(RkDiagnosticTest, AssignAndCopyTakeTheContexts) {
  Probe source = With("ctx", "friendly");
  source.value = 3;
  Probe target = With("old", "old");
  CRkDiagnostic& base = target;
  base = source;  // through the virtual Assign: own fields too
  EXPECT_EQ(target.GetContext(), "ctx");
  EXPECT_EQ(target.GetFriendlyContext(), "friendly");
  EXPECT_EQ(target.value, 3);

  const int clearsBefore = target.clears;
  target.Assign(target);  // self: nothing, not even a Clear
  EXPECT_EQ(target.clears, clearsBefore);
  EXPECT_EQ(target.GetContext(), "ctx");
}

TEST(RkDiagnosticTest, ReportNeededChecksClassThenInstantaneousThenBaseFields) {
  Probe stored = With("ctx", "friendly");
  Probe update = With("ctx", "friendly");
  update.value = 99;  // a derived field alone: the base does not look
  EXPECT_EQ(stored.ReportNeeded(update), 0);
  update.SetFriendlyContext("renamed");
  EXPECT_EQ(stored.ReportNeeded(update), 1);

  Probe event(kProbeGuid, 0, 1);
  EXPECT_EQ(event.ReportNeeded(Probe(kProbeGuid, 0, 1)), 1);  // identical, still reported
  // The class check comes first, also for an instantaneous class.
  const std::string expected =
      "-7 0x23007532 System/MsgRkDiagnostics [" + kOtherGuid.ToStr() + "] [" + kProbeGuid.ToStr() + "]";
  EXPECT_EQ(FaultText([&] { event.ReportNeeded(Probe(kOtherGuid)); }), expected);
}

TEST(RkDiagnosticTest, NullContextTextsAreRefusedAndChangeNothing) {
  Probe p = With("ctx", "friendly");
  EXPECT_EQ(FaultText([&] { p.SetContext(nullptr); }),
            "-7 0x23007530 System/MsgSystemGen [pContext] [CRkDiagnostic::SetContext()]");
  EXPECT_EQ(FaultText([&] { p.SetFriendlyContext(nullptr); }),
            "-7 0x23007530 System/MsgSystemGen [pFriendlyContext] [CRkDiagnostic::SetFriendlyContext()]");
  EXPECT_EQ(p.GetContext(), "ctx");
  EXPECT_EQ(p.GetFriendlyContext(), "friendly");
}

TEST(RkDiagnosticTest, XmlWritesObjIdOnlyForTableIdsAndContextsOnlyWhenSet) {
  const struct {
    OBJECT_ID id;
    bool writesId;
  } kCases[] = {{20140, true}, {20030, true}, {0, false}, {20230, false}, {20145, false}, {-20140, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.id);
    Probe p(kProbeGuid, c.id);
    std::vector<std::string> expected = {"objGuid=" + kProbeGuid.ToStr()};
    if (c.writesId) expected.push_back("objId=" + std::to_string(c.id));
    EXPECT_EQ(Written(p), expected);
  }
  Probe p = With("ctx", "");
  EXPECT_EQ(Written(p), (std::vector<std::string>{"objGuid=" + kProbeGuid.ToStr(), "context=ctx"}));
  p.SetFriendlyContext("Front");
  EXPECT_EQ(Written(p), (std::vector<std::string>{"objGuid=" + kProbeGuid.ToStr(), "context=ctx",
                                                  "friendlyContext=Front"}));
  // The GUID is written in lower case whatever the text it came from.
  Probe upper(CRkGuid("ABCDEF01-ABCD-4BCD-ABCD-ABCDEF012345"));
  EXPECT_EQ(Written(upper)[0], "objGuid=abcdef01-abcd-4bcd-abcd-abcdef012345");
}

TEST(RkDiagnosticTest, XmlReadClearsFirstAndSkipsWhatItDoesNotKnow) {
  Probe p = With("old", "old");
  p.value = 5;
  EXPECT_EQ(diagtest::Read(p,
                           "<r><unknown>1</unknown><friendlyContext>F</friendlyContext>"
                           "<objGuid>not even a guid</objGuid><objId>x</objId><context>C</context></r>"),
            1);
  EXPECT_EQ(p.GetContext(), "C");
  EXPECT_EQ(p.GetFriendlyContext(), "F");
  EXPECT_EQ(p.value, 0);

  // Only identity elements: read back with empty strings, and a success.
  Probe q = With("old", "old");
  Probe empty;
  EXPECT_EQ(diagtest::RoundTrip(empty, q), 1);
  EXPECT_EQ(q.GetContext(), "");
  EXPECT_EQ(q.GetFriendlyContext(), "");

  // No child element at all, text or not: a failure, the object cleared.
  for (const char* xml : {"<r/>", "<r>context</r>", "<r><!-- none --></r>"}) {
    SCOPED_TRACE(xml);
    Probe r = With("old", "old");
    EXPECT_EQ(diagtest::Read(r, xml), 0);
    EXPECT_EQ(r.GetContext(), "");
  }
}

TEST(RkDiagnosticTest, ToStrNamesTheRootAndGivesNothingOnFailure) {
  Probe p = With("ctx", "");
  for (const char* root : {static_cast<const char*>(nullptr), ""}) {
    zttest::Tree tree(p.ToStr(root).c_str());
    EXPECT_EQ(tree.root.GetLocalName(), "root");
    EXPECT_EQ(zttest::ChildNames(tree.root), (std::vector<std::string>{"objGuid", "context"}));
  }
  zttest::Tree named(p.ToStr("diag").c_str());
  EXPECT_EQ(named.root.GetLocalName(), "diag");
  p.failWrite = true;
  EXPECT_EQ(p.ToStr("diag"), "");
}

TEST(RkDiagnosticTest, CloneWithoutALibraryForTheClassPassesTheLoadersFailure) {
  Probe p;
  EXPECT_THROW(CRkDiagnostic::Clone(p), CRkException);
  EXPECT_THROW(p.Clone(), CRkException);
}

}  // namespace
