// CommSettingsTest.cpp: serial port settings: their XML and file forms without reset, copies and comparison.
#include "System/CommSettings.h"

#include "System/XML.h"
#include "ValueTypesTestSupport.h"
#include "VirtualSlots.h"
#include "XmlOutline.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <string>

using vttest::New;
using vttest::SlotOf;

namespace {

// Expected both for a new object and after Clear, so the two must set the same values, port name
// included.
const char kDefaults[] = "bps=2400 databits=8 stopbits=1 parity=0 portname=/dev/ttyS0";

}  // namespace

TEST(CommSettingsTest, OperationsKeepTheirDeclaredOrder) {
  using C = CommSettings;
  // A virtual method inserted or moved in the middle shifts the slots behind it, and a caller
  // built against the former layout would then reach the wrong method. The casts pick one of the
  // two Clone overloads each.
  vttest::ExpectOwnSlots({SlotOf(&C::Create),
                          SlotOf(&C::Clear),
                          SlotOf(&C::SetComPort),
                          SlotOf(&C::GetComPort),
                          SlotOf(&C::SetBPS),
                          SlotOf(&C::GetBPS),
                          SlotOf(&C::SetDataBits),
                          SlotOf(&C::GetDataBits),
                          SlotOf(&C::SetParity),
                          SlotOf(&C::GetParity),
                          SlotOf(&C::SetStopBits),
                          SlotOf(&C::GetStopBits),
                          SlotOf(&C::ToXML),
                          SlotOf(&C::FromXML),
                          SlotOf(&C::ToFile),
                          SlotOf(&C::FromFile),
                          SlotOf(&C::operator==),
                          SlotOf(&C::operator=),
                          SlotOf(&C::Assign),
                          SlotOf(&C::Compare),
                          SlotOf(static_cast<CommSettings* (C::*)(CommSettings&)>(&C::Clone)),
                          SlotOf(static_cast<CommSettings* (C::*)()>(&C::Clone))});
}

// Numbers go out as the unsigned form of their 32 bits and come back bit
// for bit; Create takes parity before stop bits and leaves the port name.
TEST(CommSettingsTest, NumbersTravelAsUnsignedAndComeBackUnchanged) {
  New<CommSettings> settings;
  EXPECT_EQ(vttest::Outline(*settings), kDefaults);
  settings->SetComPort("/dev/ttyUSB1");
  // Parity 1 and stop bits 2 differ on purpose of the check: swapped arguments would show in the
  // outline, which lists stop bits before parity.
  settings->Create(static_cast<SERIAL::BPS>(9600), static_cast<SERIAL::DATA_BITS>(7),
                   static_cast<SERIAL::PARITY>(1), static_cast<SERIAL::STOP_BITS>(2));
  EXPECT_EQ(vttest::Outline(*settings), "bps=9600 databits=7 stopbits=2 parity=1 portname=/dev/ttyUSB1");
  settings->SetParity(static_cast<SERIAL::PARITY>(-1));
  // The lowest int is spelled as a subtraction because 2147483648 does not fit an int before the
  // minus applies. Its bits read as unsigned give 2147483648, and those of -1 give 4294967295.
  settings->SetBPS(static_cast<SERIAL::BPS>(-2147483647 - 1));
  EXPECT_EQ(vttest::Outline(*settings),
            "bps=2147483648 databits=7 stopbits=2 parity=4294967295 portname=/dev/ttyUSB1");

  XMLDocument doc;
  doc.Create();
  XMLElement root;
  root.Create(doc, "serial", nullptr);
  ASSERT_EQ(settings->ToXML(root), 1);
  New<CommSettings> back;
  ASSERT_EQ(back->FromXML(root), 1);
  // 4294967295 is beyond the range of int, so the reader has to parse it as unsigned and then take
  // over the 32 bits; a signed parse would not give -1.
  EXPECT_EQ(back->GetParity(), -1);
  EXPECT_EQ(back->GetBPS(), -2147483647 - 1);
  // Compare answers 1 for equal and 0 for different, unlike strcmp.
  EXPECT_EQ(back->Compare(*settings), 1);
}

// The reader applies what it finds and keeps the rest, from XML and from a
// file alike.
TEST(CommSettingsTest, ReadersKeepWhatTheElementLacks) {
  New<CommSettings> settings;
  settings->SetComPort("/dev/ttyS3");
  // Stop bits and port name are moved off their defaults, so a reader that reset before reading
  // would be caught by the next outline.
  settings->SetStopBits(static_cast<SERIAL::STOP_BITS>(2));
  EXPECT_EQ(vttest::Read(*settings, "<x><bps>9600</bps></x>"), 1);
  EXPECT_EQ(vttest::Outline(*settings), "bps=9600 databits=8 stopbits=2 parity=0 portname=/dev/ttyS3");
  EXPECT_EQ(vttest::Read(*settings, "<databits>-1</databits>"), 1);
  // Keeping applies to missing elements. One that is present but not an unsigned number overwrites
  // the value, here turning 8 into 0.
  EXPECT_EQ(settings->GetDataBits(), 0);

  zttest::TempDir dir("ztcomm");
  ASSERT_FALSE(dir.Path().empty());
  const std::string path = dir.Write("c.xml", "<commSettings><parity>2</parity></commSettings>");
  // The file holds parity alone, so bps, data bits, stop bits and port must come through from the
  // readings before.
  ASSERT_EQ(settings->FromFile(path.c_str(), "commSettings"), 1);
  EXPECT_EQ(vttest::Outline(*settings), "bps=9600 databits=0 stopbits=2 parity=2 portname=/dev/ttyS3");
  // The name passed in has to match the root of the file; otherwise the answer is 0.
  EXPECT_EQ(settings->FromFile(path.c_str(), "other"), 0);
  ASSERT_EQ(settings->ToFile(dir.Path("d.xml").c_str(), "commSettings"), 1);
  New<CommSettings> back;
  // Emptied so that the port name can come from nowhere but the file when the two are compared.
  back->SetComPort("");
  ASSERT_EQ(back->FromFile(dir.Path("d.xml").c_str(), "commSettings"), 1);
  EXPECT_EQ(back->Compare(*settings), 1);
}

TEST(CommSettingsTest, PortNameRefusesNullOnly) {
  New<CommSettings> settings;
  vttest::ExpectInvalidArg([&] { settings->SetComPort(nullptr); }, "comport", "SetComPort", "CommSettings");
  // The refusal comes before any change, so the default port is still in place.
  EXPECT_EQ(settings->GetComPort(), "/dev/ttyS0");
  settings->SetComPort("");
  // An empty name is a value like any other: the element is still written, as the last one.
  EXPECT_EQ(vttest::Written(*settings).back(), "portname=");
}

// Copies take every field into an object of their own; the comparison
// looks at the port name byte for byte.
TEST(CommSettingsTest, CopiesAndComparison) {
  New<CommSettings> a;
  // No field has its default value, so a copy that missed one would differ from the source.
  a->Create(static_cast<SERIAL::BPS>(19200), static_cast<SERIAL::DATA_BITS>(7),
            static_cast<SERIAL::PARITY>(2), static_cast<SERIAL::STOP_BITS>(2));
  a->SetComPort("/dev/ttyS1");
  EXPECT_EQ(a->Compare(*a), 1);
  // Clone hands over a new object that the caller must release, done at the end of the test.
  CommSettings* copy = a->Clone();
  EXPECT_NE(copy, a.p);
  // Adding 0 leaves the count alone and returns it: the clone starts with one reference, whatever
  // the source has.
  EXPECT_EQ(copy->AddRef(0), 1);
  EXPECT_EQ(*copy == *a, 1);
  // A single trailing blank makes the names differ, so nothing is trimmed before comparing.
  copy->SetComPort("/dev/ttyS1 ");
  EXPECT_EQ(copy->Compare(*a), 0);
  copy->SetComPort("/dev/ttyS1");
  // The port is equal again, and one differing number is enough for 0.
  copy->SetStopBits(static_cast<SERIAL::STOP_BITS>(1));
  EXPECT_EQ(copy->Compare(*a), 0);
  *copy = *a;
  EXPECT_EQ(copy->Compare(*a), 1);
  copy->Clear();
  EXPECT_EQ(vttest::Outline(*copy), kDefaults);
  copy->Release(-1);
}
