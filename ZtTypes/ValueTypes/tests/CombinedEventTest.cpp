// CombinedEventTest.cpp: combined events (operator stack, operands, own fields, copies), their query with
// its selection marks, and the catalog with its pages, sharing and file form.
#include "System/CombinedEventCatalog.h"
#include "System/CombinedEventEntry.h"
#include "System/CombinedEventQuery.h"

#include "System/RkException.h"
#include "System/ZtAutoRef.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <deque>
#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

namespace {

// The object comes back from new with its creation reference, so the caller has to put it in a
// holder such as the CZtAutoRef in AddOperand, or it leaks.
EventEntry* Operand(const char* uid, const char* uri) {
  EventEntry* e = new EventEntry();
  e->SetUID(uid);
  e->SetEventURI(uri);
  return e;
}

// The local holder gives up its reference on return, so the entry must hold one of its own for the
// operand to live on. A failed ASSERT here leaves just this helper; the calling test carries on.
void AddOperand(CombinedEventEntry& entry, const char* uid, const char* uri) {
  CZtAutoRef<EventEntry> e(Operand(uid, uri), 0);
  ASSERT_EQ(entry.AddEventEntry(e.Raw()), 1);
}

// Joins a copy of the operator stack, newest token first. An empty token in the middle shows as
// two commas in a row, but an empty token at the front vanishes, since the comma depends on out
// already holding text: "", "a" gives "a".
std::string Tokens(const CombinedEventEntry& entry) {
  std::deque<std::string> tokens;
  entry.CloneOpStack(tokens);
  std::string out;
  for (const std::string& t : tokens) out += (out.empty() ? "" : ",") + t;
  return out;
}

}  // namespace

// Goes from pushing to the written form and back. The stack keeps whatever is pushed, while the
// writer filters it, so a round trip loses the tokens that name neither an operator nor an
// operand.
TEST(CombinedEventEntryTest, WritesTokensInPushingOrderAndOnlyNamedOperands) {
  New<CombinedEventEntry> entry;
  // The UID is not part of the written form, which is why a fresh entry shows just its status and
  // an empty stack, and why reading cannot bring a UID back.
  EXPECT_EQ(Outline(*entry), "status=-1 opStack");
  // rfind with position 0 can match at index 0 alone, so a result of 0 means that the text begins
  // with "uuid:".
  EXPECT_EQ(entry->GetUID().rfind("uuid:", 0), 0u);
  EXPECT_NE(entry->GetUID(), New<CombinedEventEntry>()->GetUID());

  // Two operands will be named by tokens. "uuid:lost" is never pushed, and the last has an empty
  // UID that the empty token could match.
  AddOperand(*entry, "uuid:a", "dev/a");
  AddOperand(*entry, "uuid:b", "dev/b");
  AddOperand(*entry, "uuid:lost", "dev/lost");
  AddOperand(*entry, "", "dev/empty");
  // Each push answers 1, even for lower-case "and", a plain word, an empty token and a UID without
  // an operand. Nothing is checked at this point.
  for (const char* token : {"AND", "uuid:a", "and", "word", "", "uuid:b", "uuid:missing", "uuid:a"})
    EXPECT_EQ(entry->PushOpStack(token), 1);
  // The last token pushed stands first, so this is the pushing order reversed, with the empty
  // token between "uuid:b" and "word".
  EXPECT_EQ(Tokens(*entry), "uuid:a,uuid:missing,uuid:b,,word,and,uuid:a,AND");
  // The writer runs from the oldest token to the newest. Of the eight, AND, uuid:a, uuid:b and the
  // second uuid:a survive; "and", "word", the empty token and uuid:missing drop out. uuid:a is
  // written twice because two tokens name it, and uuid:lost not at all because no token does.
  EXPECT_EQ(Outline(*entry, {"value"}),
            "status=-1 opStack(operator[value=AND] eventEntry(zone=0 uid=uuid:a eventURI=dev/a propertySet) "
            "eventEntry(zone=0 uid=uuid:b eventURI=dev/b propertySet) "
            "eventEntry(zone=0 uid=uuid:a eventURI=dev/a propertySet))");

  std::string text;
  text << *entry;
  New<CombinedEventEntry> back;
  // Gives the reader something to reset: the written form has no online flag, and after reading it
  // must be 0 again.
  back->SetOnLine(1);
  const std::string uid = back->GetUID();
  text >> *back;
  EXPECT_EQ(Tokens(*back), "uuid:a,uuid:b,uuid:a,AND");
  // The stack had two distinct operands, but uuid:a was written twice and each written element
  // becomes an operand of its own, so reading does not merge duplicates.
  EXPECT_EQ(back->GetNumberOfEventEntries(), 3);
  EXPECT_EQ(back->GetUID(), uid);
  EXPECT_EQ(back->GetOnLine(), 0);
  EXPECT_EQ(Outline(*back), Outline(*entry));
  // An index outside 0 to 2 and an unknown UID both give null here, whereas the catalog's GetEntry
  // by index throws.
  EXPECT_EQ(back->GetEventEntry(-1), nullptr);
  EXPECT_EQ(back->GetEventEntry(3), nullptr);
  EXPECT_EQ(back->GetEventEntry(std::string("uuid:none")), nullptr);
  EXPECT_EQ(back->ToString(), text);
}

// The entry's own fields come from its own children: an operand's event
// URI or name never stands in for a missing one.
TEST(CombinedEventEntryTest, ReaderTakesOwnFieldsAndSkipsUnknownChildren) {
  New<CombinedEventEntry> entry;
  // The stack holds four things to skip: loose text, an operator without a value, an unknown
  // element, and the operand's fields that share names with the entry's own. Reading still answers
  // 1.
  ASSERT_EQ(vttest::Read(*entry,
                         "<status>x</status><opStack>text<operator/><operator value=\"OR\"/><other/>"
                         "<eventEntry><uid>uuid:a</uid><eventURI>dev/a</eventURI>"
                         "<friendlyName>A</friendlyName></eventEntry></opStack>"),
            1);
  EXPECT_EQ(entry->GetEventURI(), "");
  EXPECT_EQ(entry->GetFriendlyName(), "");
  // A status that is present but not a number becomes 0, while a missing one becomes -1, as the
  // later reading of "<other/>" shows.
  EXPECT_EQ(entry->GetStatus(), 0);
  // Document order is pushing order: OR was pushed first and the operand's UID after it, so the
  // UID now stands at the front.
  EXPECT_EQ(Tokens(*entry), "uuid:a,OR");
  vttest::ExpectInvalidArg([&] { entry->SetFriendlyName(nullptr); }, "name",
                           "CombinedEventEntry::SetFriendlyName", "CombinedEventEntry");
  // A null operand is reported by the return code -6, not by an exception as with the null name
  // above.
  EXPECT_EQ(entry->AddEventEntry(nullptr), -6);
  // SetStatus can be called through a const reference and still changes the entry, so a const
  // CombinedEventEntry is no promise of a fixed status.
  const CombinedEventEntry& constant = *entry;
  constant.SetStatus(UpnpEventNotification::STATUS_ONE);
  EXPECT_EQ(entry->GetStatus(), 1);
  // A document without known children is not a no-op. Status and operands left by the previous
  // reading go back to their defaults.
  std::string none = "<other/>";
  none >> *entry;
  EXPECT_EQ(entry->GetStatus(), -1);
  EXPECT_EQ(entry->GetNumberOfEventEntries(), 0);
}

// The UID is drawn when first asked for: entries never asked still get
// distinct ones, reading and clearing keep it, a set one is never replaced,
// and a copy of an entry not yet asked shows the source's.
TEST(CombinedEventEntryTest, UidIsDrawnOnFirstReadAndKeptAfterwards) {
  New<CombinedEventEntry> read;
  New<CombinedEventEntry> other;
  std::string text = "<combinedEventEntry><eventURI>virt/1</eventURI></combinedEventEntry>";
  text >> *read;
  text >> *other;
  // Clear runs before the UID has been asked for, so the later GetUID shows that drawing still
  // works on an entry that was read and cleared first.
  read->Clear();
  const std::string uid = read->GetUID();
  EXPECT_EQ(uid.rfind("uuid:", 0), 0u);
  EXPECT_NE(uid, other->GetUID());
  text >> *read;
  EXPECT_EQ(read->GetUID(), uid);

  New<CombinedEventEntry> refused;
  // The refused null must not count as a set UID; otherwise the next GetUID would have nothing to
  // return instead of drawing one.
  EXPECT_THROW(refused->SetUID(nullptr), CRkException);
  EXPECT_EQ(refused->GetUID().rfind("uuid:", 0), 0u);
  New<CombinedEventEntry> named;
  named->SetUID("uuid:named");
  EXPECT_EQ(named->GetUID(), "uuid:named");
  // The empty string does count as set, so GetUID returns it as it is and draws nothing in its
  // place.
  named->SetUID("");
  EXPECT_EQ(named->GetUID(), "");

  New<CombinedEventEntry> source;
  New<CombinedEventEntry> copy;
  *copy = *source;
  // Neither side had a UID when the assignment ran. It has to settle one for both, or each would
  // draw its own on first reading and this comparison would fail.
  EXPECT_EQ(copy->GetUID(), source->GetUID());
  EXPECT_EQ(copy->GetUID().rfind("uuid:", 0), 0u);
}

TEST(CombinedEventEntryTest, AssignmentCopiesDeeplyWithTheUid) {
  // Held by a plain pointer, not by New, because the source is released halfway through while the
  // copy lives on.
  CombinedEventEntry* source = new CombinedEventEntry();
  source->SetEventURI("virt/1");
  AddOperand(*source, "uuid:a", "dev/a");
  source->PushOpStack("uuid:a");
  New<CombinedEventEntry> copy;
  *copy = *source;
  *copy = *copy;
  // This also holds after the copy was assigned to itself, which must not clear the fields before
  // they are read.
  EXPECT_EQ(copy->GetUID(), source->GetUID());
  // Different addresses for the same position mean that the operand was duplicated, so changing it
  // in one entry leaves the other alone.
  CZtAutoRef<EventEntry> a(copy->GetEventEntry(0), 0), b(source->GetEventEntry(0), 0);
  EXPECT_NE(a.Raw(), b.Raw());
  // The expected text has to be taken before the release, as the source may not be touched
  // afterwards.
  const std::string written = Outline(*source);
  source->Release(-1);
  EXPECT_EQ(Outline(*copy), written);
  copy->Clear();
  EXPECT_EQ(Outline(*copy), "status=-1 opStack");
}

TEST(CombinedEventQueryTest, SelectionMarksAndTheirReading) {
  New<CombinedEventQuery> query;
  // A query has its own written form: paging fields appear even when untouched, and there is
  // neither status nor operator stack.
  EXPECT_EQ(Outline(*query), "nextEntry=0 maxEntries=10");
  // The name "*" stands for the query as a whole, and its mark lands on the root element; other
  // names mark the child element so called.
  query->SetSelected("*", true);
  query->SetSelected("eventURI", true);
  // friendlyName gets a value but no mark, while eventURI has a mark but no value. Value and mark
  // are independent, and either one is enough for the element to be written.
  EXPECT_FALSE(query->IsSelected("friendlyName"));
  query->SetFriendlyName("F");
  // One mark under this name covers the operands as a group, so it is repeated on both eventEntry
  // elements in the output.
  query->SetSelected("eventEntry", true);
  AddOperand(*query, "uuid:a", "dev/a");
  AddOperand(*query, "uuid:b", "dev/b");
  query->SetQueryId("q1");
  query->SetMaxEntries(3);
  std::string text;
  text << *query;
  EXPECT_NE(text.find("<combinedEventQuery select=\"true\">"), std::string::npos);
  // The outline drops the root's name, not its mark.
  EXPECT_EQ(Outline(*query, {"select"}),
            "select=true](eventURI[select=true] friendlyName=F eventEntry[select=true](zone=0 uid=uuid:a "
            "eventURI=dev/a "
            "propertySet) eventEntry[select=true](zone=0 uid=uuid:b eventURI=dev/b propertySet) queryId=q1 "
            "nextEntry=0 maxEntries=3");

  New<CombinedEventQuery> back;
  // Replaced by "q1" because the document carries a query id; a document without one would leave
  // "mine" in place.
  back->SetQueryId("mine");
  text >> *back;
  for (const char* name : {"*", "eventURI", "eventEntry"}) EXPECT_TRUE(back->IsSelected(name)) << name;
  EXPECT_FALSE(back->IsSelected("friendlyName"));
  EXPECT_EQ(back->GetNumberOfEventEntries(), 2);
  EXPECT_EQ(back->GetQueryId(), "q1");
  EXPECT_EQ(back->GetStatus(), -1);
  // Operands in a query are listed without tokens, so reading them adds entries but leaves the
  // operator stack empty.
  EXPECT_EQ(Tokens(*back), "");

  // Only "true" selects, in either attribute; operands' URIs never stand in.
  const struct {
    const char* doc;
    // Expected mark of the whole query, which the root may carry as select or as selected.
    bool all;
    // Expected mark of the eventURI element, independent of the root's: the first case has true
    // for the root and false here.
    bool uri;
  } kCases[] = {
      {"<combinedEventQuery selected=\"true\"><eventURI select=\"false\">u</eventURI></combinedEventQuery>",
       true, false},
      {"<combinedEventQuery selected=\"false\"><eventURI select=\"true\"/></combinedEventQuery>", false,
       true},
      {"<combinedEventQuery><eventEntry><eventURI>dev/a</eventURI></eventEntry></combinedEventQuery>", false,
       false},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.doc);
    std::string doc = c.doc;
    New<CombinedEventQuery> q;
    doc >> *q;
    EXPECT_EQ(q->IsSelected("*"), c.all);
    EXPECT_EQ(q->IsSelected("eventURI"), c.uri);
    // Just the first case has a URI of its own, "u". In the third the single URI belongs to an
    // operand, and "dev/a" showing up here would mean that it leaked into the query.
    EXPECT_TRUE(q->GetEventURI() == "" || q->GetEventURI() == "u");
  }

  // Clear and assignment keep the target's query id.
  back->Clear();
  EXPECT_EQ(back->GetQueryId(), "q1");
  EXPECT_FALSE(back->IsSelected("*"));
  New<CombinedEventQuery> target;
  // The target ends up with the source's limit of 3 and its marks, but still answers to "t".
  target->SetQueryId("t");
  *target = *query;
  EXPECT_EQ(target->GetQueryId(), "t");
  EXPECT_EQ(target->GetMaxEntries(), 3u);
  EXPECT_TRUE(target->IsSelected("eventEntry"));
  EXPECT_THROW(target->SetSelected(nullptr, true), CRkException);
}

// An operand's fields of the same names never stand in for the query's own
// paging fields; reading starts the page over at the default size.
TEST(CombinedEventQueryTest, PagingIsReadFromItsOwnChildrenOnly) {
  New<CombinedEventQuery> query;
  query->SetQueryId("mine");
  // Neither 4 nor 5 is a default, and the operand carries 7 and 3, so each wrong source would
  // show: after reading, the values must be 0 and 10.
  query->SetNextEntry(4);
  query->SetMaxEntries(5);
  const std::string inner =
      "<eventEntry><queryId>inner</queryId><nextEntry>7</nextEntry><maxEntries>3</maxEntries></eventEntry>";
  ASSERT_EQ(vttest::Read(*query, inner), 1);
  EXPECT_EQ(query->GetQueryId(), "mine");
  EXPECT_EQ(query->GetNextEntry(), 0u);
  EXPECT_EQ(query->GetMaxEntries(), 10u);
  // The operand comes first in document order, so a search by name through all descendants would
  // meet "inner" and 7 before the query's own "q" and 8.
  ASSERT_EQ(vttest::Read(*query, inner + "<queryId>q</queryId><nextEntry>8</nextEntry>"), 1);
  EXPECT_EQ(query->GetQueryId(), "q");
  EXPECT_EQ(query->GetNextEntry(), 8u);
  EXPECT_EQ(query->GetMaxEntries(), 10u);
}

TEST(CombinedEventCatalogTest, EntriesAreKeyedByUriAndPaged) {
  New<CombinedEventCatalog> catalog;
  EXPECT_EQ(Outline(*catalog), "combinedEventEntries");
  // Twenty-five entries give two full pages of ten and a short one of five.
  for (int i = 0; i < 25; ++i) {
    CZtAutoRef<CombinedEventEntry> e(new CombinedEventEntry(), 0);
    e->SetEventURI("virt/" + std::to_string(i));
    ASSERT_EQ(catalog->AddEntry(e.Raw()), 1);
  }
  // The URI is the key: a second entry for "virt/3" is refused with -7 and the count stays at 25.
  CZtAutoRef<CombinedEventEntry> twin(new CombinedEventEntry(), 0);
  twin->SetEventURI("virt/3");
  EXPECT_EQ(catalog->AddEntry(twin.Raw()), -7);
  EXPECT_EQ(catalog->GetNumberOfEntries(), 25);
  // Valid indexes run from 0 to 24, so 25 is the first one past the end. Lookup by index throws,
  // lookup by an unknown URI returns null.
  vttest::ExpectInvalidArg([&] { catalog->GetEntry(25); }, "i", "CombinedEventCatalog::GetEntry",
                           "CombinedEventCatalog");
  vttest::ExpectInvalidArg([&] { catalog->GetEntry(-1); }, "i", "CombinedEventCatalog::GetEntry",
                           "CombinedEventCatalog");
  EXPECT_EQ(catalog->GetEntry(std::string("virt/99")), nullptr);

  catalog->SetQueryId("q", 30);
  New<CombinedEventCatalog> page;
  // The same page object is filled again and again; each call replaces its entries, as the drop
  // from 10 to 5 and then to 1 shows.
  catalog->GetSubCatalog(page.p, 0, 10);
  EXPECT_EQ(page->GetNumberOfEntries(), 10);
  EXPECT_EQ(page->GetNextEntry(), 0u);  // the stored total is still 0
  // Adding entries does not raise the total; the caller has to set it, or the next-entry value
  // cannot announce a further page.
  catalog->SetTotalEntries(25);
  catalog->GetSubCatalog(page.p, 0, 10);
  // The page ends at 0 + 10 = 10, which is below the total of 25, so 10 is where the next page
  // begins.
  EXPECT_EQ(page->GetNextEntry(), 10u);
  catalog->GetSubCatalog(page.p, 20, 10);
  EXPECT_EQ(page->GetNumberOfEntries(), 5);
  // Starting at 20, five entries are left and the page ends at 25, the total. A next entry of 0
  // therefore means that nothing follows.
  EXPECT_EQ(page->GetNextEntry(), 0u);
  // The count must be limited to what is left, not added to the start: 24 + 0xFFFFFFFF wraps to 23
  // in 32 bits, an end before the beginning.
  catalog->GetSubCatalog(page.p, 24, 0xFFFFFFFFu);
  EXPECT_EQ(page->GetNumberOfEntries(), 1);
  EXPECT_EQ(page->GetNextEntry(), 0u);
  std::string id;
  unsigned int timeout = 0;
  page->GetQueryId(id, &timeout);
  EXPECT_EQ(id + std::to_string(timeout), "q30");
  // The page's entry 0 is the catalog's entry 24, the very same object, so a change made through
  // either catalog shows in both.
  CZtAutoRef<CombinedEventEntry> shared(page->GetEntry(0), 0), own(catalog->GetEntry(24), 0);
  EXPECT_EQ(shared.Raw(), own.Raw());

  // Deleting clears the entry for its other holders.
  const std::string uid = own->GetUID();
  // The catalog drops its entry while the page and the two local holders still have it. They keep
  // a valid object with an emptied URI and the UID read just before.
  catalog->DeleteEntry("virt/24");
  EXPECT_EQ(catalog->GetNumberOfEntries(), 24);
  EXPECT_EQ(own->GetEventURI(), "");
  EXPECT_EQ(own->GetUID(), uid);
  vttest::ExpectInvalidArg([&] { catalog->DeleteEntry("virt/24"); }, "uri",
                           "CombinedEventCatalog::DeleteEntry", "CombinedEventCatalog");

  // Assignment shares the entries and keeps the paging values.
  New<CombinedEventCatalog> other;
  other->SetNextEntry(7);
  *other = *page;
  EXPECT_EQ(other->GetNextEntry(), 7u);
  CZtAutoRef<CombinedEventEntry> seen(other->GetEntry(0), 0);
  // The page still lists the entry deleted from the catalog, and the assignment passes on that
  // same cleared object.
  EXPECT_EQ(seen.Raw(), own.Raw());
}

TEST(CombinedEventCatalogTest, ReaderActsOnlyOnItsOwnElementAndKeepsMissingValues) {
  New<CombinedEventCatalog> catalog;
  CZtAutoRef<CombinedEventEntry> e(new CombinedEventEntry(), 0);
  e->SetEventURI("virt/1");
  catalog->AddEntry(e.Raw());
  catalog->SetQueryId("q", 30);
  catalog->SetNextEntry(4);
  catalog->SetTotalEntries(9);
  std::string text;
  text << *catalog;
  EXPECT_NE(text.find("<queryId timeout=\"30\">q</queryId>"), std::string::npos);

  XMLDocument doc;
  doc.CreateFromString(text.c_str());
  XMLElement root;
  ASSERT_NE(doc.GetFirstElement(root), 0);
  New<CombinedEventCatalog> back;
  back->SetQueryId("old", 5);
  ASSERT_EQ(back->FromXML(root), 1);
  // The old query id and its timeout of 5 are gone, replaced by the values in the document.
  EXPECT_EQ(Outline(*back), Outline(*catalog));
  CZtAutoRef<CombinedEventEntry> read(back->GetEntry(0), 0);
  // Entries are written without their UID, so one read back draws a new one; the URI is what ties
  // it to the original.
  EXPECT_NE(read->GetUID(), e->GetUID());

  const struct {
    const char* doc;
    // Expected timeout, starting from 30. A missing attribute keeps the 30, while text that is not
    // wholly an unsigned number, such as "-1" or "12s", gives 0; a leading blank is tolerated.
    unsigned int timeout;
  } kTimeouts[] = {{"<combinedEventCatalog><queryId>x</queryId></combinedEventCatalog>", 30},
                   {"<combinedEventCatalog><queryId timeout=\"-1\">x</queryId></combinedEventCatalog>", 0},
                   {"<combinedEventCatalog><queryId timeout=\"12s\">x</queryId></combinedEventCatalog>", 0},
                   {"<combinedEventCatalog><queryId timeout=\" 12\">x</queryId></combinedEventCatalog>", 12}};
  for (const auto& c : kTimeouts) {
    SCOPED_TRACE(c.doc);
    ASSERT_EQ(zttest::ReadXml(c.doc, *back), 1);
    std::string id;
    // 99 appears in no case, so a GetQueryId that left the output alone would be noticed.
    unsigned int timeout = 99;
    back->GetQueryId(id, &timeout);
    EXPECT_EQ(timeout, c.timeout);
    // The entries are emptied when the document has none, but the next entry stays at the 4 read
    // earlier: lists are replaced, single values are kept.
    EXPECT_EQ(back->GetNumberOfEntries(), 0);
    EXPECT_EQ(back->GetNextEntry(), 4u);
    // Puts the timeout back to 30, so that in the following case a parsed 0 differs from a kept
    // value.
    back->SetQueryId("q", 30);
  }
  // The answer is 1 although no entry was taken, so the return value alone does not tell a caller
  // that anything was read.
  ASSERT_EQ(vttest::Read(*back, "<combinedEventEntries><combinedEventEntry/></combinedEventEntries>"), 1);
  EXPECT_EQ(back->GetNumberOfEntries(), 0);

  const std::string path = ::testing::TempDir() + "combined_catalog.xml";
  std::remove(path.c_str());
  ASSERT_EQ(catalog->ToFile(path.c_str(), "combinedEventCatalog"), 1);
  New<CombinedEventCatalog> fromFile;
  ASSERT_EQ(fromFile->FromFile(path.c_str(), "combinedEventCatalog"), 1);
  EXPECT_EQ(Outline(*fromFile), Outline(*catalog));
  ASSERT_EQ(catalog->ToFile(path.c_str(), "catalog"), 1);
  // The name asked for matches the file's root, yet loading answers 0: writing accepts another
  // root name, reading back does not. A file that does not exist gives 0 as well, without an
  // exception.
  EXPECT_EQ(fromFile->FromFile(path.c_str(), "catalog"), 0);
  EXPECT_EQ(fromFile->FromFile((path + ".none").c_str(), "combinedEventCatalog"), 0);
  std::remove(path.c_str());
  // std::remove just returns an error for a name that does not exist, so this holds whether or not
  // writing twice left a backup.
  std::remove((path + ".bak").c_str());
}

TEST(CombinedEventTest, OperationsKeepTheirSlots) {
  using vttest::SlotOf;
  using E = CombinedEventEntry;
  // The order of this list matters, since the checks below pick positions from it: 17 is ToXML and
  // 20 is ClearOpStack, the last one.
  const std::vector<long> entry = {
      SlotOf(&E::SetEventURI),
      SlotOf(&E::GetEventURI),
      SlotOf(&E::SetUID),
      SlotOf(&E::GetUID),
      SlotOf(&E::SetOnLine),
      SlotOf(&E::GetOnLine),
      SlotOf(&E::SetFriendlyName),
      SlotOf(&E::GetFriendlyName),
      SlotOf(&E::SetStatus),
      SlotOf(&E::GetStatus),
      SlotOf(&E::AddEventEntry),
      SlotOf(static_cast<EventEntry* (E::*)(int) const>(&E::GetEventEntry)),
      SlotOf(static_cast<EventEntry* (E::*)(std::string) const>(&E::GetEventEntry)),
      SlotOf(&E::GetNumberOfEventEntries),
      SlotOf(&E::PushOpStack),
      SlotOf(&E::CloneOpStack),
      SlotOf(&E::ToString),
      SlotOf(&E::ToXML),
      SlotOf(&E::FromXML),
      SlotOf(&E::ClearEventEntries),
      SlotOf(&E::ClearOpStack)};
  vttest::ExpectOwnSlots({entry[0],  entry[1],  entry[2],  entry[3],  entry[4],  entry[5],  entry[6],
                          entry[7],  entry[8],  entry[9],  entry[10], entry[11], entry[12], entry[13],
                          entry[14], entry[15], entry[16], entry[17], entry[18], entry[19], entry[20]});
  using Q = CombinedEventQuery;
  // The query's ToXML must override the entry's in the same slot. If the signatures drifted apart
  // it would take a new slot, and calls through the base class would miss it.
  EXPECT_EQ(SlotOf(static_cast<RK_BOOL (Q::*)(XMLElement&)>(&Q::ToXML)), entry[17]);
  // The query's own operations start right behind the entry's last slot, from SetSelected at +1 to
  // GetMaxEntries at +8. A virtual method added to the entry shifts them all.
  EXPECT_EQ(SlotOf(&Q::SetSelected), entry[20] + 1);
  EXPECT_EQ(SlotOf(&Q::GetMaxEntries), entry[20] + 8);
  using C = CombinedEventCatalog;
  // The casts choose between overloads. Here the GetEntry taking a URI comes before the one taking
  // an index, the reverse of the entry's GetEventEntry pair.
  vttest::ExpectOwnSlots({SlotOf(&C::AddEntry),
                          SlotOf(static_cast<CombinedEventEntry* (C::*)(std::string)>(&C::GetEntry)),
                          SlotOf(static_cast<CombinedEventEntry* (C::*)(int)>(&C::GetEntry)),
                          SlotOf(&C::GetNumberOfEntries),
                          SlotOf(&C::SetQueryId),
                          SlotOf(&C::GetQueryId),
                          SlotOf(&C::SetNextEntry),
                          SlotOf(&C::GetNextEntry),
                          SlotOf(&C::SetTotalEntries),
                          SlotOf(&C::GetTotalEntries),
                          SlotOf(&C::SetResultURI),
                          SlotOf(&C::GetResultURI),
                          SlotOf(&C::GetSubCatalog),
                          SlotOf(&C::ToFile),
                          SlotOf(&C::FromFile),
                          SlotOf(&C::ClearEntries),
                          SlotOf(&C::DeleteEntry),
                          SlotOf(&C::ToString),
                          SlotOf(&C::ToXML),
                          SlotOf(&C::FromXML),
                          SlotOf(&C::operator=)});
}
