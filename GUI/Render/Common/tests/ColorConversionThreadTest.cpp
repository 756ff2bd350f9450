// ColorConversionThreadTest.cpp: conversions on several threads at once, without a lock, while
// other threads make and drop instances of their own; every result must match a single-thread one.
#include "ColorConversion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <thread>
#include <vector>

namespace {

TEST(ColorConversionThreadTest, ConcurrentConversionsWhileInstancesComeAndGo) {
  constexpr int kW = 97;  // odd, so the clipped column is on every thread's path too
  constexpr int kH = 33;
  std::vector<unsigned char> src(CColorConversion::SourceSize(kW, kH));
  uint32_t s = 7;
  for (unsigned char& b : src) {
    s = s * 1664525u + 1013904223u;
    b = static_cast<unsigned char>(s >> 24);
  }
  CColorConversion held;  // keeps the tables for the converting threads
  std::vector<unsigned char> wantRgb(CColorConversion::RgbSize(kW, kH));
  std::vector<unsigned char> wantRgba(CColorConversion::RgbaSize(kW, kH), 0);
  held.YUV420ToRGB(src.data(), wantRgb.data(), kW, kH, false);
  held.YUV420ToRGBA(src.data(), wantRgba.data(), kW, kH, false);

  std::atomic<int> mismatches{0};
  std::atomic<bool> stop{false};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&, t] {
      std::vector<unsigned char> rgb(wantRgb.size());
      std::vector<unsigned char> rgba(wantRgba.size(), 0);
      for (int i = 0; i < 200; ++i) {
        if (t % 2 == 0) {
          held.YUV420ToRGB(src.data(), rgb.data(), kW, kH, false);
          if (rgb != wantRgb) mismatches.fetch_add(1);
        } else {
          held.YUV420ToRGBA(src.data(), rgba.data(), kW, kH, false);
          if (rgba != wantRgba) mismatches.fetch_add(1);
        }
      }
    });
  }
  // Instances made and dropped on other threads: the count rises and falls around the held one,
  // which must keep the tables throughout.
  std::vector<std::thread> churn;
  for (int t = 0; t < 2; ++t) {
    churn.emplace_back([&] {
      while (!stop.load()) {
        CColorConversion passing;
        std::vector<unsigned char> rgb(wantRgb.size());
        passing.YUV420ToRGB(src.data(), rgb.data(), kW, kH, false);
        if (rgb != wantRgb) mismatches.fetch_add(1);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  stop.store(true);
  for (std::thread& th : churn) th.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(CColorConversion::InstanceCount(), 2);
}

TEST(ColorConversionThreadTest, LastInstancesOnManyThreadsFreeAndRebuildCleanly) {
  // No instance is held here, so the tables are freed and built again many times over; a thread's
  // own instance must always find them.
  constexpr int kW = 4;
  constexpr int kH = 2;
  unsigned char src[12] = {16, 235, 128, 255, 0, 17, 200, 100, 90, 160, 40, 220};
  std::vector<unsigned char> want(CColorConversion::RgbSize(kW, kH));
  {
    CColorConversion one;
    one.YUV420ToRGB(src, want.data(), kW, kH, false);
  }
  std::atomic<int> mismatches{0};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&] {
      std::vector<unsigned char> out(want.size());
      for (int i = 0; i < 500; ++i) {
        CColorConversion mine;
        mine.YUV420ToRGB(src, out.data(), kW, kH, false);
        if (out != want) mismatches.fetch_add(1);
      }
    });
  }
  for (std::thread& th : threads) th.join();
  EXPECT_EQ(mismatches.load(), 0);
  EXPECT_EQ(CColorConversion::InstanceCount(), 1);
  EXPECT_EQ(CColorConversion::ClampTable(), nullptr);
}

}  // namespace
