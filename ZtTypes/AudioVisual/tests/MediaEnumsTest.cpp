// MediaEnumsTest.cpp: the media enumerations that the schedule output and the stream types share, with
// the headers of both libraries in one file.
#include "System/MediaQuality.h"
#include "System/ScheduleVideoOutput.h"
#include "System/StreamQuery.h"

#include "AvTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <type_traits>

namespace {

using avtest::Make;

static_assert(std::is_same<decltype(std::declval<ScheduleVideoOutput&>().GetDeletionPriority()),
                           decltype(std::declval<StreamQuery&>().GetDeletionPriority())>::value,
              "the schedule output and the stream query carry one deletion priority");

// Stored files and peers carry the numbers, so they may never move.
const struct {
  MEDIA::DELETION_PRIORITY priority;
  int number;
} kPriorities[] = {{MEDIA::DISCARD, 0}, {MEDIA::LOW, 1},  {MEDIA::MEDIUM, 2},
                   {MEDIA::HIGH, 3},    {MEDIA::LOCK, 4}, {MEDIA::UNDEFINED, 5}};

class MediaEnumsTest : public avtest::AvFixture {};

TEST_F(MediaEnumsTest, NumbersAreFixed) {
  for (const auto& c : kPriorities) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(static_cast<int>(c.priority), c.number);
  }
  const struct {
    MEDIA::MEDIA_TYPE type;
    int number;
  } kTypes[] = {{MEDIA::VIDEO, 0}, {MEDIA::AUDIO, 1}, {MEDIA::DATA, 2}, {MEDIA::UNKNOWN, 3}};
  for (const auto& c : kTypes) {
    SCOPED_TRACE(c.number);
    EXPECT_EQ(static_cast<int>(c.type), c.number);
  }
}

TEST_F(MediaEnumsTest, ScheduleOutputAndStreamQueryWriteTheSameNumber) {
  auto output = Make<ScheduleVideoOutput>();
  auto query = Make<StreamQuery>();
  ASSERT_NE(output.Raw(), nullptr);
  ASSERT_NE(query.Raw(), nullptr);
  EXPECT_EQ(output->GetDeletionPriority(), MEDIA::MEDIUM);
  EXPECT_EQ(query->GetDeletionPriority(), MEDIA::UNDEFINED);
  for (const auto& c : kPriorities) {
    SCOPED_TRACE(c.number);
    const std::string element = "deletionPriority=" + std::to_string(c.number);
    output->SetDeletionPriority(c.priority);
    EXPECT_EQ(avtest::Written(*output).Children().back(), element);
    // The query leaves out the priority it takes for "none asked".
    query->SetDeletionPriority(c.priority);
    const auto children = avtest::Written(*query).Children();
    EXPECT_EQ(children.back() == element, c.priority != MEDIA::UNDEFINED);
    // What the output wrote, the query reads as the same priority.
    auto back = Make<StreamQuery>();
    ASSERT_EQ(
        avtest::Read(*back, "<r><deletionPriority>" + std::to_string(c.number) + "</deletionPriority></r>"),
        1);
    EXPECT_EQ(back->GetDeletionPriority(), c.priority);
  }
}

}  // namespace
