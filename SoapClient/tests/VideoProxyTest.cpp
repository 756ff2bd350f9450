// The video input and video output proxies: every request against its golden envelope, and the shapes
// their messages share and where they differ.
#include "VideoInputProxy.h"
#include "VideoOutputProxy.h"

#include "SoapTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

namespace {

using soaptest::ExpectPosted;
using soaptest::Golden;
using soaptest::Reply;

using VideoProxyTest = soaptest::ResponderTest;
using soaptest::Value;

// Video input records.
VideoInput__SelectableString* Criterion(struct soap* s, const char* text, bool* select = nullptr) {
  auto* c = soap_new_VideoInput__SelectableString(s);
  c->__item = text;
  // The address is stored, not the value, so a flag passed in must outlive the post. Null leaves
  // `select` unset, as for the criteria that name just a text.
  c->select = select;
  return c;
}

// Builds a stream record on the context `s`, which owns every part of it, so callers free nothing.
// The Connect request is compared with a golden envelope, so a value changed here has to change
// there too.
VideoInput__StreamParameters* InputParameters(struct soap* s) {
  auto* p = soap_new_VideoInput__StreamParameters(s);
  p->preAlarmDurationInManualRecord = 5;
  p->streamSession = soap_new_VideoInput__StreamSession(s);
  p->streamSession->sourceURI = soap_new_std__string(s);
  *p->streamSession->sourceURI = "uuid:cam/VideoOutput";
  p->streamSession->transportURL = soap_new_std__string(s);
  *p->streamSession->transportURL = "rtp://127.0.0.1:5004";
  p->streamSession->iFrameOnly = 0;
  p->streamSession->secsPerIFrame = 2;
  p->streamSession->clients = 1;
  p->streamSession->refreshInterval = 900;
  p->compatability = soap_new_VideoInput__Compatibility(s);
  p->compatability->resolution = soap_new_VideoInput__Resolution(s);
  p->compatability->resolution->__item = VideoInput__RESOLUTIONS__D1;
  // Width and height are pointers because they are optional: a null one leaves its attribute out
  // of the element, which the resolution test below relies on.
  p->compatability->resolution->width = Value(s, 704u);
  p->compatability->resolution->height = Value(s, 480u);
  p->videoQuality = soap_new_VideoInput__VideoQuality(s);
  p->videoQuality->framerate = 25;
  p->videoQuality->bitrate = 2000000;
  p->videoQuality->videosize = 3;
  p->videoQuality->tvformat = 1;
  // The group length is text while the frame rate above it is a number. The video output record
  // further down holds both as text, so the two builders can't share code.
  p->videoQuality->gop = "12.50";
  p->displayName = soap_new_std__string(s);
  *p->displayName = "Gate";
  return p;
}

// Each case builds one request and posts it through the proxy. The proxy is itself the soap
// context, so `&p` serves as the allocator and the records live as long as `p`.
TEST_F(VideoProxyTest, EveryVideoInputOperationPostsItsGoldenRequest) {
  VideoInputProxy p;
  // The query and its first criterion keep this flag's address; being static, it outlives every
  // record that points to it.
  static bool yes = true;
  // The cases hold closures that capture `p` by reference. Building the table posts nothing; the
  // requests go out when the helper at the end runs the closures.
  const soaptest::GoldenCases cases = {
      {"Query",
       [&] {
         auto* r = soap_new__VideoInput__Query(&p);
         // The chained assignment hangs the new query on the request and keeps a short name for
         // the same record, so everything set through `q` is part of `r`.
         auto* q = r->streamQuery = soap_new_VideoInput__StreamQuery(&p);
         q->select = &yes;
         q->pageHeader = soap_new_VideoInput__PageHeader(&p);
         q->pageHeader->queryId = soap_new_VideoInput__QueryId(&p);
         q->pageHeader->queryId->__item = "q-1";
         q->pageHeader->queryId->ttl = Value(&p, 60u);
         q->pageHeader->maxEntries = Value(&p, 10u);
         q->sourceURI = Criterion(&p, "uuid:cam/VideoOutput", &yes);
         // No `select` flag here, unlike the source above, so the one envelope covers a criterion
         // with the flag and one without it.
         q->eventURN = Criterion(&p, "AllRecord");
         q->serviceId = soap_new_std__string(&p);
         *q->serviceId = "VideoOutput";
         q->formats = soap_new_VideoInput__FormatList(&p);
         q->formats->format = soap_new_std__string(&p);
         *q->formats->format = "H264";
         // The list is created but left without an item, so the request carries a resolutions
         // record with nothing chosen in it.
         q->resolutions = soap_new_VideoInput__ResolutionList(&p);
         q->framerate = soap_new_VideoInput__SelectableRange(&p);
         q->framerate->minimum = 1;
         q->framerate->maximum = 30;
         q->startTime = Criterion(&p, "2026-01-01T00:00:00Z");
         q->endTime = Criterion(&p, "2026-01-01T01:00:00Z");
         q->deletionPriority = Value(&p, 3);
         // A null response means that the test looks at what was posted and not at an answer; the
         // other cases do the same.
         return p.Query(r, nullptr);
       }},
      {"Connect",
       [&] {
         auto* r = soap_new__VideoInput__Connect(&p);
         r->streamParameters = InputParameters(&p);
         return p.Connect(r, nullptr);
       }},
      {"Disconnect",
       [&] {
         auto* r = soap_new__VideoInput__Disconnect(&p);
         r->sessionId = "session-7";
         return p.Disconnect(r, nullptr);
       }},
      {"GetActiveSessions",
       [&] { return p.GetActiveSessions(soap_new__VideoInput__GetActiveSessions(&p), nullptr); }},
      {"GetActiveSessionIds",
       [&] { return p.GetActiveSessionIds(soap_new__VideoInput__GetActiveSessionIds(&p), nullptr); }},
      {"GetSessionParameters",
       [&] {
         // No session id is set here, while the video output request of the same name is given
         // one.
         auto* r = soap_new__VideoInput__GetSessionParameters(&p);
         return p.GetSessionParameters(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "VideoInput", "/control/VideoInput-1", cases);
}

// The other criteria stay null pointers and must leave no trace in the envelope, not even an empty
// element.
TEST_F(VideoProxyTest, AQueryWithOneCriterionWritesOnlyIt) {
  VideoInputProxy p;
  Point(p, "VideoInput");
  bool yes = true;
  auto* r = soap_new__VideoInput__Query(&p);
  r->streamQuery = soap_new_VideoInput__StreamQuery(&p);
  r->streamQuery->sourceURI = Criterion(&p, "uuid:cam", &yes);
  EXPECT_EQ(p.Query(r, nullptr), 0);
  // The whole body is compared, so one extra element or attribute fails. The flag shows up on
  // `sourceURI` alone: the query's own `select` was left null, and its tag carries no such
  // attribute.
  EXPECT_EQ(Body(),
            "<VideoInput:Query><streamQuery xsi:type=\"VideoInput:StreamQuery\"><sourceURI "
            "xsi:type=\"VideoInput:SelectableString\" select=\"true\">uuid:cam</sourceURI></streamQuery>"
            "</VideoInput:Query>");
}

// One request record is posted again and again with a new resolution in it, starting with none at
// all.
TEST_F(VideoProxyTest, ResolutionsWriteTheirNameAndOptionalSize) {
  VideoInputProxy p;
  Point(p, "VideoInput");
  auto* r = soap_new__VideoInput__Connect(&p);
  r->streamParameters = soap_new_VideoInput__StreamParameters(&p);
  r->streamParameters->compatability = soap_new_VideoInput__Compatibility(&p);
  EXPECT_EQ(p.Connect(r, nullptr), 0);
  // With no resolution set, the enclosing record is still written, as an opening and a closing tag
  // with nothing between them.
  EXPECT_NE(Body(1).find("<compatability xsi:type=\"VideoInput:Compatibility\"></compatability>"),
            std::string::npos)
      << Body(1);
  struct Case {
    VideoInput__RESOLUTIONS value;
    bool sized;
    const char* written;
  };
  // The table pairs a value with the exact element expected. Three values have names; 12 has none
  // and is written as its number, so an unknown value still reaches the service instead of failing
  // the call.
  const Case cases[] = {
      {VideoInput__RESOLUTIONS__D1, true,
       "<resolution xsi:type=\"VideoInput:Resolution\" width=\"704\" height=\"480\">D1</resolution>"},
      {VideoInput__RESOLUTIONS__2SIF, false,
       "<resolution xsi:type=\"VideoInput:Resolution\">2SIF</resolution>"},
      {VideoInput__RESOLUTIONS__PALD1, false,
       "<resolution xsi:type=\"VideoInput:Resolution\">PALD1</resolution>"},
      {static_cast<VideoInput__RESOLUTIONS>(12), false,
       "<resolution xsi:type=\"VideoInput:Resolution\">12</resolution>"},
  };
  // Request 1 was the post without a resolution, so counting starts there: the increment in the
  // loop makes the first case read body 2 and the fourth body 5.
  size_t n = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.written);
    // A new record for each case keeps the D1 case's width and height from leaking into the
    // unsized ones. The replaced record is not deleted here, since the context owns it.
    auto* resolution = r->streamParameters->compatability->resolution = soap_new_VideoInput__Resolution(&p);
    resolution->__item = c.value;
    if (c.sized) {
      resolution->width = Value(&p, 704u);
      resolution->height = Value(&p, 480u);
    }
    EXPECT_EQ(p.Connect(r, nullptr), 0);
    // A substring search is enough here, because the expected text includes the closing bracket of
    // the opening tag: a stray width or height would break the match.
    EXPECT_NE(Body(++n).find(c.written), std::string::npos) << Body(n);
  }
}

// A catalog in either order, a resolution given by its number, and the values of a stream.
TEST_F(VideoProxyTest, AVideoInputCatalogIsReadInEitherOrder) {
  // The resolution is given as the number 7 with a width and no height, which exercises reading by
  // number and a missing optional attribute at once.
  const std::string entries =
      "<entries><streamParameters><preAlarmDurationInManualRecord>4</preAlarmDurationInManualRecord>"
      "<compatability><resolution width=\"352\">7</resolution></compatability><videoQuality><framerate>12.5"
      "</framerate><gop>15</gop></videoQuality></streamParameters></entries>";
  const std::string header = "<pageHeader><totalEntries>1</totalEntries></pageHeader>";
  // The same two parts are joined both ways round, so a reader that insisted on the header coming
  // first, or last, would fail one of the passes.
  for (const std::string& catalog : {entries + header, header + entries}) {
    // Each pass has its own proxy, so nothing read in the first pass can make the second one
    // succeed.
    VideoInputProxy p;
    Point(p, "VideoInput");
    // The reply has to be in place before the query is posted, as the call reads its answer before
    // it returns.
    m_responder.SetReply(200, Reply("<VideoInput:QueryResponse><streamCatalog>" + catalog +
                                    "</streamCatalog></VideoInput:QueryResponse>"));
    auto* r = soap_new__VideoInput__Query(&p);
    r->streamQuery = soap_new_VideoInput__StreamQuery(&p);
    auto* response = soap_new__VideoInput__QueryResponse(&p);
    // Steps that later lines depend on use ASSERT, which ends the test at once; going on after a
    // failure would dereference a null pointer.
    ASSERT_EQ(p.Query(r, response), 0);
    ASSERT_NE(response->streamCatalog, nullptr);
    ASSERT_NE(response->streamCatalog->pageHeader, nullptr);
    ASSERT_NE(response->streamCatalog->pageHeader->totalEntries, nullptr);
    EXPECT_EQ(*response->streamCatalog->pageHeader->totalEntries, 1u);
    ASSERT_NE(response->streamCatalog->entries, nullptr);
    ASSERT_EQ(response->streamCatalog->entries->streamParameters.size(), 1u);
    const VideoInput__StreamParameters* stream = response->streamCatalog->entries->streamParameters[0];
    EXPECT_EQ(stream->preAlarmDurationInManualRecord, 4);
    ASSERT_NE(stream->compatability, nullptr);
    ASSERT_NE(stream->compatability->resolution, nullptr);
    // The text `7` became the enumerator 2CIF, the reading counterpart of writing an unnamed value
    // as a number.
    EXPECT_EQ(stream->compatability->resolution->__item, VideoInput__RESOLUTIONS__2CIF);
    ASSERT_NE(stream->compatability->resolution->width, nullptr);
    EXPECT_EQ(*stream->compatability->resolution->width, 352u);
    // An attribute missing from the reply stays a null pointer rather than turning into 0, so
    // readers must check it before use.
    EXPECT_EQ(stream->compatability->resolution->height, nullptr);
    ASSERT_NE(stream->videoQuality, nullptr);
    EXPECT_DOUBLE_EQ(stream->videoQuality->framerate, 12.5);
    EXPECT_EQ(stream->videoQuality->gop, "15");
  }
}

// The list is written straight to a string on a plain context, with no proxy and no request
// involved.
TEST_F(VideoProxyTest, AnEntriesListSkipsItsAbsentItems) {
  struct soap context;
  auto* entries = soap_new_VideoInput__Entries(&context);
  entries->streamParameters.push_back(soap_new_VideoInput__StreamParameters(&context));
  // A null item after a real one: the writer has to pass over it without failing and without
  // leaving an empty element behind.
  entries->streamParameters.push_back(nullptr);
  std::ostringstream out;
  context.os = &out;
  ASSERT_EQ(soap_write_VideoInput__Entries(&context, entries), 0);
  const std::string text = out.str();
  // The first and the last match being the same position means at most one element. With no match
  // both searches give `npos` and are equal too, so the next check is needed to rule that out.
  EXPECT_EQ(text.find("<streamParameters"), text.rfind("<streamParameters")) << text;
  EXPECT_NE(text.find("<streamParameters"), std::string::npos) << text;
  // The order matters: managed objects are destroyed first, then the context's other memory is
  // released, and last the context itself is closed.
  soap_destroy(&context);
  soap_end(&context);
  soap_done(&context);
}

// Video output records.
VideoOutput__StreamParameters* OutputParameters(struct soap* s) {
  // The counterpart of `InputParameters` for the output service. The two record types look alike
  // but are unrelated, and several fields that are plain numbers there are optional pointers here.
  auto* p = soap_new_VideoOutput__StreamParameters(s);
  p->displayName = soap_new_std__string(s);
  *p->displayName = "Gate";
  p->eventType = soap_new_std__string(s);
  *p->eventType = "AllRecord";
  p->preAlarmDurationInManualRecord = 0;
  auto* session = p->streamSession = soap_new_VideoOutput__StreamSession(s);
  session->sourceURI = soap_new_std__string(s);
  *session->sourceURI = "uuid:cam/VideoOutput";
  session->transportURL = soap_new_std__string(s);
  *session->transportURL = "rtp://127.0.0.1:5004";
  session->sessionId = soap_new_std__string(s);
  *session->sessionId = "session-7";
  session->iFrameOnly = 0;
  // Signed and optional, so -1 can be sent and differs from leaving the element out, which a null
  // pointer would do.
  session->secsPerIFrame = Value(s, -1);
  session->clients = Value(s, 2u);
  session->h264StreamType =
      Value(s, static_cast<VideoOutput__H264StreamType>(VideoOutput__H264StreamType__RFC_USCORE3984));
  session->refreshInterval = 900;
  session->transportUrlUseSourceAddress = Value(s, 1);
  p->compatability = soap_new_VideoOutput__Compatibility(s);
  p->compatability->resolution = soap_new_VideoOutput__Resolution(s);
  // No width or height is set, so this envelope covers a resolution given by name alone, where the
  // video input one has both sizes.
  p->compatability->resolution->__item = VideoOutput__RESOLUTIONS__4CIF;
  p->videoQuality = soap_new_VideoOutput__VideoQuality(s);
  // Text here, a number in the video input record: `29.97` goes out as these characters, with no
  // conversion that could round it.
  p->videoQuality->framerate = "29.97";
  p->videoQuality->bitrate = 512000;
  p->videoQuality->format = soap_new_std__string(s);
  *p->videoQuality->format = "H264";
  p->videoQuality->videosize = 4;
  p->videoQuality->tvformat = 0;
  p->videoQuality->customResHeight = Value(s, 720u);
  p->videoQuality->gop = "30";
  return p;
}

TEST_F(VideoProxyTest, EveryVideoOutputOperationPostsItsGoldenRequest) {
  VideoOutputProxy p;
  // `asyncId` is an optional pointer, so each number needs storage on the proxy's context that
  // lasts until the request is written.
  const auto async = [&p](int value) {
    int* id = Value(&p, value);
    return id;
  };
  const soaptest::GoldenCases cases = {
      {"Query",
       [&] {
         auto* r = soap_new__VideoOutput__Query(&p);
         auto* q = r->streamQuery = soap_new_VideoOutput__StreamQuery(&p);
         // `Criterion` can't be used here, since it makes the video input type; the criteria are
         // built by hand and their `select` is never set.
         q->sourceURI = soap_new_VideoOutput__SelectableString(&p);
         q->sourceURI->__item = "uuid:cam/VideoOutput";
         q->eventURN = soap_new_VideoOutput__SelectableString(&p);
         q->eventURN->__item = "AllRecord";
         q->startTime = soap_new_VideoOutput__SelectableString(&p);
         q->startTime->__item = "2026-01-01T00:00:00Z";
         q->endTime = soap_new_VideoOutput__SelectableString(&p);
         q->endTime->__item = "2026-01-01T01:00:00Z";
         r->asyncId = async(1);
         return p.Query(r, nullptr);
       }},
      {"Connect",
       [&] {
         auto* r = soap_new__VideoOutput__Connect(&p);
         r->streamParameters = OutputParameters(&p);
         r->asyncId = async(1);
         return p.Connect(r, nullptr);
       }},
      {"Disconnect",
       [&] {
         auto* r = soap_new__VideoOutput__Disconnect(&p);
         r->sessionId = "session-7";
         // A negative id, so that the envelope also shows the sign being written.
         r->asyncId = async(-2);
         return p.Disconnect(r, nullptr);
       }},
      {"RefreshSession",
       [&] {
         // No `asyncId` appears in this case or in those after it; of the nine operations, the
         // first three are given one.
         auto* r = soap_new__VideoOutput__RefreshSession(&p);
         r->sessionId = "session-7";
         r->refreshInterval = 900;
         return p.RefreshSession(r, nullptr);
       }},
      {"GetActiveSessions",
       [&] { return p.GetActiveSessions(soap_new__VideoOutput__GetActiveSessions(&p), nullptr); }},
      {"GetActiveSessionIds",
       [&] { return p.GetActiveSessionIds(soap_new__VideoOutput__GetActiveSessionIds(&p), nullptr); }},
      {"GetSessionParameters",
       [&] {
         auto* r = soap_new__VideoOutput__GetSessionParameters(&p);
         r->sessionId = "session-7";
         return p.GetSessionParameters(r, nullptr);
       }},
      {"SetStreamPriority",
       [&] {
         auto* r = soap_new__VideoOutput__SetStreamPriority(&p);
         r->sourceUDN = "uuid:cam";
         r->startTime = "2026-01-01T00:00:00Z";
         r->endTime = "2026-01-01T01:00:00Z";
         r->priority = 4;
         // The comment is a pointer and may be left out, unlike the strings set directly above it;
         // the next test posts the same operation without one.
         r->comment = soap_new_std__string(&p);
         *r->comment = "keep";
         return p.SetStreamPriority(r, nullptr);
       }},
      {"GetStreamPriority",
       [&] {
         auto* r = soap_new__VideoOutput__GetStreamPriority(&p);
         r->sourceUDN = "uuid:cam";
         r->startTime = "2026-01-01T00:00:00Z";
         r->endTime = "2026-01-01T01:00:00Z";
         return p.GetStreamPriority(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "VideoOutput", "/control/VideoOutput-1", cases);
}

// Posts three nearly empty requests in a row to show which members are written regardless and
// which need a value. The bodies are numbered in the order of posting, so a call added between
// them shifts the later numbers.
TEST_F(VideoProxyTest, OptionalTrailingElementsAreWrittenOnlyWhenGiven) {
  VideoOutputProxy p;
  Point(p, "VideoOutput");
  auto* query = soap_new__VideoOutput__Query(&p);
  query->streamQuery = soap_new_VideoOutput__StreamQuery(&p);
  EXPECT_EQ(p.Query(query, nullptr), 0);
  // The null `asyncId` leaves nothing after the query, and the query itself is written although it
  // is empty.
  EXPECT_EQ(Body(1),
            "<VideoOutput:Query><streamQuery xsi:type=\"VideoOutput:StreamQuery\"></streamQuery>"
            "</VideoOutput:Query>");
  auto* priority = soap_new__VideoOutput__SetStreamPriority(&p);
  priority->priority = 1;
  EXPECT_EQ(p.SetStreamPriority(priority, nullptr), 0);
  // Plain strings are written even when empty, as self-closed elements, whereas the null comment
  // leaves no element after the priority.
  EXPECT_EQ(Body(2),
            "<VideoOutput:SetStreamPriority><sourceUDN/><startTime/><endTime/><priority>1</priority>"
            "</VideoOutput:SetStreamPriority>");
  auto* connect = soap_new__VideoOutput__Connect(&p);
  connect->streamParameters = soap_new_VideoOutput__StreamParameters(&p);
  EXPECT_EQ(p.Connect(connect, nullptr), 0);
  // Of a fresh record one element remains, the plain integer with its default 0; the members held
  // by pointer are all left out.
  EXPECT_EQ(Body(3),
            "<VideoOutput:Connect><streamParameters xsi:type=\"VideoOutput:StreamParameters\">"
            "<preAlarmDurationInManualRecord>0</preAlarmDurationInManualRecord></streamParameters>"
            "</VideoOutput:Connect>");
}

TEST_F(VideoProxyTest, AVideoOutputCatalogIsReadInEitherOrder) {
  const std::string header = "<pageHeader><truncated>true</truncated><resultURI>r</resultURI></pageHeader>";
  const std::string entries =
      "<entries><streamParameters><streamSession><sessionId>s</sessionId><h264StreamType>0</h264StreamType>"
      "<refreshInterval>4294967295</refreshInterval></streamSession><videoQuality><framerate>29.97</"
      "framerate>"
      "<gop> 30 </gop></videoQuality></streamParameters></entries>";
  // As for video input, both orders must read alike, here with an `asyncId` following the catalog
  // that must still be found.
  for (const std::string& catalog : {header + entries, entries + header}) {
    VideoOutputProxy p;
    Point(p, "VideoOutput");
    m_responder.SetReply(200, Reply("<VideoOutput:QueryResponse><streamCatalog>" + catalog +
                                    "</streamCatalog><asyncId>1</asyncId></VideoOutput:QueryResponse>"));
    auto* r = soap_new__VideoOutput__Query(&p);
    r->streamQuery = soap_new_VideoOutput__StreamQuery(&p);
    auto* response = soap_new__VideoOutput__QueryResponse(&p);
    ASSERT_EQ(p.Query(r, response), 0);
    ASSERT_NE(response->asyncId, nullptr);
    EXPECT_EQ(*response->asyncId, 1);
    ASSERT_NE(response->streamCatalog, nullptr);
    ASSERT_NE(response->streamCatalog->pageHeader, nullptr);
    ASSERT_NE(response->streamCatalog->pageHeader->truncated, nullptr);
    EXPECT_TRUE(*response->streamCatalog->pageHeader->truncated);
    ASSERT_NE(response->streamCatalog->entries, nullptr);
    ASSERT_EQ(response->streamCatalog->entries->streamParameters.size(), 1u);
    const VideoOutput__StreamParameters* stream = response->streamCatalog->entries->streamParameters[0];
    ASSERT_NE(stream->streamSession, nullptr);
    ASSERT_NE(stream->streamSession->h264StreamType, nullptr);
    // The text `0` is read as the enumerator with that number, and the pointer tells it apart from
    // an element that never came.
    EXPECT_EQ(*stream->streamSession->h264StreamType, VideoOutput__H264StreamType__BYTE_USCORESTREAM);
    // 4294967295 is the largest unsigned 32-bit value, so a reader that went through a signed
    // 32-bit number would not return it.
    EXPECT_EQ(stream->streamSession->refreshInterval, 4294967295u);
    ASSERT_NE(stream->videoQuality, nullptr);
    EXPECT_EQ(stream->videoQuality->framerate, "29.97");
  }
}

// An empty response element is a success, not a fault: the call returns 0 and the catalog stays
// null. Callers must therefore test the pointer even after a good return code.
TEST_F(VideoProxyTest, AReplyWithoutCatalogSucceedsWithANullMember) {
  VideoOutputProxy p;
  Point(p, "VideoOutput");
  m_responder.SetReply(200, Reply("<VideoOutput:GetStreamPriorityResponse/>"));
  auto* response = soap_new__VideoOutput__GetStreamPriorityResponse(&p);
  EXPECT_EQ(p.GetStreamPriority(soap_new__VideoOutput__GetStreamPriority(&p), response), 0);
  EXPECT_EQ(response->streamCatalog, nullptr);
}

}  // namespace
