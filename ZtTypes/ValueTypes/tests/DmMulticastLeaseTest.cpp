// DmMulticastLeaseTest.cpp: the multicast lease: address numbers, refused arguments and XML form.
#include "System/DmMulticastLease.h"

#include "System/RkException.h"
#include "ValueTypesTestSupport.h"

#include <gtest/gtest.h>

#include <ctime>
#include <functional>
#include <string>

using vttest::New;

TEST(DmMulticastLeaseTest, AddressTextsAndNumbers) {
  const struct {
    const char* text;
    unsigned int number;
    const char* back;
  } kCases[] = {
      {"239.1.1.2", 0xEF010102u, "239.1.1.2"},
      {"239.239.239.238", 0xEFEFEFEEu, "239.239.239.238"},
      // The short forms of inet_addr.
      {"239.1", 0xEF000001u, "239.0.0.1"},
      {"0xEF.1.1.2", 0xEF010102u, "239.1.1.2"},
      // No address: all ones, without complaint.
      {"", 0xFFFFFFFFu, "255.255.255.255"},
      {"not an address", 0xFFFFFFFFu, "255.255.255.255"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.text);
    New<DmMulticastLease> lease;
    lease->SetAddress(c.text);
    unsigned int number = 0;
    lease->GetAddress(&number);
    EXPECT_EQ(number, c.number);
    std::string text;
    lease->GetAddress(text);
    EXPECT_EQ(text, c.back);
  }
  New<DmMulticastLease> lease;
  lease->SetAddress(0xEFEFEFEEu);
  std::string text;
  lease->GetAddress(text);
  EXPECT_EQ(text, "239.239.239.238");
  // A null output pointer is accepted: the call has to return without throwing.
  lease->GetAddress(static_cast<unsigned int*>(nullptr));
}

TEST(DmMulticastLeaseTest, WritesSetFieldsInOrder) {
  New<DmMulticastLease> lease;
  // Unset fields are left out of the XML and not written as zeros or empty texts.
  EXPECT_TRUE(vttest::Written(*lease).empty());
  lease->SetLeaseId("lease-1");
  lease->SetAddress("239.1.2.3");
  lease->SetLeaseTime(600);
  // The clock is read before and after the call, so the check holds even if a second passes in
  // between: the timestamp lies from before + 600 up to now + 600.
  const unsigned int before = static_cast<unsigned int>(std::time(nullptr));
  lease->ResetTimestamp(600);
  EXPECT_GE(lease->GetTimestamp(), before + 600);
  EXPECT_LE(lease->GetTimestamp(), static_cast<unsigned int>(std::time(nullptr)) + 600);
  EXPECT_EQ(vttest::Written(*lease),
            (std::vector<std::string>{"leaseId=lease-1", "address=239.1.2.3", "leaseTime=600",
                                      "timestamp=" + std::to_string(lease->GetTimestamp())}));
  // The old content shows that ToStr replaces the text and does not append to it. Without a root
  // name it returns 0.
  std::string text = "old";
  ASSERT_EQ(lease->ToStr("lease", text), 1);
  EXPECT_EQ(text.find("old"), std::string::npos);
  EXPECT_EQ(lease->ToStr(nullptr, text), 0);
}

TEST(DmMulticastLeaseTest, ReaderClearsFirstAndFindsNamesAtAnyDepth) {
  New<DmMulticastLease> lease;
  lease->SetAddress("239.1.2.3");
  lease->SetLeaseTime(5);
  EXPECT_EQ(vttest::Read(*lease, "<leaseId>x</leaseId>"), 1);
  // Starts at 1 so that the 0 below must come from the lease. A cleared address is 0, unlike an
  // unreadable text, which gives all ones.
  unsigned int address = 1;
  lease->GetAddress(&address);
  EXPECT_EQ(address, 0u);
  EXPECT_EQ(lease->GetLeaseTime(), 0u);
  EXPECT_EQ(lease->GetTimestamp(), 0u);
  EXPECT_EQ(lease->GetLeaseId(), "x");

  EXPECT_EQ(vttest::Read(*lease,
                         "<leaseTime>6a</leaseTime><timestamp>9</timestamp>"
                         "<inner><address>239.9.9.9</address></inner>"
                         "<address>239.1.1.1</address>"),
            1);
  EXPECT_EQ(lease->GetLeaseTime(), 0u);
  EXPECT_EQ(lease->GetTimestamp(), 9u);
  lease->GetAddress(&address);
  EXPECT_EQ(address, 0xEF090909u);
}

// The fields are filled first so that a setter which stored its argument before checking it would
// show in the final comparison.
TEST(DmMulticastLeaseTest, RefusedArgumentsLeaveTheLeaseUnchanged) {
  New<DmMulticastLease> lease;
  lease->SetLeaseId("keep");
  lease->SetAddress("239.1.1.9");
  lease->SetLeaseTime(7);
  const struct {
    std::function<void()> call;
    const char* arg;
    const char* op;
  } kCases[] = {
      {[&] { lease->SetLeaseId(nullptr); }, "leaseId", "DmMulticastLease::SetLeaseId"},
      {[&] { lease->SetAddress(static_cast<const char*>(nullptr)); }, "address",
       "DmMulticastLease::SetAddress"},
      {[&] { lease->SetAddress(0u); }, "address", "DmMulticastLease::SetAddress"},
      {[&] { lease->SetLeaseTime(0); }, "leaseTime", "DmMulticastLease::SetLeaseTime"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.arg);
    vttest::ExpectInvalidArg(c.call, c.arg, c.op, "DmMulticastLease");
  }
  // No timestamp is expected, because none was set and the refused calls must not add one.
  EXPECT_EQ(vttest::Written(*lease),
            (std::vector<std::string>{"leaseId=keep", "address=239.1.1.9", "leaseTime=7"}));
}
