// ScheduleVideoOutputTest.cpp: a recorded stream of a schedule: output URI parts, the fields always written,
// number reading and the text form.
#include "System/ScheduleVideoOutput.h"

#include "System/RkException.h"
#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using vttest::New;
using vttest::Written;

namespace {

int CodeOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const CRkException& e) {
    return e.GetEResult();
  }
  return 1;
}

}  // namespace

TEST(ScheduleVideoOutputTest, NewOutputWritesOnlyTheFieldsAlwaysWritten) {
  New<ScheduleVideoOutput> output;
  EXPECT_EQ(Written(*output), (std::vector<std::string>{"preAlarm=0", "duration=0", "deletionPriority=2"}));
  // The frame rate goes before the bit rate; an output URI needs both parts.
  output->SetOutputURI("cam", "");
  output->SetBitrate(512);
  output->SetFramerate(25);
  output->SetScript("s.sh");
  output->SetDeletionPriority(static_cast<MEDIA::DELETION_PRIORITY>(-1));
  EXPECT_EQ(Written(*output), (std::vector<std::string>{"preAlarm=0", "framerate=25", "bitrate=512",
                                                        "duration=0", "script=s.sh", "deletionPriority=-1"}));
  EXPECT_EQ(output->GetOutputURI(), "cam/");
}

TEST(ScheduleVideoOutputTest, OutputUriSplitsAtTheLastSlash) {
  New<ScheduleVideoOutput> output;
  output->SetOutputURI("uuid:a/b/c");
  std::string first, second;
  output->GetOutputURI(first, second);
  EXPECT_EQ(first, "uuid:a/b");
  EXPECT_EQ(second, "c");
  // Without a slash, or null (-6), the parts stay.
  output->SetOutputURI("plain");
  EXPECT_EQ(CodeOf([&] { output->SetOutputURI(static_cast<const char*>(nullptr)); }), -6);
  EXPECT_EQ(output->GetOutputURI(), "uuid:a/b/c");
  vttest::ExpectInvalidArg([&] { output->SetFriendlyName(nullptr); }, "name",
                           "ScheduleVideoOutput::SetFriendlyName", "ScheduleVideoOutput");
  EXPECT_EQ(CodeOf([&] { output->SetLocation(nullptr); }), -6);
}

TEST(ScheduleVideoOutputTest, ReadsBackWhatItWrote) {
  New<ScheduleVideoOutput> output;
  output->SetOutputURI("cam1", "*");
  output->SetFriendlyName("Door");
  output->SetLocation("Hall");
  output->SetGroup("G");
  output->SetPreAlarm(5);
  output->SetFormat("MPEG4");
  output->SetResolution("4CIF");
  output->SetBitrate(1000);
  output->SetFramerate(30);
  output->SetDuration(60);
  output->SetScript("run");
  output->SetDeletionPriority(MEDIA::HIGH);
  std::string text;
  text << *output;
  EXPECT_EQ(text.rfind("<scheduleVideoOutput>", 0), 0u);
  New<ScheduleVideoOutput> read;
  text >> *read;
  EXPECT_EQ(Written(*read), Written(*output));
  EXPECT_EQ(read->GetDeletionPriority(), MEDIA::HIGH);
}

TEST(ScheduleVideoOutputTest, ReaderClearsAndReadsMalformedNumbersAsZero) {
  New<ScheduleVideoOutput> output;
  output->SetFramerate(9);
  output->SetFormat("old");
  // A URI that ends in its only slash has an empty second part, so it is
  // not written again.
  EXPECT_EQ(vttest::Read(*output,
                         "<outputURI>cam/</outputURI><framerate>abc</framerate><preAlarm>7x</preAlarm>"
                         "<deletionPriority>-1</deletionPriority>"),
            1);
  EXPECT_EQ(output->GetOutputURI(), "cam/");
  EXPECT_EQ(output->GetFormat(), "");
  EXPECT_EQ(Written(*output), (std::vector<std::string>{"preAlarm=0", "duration=0", "deletionPriority=-1"}));
  // A text without the root element only clears.
  output->SetFormat("kept?");
  std::string text = "<other/>";
  text >> *output;
  EXPECT_EQ(output->GetFormat(), "");
  // Assignment copies every field.
  New<ScheduleVideoOutput> copy;
  output->SetOutputURI("a", "b");
  *copy = *output;
  EXPECT_EQ(Written(*copy), Written(*output));
}
