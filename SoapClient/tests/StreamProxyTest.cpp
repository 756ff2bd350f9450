// The stream control, audio input and audio output proxies: every request against its golden envelope,
// their replies, and where the audio messages differ from the video ones.
#include "AudioInputProxy.h"
#include "AudioOutputProxy.h"
#include "StreamControlProxy.h"

#include "ReplyCases.h"
#include "SoapTestSupport.h"

#include <gtest/gtest.h>

namespace {

using soaptest::Reply;
using soaptest::Text;
using soaptest::Value;
using StreamProxyTest = soaptest::ResponderTest;

TEST_F(StreamProxyTest, EveryStreamControlOperationPostsItsGoldenRequest) {
  StreamControlProxy p;
  const auto play = [](auto* r, float speed) {
    r->sessionId = "session-7";
    r->speed = speed;
    r->maxBytes = 524288;
    r->asyncId = 1;
    return r;
  };
  const soaptest::GoldenCases cases = {
      {"FrameAdvance",
       [&] {
         auto* r = soap_new__StreamControl__FrameAdvance(&p);
         r->sessionId = "session-7";
         return p.FrameAdvance(r, nullptr);
       }},
      {"FrameReverse",
       [&] {
         auto* r = soap_new__StreamControl__FrameReverse(&p);
         r->sessionId = "session-7";
         return p.FrameReverse(r, nullptr);
       }},
      {"MarkEvent",
       [&] {
         auto* r = soap_new__StreamControl__MarkEvent(&p);
         r->sessionId = "session-7";
         r->mark = "door";
         r->timeStamp = "2026-01-01T00:00:05Z";
         return p.MarkEvent(r, nullptr);
       }},
      // speed 1.0 is written "1"; an empty actionVersion is an empty element.
      {"Play", [&] { return p.Play(play(soap_new__StreamControl__Play(&p), 1.0F), nullptr); }},
      {"Pause",
       [&] {
         auto* r = soap_new__StreamControl__Pause(&p);
         r->sessionId = "session-7";
         return p.Pause(r, nullptr);
       }},
      {"Reverse",
       [&] {
         auto* r = play(soap_new__StreamControl__Reverse(&p), -2.5F);
         r->actionVersion = "2";
         return p.Reverse(r, nullptr);
       }},
      {"Seek",
       [&] {
         auto* r = soap_new__StreamControl__Seek(&p);
         r->sessionId = "session-7";
         r->startTime = "NOW";
         return p.Seek(r, nullptr);
       }},
      {"SeekEvent",
       [&] {
         auto* r = soap_new__StreamControl__SeekEvent(&p);
         r->sessionId = "session-7";
         r->mark = "door";
         r->timeStamp = "2026-01-01T00:00:05Z";
         r->next = false;
         return p.SeekEvent(r, nullptr);
       }},
      {"GetStreamTime",
       [&] {
         auto* r = soap_new__StreamControl__GetStreamTime(&p);
         r->sessionId = "session-7";
         return p.GetStreamTime(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "StreamControl", "/control/StreamControl-1", cases);
}

TEST_F(StreamProxyTest, StreamControlRepliesGiveTheStreamPositionAndTimes) {
  StreamControlProxy p;
  Point(p, "StreamControl");
  // Play and its three siblings share the optional position.
  const struct {
    std::string content;
    const int* position;
  } positions[] = {
      {"", nullptr}, {"<streamPos>42</streamPos>", Value(&p, 42)}, {"<other>1</other>", nullptr}};
  for (const auto& c : positions) {
    SCOPED_TRACE(c.content);
    m_responder.SetReply(200,
                         Reply("<StreamControl:PlayResponse>" + c.content + "</StreamControl:PlayResponse>"));
    auto* play = soap_new__StreamControl__PlayResponse(&p);
    ASSERT_EQ(p.Play(soap_new__StreamControl__Play(&p), play), 0);
    if (c.position == nullptr) {
      EXPECT_EQ(play->streamPos, nullptr);
    } else {
      ASSERT_NE(play->streamPos, nullptr);
      EXPECT_EQ(*play->streamPos, *c.position);
    }
  }
  m_responder.SetReply(200, Reply("<StreamControl:FrameReverseResponse><streamPos>-3</streamPos>"
                                  "</StreamControl:FrameReverseResponse>"));
  auto* frame = soap_new__StreamControl__FrameReverseResponse(&p);
  ASSERT_EQ(p.FrameReverse(soap_new__StreamControl__FrameReverse(&p), frame), 0);
  ASSERT_NE(frame->streamPos, nullptr);
  EXPECT_EQ(*frame->streamPos, -3);

  // A missing required time is an empty text.
  m_responder.SetReply(200, Reply("<StreamControl:SeekResponse/>"));
  auto* seek = soap_new__StreamControl__SeekResponse(&p);
  seek->seekTime = "stale";
  ASSERT_EQ(p.Seek(soap_new__StreamControl__Seek(&p), seek), 0);
  EXPECT_EQ(seek->seekTime, "");
  m_responder.SetReply(200, Reply("<StreamControl:SeekEventResponse><seekTime>2026-01-01T00:00:09Z</seekTime>"
                                  "</StreamControl:SeekEventResponse>"));
  auto* seekEvent = soap_new__StreamControl__SeekEventResponse(&p);
  ASSERT_EQ(p.SeekEvent(soap_new__StreamControl__SeekEvent(&p), seekEvent), 0);
  EXPECT_EQ(seekEvent->seekTime, "2026-01-01T00:00:09Z");
  m_responder.SetReply(200, Reply("<StreamControl:GetStreamTimeResponse><timeStamp>12:00</timeStamp>"
                                  "</StreamControl:GetStreamTimeResponse>"));
  auto* time = soap_new__StreamControl__GetStreamTimeResponse(&p);
  ASSERT_EQ(p.GetStreamTime(soap_new__StreamControl__GetStreamTime(&p), time), 0);
  EXPECT_EQ(time->timeStamp, "12:00");

  m_responder.SetReply(200, Reply("<StreamControl:PauseResponse/>"));
  EXPECT_EQ(p.Pause(soap_new__StreamControl__Pause(&p), soap_new__StreamControl__PauseResponse(&p)), 0);
  m_responder.SetReply(200, Reply("<StreamControl:MarkEventResponse/>"));
  EXPECT_EQ(
      p.MarkEvent(soap_new__StreamControl__MarkEvent(&p), soap_new__StreamControl__MarkEventResponse(&p)), 0);
  // The response of another operation is no reply.
  EXPECT_EQ(p.Pause(soap_new__StreamControl__Pause(&p), soap_new__StreamControl__PauseResponse(&p)), 3);
}

TEST_F(StreamProxyTest, SpeedsAreWrittenWithNineSignificantDigits) {
  StreamControlProxy p;
  Point(p, "StreamControl");
  const struct {
    float speed;
    const char* written;
  } cases[] = {{1.0F, "<speed>1</speed>"},
               {0.1F, "<speed>0.100000001</speed>"},
               {-16.0F, "<speed>-16</speed>"},
               {1e10F, "<speed>1E+10</speed>"}};
  size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    auto* r = soap_new__StreamControl__Play(&p);
    r->speed = c.speed;
    EXPECT_EQ(p.Play(r, nullptr), 0);
    EXPECT_NE(Body(++n).find(c.written), std::string::npos) << Body(n);
  }
}

// Audio input records.
AudioInput__StreamParameters* InputParameters(struct soap* s) {
  auto* p = soap_new_AudioInput__StreamParameters(s);
  p->displayName = Text(s, "Gate microphone");
  p->preAlarmDurationInManualRecord = 5;
  auto* session = p->streamSession = soap_new_AudioInput__StreamSession(s);
  session->sourceURI = Text(s, "uuid:mic/AudioOutput");
  session->transportURL = Text(s, "rtp://127.0.0.1:5006");
  session->sessionId = Text(s, "session-3");
  session->iFrameOnly = 0;
  session->secsPerIFrame = Value(s, -1);
  session->clients = Value(s, 2u);
  session->refreshInterval = 900;
  p->samplerate = Text(s, "8000");
  return p;
}

TEST_F(StreamProxyTest, EveryAudioInputOperationPostsItsGoldenRequest) {
  AudioInputProxy p;
  const soaptest::GoldenCases cases = {
      {"Query",
       [&] {
         auto* r = soap_new__AudioInput__Query(&p);
         auto* q = r->streamQuery = soap_new_AudioInput__StreamQuery(&p);
         q->sourceURI = Text(&p, "uuid:mic/AudioOutput");
         q->eventURN = Value(&p, AudioInput__EVENT_URN__AllRecord);
         q->minBitrate = Value(&p, 8000);
         q->startTime = Text(&p, "2026-01-01T00:00:00Z");
         q->endTime = Text(&p, "2026-01-01T01:00:00Z");
         q->pageHeader = soap_new_AudioInput__PageHeader(&p);
         q->pageHeader->queryId = soap_new_AudioInput__QueryId(&p);
         q->pageHeader->queryId->__item = "q-1";
         q->pageHeader->queryId->ttl = Value(&p, 60u);
         q->pageHeader->maxEntries = Value(&p, 10u);
         q->deletionPriority = Text(&p, "high");
         r->asyncId = Value(&p, 2);
         return p.Query(r, nullptr);
       }},
      {"Connect",
       [&] {
         auto* r = soap_new__AudioInput__Connect(&p);
         r->streamParameters = InputParameters(&p);
         return p.Connect(r, nullptr);
       }},
      {"Disconnect",
       [&] {
         auto* r = soap_new__AudioInput__Disconnect(&p);
         r->sessionId = "session-3";
         r->asyncId = Value(&p, 2);
         return p.Disconnect(r, nullptr);
       }},
      {"GetActiveSessions",
       [&] { return p.GetActiveSessions(soap_new__AudioInput__GetActiveSessions(&p), nullptr); }},
      {"GetActiveSessionIds",
       [&] { return p.GetActiveSessionIds(soap_new__AudioInput__GetActiveSessionIds(&p), nullptr); }},
      {"GetSessionParameters",
       [&] {
         auto* r = soap_new__AudioInput__GetSessionParameters(&p);
         r->sessionId = "session-3";
         return p.GetSessionParameters(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "AudioInput", "/control/AudioInput-1", cases);
}

TEST_F(StreamProxyTest, AudioQueriesWriteEventKindsByNameOrNumber) {
  AudioInputProxy p;
  Point(p, "AudioInput");
  const struct {
    int kind;
    const char* written;
  } cases[] = {{4, "<eventURN>AllRecord</eventURN>"},
               {0, "<eventURN>AlarmRecord</eventURN>"},
               {7, "<eventURN>7</eventURN>"}};
  size_t n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.written);
    auto* r = soap_new__AudioInput__Query(&p);
    r->streamQuery = soap_new_AudioInput__StreamQuery(&p);
    r->streamQuery->eventURN = Value(&p, static_cast<AudioInput__EVENT_URN>(c.kind));
    r->streamQuery->startTime = Text(&p, "s");
    r->streamQuery->endTime = Text(&p, "e");
    EXPECT_EQ(p.Query(r, nullptr), 0);
    EXPECT_EQ(Body(++n), std::string("<AudioInput:Query><streamQuery xsi:type=\"AudioInput:StreamQuery\">") +
                             c.written +
                             "<startTime>s</startTime><endTime>e</endTime></streamQuery></AudioInput:Query>");
  }
  // A null required session is left out.
  auto* connect = soap_new__AudioInput__Connect(&p);
  connect->streamParameters = soap_new_AudioInput__StreamParameters(&p);
  EXPECT_EQ(p.Connect(connect, nullptr), 0);
  EXPECT_EQ(Body(++n),
            "<AudioInput:Connect><streamParameters xsi:type=\"AudioInput:StreamParameters\">"
            "<preAlarmDurationInManualRecord>0</preAlarmDurationInManualRecord></streamParameters>"
            "</AudioInput:Connect>");
}

TEST_F(StreamProxyTest, AudioInputRepliesAreDecoded) {
  AudioInputProxy p;
  Point(p, "AudioInput");
  m_responder.SetReply(
      200, Reply("<AudioInput:ConnectResponse><streamParameters><preAlarmDurationInManualRecord>3"
                 "</preAlarmDurationInManualRecord><streamSession><sessionId>s-9</sessionId><iFrameOnly>1</"
                 "iFrameOnly>"
                 "<secsPerIFrame>-2</secsPerIFrame><clients>4294967295</clients><refreshInterval>60</"
                 "refreshInterval>"
                 "</streamSession><samplerate>16000</samplerate></streamParameters><asyncId>2</asyncId>"
                 "</AudioInput:ConnectResponse>"));
  auto* connect = soap_new__AudioInput__ConnectResponse(&p);
  ASSERT_EQ(p.Connect(soap_new__AudioInput__Connect(&p), connect), 0);
  ASSERT_NE(connect->asyncId, nullptr);
  EXPECT_EQ(*connect->asyncId, 2);
  ASSERT_NE(connect->streamParameters, nullptr);
  EXPECT_EQ(connect->streamParameters->preAlarmDurationInManualRecord, 3);
  ASSERT_NE(connect->streamParameters->samplerate, nullptr);
  EXPECT_EQ(*connect->streamParameters->samplerate, "16000");
  const AudioInput__StreamSession* session = connect->streamParameters->streamSession;
  ASSERT_NE(session, nullptr);
  ASSERT_NE(session->sessionId, nullptr);
  EXPECT_EQ(*session->sessionId, "s-9");
  EXPECT_EQ(session->iFrameOnly, 1);
  ASSERT_NE(session->secsPerIFrame, nullptr);
  EXPECT_EQ(*session->secsPerIFrame, -2);
  ASSERT_NE(session->clients, nullptr);
  EXPECT_EQ(*session->clients, 4294967295u);
  EXPECT_EQ(session->refreshInterval, 60u);

  m_responder.SetReply(200, Reply("<AudioInput:DisconnectResponse/>"));
  auto* disconnect = soap_new__AudioInput__DisconnectResponse(&p);
  ASSERT_EQ(p.Disconnect(soap_new__AudioInput__Disconnect(&p), disconnect), 0);
  EXPECT_EQ(disconnect->asyncId, nullptr);

  m_responder.SetReply(200,
                       Reply("<AudioInput:GetActiveSessionIdsResponse><sessionIds><session>a</session>"
                             "<session>b</session></sessionIds></AudioInput:GetActiveSessionIdsResponse>"));
  auto* ids = soap_new__AudioInput__GetActiveSessionIdsResponse(&p);
  ASSERT_EQ(p.GetActiveSessionIds(soap_new__AudioInput__GetActiveSessionIds(&p), ids), 0);
  ASSERT_NE(ids->sessionIds, nullptr);
  EXPECT_EQ(ids->sessionIds->session, (std::vector<std::string>{"a", "b"}));

  // The query id keeps its time to live; an event kind comes back by name or number.
  m_responder.SetReply(200,
                       Reply("<AudioInput:QueryResponse><streamCatalog><pageHeader><queryId ttl=\"60\">q-1"
                             "</queryId><totalEntries>0</totalEntries></pageHeader></streamCatalog>"
                             "</AudioInput:QueryResponse>"));
  auto* query = soap_new__AudioInput__QueryResponse(&p);
  ASSERT_EQ(p.Query(soap_new__AudioInput__Query(&p), query), 0);
  ASSERT_NE(query->streamCatalog, nullptr);
  ASSERT_NE(query->streamCatalog->pageHeader, nullptr);
  ASSERT_NE(query->streamCatalog->pageHeader->queryId, nullptr);
  EXPECT_EQ(query->streamCatalog->pageHeader->queryId->__item, "q-1");
  ASSERT_NE(query->streamCatalog->pageHeader->queryId->ttl, nullptr);
  EXPECT_EQ(*query->streamCatalog->pageHeader->queryId->ttl, 60u);
}

// Audio output records.
AudioOutput__StreamParameters* OutputParameters(struct soap* s) {
  auto* p = soap_new_AudioOutput__StreamParameters(s);
  p->displayName = Text(s, "Gate microphone");
  p->eventType = Text(s, "AllRecord");
  p->preAlarmDurationInManualRecord = 0;
  auto* session = p->streamSession = soap_new_AudioOutput__StreamSession(s);
  session->sourceURI = Text(s, "uuid:mic/AudioOutput");
  session->transportURL = Text(s, "rtp://127.0.0.1:5006");
  session->sessionId = Text(s, "session-3");
  session->startTime = Text(s, "2026-01-01T00:00:00Z");
  session->clients = Value(s, -1);
  session->refreshInterval = 900;
  session->transportUrlUseSourceAddress = Value(s, 1);
  auto* quality = p->audioQuality = soap_new_AudioOutput__AudioQuality(s);
  quality->framerate = 50;
  quality->bitrate = 64000;
  quality->format = "G711";
  quality->samplesize = 16;
  quality->samplerate = 8000;
  quality->volume = 7;
  return p;
}

TEST_F(StreamProxyTest, EveryAudioOutputOperationPostsItsGoldenRequest) {
  AudioOutputProxy p;
  const soaptest::GoldenCases cases = {
      {"Query",
       [&] {
         auto* r = soap_new__AudioOutput__Query(&p);
         auto* q = r->streamQuery = soap_new_AudioOutput__StreamQuery(&p);
         q->sourceURI = Text(&p, "uuid:mic/AudioOutput");
         q->eventURN = Value(&p, AudioOutput__EVENT_URN__AllRecord);
         q->startTime = Text(&p, "2026-01-01T00:00:00Z");
         q->endTime = Text(&p, "2026-01-01T01:00:00Z");
         r->asyncId = Value(&p, 2);
         return p.Query(r, nullptr);
       }},
      {"Connect",
       [&] {
         auto* r = soap_new__AudioOutput__Connect(&p);
         r->streamParameters = OutputParameters(&p);
         r->asyncId = Value(&p, 2);
         return p.Connect(r, nullptr);
       }},
      {"Disconnect",
       [&] {
         auto* r = soap_new__AudioOutput__Disconnect(&p);
         r->sessionId = "session-3";
         return p.Disconnect(r, nullptr);
       }},
      {"RefreshSession",
       [&] {
         auto* r = soap_new__AudioOutput__RefreshSession(&p);
         r->sessionId = "session-3";
         r->refreshInterval = 900;
         return p.RefreshSession(r, nullptr);
       }},
      {"GetActiveSessions",
       [&] { return p.GetActiveSessions(soap_new__AudioOutput__GetActiveSessions(&p), nullptr); }},
      {"GetActiveSessionIds",
       [&] { return p.GetActiveSessionIds(soap_new__AudioOutput__GetActiveSessionIds(&p), nullptr); }},
      {"GetSessionParameters",
       [&] {
         auto* r = soap_new__AudioOutput__GetSessionParameters(&p);
         r->sessionId = "session-3";
         return p.GetSessionParameters(r, nullptr);
       }},
      {"SetStreamPriority",
       [&] {
         auto* r = soap_new__AudioOutput__SetStreamPriority(&p);
         r->sourceUDN = "uuid:mic";
         r->startTime = "2026-01-01T00:00:00Z";
         r->endTime = "2026-01-01T01:00:00Z";
         r->priority = 4;
         r->comment = Text(&p, "keep");
         return p.SetStreamPriority(r, nullptr);
       }},
      {"GetStreamPriority",
       [&] {
         auto* r = soap_new__AudioOutput__GetStreamPriority(&p);
         r->sourceUDN = "uuid:mic";
         r->startTime = "2026-01-01T00:00:00Z";
         r->endTime = "2026-01-01T01:00:00Z";
         return p.GetStreamPriority(r, nullptr);
       }},
  };
  soaptest::ExpectGoldenRequests(p, "AudioOutput", "/control/AudioOutput-1", cases);
}

TEST_F(StreamProxyTest, AudioOutputParametersLeaveOutWhatIsNull) {
  AudioOutputProxy p;
  Point(p, "AudioOutput");
  auto* connect = soap_new__AudioOutput__Connect(&p);
  auto* parameters = connect->streamParameters = soap_new_AudioOutput__StreamParameters(&p);
  parameters->streamSession = soap_new_AudioOutput__StreamSession(&p);
  EXPECT_EQ(p.Connect(connect, nullptr), 0);
  EXPECT_EQ(Body(1),
            "<AudioOutput:Connect><streamParameters xsi:type=\"AudioOutput:StreamParameters\">"
            "<preAlarmDurationInManualRecord>0</preAlarmDurationInManualRecord><streamSession "
            "xsi:type=\"AudioOutput:StreamSession\"><refreshInterval>0</refreshInterval></streamSession>"
            "</streamParameters></AudioOutput:Connect>");
  // An empty format is an empty element between bitrate and samplesize.
  parameters->audioQuality = soap_new_AudioOutput__AudioQuality(&p);
  EXPECT_EQ(p.Connect(connect, nullptr), 0);
  EXPECT_NE(
      Body(2).find("<audioQuality xsi:type=\"AudioOutput:AudioQuality\"><framerate>0</framerate><bitrate>0"
                   "</bitrate><format/><samplesize>0</samplesize><samplerate>0</samplerate><volume>0"
                   "</volume></audioQuality></streamParameters>"),
      std::string::npos)
      << Body(2);
}

TEST_F(StreamProxyTest, AudioOutputRepliesAreDecoded) {
  AudioOutputProxy p;
  Point(p, "AudioOutput");
  m_responder.SetReply(
      200,
      Reply("<AudioOutput:GetSessionParametersResponse><streamParameters><eventType>AllRecord</eventType>"
            "<streamSession><clients>-1</clients><refreshInterval>-5</refreshInterval>"
            "<transportUrlUseSourceAddress>1</transportUrlUseSourceAddress></streamSession><audioQuality>"
            "<volume>9</volume><samplerate>8000</samplerate><format>G711</format><bitrate>64000</bitrate>"
            "</audioQuality></streamParameters></AudioOutput:GetSessionParametersResponse>"));
  auto* response = soap_new__AudioOutput__GetSessionParametersResponse(&p);
  ASSERT_EQ(p.GetSessionParameters(soap_new__AudioOutput__GetSessionParameters(&p), response), 0);
  ASSERT_NE(response->streamParameters, nullptr);
  ASSERT_NE(response->streamParameters->eventType, nullptr);
  EXPECT_EQ(*response->streamParameters->eventType, "AllRecord");
  const AudioOutput__StreamSession* session = response->streamParameters->streamSession;
  ASSERT_NE(session, nullptr);
  ASSERT_NE(session->clients, nullptr);
  EXPECT_EQ(*session->clients, -1);
  EXPECT_EQ(session->refreshInterval, -5);
  ASSERT_NE(session->transportUrlUseSourceAddress, nullptr);
  EXPECT_EQ(*session->transportUrlUseSourceAddress, 1);
  const AudioOutput__AudioQuality* quality = response->streamParameters->audioQuality;
  ASSERT_NE(quality, nullptr);
  EXPECT_EQ(quality->bitrate, 64000);
  EXPECT_EQ(quality->format, "G711");
  EXPECT_EQ(quality->samplerate, 8000);
  EXPECT_EQ(quality->volume, 9);
  EXPECT_EQ(quality->framerate, 0);

  // Without its session and quality, the parameters decode with null members.
  m_responder.SetReply(200, Reply("<AudioOutput:GetSessionParametersResponse><streamParameters/>"
                                  "</AudioOutput:GetSessionParametersResponse>"));
  ASSERT_EQ(p.GetSessionParameters(soap_new__AudioOutput__GetSessionParameters(&p), response), 0);
  ASSERT_NE(response->streamParameters, nullptr);
  EXPECT_EQ(response->streamParameters->streamSession, nullptr);
  EXPECT_EQ(response->streamParameters->audioQuality, nullptr);

  m_responder.SetReply(200, Reply("<AudioOutput:GetActiveSessionsResponse><activeSessions>1</activeSessions>"
                                  "<maxSessions>4</maxSessions></AudioOutput:GetActiveSessionsResponse>"));
  auto* active = soap_new__AudioOutput__GetActiveSessionsResponse(&p);
  ASSERT_EQ(p.GetActiveSessions(soap_new__AudioOutput__GetActiveSessions(&p), active), 0);
  EXPECT_EQ(active->activeSessions, 1);
  EXPECT_EQ(active->maxSessions, 4);
}

// The stream control and audio operations whose replies the tests above leave out, each member of the
// session parameters read into its own field.
TEST_F(StreamProxyTest, TheRemainingStreamControlAndAudioRepliesGiveTheirResults) {
  StreamControlProxy control;
  AudioInputProxy input;
  AudioOutputProxy output;
  // One responder for the three; each proxy keeps an endpoint text of its own.
  const std::string endpoints[] = {m_responder.Url("/control/StreamControl-1"),
                                   m_responder.Url("/control/AudioInput-1"),
                                   m_responder.Url("/control/AudioOutput-1")};
  control.soap_endpoint = endpoints[0].c_str();
  input.soap_endpoint = endpoints[1].c_str();
  output.soap_endpoint = endpoints[2].c_str();
  const auto text = [](const std::string* value) { return value != nullptr ? *value : "(none)"; };
  const std::vector<soaptest::ReplyCase> cases = {
      {"FrameAdvance",
       "<StreamControl:FrameAdvanceResponse><streamPos>7</streamPos></StreamControl:FrameAdvanceResponse>", 0,
       [&] {
         auto* r = soap_new__StreamControl__FrameAdvanceResponse(&control);
         const int result = control.FrameAdvance(soap_new__StreamControl__FrameAdvance(&control), r);
         EXPECT_TRUE(r->streamPos != nullptr && *r->streamPos == 7);
         return result;
       }},
      {"Reverse", "<StreamControl:ReverseResponse/>", 0,
       [&] {
         auto* r = soap_new__StreamControl__ReverseResponse(&control);
         const int result = control.Reverse(soap_new__StreamControl__Reverse(&control), r);
         EXPECT_EQ(r->streamPos, nullptr);
         return result;
       }},
      {"GetActiveSessions",
       "<AudioInput:GetActiveSessionsResponse><activeSessions>3</activeSessions><maxSessions>-1"
       "</maxSessions></AudioInput:GetActiveSessionsResponse>",
       0,
       [&] {
         auto* r = soap_new__AudioInput__GetActiveSessionsResponse(&input);
         const int result = input.GetActiveSessions(soap_new__AudioInput__GetActiveSessions(&input), r);
         EXPECT_EQ(r->activeSessions, 3);
         EXPECT_EQ(r->maxSessions, -1);
         return result;
       }},
      {"GetActiveSessions as another operation's response", "<AudioInput:GetActiveSessionIdsResponse/>", 3,
       [&] {
         return input.GetActiveSessions(soap_new__AudioInput__GetActiveSessions(&input),
                                        soap_new__AudioInput__GetActiveSessionsResponse(&input));
       }},
      {"GetSessionParameters",
       "<AudioInput:GetSessionParametersResponse><streamParameters><displayName>Gate microphone"
       "</displayName><preAlarmDurationInManualRecord>-5</preAlarmDurationInManualRecord><streamSession>"
       "<sourceURI>uuid:mic/AudioOutput</sourceURI><outputURI>uuid:console/AudioInput</outputURI>"
       "<controlURI>uuid:mic/StreamControl</controlURI><transportURL>rtp://127.0.0.1:5006</transportURL>"
       "<streamState>playing</streamState><displayName>gate</displayName><sessionId>s-4</sessionId>"
       "<iFrameOnly>0</iFrameOnly><secsPerIFrame>4</secsPerIFrame><startTime>2026-01-01T00:00:00Z"
       "</startTime><endTime>2026-01-01T01:00:00Z</endTime><clients>0</clients><refreshInterval>900"
       "</refreshInterval></streamSession><samplerate>8000</samplerate></streamParameters>"
       "</AudioInput:GetSessionParametersResponse>",
       0,
       [&] {
         auto* r = soap_new__AudioInput__GetSessionParametersResponse(&input);
         const int result = input.GetSessionParameters(soap_new__AudioInput__GetSessionParameters(&input), r);
         [&] {
           ASSERT_NE(r->streamParameters, nullptr);
           EXPECT_EQ(text(r->streamParameters->displayName), "Gate microphone");
           EXPECT_EQ(r->streamParameters->preAlarmDurationInManualRecord, -5);
           EXPECT_EQ(text(r->streamParameters->samplerate), "8000");
           const AudioInput__StreamSession* s = r->streamParameters->streamSession;
           ASSERT_NE(s, nullptr);
           EXPECT_EQ(text(s->sourceURI), "uuid:mic/AudioOutput");
           EXPECT_EQ(text(s->outputURI), "uuid:console/AudioInput");
           EXPECT_EQ(text(s->controlURI), "uuid:mic/StreamControl");
           EXPECT_EQ(text(s->transportURL), "rtp://127.0.0.1:5006");
           EXPECT_EQ(text(s->streamState), "playing");
           EXPECT_EQ(text(s->displayName), "gate");
           EXPECT_EQ(text(s->sessionId), "s-4");
           EXPECT_EQ(s->iFrameOnly, 0);
           ASSERT_NE(s->secsPerIFrame, nullptr);
           EXPECT_EQ(*s->secsPerIFrame, 4);
           EXPECT_EQ(text(s->startTime), "2026-01-01T00:00:00Z");
           EXPECT_EQ(text(s->endTime), "2026-01-01T01:00:00Z");
           ASSERT_NE(s->clients, nullptr);
           EXPECT_EQ(*s->clients, 0u);
           EXPECT_EQ(s->refreshInterval, 900u);
         }();
         return result;
       }},
      // Absent optional members stay null; a present one, even empty, is read.
      {"GetSessionParameters with its required members only",
       "<AudioInput:GetSessionParametersResponse><streamParameters><preAlarmDurationInManualRecord>0"
       "</preAlarmDurationInManualRecord><streamSession><sessionId/><iFrameOnly>1</iFrameOnly>"
       "<refreshInterval>0</refreshInterval></streamSession></streamParameters>"
       "</AudioInput:GetSessionParametersResponse>",
       0,
       [&] {
         auto* r = soap_new__AudioInput__GetSessionParametersResponse(&input);
         const int result = input.GetSessionParameters(soap_new__AudioInput__GetSessionParameters(&input), r);
         [&] {
           ASSERT_NE(r->streamParameters, nullptr);
           EXPECT_EQ(r->streamParameters->displayName, nullptr);
           EXPECT_EQ(r->streamParameters->samplerate, nullptr);
           const AudioInput__StreamSession* s = r->streamParameters->streamSession;
           ASSERT_NE(s, nullptr);
           EXPECT_EQ(s->sourceURI, nullptr);
           EXPECT_EQ(s->transportURL, nullptr);
           EXPECT_EQ(text(s->sessionId), "");
           EXPECT_EQ(s->iFrameOnly, 1);
           EXPECT_EQ(s->secsPerIFrame, nullptr);
           EXPECT_EQ(s->clients, nullptr);
         }();
         return result;
       }},
      {"AudioOutput GetActiveSessionIds",
       "<AudioOutput:GetActiveSessionIdsResponse><sessionIds><session>s-1</session><session/></sessionIds>"
       "</AudioOutput:GetActiveSessionIdsResponse>",
       0,
       [&] {
         auto* r = soap_new__AudioOutput__GetActiveSessionIdsResponse(&output);
         const int result =
             output.GetActiveSessionIds(soap_new__AudioOutput__GetActiveSessionIds(&output), r);
         EXPECT_TRUE(r->sessionIds != nullptr &&
                     r->sessionIds->session == (std::vector<std::string>{"s-1", ""}));
         return result;
       }},
      ZT_SOAP_EMPTY_REPLY(output, AudioOutput, SetStreamPriority),
      {"AudioOutput GetStreamPriority",
       "<AudioOutput:GetStreamPriorityResponse><streamCatalog><pageHeader><totalEntries>1</totalEntries>"
       "<resultURI>uuid:nvr/StreamDiscovery</resultURI></pageHeader><entries><streamParameters>"
       "<eventType>AllRecord</eventType><preAlarmDurationInManualRecord>2</preAlarmDurationInManualRecord>"
       "</streamParameters></entries></streamCatalog></AudioOutput:GetStreamPriorityResponse>",
       0,
       [&] {
         auto* r = soap_new__AudioOutput__GetStreamPriorityResponse(&output);
         const int result = output.GetStreamPriority(soap_new__AudioOutput__GetStreamPriority(&output), r);
         [&] {
           ASSERT_NE(r->streamCatalog, nullptr);
           const AudioOutput__PageHeader* header = r->streamCatalog->pageHeader;
           ASSERT_NE(header, nullptr);
           EXPECT_EQ(header->queryId, nullptr);
           EXPECT_EQ(header->nextEntry, nullptr);
           ASSERT_NE(header->totalEntries, nullptr);
           EXPECT_EQ(*header->totalEntries, 1u);
           EXPECT_EQ(text(header->resultURI), "uuid:nvr/StreamDiscovery");
           ASSERT_NE(r->streamCatalog->entries, nullptr);
           const auto& entries = r->streamCatalog->entries->streamParameters;
           ASSERT_EQ(entries.size(), 1u);
           ASSERT_NE(entries[0], nullptr);
           EXPECT_EQ(text(entries[0]->eventType), "AllRecord");
           EXPECT_EQ(entries[0]->preAlarmDurationInManualRecord, 2);
           EXPECT_EQ(entries[0]->streamSession, nullptr);
         }();
         return result;
       }},
  };
  soaptest::ExpectReplies(m_responder, cases);
}

}  // namespace
