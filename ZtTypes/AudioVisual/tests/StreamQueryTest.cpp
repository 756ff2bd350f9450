// StreamQueryTest.cpp: stream queries with their selection flags, and the stream catalog's pages.
#include "System/PageHeader.h"
#include "System/StreamCatalog.h"
#include "System/StreamQuery.h"
#include "System/StringList.h"
#include "ZtTesting/Exception.h"
#include "ZtTesting/TempDir.h"

#include "AvTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using avtest::Make;

class StreamQueryTest : public avtest::AvFixture {};

}  // namespace

TEST_F(StreamQueryTest, NewQueryWritesAnEmptyPageHeader) {
  auto q = Make<StreamQuery>();
  avtest::Written w(*q);
  EXPECT_EQ(w.Children(), std::vector<std::string>{"pageHeader="});
  EXPECT_EQ(q->IsSelected("*"), 0);
  std::string text;
  ASSERT_EQ(q->ToStr("streamQuery", text), 1);
  EXPECT_EQ(text.rfind("<streamQuery>", 0), 0u);
  EXPECT_NE(text.find("<pageHeader></pageHeader>"), std::string::npos);
}

TEST_F(StreamQueryTest, SelectionMarksTravel) {
  auto q = Make<StreamQuery>();
  q->SetSelected("eventURN", 1);
  q->SetSelected("*", 1);
  q->SetSelected("formats", 1);
  q->SetSourceURI("only-udn", "");
  q->SetDeletionPriority(static_cast<MEDIA::DELETION_PRIORITY>(-1));
  q->SetSelected("deletionPriority", 1);
  avtest::Written w(*q);
  EXPECT_EQ(w.Text(),
            "<r select=\"true\"><pageHeader></pageHeader><eventURN select=\"true\"></eventURN>"
            "<formats select=\"true\"></formats><deletionPriority>-1</deletionPriority></r>");
  EXPECT_EQ(q->IsSelected("sourceURI"), 0);
  auto back = Make<StreamQuery>();
  ASSERT_EQ(back->FromXML(w.root), 1);
  EXPECT_EQ(back->IsSelected("*"), 1);
  EXPECT_EQ(back->IsSelected("eventURN"), 1);
  EXPECT_EQ(back->IsSelected("formats"), 1);
  EXPECT_EQ(back->IsSelected("deletionPriority"), 0);
  EXPECT_EQ(back->GetDeletionPriority(), -1);
  // Any "select" selects, "false" too; reading never clears a flag.
  ASSERT_EQ(avtest::Read(*back, "<r><startTime select=\"false\">t</startTime></r>"), 1);
  EXPECT_EQ(back->IsSelected("startTime"), 1);
  EXPECT_EQ(back->IsSelected("eventURN"), 1);
  back->SetSelected("eventURN", 0);
  EXPECT_EQ(back->IsSelected("eventURN"), 0);
}

TEST_F(StreamQueryTest, ReadingAppendsAndKeeps) {
  const char* const kXml =
      "<r><sourceURI>a/b/c</sourceURI><formats><format>Mpeg-4</format><format>H.264</format></formats>"
      "<framerate><minimum>25fps</minimum></framerate><bitrate><maximum>300</maximum></bitrate>"
      "<x><resolutions><resolution>CIF</resolution></resolutions></x></r>";
  auto q = Make<StreamQuery>();
  q->SetEndTime("kept");
  q->SetBitrateRange(7, 8);
  ASSERT_EQ(avtest::Read(*q, kXml), 1);
  ASSERT_EQ(avtest::Read(*q, kXml), 1);
  std::string udn, service;
  q->GetSourceURI(udn, service);
  EXPECT_EQ(udn, "a/b");
  EXPECT_EQ(service, "c");
  EXPECT_EQ(q->GetEndTime(), "kept");
  CZtAutoRef<IStringList> formats(q->GetFormats(), 0);
  EXPECT_EQ(formats->GetLength(), 4);
  CZtAutoRef<IStringList> resolutions(q->GetResolutions(), 0);
  EXPECT_EQ(resolutions->GetLength(), 2);
  unsigned int lo = 1, hi = 1;
  q->GetFramerateRange(&lo, &hi);
  EXPECT_EQ(lo, 25u);
  EXPECT_EQ(hi, 0u);
  q->GetBitrateRange(&lo, &hi);
  EXPECT_EQ(lo, 0u);
  EXPECT_EQ(hi, 300u);
  // Numbers saturate as signed 32-bit; a URI without "/" changes nothing.
  ASSERT_EQ(avtest::Read(*q,
                         "<r><sourceURI>plain</sourceURI><framerate><minimum>4294967295</minimum>"
                         "<maximum>-1</maximum></framerate></r>"),
            1);
  q->GetFramerateRange(&lo, &hi);
  EXPECT_EQ(lo, 2147483647u);
  EXPECT_EQ(hi, 4294967295u);
  q->GetSourceURI(udn, service);
  EXPECT_EQ(udn, "a/b");
}

TEST_F(StreamQueryTest, PagingAndRefusals) {
  auto q = Make<StreamQuery>();
  q->SetQueryId("q1");
  q->SetNextEntry(10);
  q->SetMaxEntries(5);
  auto back = Make<StreamQuery>();
  ASSERT_EQ(avtest::RoundTrip(*q, *back), 1);
  EXPECT_EQ(back->GetQueryId(), "q1");
  EXPECT_EQ(back->GetNextEntry(), 10u);
  CZtAutoRef<PageHeader> header(q->GetPageHeader(), 0);
  q->SetPageHeader(header.Raw());  // the held header itself
  EXPECT_EQ(header->AddRef(0), 2);
  const struct {
    std::function<void()> call;
    std::vector<std::string> params;
  } kCases[] = {
      {[&] { q->SetSourceURI(nullptr, nullptr); }, {"udn", "StreamQuery::SetSourceURI"}},
      {[&] { q->SetEventURI("u", nullptr); }, {"serviceId", "StreamQuery::SetEventURI"}},
      {[&] { q->SetPageHeader(nullptr); }, {"headerPtr", "StreamQuery::SetPageHeader"}},
  };
  for (const auto& c : kCases) {
    const zttest::Fault f = zttest::FaultFrom(c.call);
    EXPECT_EQ(f.code, -7);
    EXPECT_EQ(f.params, c.params);
  }
  void* out = &out;
  EXPECT_EQ(q->QueryInterface(StreamQuery::Guid(), &out), -2);
  EXPECT_EQ(q->QueryInterface(IXMLSerializable::Guid(), nullptr), -9);
}

namespace {

CZtAutoRef<StreamCatalog> CatalogOf(unsigned int entries, unsigned int total) {
  auto c = Make<StreamCatalog>();
  for (unsigned int i = 0; i < entries; ++i) {
    auto p = Make<StreamParameters>();
    p->SetDisplayName(std::to_string(i).c_str());
    c->AddEntry(p.Raw());
  }
  c->SetTotalEntries(total);
  return c;
}

}  // namespace

TEST_F(StreamQueryTest, CatalogPages) {
  auto c = CatalogOf(4, 4);
  auto page = Make<StreamCatalog>();
  page->SetSourceURI("old", "value");
  page->SetTruncated(1);
  c->GetSubCatalog(page.Raw(), 2, 5);
  EXPECT_EQ(page->GetNumberOfEntries(), 2u);
  EXPECT_EQ(page->GetNextEntry(), 0u);
  std::string base, segment;
  page->GetSourceURI(base, segment);
  EXPECT_EQ(base + segment, "");  // copied even when empty
  EXPECT_EQ(page->GetTruncated(), 0);
  StreamParameters* first = nullptr;
  c->GetEntry(2, &first);
  CZtAutoRef<StreamParameters> held(first, 0);
  StreamParameters* shared = nullptr;
  CZtAutoRef<StreamParameters> sharedHeld(page->GetEntry(0, &shared), 0);
  EXPECT_EQ(shared, first);
  auto big = CatalogOf(3, 25);
  big->GetSubCatalog(page.Raw(), 0, 10);
  EXPECT_EQ(page->GetNextEntry(), 10u);
  // first + count is not cut to 32 bits: the page after the last is no
  // page at all, not the first one again.
  big->GetSubCatalog(page.Raw(), 0xFFFFFFF0u, 0x20u);
  EXPECT_EQ(page->GetNextEntry(), 0u);
  EXPECT_EQ(page->GetNumberOfEntries(), 0u);
  const zttest::Fault f = zttest::FaultFrom([&] { c->GetEntry(4, &first); });
  EXPECT_EQ(f.code, -7);
  EXPECT_EQ(f.params, (std::vector<std::string>{"i", "StreamCatalog::GetEntry"}));
}

TEST_F(StreamQueryTest, CatalogXmlAndFile) {
  auto c = CatalogOf(2, 2);
  c->SetSourceURI("uuid:a/b", "svc");
  c->SetQueryId("q", 9);
  avtest::Written w(*c);
  EXPECT_EQ(zttest::ChildNames(w.root), (std::vector<std::string>{"pageHeader", "sourceURI", "entries"}));
  auto back = Make<StreamCatalog>();
  ASSERT_EQ(back->FromXML(w.root), 1);
  EXPECT_EQ(back->GetNumberOfEntries(), 2u);
  std::string base, segment;
  back->GetSourceURI(base, segment);
  EXPECT_EQ(base, "uuid:a/b");
  EXPECT_EQ(segment, "svc");
  StreamParameters* entry = nullptr;
  CZtAutoRef<StreamParameters> held(back->GetEntry(1, &entry), 0);
  EXPECT_EQ(entry->GetDisplayName(), "1");
  // A source URI with an empty part is not written; the reader keeps its own.
  c->SetSourceURI("", "svc");
  ASSERT_EQ(avtest::RoundTrip(*c, *back), 1);
  back->GetSourceURI(base, segment);
  EXPECT_EQ(base, "uuid:a/b");
  ASSERT_EQ(avtest::Read(*back, "<r><sourceURI>x/</sourceURI></r>"), 1);
  back->GetSourceURI(base, segment);
  EXPECT_EQ(base, "x");
  EXPECT_EQ(segment, "");
  zttest::TempDir dir;
  const std::string path = dir.Path() + "/catalog.xml";
  ASSERT_EQ(c->ToFile(path.c_str(), "streamCatalog"), 1);
  auto fromFile = Make<StreamCatalog>();
  ASSERT_EQ(fromFile->FromFile(path.c_str(), "streamCatalog"), 1);
  EXPECT_EQ(fromFile->GetNumberOfEntries(), 2u);
  EXPECT_EQ(fromFile->FromFile(path.c_str(), "other"), 0);
}

TEST_F(StreamQueryTest, CatalogHeaderIsReplacedSafely) {
  auto c = Make<StreamCatalog>();
  CZtAutoRef<PageHeader> old(c->GetPageHeader(), 0);
  EXPECT_EQ(old->AddRef(0), 2);
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(1220, &made, 1);
  CZtAutoRef<PageHeader> fresh(static_cast<PageHeader*>(made), 0);
  c->SetPageHeader(fresh.Raw());
  EXPECT_EQ(old->AddRef(0), 1);
  EXPECT_EQ(fresh->AddRef(0), 2);
}
