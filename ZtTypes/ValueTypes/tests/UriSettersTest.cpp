// UriSettersTest.cpp: the URI setters of the value types given a second URI on the same object: the
// getters and the written form hold the second whole and nothing of the first.
#include "System/CombinedEventEntry.h"
#include "System/EventEntry.h"
#include "System/MonitorChannelConfig.h"
#include "System/OfficerTourStep.h"
#include "System/RecordingInfo.h"
#include "System/ScheduleVideoOutput.h"

#include "ValueTypesTestSupport.h"
#include "XmlOutline.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using vttest::New;

namespace {

// What the object reads back, and whether its written form still names the first URI.
template <class T>
std::string Seen(T& object, const std::string& read) {
  return read + (vttest::Outline(object).find("-one") != std::string::npos ? " (first kept)" : "");
}

std::string Parts(const std::string& first, const std::string& second) { return first + "|" + second; }

}  // namespace

TEST(UriSettersTest, ASecondUriReplacesTheFirstWhole) {
  const struct {
    const char* name;
    std::function<std::string()> setTwice;
    const char* seen;
  } kCases[] = {
      {"EventEntry by parts",
       [] {
         New<EventEntry> e;
         e->SetEventURI("uuid:dev-one", "svc-one");
         e->SetEventURI("uuid:two", "svc-two");
         std::string udn, service;
         e->GetEventURI(udn, service);
         return Seen(*e, Parts(udn, service));
       },
       "uuid:two|svc-two"},
      {"EventEntry by text",
       [] {
         New<EventEntry> e;
         e->SetEventURI("uuid:dev-one/svc-one");
         e->SetEventURI("uuid:two/svc-two");
         std::string udn, service;
         e->GetEventURI(udn, service);
         return Seen(*e, Parts(udn, service));
       },
       "uuid:two|svc-two"},
      {"ScheduleVideoOutput by parts",
       [] {
         New<ScheduleVideoOutput> o;
         o->SetOutputURI("uuid:dev-one", "svc-one");
         o->SetOutputURI("uuid:two", "svc-two");
         std::string udn, service;
         o->GetOutputURI(udn, service);
         return Seen(*o, Parts(udn, service));
       },
       "uuid:two|svc-two"},
      {"ScheduleVideoOutput by text",
       [] {
         New<ScheduleVideoOutput> o;
         o->SetOutputURI("uuid:dev-one/svc-one");
         o->SetOutputURI("uuid:two/svc-two");
         return Seen(*o, o->GetOutputURI());
       },
       "uuid:two/svc-two"},
      {"MonitorChannelConfig output",
       [] {
         New<MonitorChannelConfig> c;
         c->SetOutputURI("uuid:dev-one", "svc-one");
         c->SetOutputURI("uuid:two", "svc-two");
         std::string udn, service;
         c->GetOutputURI(udn, service);
         return Seen(*c, Parts(udn, service));
       },
       "uuid:two|svc-two"},
      {"MonitorChannelConfig source",
       [] {
         New<MonitorChannelConfig> c;
         c->SetSourceURI("uuid:dev-one", "svc-one");
         c->SetSourceURI("uuid:two", "svc-two");
         std::string udn, service;
         c->GetSourceURI(udn, service);
         return Seen(*c, Parts(udn, service));
       },
       "uuid:two|svc-two"},
      {"OfficerTourStep",
       [] {
         New<OfficerTourStep> s;
         s->SetEventURI("uuid:dev-one/svc-one");
         s->SetEventURI("uuid:two/svc-two");
         return Seen(*s, s->GetEventURI());
       },
       "uuid:two/svc-two"},
      {"CombinedEventEntry",
       [] {
         New<CombinedEventEntry> e;
         e->SetEventURI("uuid:dev-one/svc-one");
         e->SetEventURI("uuid:two/svc-two");
         return Seen(*e, e->GetEventURI());
       },
       "uuid:two/svc-two"},
      {"RecordingInfo",
       [] {
         New<RecordingInfo> r;
         r->SetUri("uuid:dev-one/svc-one");
         r->SetUri("uuid:two/svc-two");
         return Seen(*r, r->GetUri());
       },
       "uuid:two/svc-two"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.setTwice(), c.seen);
  }
}
