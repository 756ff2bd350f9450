// SmArbiterTest.cpp: the arbiter's bounds, callbacks, datagrams and resends; the router's polls; the
// combined-event catalog and the sync-event records; the peers' decimal numbers.
#include "System/SmArbiter.h"
#include "System/SmCombinedEvents.h"
#include "System/SmDecimal.h"
#include "System/SmRegistry.h"
#include "System/SmRouter.h"
#include "System/SmStore.h"

#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

namespace {

using sm::SmArbiter;
using Result = sm::SmArbiter::Result;

// The requester in most cases: a unicast callback is taken only at this very address, and renewal
// and cancellation only from it.
constexpr const char* kPeer = "10.0.0.1";

TEST(SmDecimalTest, APeersNumberIsDigitsOnlyWithinItsLengthAndValue) {
  constexpr std::uint64_t kU32 = 0xFFFFFFFFu;
  // The limits are met from both sides: 4294967295 passes and 4294967296 does not, while
  // "00000000001" fails on its length although its value is 1. "/" and ":" are the characters just
  // before '0' and just after '9', where a range check that is off by one would show. Nineteen
  // nines are still below the 64-bit maximum.
  const struct {
    const char* text;
    std::size_t digits;
    std::uint64_t max;
    bool ok;
    std::uint64_t value;
  } kCases[] = {
      {"4294967295", 10, kU32, true, kU32},
      {"4294967296", 10, kU32, false, 0},  // one past the value
      {"0000000001", 10, kU32, true, 1},
      {"00000000001", 10, kU32, false, 0},  // one digit past the length
      {"0", 10, kU32, true, 0},
      {"9999999999999999999", 19, ~std::uint64_t{0}, true, 9999999999999999999u},
      {"", 10, kU32, false, 0},
      {"+1", 10, kU32, false, 0},
      {"-1", 10, kU32, false, 0},
      {" 1", 10, kU32, false, 0},
      {"1 ", 10, kU32, false, 0},
      {"1a", 10, kU32, false, 0},
      {"/", 10, kU32, false, 0},
      {":", 10, kU32, false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    // A preset that no case yields: a refused text must leave the caller's value as it was, so 7
    // is expected back.
    std::uint64_t value = 7;
    EXPECT_EQ(sm::SmDecimal(c.text, c.digits, c.max, value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 7);
  }
}

TEST(SmDecimalTest, ASignedNumberIsAMinusAndDigitsWithin32Bits) {
  // The length limit is eleven characters with the minus counted, just enough for "-2147483648".
  // So "00000000001" passes as 1, and both "000000000001" and "-00000000001" fail with twelve,
  // whatever their value.
  const struct {
    const char* text;
    bool ok;
    std::int32_t value;
  } kCases[] = {
      {"2147483647", true, 2147483647},
      {"2147483648", false, 0},  // one past the top
      {"-2147483648", true, INT32_MIN},
      {"-2147483649", false, 0},  // one past the bottom
      {"00000000001", true, 1},   // eleven characters
      {"-0000000001", true, -1},
      {"000000000001", false, 0},  // one character past the length
      {"-00000000001", false, 0},
      {"-0", true, 0},
      {"-", false, 0},
      {"", false, 0},
      {"--1", false, 0},
      {"1-", false, 0},
      {"+1", false, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    std::int32_t value = 7;
    EXPECT_EQ(sm::SmInt32(c.text, value), c.ok);
    EXPECT_EQ(value, c.ok ? c.value : 7);
  }
}

TEST(SmArbiterTest, CallbacksAreTheGroupOrTheRequestersOwnAddress) {
  struct Case {
    const char* url;
    bool ok;
    const char* address;
    unsigned short port;
  } cases[] = {
      {"httpmu://239.255.255.250:2902/", true, "239.255.255.250", 2902},
      {"httpu://10.0.0.1:4000/", true, "10.0.0.1", 4000},
      {"httpu://10.0.0.1:65535/notify", true, "10.0.0.1", 65535},
      {"httpu://10.0.0.2:4000/", false, "", 0},
      {"httpu://10.0.0.10:4000/", false, "", 0},
      {"httpu://10.0.0.1x:4000/", false, "", 0},
      {"httpu://10.0.0.1:0/", false, "", 0},
      {"httpu://10.0.0.1:65536/", false, "", 0},
      {"httpu://10.0.0.1:004000/", false, "", 0},  // one digit past the port's length
      {"httpu://10.0.0.1:4000", false, "", 0},
      {"http://10.0.0.1:4000/", false, "", 0},
      {"httpmu://239.255.255.250:2903/", false, "", 0},
      {"httpmu://239.1.2.3:2902/", false, "", 0},
      {"", false, "", 0},
  };
  for (const Case& c : cases) {
    std::string address;
    unsigned short port = 0;
    EXPECT_EQ(SmArbiter::Callback(c.url, kPeer, address, port), c.ok) << c.url;
    // The outputs are compared only for accepted callbacks; for refused ones this test asks
    // nothing of them.
    if (c.ok) {
      EXPECT_EQ(address, c.address) << c.url;
      EXPECT_EQ(port, c.port) << c.url;
    }
  }
  std::string sid;
  SmArbiter arbiter;
  // Subscribe applies the same rule, and a refusal leaves no entry behind, as the count shows.
  EXPECT_EQ(arbiter.Subscribe(kPeer, "httpu://10.0.0.9:4000/", "uuid:d/s", 60, true, sid),
            Result::kBadCallback);
  EXPECT_EQ(arbiter.Count(), 0U);
}

TEST(SmArbiterTest, SubscriptionsAreBoundedPerRequesterAndInAll) {
  SmArbiter arbiter;
  std::string sid;
  // All of them have the same requester and event URI: equal subscriptions are not merged, each
  // takes a place of its own.
  for (std::size_t i = 0; i < SmArbiter::kMaxPerRequester; ++i) {
    ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 60, true, sid), Result::kOk)
        << i;
  }
  EXPECT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 60, true, sid),
            Result::kRequesterFull);
  // One given back makes room for one.
  ASSERT_TRUE(arbiter.Unsubscribe(kPeer, sid));
  EXPECT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 60, true, sid), Result::kOk);
  // kPeer is full already and counts as the first requester, so the loop starts at 1. The count
  // below comes out right only while kMaxTotal is a multiple of kMaxPerRequester.
  const std::size_t requesters = SmArbiter::kMaxTotal / SmArbiter::kMaxPerRequester;
  for (std::size_t r = 1; r < requesters; ++r) {
    const std::string peer = "10.0.1." + std::to_string(r);
    for (std::size_t i = 0; i < SmArbiter::kMaxPerRequester; ++i) {
      ASSERT_EQ(arbiter.Subscribe(peer, SmArbiter::kGroupCallback, "uuid:d/s", 60, false, sid), Result::kOk);
    }
  }
  EXPECT_EQ(arbiter.Count(), SmArbiter::kMaxTotal);
  // A requester with no subscription yet, so it is the bound in all that refuses it and not the
  // one per requester.
  EXPECT_EQ(arbiter.Subscribe("10.0.2.1", SmArbiter::kGroupCallback, "uuid:d/s", 60, true, sid),
            Result::kFull);
}

TEST(SmArbiterTest, RenewalAndCancellationAreTheRequestersOnly) {
  std::int64_t now = 0;
  // The clock is the test's own and counts milliseconds, while leases are given in seconds; time
  // moves only when now is set.
  SmArbiter arbiter([&] { return now; });
  std::string sid;
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 10, true, sid), Result::kOk);
  EXPECT_LE(sid.size(), 43U);
  // Another requester's attempt gets the same plain false as an unknown id, and the subscription
  // stays as it was.
  EXPECT_FALSE(arbiter.Renew("10.0.0.2", sid, 10));
  EXPECT_FALSE(arbiter.Unsubscribe("10.0.0.2", sid));
  EXPECT_FALSE(arbiter.Unsubscribe(kPeer, "uuid:unknown"));
  now = 9000;
  // The new lease counts from the renewal, not from the old end: 9000 + 10 * 1000 = 19000. Without
  // it the subscription would have ended at 10000. The ticks on either side show that it lives at
  // 18999 and is dropped at 19000 exactly.
  ASSERT_TRUE(arbiter.Renew(kPeer, sid, 10));
  std::vector<sm::SmDatagram> out;
  now = 18999;
  arbiter.Tick(out);
  EXPECT_EQ(arbiter.Count(), 1U);
  // Not renewed in time: dropped.
  now = 19000;
  arbiter.Tick(out);
  EXPECT_EQ(arbiter.Count(), 0U);
}

TEST(SmArbiterTest, EventsCarryTheArbiterIdSequenceNumbersAndTheOrigin) {
  SmArbiter arbiter;
  // Two subscriptions share uuid:d/s, one to be acknowledged on the group and one plain at the
  // requester's own address; the third, on uuid:e/s, must stay untouched by what happens to the
  // first URI.
  std::string guaranteed, plain, other;
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 60, true, guaranteed),
            Result::kOk);
  ASSERT_EQ(arbiter.Subscribe(kPeer, "httpu://10.0.0.1:4000/", "uuid:d/s", 60, false, plain), Result::kOk);
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:e/s", 60, true, other), Result::kOk);
  // Ties the id under which the device sends its events to the event URI; the datagrams then carry
  // it as osid beside the arbiter's own SID.
  arbiter.SetOrigin("uuid:d/s", "uuid:gena-1");
  EXPECT_EQ(arbiter.EventUriOfOrigin("uuid:gena-1"), "uuid:d/s");
  std::vector<sm::SmDatagram> out;
  for (int i = 0; i < 3; ++i)
    ASSERT_TRUE(arbiter.Event("uuid:d/s", "<e:property><A>1</A></e:property>", out));
  // Three events for two subscribers each; the subscriber of uuid:e/s gets none.
  ASSERT_EQ(out.size(), 6U);
  // Numbers are gathered by subscription, because each one counts from 0 by itself and the order
  // of the subscribers within an event is left open.
  std::map<std::string, std::vector<std::uint32_t>> seqs;
  for (const auto& d : out) {
    seqs[d.sid].push_back(d.seq);
    EXPECT_NE(d.text.find("\r\nSID: " + d.sid + "\r\nSEQ: " + std::to_string(d.seq) + "\r\n"),
              std::string::npos);
    EXPECT_NE(d.text.find("osid=\"uuid:gena-1\" status=\"0\"><e:property><A>1</A>"), std::string::npos);
    // Compares two truths: the mark must be in the datagrams of the guaranteed subscription and
    // missing from those of the plain one.
    EXPECT_EQ(d.text.find("requireAck=\"1\"") != std::string::npos, d.sid == guaranteed) << d.text;
  }
  EXPECT_EQ(seqs[guaranteed], (std::vector<std::uint32_t>{0, 1, 2}));
  EXPECT_EQ(seqs[plain], (std::vector<std::uint32_t>{0, 1, 2}));
  for (const auto& d : out) {
    EXPECT_EQ(d.address, d.sid == plain ? "10.0.0.1" : "239.255.255.250");
    EXPECT_EQ(d.port, d.sid == plain ? 4000 : 2902);
  }

  // The device leaves: the last word, status -2, and the subscriptions go.
  out.clear();
  arbiter.End("uuid:d/s", out);
  ASSERT_EQ(out.size(), 2U);
  for (const auto& d : out) {
    EXPECT_NE(d.text.find("status=\"-2\""), std::string::npos);
    // The farewell goes on with the count, 3 after 0, 1 and 2, for both subscriptions.
    EXPECT_EQ(d.seq, 3U);
  }
  EXPECT_EQ(arbiter.Count(), 1U);
  EXPECT_EQ(arbiter.EventUriOf(other), "uuid:e/s");
  // The tie between id and URI ends with the URI, so a late event of that id finds no subscriber.
  EXPECT_EQ(arbiter.EventUriOfOrigin("uuid:gena-1"), "");
}

// A subscriber joining an event URI others share gets the URI's last event as its own first one;
// before any event, for an unknown id, and once the URI ended, there is none to give.
TEST(SmArbiterTest, ALaterSubscriberGetsTheLastEventAsItsFirst) {
  SmArbiter arbiter;
  std::string early, late, unknownUri;
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 60, true, early), Result::kOk);
  std::vector<sm::SmDatagram> out;
  // False tells that nothing was added to the output, which the caller may take as nothing to
  // send.
  EXPECT_FALSE(arbiter.Initial(early, out)) << "no event yet";
  ASSERT_TRUE(arbiter.Event("uuid:d/s", "<e:property><A>1</A></e:property>", out));
  ASSERT_TRUE(arbiter.Event("uuid:d/s", "<e:property><A>2</A></e:property>", out));
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 60, true, late), Result::kOk);
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:e/s", 60, true, unknownUri),
            Result::kOk);
  out.clear();
  // Only the newcomer is served: one datagram, with the second event's body, since just the last
  // event is remembered. Its number is 0 because the count belongs to the subscription, although
  // the early subscriber has had two events.
  ASSERT_TRUE(arbiter.Initial(late, out));
  EXPECT_FALSE(arbiter.Initial(unknownUri, out)) << "its URI had no event";
  EXPECT_FALSE(arbiter.Initial("uuid:nobody", out));
  ASSERT_EQ(out.size(), 1U);
  EXPECT_EQ(out[0].sid, late);
  EXPECT_EQ(out[0].seq, 0U);
  EXPECT_NE(out[0].text.find("status=\"0\"><e:property><A>2</A></e:property>"), std::string::npos)
      << out[0].text;
  EXPECT_NE(out[0].text.find("requireAck=\"1\""), std::string::npos) << "resent until acknowledged";
  out.clear();
  arbiter.End("uuid:d/s", out);
  std::string after;
  // The same URI subscribed to again after its end starts empty; an old event given here would
  // report the state of a device that has left.
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 60, true, after), Result::kOk);
  EXPECT_FALSE(arbiter.Initial(after, out)) << "the ended URI's state is gone with it";
}

// While a shared subscription is being made, the events of an id that is no event URI's origin yet
// are kept, up to the bound; once the call names its id they go out first, in their order, and the
// rest are dropped when no subscription is being made any more. Outside one an unknown id's event is
// dropped at once.
TEST(SmArbiterTest, EventsBeforeTheOriginIsKnownAreKeptWithinTheBound) {
  SmArbiter arbiter;
  std::string sid, other;
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 60, true, sid), Result::kOk);
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:e/s", 60, true, other), Result::kOk);
  // The body carries its index, so that the order in which kept events go out can be read from the
  // text.
  const auto property = [](std::size_t i) {
    return "<e:property><A>" + std::to_string(i) + "</A></e:property>";
  };
  std::vector<sm::SmDatagram> out;
  // No subscription is being made, so nobody could claim this id later and keeping the event would
  // be pointless.
  EXPECT_EQ(arbiter.OriginEvent("uuid:gena-1", property(0), out), SmArbiter::Taken::kDropped);

  // Opens the time in which unknown ids are kept; each BeginOrigin needs its EndOrigin, also when
  // the subscription fails.
  arbiter.BeginOrigin();
  // Beside one event of another id, the bound's room.
  const std::size_t room = SmArbiter::kMaxKept - 1;
  for (std::size_t i = 0; i < room; ++i)
    ASSERT_EQ(arbiter.OriginEvent("uuid:gena-1", property(i), out), SmArbiter::Taken::kKept) << i;
  EXPECT_EQ(arbiter.OriginEvent("uuid:gena-2", property(0), out), SmArbiter::Taken::kKept);
  EXPECT_EQ(arbiter.OriginEvent("uuid:gena-1", property(room), out), SmArbiter::Taken::kKeptFull)
      << "kept beyond the bound";
  // The answer is kTooLarge although the store is full as well, so the size of a body is judged
  // before the room.
  EXPECT_EQ(arbiter.OriginEvent("uuid:gena-1", std::string(SmArbiter::kMaxBody + 1, 'x'), out),
            SmArbiter::Taken::kTooLarge);
  EXPECT_TRUE(out.empty());
  // Names the id: its kept events become datagrams numbered from 0, and the event of uuid:gena-2,
  // which nobody claimed, is dropped.
  arbiter.EndOrigin("uuid:d/s", "uuid:gena-1", out);
  ASSERT_EQ(out.size(), room);
  // The first and the last are enough to show that order and numbering ran through.
  for (const std::size_t i : {std::size_t{0}, room - 1}) {
    EXPECT_EQ(out[i].sid, sid);
    EXPECT_EQ(out[i].seq, i);
    EXPECT_NE(out[i].text.find(property(i)), std::string::npos) << out[i].text;
  }
  out.clear();
  // The id is an origin now, so its event goes out directly and takes the number after the kept
  // ones, room.
  EXPECT_EQ(arbiter.OriginEvent("uuid:gena-1", property(room), out), SmArbiter::Taken::kSent);
  ASSERT_EQ(out.size(), 1U);
  EXPECT_EQ(out[0].seq, room) << "after the kept ones";

  // The other id's event went with the end of the subscription under way.
  out.clear();
  arbiter.BeginOrigin();
  arbiter.EndOrigin("uuid:e/s", "uuid:gena-2", out);
  EXPECT_TRUE(out.empty());
  // A subscription that failed names no id: its events are dropped with it.
  arbiter.BeginOrigin();
  EXPECT_EQ(arbiter.OriginEvent("uuid:gena-3", property(0), out), SmArbiter::Taken::kKept);
  // An empty id stands for a subscription that failed: nothing is tied to the URI, and with no
  // other under way the kept event goes.
  arbiter.EndOrigin("uuid:f/s", std::string(), out);
  EXPECT_EQ(arbiter.OriginEvent("uuid:gena-3", property(1), out), SmArbiter::Taken::kDropped);
  EXPECT_TRUE(out.empty());
  // Two under way: the end of one keeps what the other still claims, a body at the limit too.
  arbiter.BeginOrigin();
  // The calls are counted, not just noted: after the first of the two ends one is still open, so
  // the event is kept until the second end names its id.
  arbiter.BeginOrigin();
  EXPECT_EQ(arbiter.OriginEvent("uuid:gena-4", std::string(SmArbiter::kMaxBody, 'x'), out),
            SmArbiter::Taken::kKept);
  arbiter.EndOrigin("uuid:f/s", std::string(), out);
  EXPECT_TRUE(out.empty());
  arbiter.EndOrigin("uuid:e/s", "uuid:gena-4", out);
  ASSERT_EQ(out.size(), 1U);
  EXPECT_EQ(out[0].sid, other);
}

// The bytes kept are bounded too: bodies that fill them exactly are all kept and go out, one byte
// more is dropped; the first drop past the bound is told as such, once while subscriptions are being
// made, and again in the next such time; what goes out or is dropped leaves its room.
TEST(SmArbiterTest, EventsBeforeTheOriginIsKnownAreKeptWithinTheirBytes) {
  SmArbiter arbiter;
  std::string sid;
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 60, true, sid), Result::kOk);
  const std::string gena = "uuid:gena-1";
  // Bodies of the largest size, the last one what is left to the bound.
  std::vector<std::string> bodies;
  std::size_t bytes = 0;
  // An event costs its body and its id. Each turn takes the largest body that fits, and the last
  // takes the remainder less the id. Were the remainder shorter than the id, the subtraction would
  // wrap and the sum overshoot, which the check after the loop catches.
  while (bytes < SmArbiter::kMaxKeptBytes) {
    const std::size_t size = std::min(SmArbiter::kMaxBody, SmArbiter::kMaxKeptBytes - bytes - gena.size());
    bodies.emplace_back(size, 'b');
    bytes += gena.size() + size;
  }
  ASSERT_EQ(bytes, SmArbiter::kMaxKeptBytes);
  // What follows the last one never fits, whether or not the last one was kept.
  const std::string large(SmArbiter::kMaxBody, 'x');
  // Needed for the rounds below: when the last body is refused for one byte too many, the place it
  // leaves must still be too small for the large one.
  ASSERT_LT(bodies.back().size() + 1, large.size());
  // Round 0 fills the bound exactly, so the large body is the first refused and gets kKeptFull. In
  // round 1 the last body, one byte longer, is the first refused, and both large ones then get
  // kDropped. Round 1 also shows that the end of round 0 gave back its room and made the first
  // refusal tell again.
  for (const std::size_t over : {std::size_t{0}, std::size_t{1}}) {
    SCOPED_TRACE(over);
    std::vector<sm::SmDatagram> out;
    arbiter.BeginOrigin();
    for (std::size_t i = 0; i + 1 < bodies.size(); ++i)
      ASSERT_EQ(arbiter.OriginEvent(gena, bodies[i], out), SmArbiter::Taken::kKept) << i;
    const std::string last = bodies.back() + std::string(over, 'b');
    EXPECT_EQ(arbiter.OriginEvent(gena, last, out),
              over == 0 ? SmArbiter::Taken::kKept : SmArbiter::Taken::kKeptFull);
    EXPECT_EQ(arbiter.OriginEvent(gena, large, out),
              over == 0 ? SmArbiter::Taken::kKeptFull : SmArbiter::Taken::kDropped);
    EXPECT_EQ(arbiter.OriginEvent(gena, large, out), SmArbiter::Taken::kDropped);
    arbiter.EndOrigin("uuid:d/s", gena, out);
    // In round 1 the refused last body is missing, so one datagram less goes out.
    EXPECT_EQ(out.size(), bodies.size() - over);
    // The id is known now: its events would go out; the next round makes it again.
    arbiter.SetOrigin("uuid:d/s", std::string());
  }
  // A subscription that failed drops what was kept, and its room with it.
  std::vector<sm::SmDatagram> out;
  arbiter.BeginOrigin();
  // The same bodies fit completely again, which holds only if the rounds before left no bytes
  // counted.
  for (const std::string& body : bodies)
    ASSERT_EQ(arbiter.OriginEvent(gena, body, out), SmArbiter::Taken::kKept);
  arbiter.EndOrigin("uuid:d/s", std::string(), out);
  EXPECT_TRUE(out.empty());
  // Two under way: what the end of one sends out leaves its room to the other.
  arbiter.BeginOrigin();
  arbiter.BeginOrigin();
  for (const std::string& body : bodies)
    ASSERT_EQ(arbiter.OriginEvent(gena, body, out), SmArbiter::Taken::kKept);
  // One subscription is still under way, so the store stays open; the events sent here must be
  // taken off the byte count at once for the second set to fit.
  arbiter.EndOrigin("uuid:d/s", gena, out);
  EXPECT_EQ(out.size(), bodies.size());
  const std::string next = "uuid:gena-2";
  // The id counts towards the bytes, so the second set fills the bound exactly only with an id of
  // the same length.
  ASSERT_EQ(next.size(), gena.size());
  for (const std::string& body : bodies)
    ASSERT_EQ(arbiter.OriginEvent(next, body, out), SmArbiter::Taken::kKept) << "room left by those sent";
  // Closes the second of the two; nobody subscribed to uuid:e/s, and what it puts out is not
  // looked at.
  arbiter.EndOrigin("uuid:e/s", next, out);
}

TEST(SmArbiterTest, BodiesUpToTheLimitGoOut) {
  SmArbiter arbiter;
  std::string sid;
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 60, false, sid), Result::kOk);
  std::vector<sm::SmDatagram> out;
  // The limit itself still passes. One byte more is refused as a whole: false, and no datagram
  // added to the output.
  EXPECT_TRUE(arbiter.Event("uuid:d/s", std::string(SmArbiter::kMaxBody, 'x'), out));
  EXPECT_EQ(out.size(), 1U);
  EXPECT_FALSE(arbiter.Event("uuid:d/s", std::string(SmArbiter::kMaxBody + 1, 'x'), out));
  EXPECT_EQ(out.size(), 1U);
}

TEST(SmArbiterTest, GuaranteedDatagramsAreResentEverySecondThreeTimes) {
  std::int64_t now = 0;
  SmArbiter arbiter([&] { return now; });
  std::string sid, plain;
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 600, true, sid), Result::kOk);
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 600, false, plain), Result::kOk);
  std::vector<sm::SmDatagram> sent;
  ASSERT_TRUE(arbiter.Event("uuid:d/s", "<e:property><A>1</A></e:property>", sent));
  ASSERT_TRUE(arbiter.Event("uuid:d/s", "<e:property><A>2</A></e:property>", sent));
  // Seq 1 is acknowledged at once; seq 0 never is.
  EXPECT_FALSE(arbiter.Acknowledge(sid, 7));
  EXPECT_FALSE(arbiter.Acknowledge(plain, 1));
  EXPECT_TRUE(arbiter.Acknowledge(sid, 1));
  std::vector<int> resends;
  // Ticks come ten times in each second, so a resend that is early, late or doubled would show in
  // the list. With the first sending, sequence 0 goes out four times in all and then is given up,
  // well before 6000.
  for (now = 0; now <= 6000; now += 100) {
    std::vector<sm::SmDatagram> out;
    arbiter.Tick(out);
    for (const auto& d : out) {
      EXPECT_EQ(d.sid, sid);
      EXPECT_EQ(d.seq, 0U);
      // A resend repeats the first text unchanged. The first two entries belong to the first
      // event, one for each subscriber in an order left open, so the right one is picked by its
      // id.
      EXPECT_EQ(d.text, sent[0].sid == sid ? sent[0].text : sent[1].text);
      resends.push_back(static_cast<int>(now));
    }
  }
  EXPECT_EQ(resends, (std::vector<int>{1000, 2000, 3000}));
  // Given up: an acknowledgement now finds nothing waiting.
  EXPECT_FALSE(arbiter.Acknowledge(sid, 0));
}

TEST(SmArbiterTest, AcknowledgementStopsTheResends) {
  std::int64_t now = 0;
  SmArbiter arbiter([&] { return now; });
  std::string sid;
  ASSERT_EQ(arbiter.Subscribe(kPeer, SmArbiter::kGroupCallback, "uuid:d/s", 600, true, sid), Result::kOk);
  std::vector<sm::SmDatagram> out;
  // An empty body is a valid event and is resent like any other.
  ASSERT_TRUE(arbiter.Event("uuid:d/s", "", out));
  now = 1000;
  out.clear();
  arbiter.Tick(out);
  EXPECT_EQ(out.size(), 1U);
  // The resend kept sequence number 0, so one acknowledgement settles the first sending and its
  // repeat; at 2000, when the next would be due, nothing comes.
  EXPECT_TRUE(arbiter.Acknowledge(sid, 0));
  out.clear();
  now = 2000;
  arbiter.Tick(out);
  EXPECT_TRUE(out.empty());
}

// The directory is declared before the store, which takes its path while being built and is
// destroyed first.
struct SmArbiterStoreTest : ::testing::Test {
  zttest::TempDir dir{"smarb"};
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
};

TEST_F(SmArbiterStoreTest, EventUrisResolveThroughTheRegistry) {
  sm::SmDeviceRecord cam;
  cam.udn = "uuid:cam";
  cam.attributes = {{"SYS_UpnpDevDescUrl", "http://10.0.0.5:49152/desc.xml"}};
  cam.services = {{"urn:varno-com:serviceId:Alarm-1", "urn:schemas-varno-com:service:Alarm:1",
                   "/control/Alarm-1", "/event/Alarm-1"}};
  sm::SmRegistry(store).Report({cam}, 300, 1000);
  struct Case {
    const char* uri;
    bool ok;
  } cases[] = {
      {"uuid:cam/urn:varno-com:serviceId:Alarm-1", true},
      {"uuid:cam/urn:varno-com:serviceId:Alarm-1#zone", true},
      {"http://10.0.0.5:49152/event/Alarm-1", true},
      {"uuid:cam/urn:varno-com:serviceId:Alarm-2", false},
      {"uuid:other/urn:varno-com:serviceId:Alarm-1", false},
      {"http://10.0.0.6:49152/event/Alarm-1", false},
      {"uuid:cam", false},
  };
  for (const Case& c : cases) {
    SmArbiter::Source source;
    EXPECT_EQ(SmArbiter::Resolve(*store, c.uri, source), c.ok) << c.uri;
    if (c.ok) {
      // Both forms of the URI lead to one source, whose URL is the event path joined to scheme,
      // host and port of the description URL.
      EXPECT_EQ(source.eventUrl, "http://10.0.0.5:49152/event/Alarm-1");
      EXPECT_EQ(source.udn, "uuid:cam");
    }
  }
}

TEST_F(SmArbiterStoreTest, ADeviceTreeIsItsRootSigners) {
  sm::SmDeviceRecord root;
  root.udn = "uuid:root";
  sm::SmDeviceRecord sub;
  sub.udn = "uuid:root-sub";
  sub.parentUdn = "uuid:root";
  sm::SmRegistry(store).Report({root, sub}, 300, 1000);
  EXPECT_TRUE(sm::SmRouter::InTree(*store, "uuid:root", "uuid:root"));
  // The third argument is the signer: a root may speak for a device below it, but the reverse two
  // lines further on is refused. An empty signer is refused too.
  EXPECT_TRUE(sm::SmRouter::InTree(*store, "uuid:root-sub", "uuid:root"));
  // Not yet in the registry: only the signer itself.
  EXPECT_TRUE(sm::SmRouter::InTree(*store, "uuid:new", "uuid:new"));
  EXPECT_FALSE(sm::SmRouter::InTree(*store, "uuid:root-sub", "uuid:other"));
  EXPECT_FALSE(sm::SmRouter::InTree(*store, "uuid:root", "uuid:root-sub"));
  EXPECT_FALSE(sm::SmRouter::InTree(*store, "uuid:root", ""));
}

TEST_F(SmArbiterStoreTest, TheCombinedEventCatalogIsKeptAndPaged) {
  sm::SmCombinedEvents catalog(store);
  for (int i = 0; i < 60; ++i) catalog.Put("uri#" + std::to_string(i), "<e>" + std::to_string(i) + "</e>");
  // Putting a known URI again replaces its text in place: the total stays 60 and the entry keeps
  // position 3.
  catalog.Put("uri#3", "<e>three</e>");
  std::uint32_t total = 0;
  // A count of 0 asks for a full page, and a count above kPageSize is cut to it; the total tells
  // the size of the catalog, not of the page.
  auto page = catalog.Page(0, 0, total);
  EXPECT_EQ(total, 60U);
  ASSERT_EQ(page.size(), sm::SmCombinedEvents::kPageSize);
  EXPECT_EQ(page[3], (std::pair<std::string, std::string>{"uri#3", "<e>three</e>"}));
  page = catalog.Page(0, sm::SmCombinedEvents::kPageSize + 1, total);
  EXPECT_EQ(page.size(), sm::SmCombinedEvents::kPageSize);
  // Starts at entry 55 of 60, so only five of the ten asked for are left.
  page = catalog.Page(55, 10, total);
  ASSERT_EQ(page.size(), 5U);
  EXPECT_EQ(page[0].first, "uri#55");
  EXPECT_TRUE(catalog.Delete("uri#55"));
  EXPECT_FALSE(catalog.Delete("uri#55"));
  // Kept across a restart.
  sm::SmCombinedEvents again(std::make_shared<sm::SmStore>(dir.Path()));
  // The second catalog has a store of its own on the same directory and so reads what was written
  // there. With entry 55 deleted, the ones behind it moved up by one.
  EXPECT_EQ(again.Page(55, 10, total)[0].first, "uri#56");
  EXPECT_EQ(total, 59U);
  EXPECT_EQ(again.DeleteAll(), 59);
  EXPECT_TRUE(again.Page(0, 0, total).empty());
  EXPECT_EQ(total, 0U);
}

TEST_F(SmArbiterStoreTest, AcknowledgementsAndSnoozesAreRecordedWithTheCaller) {
  sm::SmSyncEvents events(store);
  // The fourth value decides the kind: -1 is written as "ack", while 15 gives "snooze" with the
  // number at the end. The empty text in the second record still keeps its place, hence the two
  // spaces before 10.0.0.4.
  events.Record("uuid:cam", 7, 1700000000, -1, "42", "10.0.0.3");
  events.Record("uuid:cam", 8, 1700000001, 15, "", "10.0.0.4");
  EXPECT_EQ(events.Records(), (std::vector<std::string>{"ack uuid:cam 7 1700000000 42 10.0.0.3",
                                                        "snooze uuid:cam 8 1700000001  10.0.0.4 15"}));
}

TEST(SmRouterTest, SourcesArePolledEachIntervalAndDroppedAfterThreeFailures) {
  std::int64_t now = 0;
  std::vector<std::string> polls;
  bool answer = true;
  // The poll function notes each call and answers as the test has set; the clock is the test's
  // own, in milliseconds.
  sm::SmRouter router(
      [&](const sm::SmEventSource& s) {
        polls.push_back(s.udn + "@" + s.peer + " " + std::to_string(s.sequence));
        return answer;
      },
      [&] { return now; });
  // Asked for 4 s, polled every 5 s.
  router.Register("uuid:dev", "http://10.9.9.9/d.xml", "10.0.0.3", 4294967294U, 4);
  // A new source is due at once. The poll asks for the number after the last one known, 4294967295
  // after 4294967294.
  router.PollDue();
  EXPECT_EQ(polls, (std::vector<std::string>{"uuid:dev@10.0.0.3 4294967295"}));
  // The 4 s asked for have passed, but the shortest interval is 5 s, so nothing is polled yet.
  now = 4999;
  router.PollDue();
  EXPECT_EQ(polls.size(), 1U);
  // A batch for another number advances nothing; the one polled does.
  EXPECT_FALSE(router.Delivered("uuid:dev", 7));
  EXPECT_TRUE(router.Delivered("uuid:dev", 4294967295U));
  now = 5000;
  router.PollDue();
  ASSERT_EQ(polls.size(), 2U);
  // The delivery of 4294967295 was confirmed, and the next 32-bit number wraps round to 0.
  EXPECT_EQ(polls[1], "uuid:dev@10.0.0.3 0");
  // Not delivered: the same number again, so the source resends.
  now = 10000;
  router.PollDue();
  EXPECT_EQ(polls[2], "uuid:dev@10.0.0.3 0");
  // Makes the source due again although it was polled at this very time, so the fourth poll comes
  // without the clock moving.
  ASSERT_TRUE(router.RequestPoll("uuid:dev"));
  router.PollDue();
  EXPECT_EQ(polls.size(), 4U);
  EXPECT_FALSE(router.RequestPoll("uuid:none"));

  answer = false;
  // One failure short of the limit the source must still be there. The exact count also shows that
  // the earlier polls, answered but not delivered, were not taken as failures.
  for (int i = 0; i < sm::SmRouter::kMaxFailures - 1; ++i) {
    now += 5000;
    router.PollDue();
  }
  sm::SmEventSource source;
  ASSERT_TRUE(router.Source("uuid:dev", source));
  EXPECT_EQ(source.failures, sm::SmRouter::kMaxFailures - 1);
  now += 5000;
  router.PollDue();
  EXPECT_FALSE(router.Source("uuid:dev", source));
}

TEST(SmRouterTest, ASuccessfulPollClearsTheFailures) {
  std::int64_t now = 0;
  int calls = 0;
  // Fails twice, then succeeds, over and over: six failures in nine polls, but never more than two
  // in a row. If a success did not clear the count, the source would be dropped and calls would
  // stop short of 9.
  sm::SmRouter router([&](const sm::SmEventSource&) { return ++calls % 3 != 0 ? false : true; },
                      [&] { return now; });
  router.Register("uuid:dev", "", "10.0.0.3", 0, 5);
  for (int i = 0; i < 9; ++i, now += 5000) router.PollDue();
  sm::SmEventSource source;
  EXPECT_TRUE(router.Source("uuid:dev", source));
  EXPECT_EQ(calls, 9);
}

TEST(SmRouterTest, ThePollThreadPollsOnRequestAndIsJoinedAtStop) {
  std::atomic<int> polls{0};
  // Runs on the router's own thread with the real clock, so the counter is atomic; it is declared
  // before the router and outlives it.
  sm::SmRouter router([&](const sm::SmEventSource&) {
    ++polls;
    return true;
  });
  router.Start();
  // Registered while the thread already runs. With an hour between polls, a second one within the
  // test can only come from RequestPoll.
  router.Register("uuid:dev", "", "10.0.0.3", 0, 3600);
  // One deadline for both waits: a thread that never polls makes the test fail after 30 s instead
  // of hanging.
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (polls < 1 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_EQ(polls, 1);
  ASSERT_TRUE(router.RequestPoll("uuid:dev"));
  while (polls < 2 && std::chrono::steady_clock::now() < until)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(polls, 2);
  router.Stop();
}

}  // namespace
