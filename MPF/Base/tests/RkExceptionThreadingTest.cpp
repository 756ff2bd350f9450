// RkExceptionThreadingTest.cpp: counts of clones and shared causes released on other threads.
#include "RkFoundation/RkException.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using RK_BASE::RkException;

TEST(RkExceptionThreadingTest, ClonesSharingACauseAreReleasedOnManyThreads) {
  RkException e(RkException(RK_MODULE_ID_PREFIX "/MPF/SDK", -2, "cause"), RK_MODULE_ID_PREFIX "/MPF/SDK", -1,
                "top");
  RkException* cause = e.GetNext();
  ASSERT_NE(cause, nullptr);
  constexpr int kThreads = 8;
  constexpr int kRounds = 5000;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&e] {
      for (int i = 0; i < kRounds; ++i) {
        RkException* clone = e.Clone();
        ASSERT_NE(clone, nullptr);
        clone->Release();
      }
      // Handed to another thread, as a clone from an entry point may be.
      RkException* clone = e.Clone();
      std::thread([clone] { clone->Release(); }).join();
    });
  }
  for (auto& t : threads) t.join();
  cause->AddRef();
  EXPECT_EQ(cause->Release(), 1);
}
