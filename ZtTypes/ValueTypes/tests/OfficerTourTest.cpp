// OfficerTourTest.cpp: guard tours and their steps: every element written, readers that stop at a bad
// number, replacing and deleting steps, the expected event round trip, and the file form.
#include "System/LoggableEvent.h"
#include "System/OfficerTour.h"
#include "System/OfficerTourStep.h"

#include "System/RkException.h"
#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "XmlOutline.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using vttest::New;
using vttest::Outline;

namespace {

OfficerTourStep* NewStep(const char* id, unsigned int arrival = 0) {
  OfficerTourStep* step = new OfficerTourStep();
  step->SetId(id);
  step->SetArrivalTime(arrival);
  return step;
}

void Add(OfficerTour& tour, const char* id, unsigned int arrival = 0) {
  OfficerTourStep* step = NewStep(id, arrival);
  EXPECT_EQ(tour.AddStep(step), 1);
  step->Release(-1);
}

std::vector<std::string> Ids(OfficerTour& tour) {
  std::vector<std::string> ids;
  for (int i = 0; i < tour.GetNumberOfSteps(); ++i) {
    OfficerTourStep* step = tour.GetStep(i);
    ids.push_back(step->GetId() + ":" + std::to_string(step->GetArrivalTime()));
    step->Release(-1);
  }
  return ids;
}

}  // namespace

TEST(OfficerTourStepTest, WritesEveryElementAndTheOperatorUnsigned) {
  New<OfficerTourStep> step;
  EXPECT_EQ(
      Outline(*step),
      "tourStepId friendlyName description arrivalTime=0 earlyDelta=0 lateDelta=0 eventURI LoggableEvent "
      "comparatorOp=0");
  step->SetComparatorOp(-1);
  EXPECT_NE(Outline(*step).find("comparatorOp=4294967295"), std::string::npos);
  New<OfficerTourStep> read;
  std::string text;
  text << *step;
  text >> *read;
  EXPECT_EQ(read->GetComparatorOp(), -1);
}

// The expected event is written as the event's own elements, so that it
// reads back; the older text form is still read.
TEST(OfficerTourStepTest, ExpectedEventReadsBackInBothForms) {
  New<LoggableEvent> event;
  event->SetDeviceUDN("uuid:cam");
  event->SetEventCategory(0x08011601);
  New<OfficerTourStep> step;
  EXPECT_EQ(step->SetLoggableEvent(event.p), 1);
  EXPECT_EQ(step->SetLoggableEvent(nullptr), -1);
  std::string text;
  ASSERT_EQ(step->ToStr("OfficerTourStep", text), 1);
  New<OfficerTourStep> read;
  zttest::Tree tree(text.c_str());
  ASSERT_EQ(read->FromXML(tree.root), 1);
  LoggableEvent* back = read->GetLoggableEvent();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetDeviceUDN(), "uuid:cam");
  EXPECT_EQ(back->GetEventCategory(), 0x08011601);
  back->Release(-1);

  // The older form: the event's XML text as the element's content.
  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "r", nullptr);
  doc.AppendElement(root);
  XMLElement element;
  element.Create(doc, "LoggableEvent", step->GetLoggableEventStr().c_str());
  root.AppendElement(element);
  New<OfficerTourStep> fromText;
  ASSERT_EQ(fromText->FromXML(root), 1);
  back = fromText->GetLoggableEvent();
  ASSERT_NE(back, nullptr);
  EXPECT_EQ(back->GetDeviceUDN(), "uuid:cam");
  back->Release(-1);

  // A step without an event reads back without one.
  New<OfficerTourStep> none;
  EXPECT_EQ(none->GetLoggableEventStr(), "");
  EXPECT_EQ(vttest::Read(*none, "<LoggableEvent/>"), 1);
  EXPECT_EQ(none->GetLoggableEvent(), nullptr);
}

TEST(OfficerTourStepTest, ReaderStopsQuietlyAtTheFirstBadTime) {
  New<OfficerTourStep> step;
  step->SetLateDelta(9);
  step->SetEventURI("old");
  step->SetComparatorOp(4);
  std::string text =
      "<OfficerTourStep><arrivalTime>10</arrivalTime><earlyDelta>-5</earlyDelta><lateDelta>1</lateDelta>"
      "<eventURI>new</eventURI><comparatorOp>2</comparatorOp></OfficerTourStep>";
  text >> *step;
  EXPECT_EQ(step->GetArrivalTime(), 10u);
  EXPECT_EQ(step->GetLateDelta(), 9u);
  EXPECT_EQ(step->GetEventURI(), "old");
  EXPECT_EQ(step->GetComparatorOp(), 4);
  // A malformed operator is skipped; FromXML still answers 1.
  EXPECT_EQ(vttest::Read(*step, "<comparatorOp>x</comparatorOp><eventURI>e</eventURI>"), 1);
  EXPECT_EQ(step->GetComparatorOp(), 0);
  EXPECT_EQ(step->GetEventURI(), "e");
}

TEST(OfficerTourTest, NewTourWritesEveryElement) {
  New<OfficerTour> tour;
  EXPECT_EQ(Outline(*tour), "tourId autoCancelTimeOut=0 wrapAroundTime=0 tourSteps");
}

TEST(OfficerTourTest, AddStepReplacesByIdMovesToTheEndAndEmptiesTheReplaced) {
  New<OfficerTour> tour;
  Add(*tour, "a", 1);
  Add(*tour, "b", 2);
  OfficerTourStep* first = tour->GetStep("a");
  Add(*tour, "a", 3);
  EXPECT_EQ(Ids(*tour), (std::vector<std::string>{"b:2", "a:3"}));
  EXPECT_EQ(first->GetId(), "");
  first->Release(-1);
  // The step held, given again, only moves.
  OfficerTourStep* b = tour->GetStep("b");
  EXPECT_EQ(tour->AddStep(b), 1);
  b->Release(-1);
  EXPECT_EQ(Ids(*tour), (std::vector<std::string>{"a:3", "b:2"}));
  EXPECT_EQ(tour->GetStep("zz"), nullptr);
  for (int position : {2, -1}) {
    vttest::ExpectInvalidArg([&] { tour->GetStep(position); }, "index", "OfficerTour::GetStep",
                             "OfficerTour");
  }
}

TEST(OfficerTourTest, InsertAndDeleteByPosition) {
  New<OfficerTour> tour;
  Add(*tour, "a");
  Add(*tour, "b");
  OfficerTourStep* step = NewStep("c");
  EXPECT_EQ(tour->InsertStep(step, 2), 1);
  EXPECT_EQ(tour->InsertStep(step, 0), 1);
  EXPECT_EQ(Ids(*tour), (std::vector<std::string>{"c:0", "a:0", "b:0"}));
  EXPECT_EQ(tour->DeleteStep(5), 3);
  // The caller still holds "c": one reference left, and the step is empty.
  EXPECT_EQ(tour->DeleteStep(0), 1);
  EXPECT_EQ(step->GetId(), "");
  step->Release(-1);
  EXPECT_EQ(tour->DeleteStep(0), 0);
  tour->DeleteStep(std::string("zz"));
  tour->DeleteStep(std::string("b"));
  EXPECT_EQ(tour->GetNumberOfSteps(), 0);
}

TEST(OfficerTourTest, ReaderStopsAtABadTimeOut) {
  New<OfficerTour> tour;
  ASSERT_EQ(vttest::Read(*tour,
                         "<tourId>t</tourId><autoCancelTimeOut>soon</autoCancelTimeOut>"
                         "<wrapAroundTime>5</wrapAroundTime><tourSteps><tourStep><tourStepId>s</tourStepId>"
                         "</tourStep></tourSteps>"),
            1);
  EXPECT_EQ(tour->GetId(), "t");
  EXPECT_EQ(tour->GetWrapAroundTime(), 0u);
  EXPECT_EQ(tour->GetNumberOfSteps(), 0);
  // Steps read as they come, one id twice included.
  ASSERT_EQ(vttest::Read(*tour,
                         "<tourSteps><tourStep><tourStepId>s</tourStepId></tourStep><tourStep><tourStepId>s"
                         "</tourStepId></tourStep></tourSteps>"),
            1);
  EXPECT_EQ(Ids(*tour), (std::vector<std::string>{"s:0", "s:0"}));
}

TEST(OfficerTourTest, FileFormReadsBackTheTour) {
  zttest::TempDir dir;
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.Path("tour.xml");
  New<OfficerTour> tour;
  tour->SetId("night");
  tour->SetAutoCancelTimeOut(600);
  tour->SetWrapAroundTime(30);
  Add(*tour, "gate", 10);
  Add(*tour, "yard", 20);
  ASSERT_EQ(tour->ToFile(path.c_str(), "OfficerTour"), 1);
  New<OfficerTour> read;
  ASSERT_EQ(read->FromFile(path.c_str(), "OfficerTour"), 1);
  EXPECT_EQ(read->GetId(), "night");
  EXPECT_EQ(read->GetAutoCancelTimeOut(), 600u);
  EXPECT_EQ(read->GetWrapAroundTime(), 30u);
  EXPECT_EQ(Ids(*read), (std::vector<std::string>{"gate:10", "yard:20"}));
  std::string text;
  text << *tour;
  New<OfficerTour> fromText;
  text >> *fromText;
  EXPECT_EQ(Outline(*fromText), Outline(*tour));
}
