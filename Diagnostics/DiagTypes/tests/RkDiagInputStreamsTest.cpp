// RkDiagInputStreamsTest.cpp: streams by key and handle, their table, report rules, texts and XML.
#include "System/RkDiagInputStreams.h"

#include "DiagLoaded.h"
#include "DiagTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using diagtest::Loaded;
using diagtest::MsgOf;
using diagtest::Written;

typedef RK_DIAG::INPUT_STREAM_STATE State;
const MEDIA::MEDIA_TYPE kVideo = MEDIA::VIDEO;
const MEDIA::MEDIA_TYPE kAudio = MEDIA::AUDIO;

// The published table: row = state changed from, column = state changed to.
const char* const kReports[] = {"010111", "101111", "010111", "010011", "111101", "111110"};
const char* const kAlarms = "010111";

template <class T>
int CheckIn(T& stored, T& update) {
  const int needed = stored.ReportNeeded(update);
  stored.Assign(update);
  if (needed) stored.OnReported();
  return needed;
}

TEST(CRkDiagInputStreamsTest, HandlesByKeySurviveOtherStreams) {
  Loaded<CRkDiagInputStreams> s;
  void* video = s->Get("cam1", kVideo);
  EXPECT_EQ(s->Get("cam1", kVideo), video);
  void* audio = s->Get("cam1", kAudio);
  EXPECT_NE(audio, video);
  // Many more streams before and after: a node-based set keeps addresses.
  for (int i = 0; i < 200; ++i) s->Get(("a" + std::to_string(i)).c_str(), kVideo);
  EXPECT_EQ(s->GetExisting("cam1", kVideo), video);
  EXPECT_EQ(s->GetExisting("cam1", MEDIA::UNKNOWN), nullptr);
  for (int i = 0; i < 200; i += 2) EXPECT_EQ(s->Delete(("a" + std::to_string(i)).c_str(), kVideo), 1);
  EXPECT_EQ(s->GetExisting("cam1", kAudio), audio);
  std::string id;
  EXPECT_EQ(s->GetId(audio, id), "cam1");
  EXPECT_EQ(s->GetMediaType(audio), kAudio);
  EXPECT_EQ(s->GetCount(), 102u);
  EXPECT_EQ(s->Delete(audio), 1);
  EXPECT_EQ(s->Delete("cam1", kAudio), 0);
  EXPECT_EQ(s->Delete(nullptr), 0);
  s->ClearStreams();

  // Ordered by media type, then id byte by byte; the vector is appended to.
  void* b = s->Get("b", kVideo);
  void* a1 = s->Get("a", kAudio);
  void* a0 = s->Get("a", kVideo);
  std::vector<void*> handles{nullptr};
  s->GetHandles(handles);
  EXPECT_EQ(handles, (std::vector<void*>{nullptr, a0, b, a1}));
}

TEST(CRkDiagInputStreamsTest, KeysAreSetOnceAndIdsReplaced) {
  Loaded<CRkDiagInputStreams> s;
  void* h = s->Get("in", kVideo);
  s->SetHardwareId(h, "hw1");
  s->SetHardwareId(h, "hw2");
  std::string text;
  EXPECT_EQ(s->GetHardwareId(h, text), "hw2");
  CRkDiagInputStream* stream = static_cast<CRkDiagInputStream*>(h);
  stream->SetId("other");
  stream->SetMediaType(kAudio);
  EXPECT_EQ(s->GetId(h, text), "in");
  EXPECT_EQ(s->GetMediaType(h), kVideo);
  // A cleared stream keeps its key and only its key.
  s->SetChannelId(h, "ch");
  s->SetState(h, RK_DIAG::INPUT_STREAM_STATE_0);
  stream->Clear();
  EXPECT_EQ(stream->GetHasSetFlags(), 3);
  EXPECT_EQ(s->GetState(h), RK_DIAG::INPUT_STREAM_STATE_UNSET);
  EXPECT_EQ(s->GetChannelId(h, text), "");
}

TEST(CRkDiagInputStreamsTest, NullHandlesReadAsAnEmptyUnsetStream) {
  Loaded<CRkDiagInputStreams> s;
  std::string text = "old";
  EXPECT_EQ(s->GetState(nullptr), RK_DIAG::INPUT_STREAM_STATE_UNSET);
  EXPECT_EQ(s->GetPrevState(nullptr), RK_DIAG::INPUT_STREAM_STATE_UNSET);
  EXPECT_EQ(s->GetMediaType(nullptr), MEDIA::UNKNOWN);
  EXPECT_EQ(s->GetId(nullptr, text), "");
  text = "old";
  EXPECT_EQ(s->DisGetChannelId(nullptr, text), "");
  s->SetState(nullptr, RK_DIAG::INPUT_STREAM_STATE_0);
  s->SetHardwareId(nullptr, "x");
  EXPECT_EQ(s->GetCount(), 0u);
}

TEST(CRkDiagInputStreamsTest, NullTextsAndExhaustedMemoryAreRefused) {
  Loaded<CRkDiagInputStreams> s;
  void* h = s->Get("in", kVideo);
  EXPECT_EQ(diagtest::FaultText([&] { s->Get(nullptr, kVideo); }),
            "-7 0x23007530 System/MsgSystemGen [pId] [CRkDiagInputStream::SetId]");
  EXPECT_EQ(diagtest::FaultText([&] { s->GetExisting(nullptr, kVideo); }),
            "-7 0x23007530 System/MsgSystemGen [pId] [CRkDiagInputStream::SetId]");
  EXPECT_EQ(diagtest::FaultText([&] { s->Delete(nullptr, kVideo); }),
            "-7 0x23007530 System/MsgSystemGen [pId] [CRkDiagInputStream::SetId]");
  EXPECT_EQ(diagtest::FaultText([&] { s->SetHardwareId(h, nullptr); }),
            "-7 0x23007530 System/MsgSystemGen [pHardwareId] [CRkDiagInputStream::SetHardwareId]");
  EXPECT_EQ(diagtest::FaultText([&] { s->SetChannelId(h, nullptr); }),
            "-7 0x23007530 System/MsgSystemGen [pChannelId] [CRkDiagInputStream::SetChannelId]");

  // Every allocation of an added stream in turn: the failure is a framework
  // exception and leaves the streams as they were (leaks would show at exit).
  const std::string longId(100, 'x');  // beyond the short-string buffer
  int failures = 0;
  for (std::size_t nth = 1; nth < 10; ++nth) {
    diagtest::FailAllocation fail(nth);
    try {
      s->Get(longId.c_str(), kAudio);
    } catch (const CRkException& e) {
      ++failures;
      EXPECT_TRUE(e.GetEResult() == -5 || e.GetEResult() == -21) << e.GetEResult();
    }
    if (!fail.Hit()) break;
    EXPECT_EQ(s->GetCount(), 1u);
    EXPECT_EQ(s->GetExisting(longId.c_str(), kAudio), nullptr);
  }
  EXPECT_GE(failures, 3);  // the key's copy, the stream, the set's node
  EXPECT_EQ(diagtest::FaultText([&] {
              diagtest::FailAllocation fail(1);
              s->AllocStream();
            }),
            "-5 0x23007533 System/MsgSystemGen [" + std::to_string(sizeof(CRkDiagInputStream)) +
                "] [CRkDiagInputStream]");
}

TEST(CRkDiagInputStreamsTest, ReportTableIsThePublishedOne) {
  for (int from = 0; from < 6; ++from) {
    for (int to = 0; to < 6; ++to) {
      SCOPED_TRACE(std::to_string(from) + " to " + std::to_string(to));
      Loaded<CRkDiagInputStreams> stored, update;
      void* h = stored->Get("s", kVideo);
      // A stored stream in 5 that is not unset: it held another state first.
      stored->SetState(h, State(from == 5 ? 0 : from));
      if (from == 5) stored->SetState(h, RK_DIAG::INPUT_STREAM_STATE_UNSET);
      update->Assign(*stored);
      update->SetState(update->GetExisting("s", kVideo), State(to));
      EXPECT_EQ(stored->ReportNeeded(*update), kReports[from][to] - '0');
    }
    EXPECT_EQ(Loaded<CRkDiagInputStreams>()->IsInAlarm(State(from)), kAlarms[from] - '0');
  }
  Loaded<CRkDiagInputStreams> s;
  EXPECT_EQ(s->IsInAlarm(State(6)), 1);
  EXPECT_EQ(s->IsInAlarm(State(-1)), 1);
}

TEST(CRkDiagInputStreamsTest, ChangesNewAndVanishedStreams) {
  Loaded<CRkDiagInputStreams> stored, update;
  void* h = stored->Get("s", kVideo);
  stored->SetState(h, RK_DIAG::INPUT_STREAM_STATE_0);
  update->Assign(*stored);
  update->SetState(update->GetExisting("s", kVideo), RK_DIAG::INPUT_STREAM_STATE_2);
  EXPECT_EQ(CheckIn(*stored, *update), 0);
  EXPECT_EQ(stored->GetState(stored->GetExisting("s", kVideo)), RK_DIAG::INPUT_STREAM_STATE_2);
  EXPECT_EQ(stored->GetPrevState(stored->GetExisting("s", kVideo)), RK_DIAG::INPUT_STREAM_STATE_0);

  // New streams report only when they arrive in alarm.
  const struct {
    State state;
    int report;
  } kNew[] = {{RK_DIAG::INPUT_STREAM_STATE_1, 1},
              {RK_DIAG::INPUT_STREAM_STATE_0, 0},
              {RK_DIAG::INPUT_STREAM_STATE_2, 0},
              {State(7), 1}};
  for (const auto& c : kNew) {
    Loaded<CRkDiagInputStreams> none, added;
    added->SetState(added->Get("n", kAudio), c.state);
    EXPECT_EQ(none->ReportNeeded(*added), c.report);
  }
  // An unset stream that gets its first state: no report.
  Loaded<CRkDiagInputStreams> unset, first;
  unset->Get("u", kVideo);
  first->Assign(*unset);
  first->SetState(first->GetExisting("u", kVideo), RK_DIAG::INPUT_STREAM_STATE_1);
  EXPECT_EQ(unset->ReportNeeded(*first), 0);
  // A stream gone from the update: reported whatever the states.
  Loaded<CRkDiagInputStreams> gone;
  EXPECT_EQ(unset->ReportNeeded(*gone), 1);
  // A new hardware id is a change of the stream.
  first->Assign(*unset);
  first->SetHardwareId(first->GetExisting("u", kVideo), "hw");
  EXPECT_EQ(unset->ReportNeeded(*first), 1);
}

TEST(CRkDiagInputStreamsTest, MessagesAndFlags) {
  const struct {
    std::vector<int> states;
    const char* msg;
  } kCases[] = {{{1, 4}, "0x0300792C"}, {{3, 5}, "0x0300794E"}, {{1, 3}, "0x0300792B"},
                {{5, 0}, "0x0300792D"}, {{0, 2}, "0x0100792A"}, {{}, "0x0100792A"},
                {{0, 9}, "0x0100792A"}};
  for (const auto& c : kCases) {
    Loaded<CRkDiagInputStreams> s;
    for (unsigned int i = 0; i < c.states.size(); ++i)
      s->SetState(s->Get(std::to_string(i).c_str(), kVideo), State(c.states[i]));
    EXPECT_EQ(MsgOf(*s), c.msg);
  }
  // A stream added without a state is unset, an alarm of the lowest rank.
  Loaded<CRkDiagInputStreams> s;
  EXPECT_EQ(s->GetHasSetFlags(), 0);
  void* one = s->Get("one", kVideo);
  EXPECT_EQ(s->InAlarm(), 1);
  EXPECT_EQ(MsgOf(*s), "0x0300792D");
  void* two = s->Get("two", kAudio);
  s->SetChannelId(one, "one");
  s->SetChannelId(two, "two");
  EXPECT_EQ(s->GetHasSetFlags(), 2 | 8);  // every channel id is its id: no bit 1
  s->SetChannelId(two, "other");
  EXPECT_EQ(s->DisGetHasSetFlags(), 1 | 2 | 8);
  s->SetState(one, RK_DIAG::INPUT_STREAM_STATE_0);
  s->SetState(two, RK_DIAG::INPUT_STREAM_STATE_2);
  EXPECT_EQ(s->InAlarm(), 0);
  EXPECT_EQ(s->GetHasSetFlags(), 1 | 2 | 8 | 16);
}

TEST(CRkDiagInputStreamsTest, XmlWritesGivenFieldsAndReadsBack) {
  Loaded<CRkDiagInputStreams> s;
  EXPECT_EQ(Written(*s),
            (std::vector<std::string>{"objGuid=73b2dc45-720f-40db-8abf-200cd38b46d0", "objId=20160"}));
  void* v = s->Get("v", kVideo);
  s->SetHardwareId(v, "hw");
  s->SetState(v, RK_DIAG::INPUT_STREAM_STATE_3);
  s->Get("a", kAudio);
  EXPECT_EQ(Written(*s), (std::vector<std::string>{
                             "objGuid=73b2dc45-720f-40db-8abf-200cd38b46d0", "objId=20160", "entries",
                             "  entry", "    id=v", "    mediaType=0", "    hardwareId=hw", "    stateCur=3",
                             "    statePrev=3", "  entry", "    id=a", "    mediaType=1"}));
  Loaded<CRkDiagInputStreams> back;
  EXPECT_EQ(diagtest::RoundTrip(*s, *back), 1);
  EXPECT_EQ(*back == *s, 1);

  // A repeated key keeps the first stream; a keyless empty entry is a stream.
  Loaded<CRkDiagInputStreams> read;
  EXPECT_EQ(diagtest::Read(*read,
                           "<r><entries><entry><id>x</id><mediaType>0</mediaType><hardwareId>1</hardwareId>"
                           "</entry><entry><mediaType>0</mediaType><id>x</id><hardwareId>2</hardwareId>"
                           "</entry><entry/></entries></r>"),
            1);
  EXPECT_EQ(read->GetCount(), 2u);
  std::string hw;
  EXPECT_EQ(read->GetHardwareId(read->GetExisting("x", kVideo), hw), "1");

  // A failing entry fails the read; the streams read before it stay.
  Loaded<CRkDiagInputStreams> partial;
  EXPECT_EQ(diagtest::Read(*partial,
                           "<r><entries><entry><id>x</id><mediaType>0</mediaType></entry>"
                           "<entry><id>y</id></entry></entries></r>"),
            0);
  EXPECT_EQ(partial->GetCount(), 1u);
}

}  // namespace
