// SmPtzLocksTest.cpp: PTZ callers from their own login's peer, lock times and their cap, conflicts and
// drivers.
#include "System/SmPtzLocks.h"

#include "SmB64.h"
#include "SmGcrypt.h"
#include "System/SmStore.h"
#include "System/SmUsers.h"
#include "ZtTesting/TempDir.h"

#include <gtest/gtest.h>

#include <climits>
#include <fstream>
#include <string>

namespace {

using smtest::B64;

// A reference by name alone; its other fields keep their defaults.
sm::SmUserRef Named(const std::string& name) {
  sm::SmUserRef ref;
  ref.name = name;
  return ref;
}

class SmPtzLocksTest : public ::testing::Test {
 protected:
  // Runs once, before the first fixture object is built, so the library is ready when the members
  // below are constructed.
  static void SetUpTestSuite() { smtest::ReadyGcrypt(); }
  void SetUp() override {
    ASSERT_TRUE(users->SeedAdmin(dir.Path(sm::SmUsers::kInitialPasswordFile)));
    // The admin's password is not known beforehand: SeedAdmin leaves it in this file, and its
    // first line is the password.
    std::getline(std::ifstream(dir.Path(sm::SmUsers::kInitialPasswordFile)), password);
    admin = users->Login(Named("admin"), 1, B64(password), "127.0.0.1");
    users->CreateUser("0", "", Named("ann"), 0, 1, B64("pw-ann"), 2);
    ann = users->Login(Named("ann"), 1, B64("pw-ann"), "127.0.0.1");
    // A login id above 0 means the login succeeded. Ann's also shows that CreateUser worked, whose
    // own result is not looked at.
    ASSERT_GT(admin, 0);
    ASSERT_GT(ann, 0);
  }
  // Called while the members are still being initialised, so it must not read any of them.
  sm::SmUsersOptions Options() {
    sm::SmUsersOptions options;
    options.cost = 1000;
    return options;
  }

  zttest::TempDir dir{"smptz"};
  // The order of these members matters: the store needs the directory, the users need the store,
  // and the locks need the users and the clock.
  std::shared_ptr<sm::SmStore> store = std::make_shared<sm::SmStore>(dir.Path());
  std::shared_ptr<sm::SmUsers> users = std::make_shared<sm::SmUsers>(store, Options());
  std::int64_t now = 1000;
  // The lambda reads `now` at each call, so a change to it takes effect at once.
  sm::SmPtzLocks locks{users, 60, [this] { return now; }};
  std::string password;
  int admin = 0;
  int ann = 0;
};

TEST_F(SmPtzLocksTest, ACallerIsALiveLoginFromThePeerThatOpenedIt) {
  const std::string id = std::to_string(admin);
  EXPECT_EQ(locks.Caller(id, "127.0.0.1"), admin);
  EXPECT_EQ(locks.Caller(id, "127.0.0.2"), 0);
  // The whole text must be a number; digits with something after them are refused.
  EXPECT_EQ(locks.Caller(id + "x", "127.0.0.1"), 0);
  EXPECT_EQ(locks.Caller("", "127.0.0.1"), 0);
  EXPECT_EQ(locks.Caller("0", "127.0.0.1"), 0);
  // Ten digits at most, and no more than a login id holds: an id 2^32 past
  // the admin's is not the admin's.
  EXPECT_EQ(locks.Caller(std::string(10 - id.size(), '0') + id, "127.0.0.1"), admin);
  // For a one-digit id this puts ten zeros in front, eleven digits in all, and is refused; the
  // nine zeros above make ten digits and pass.
  EXPECT_EQ(locks.Caller(std::string(11 - id.size(), '0') + id, "127.0.0.1"), 0);
  // Cut down to 32 bits, this number would equal the admin's id, so it must be refused before any
  // narrowing.
  EXPECT_EQ(locks.Caller(std::to_string(admin + (std::int64_t{1} << 32)), "127.0.0.1"), 0);
  users->Logout(admin, "127.0.0.1", true);
  EXPECT_EQ(locks.Caller(id, "127.0.0.1"), 0);
}

TEST_F(SmPtzLocksTest, LocksLastTheAskedTimeUpToTheCap) {
  std::string holder;
  int left = 0;
  ASSERT_EQ(locks.Lock(admin, "uuid:cam", 10), sm::SmPtzLocks::kOk);
  locks.Holder("uuid:cam", holder, left);
  EXPECT_EQ(holder, std::to_string(admin));
  EXPECT_EQ(left, 10);
  EXPECT_EQ(locks.Lock(ann, "uuid:cam", 10), sm::SmPtzLocks::kLocked);
  EXPECT_EQ(locks.Unlock(ann, "uuid:cam"), sm::SmPtzLocks::kLocked);
  EXPECT_EQ(locks.Drive(ann, "uuid:cam"), sm::SmPtzLocks::kLocked);
  EXPECT_EQ(locks.Drive(admin, "uuid:cam"), sm::SmPtzLocks::kOk);
  // Ten seconds on, the lock has ended.
  now += 10;
  // The end itself is outside the lock: taken at 1000 for 10 seconds, it is gone at 1010.
  locks.Holder("uuid:cam", holder, left);
  EXPECT_EQ(holder, "");
  // The cap is 60: 60 is taken as asked; 61 is refused, and the lock held
  // keeps its own end.
  EXPECT_EQ(locks.Lock(ann, "uuid:cam", 60), sm::SmPtzLocks::kOk);
  locks.Holder("uuid:cam", holder, left);
  EXPECT_EQ(left, 60);
  now += 1;
  EXPECT_EQ(locks.Lock(ann, "uuid:cam", 61), sm::SmPtzLocks::kTooLong);
  locks.Holder("uuid:cam", holder, left);
  EXPECT_EQ(holder, std::to_string(ann));
  // Taken at 1010 for 60 seconds, the lock ends at 1070; at 1011 that leaves 59, untouched by the
  // refused request.
  EXPECT_EQ(left, 59);
  EXPECT_EQ(locks.Lock(admin, "uuid:other", 61), sm::SmPtzLocks::kTooLong);
  // A refused request on a free camera leaves it free.
  locks.Holder("uuid:other", holder, left);
  EXPECT_EQ(holder, "");
  now += 58;
  // The clock stands at 1069, one second before the end, and the lock still keeps others out.
  EXPECT_EQ(locks.Lock(admin, "uuid:cam", 5), sm::SmPtzLocks::kLocked);
  EXPECT_EQ(locks.Unlock(ann, "uuid:cam"), sm::SmPtzLocks::kOk);
  EXPECT_EQ(locks.Lock(0, "uuid:cam", 5), sm::SmPtzLocks::kNotLoggedIn);
  // A lock is its user's: the same user from another console takes it on.
  const int again = users->Login(Named("ann"), 1, B64("pw-ann"), "127.0.0.1");
  ASSERT_GT(again, 0);
  ASSERT_EQ(locks.Lock(ann, "uuid:cam", 5), sm::SmPtzLocks::kOk);
  EXPECT_EQ(locks.Lock(again, "uuid:cam", 20), sm::SmPtzLocks::kOk);
  locks.Holder("uuid:cam", holder, left);
  // The second console's request replaces the 5 seconds left with its own 20; the times are not
  // added.
  EXPECT_EQ(left, 20);
  EXPECT_EQ(locks.Lock(admin, "uuid:cam", 5), sm::SmPtzLocks::kLocked);
}

// Only 1 second to the cap is granted, as asked; a time outside is refused
// and the lock already held keeps its own end. No cap is the default.
TEST_F(SmPtzLocksTest, OnlyATimeFromOneSecondToTheCapIsGranted) {
  // A cap of 0 selects kDefaultMaxLockSeconds, so even this book has an upper bound.
  sm::SmPtzLocks uncapped{users, 0, [this] { return now; }};
  constexpr int kDefault = sm::SmPtzLocks::kDefaultMaxLockSeconds;
  const struct {
    sm::SmPtzLocks* book;
    int asked;
    sm::SmPtzLocks::Result result;
  } cases[] = {
      {&locks, 1, sm::SmPtzLocks::kOk},
      {&locks, 60, sm::SmPtzLocks::kOk},
      {&locks, 61, sm::SmPtzLocks::kTooLong},
      {&locks, 0, sm::SmPtzLocks::kTooShort},
      {&locks, -1, sm::SmPtzLocks::kTooShort},
      {&locks, INT_MIN, sm::SmPtzLocks::kTooShort},
      {&locks, INT_MAX, sm::SmPtzLocks::kTooLong},
      {&uncapped, kDefault, sm::SmPtzLocks::kOk},
      {&uncapped, kDefault + 1, sm::SmPtzLocks::kTooLong},
  };
  int camera = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.asked);
    // A new camera for each row, so no lock from an earlier row can affect the result.
    const std::string name = "uuid:cam" + std::to_string(++camera);
    std::string holder;
    int left = 0;
    EXPECT_EQ(c.book->Lock(admin, name, c.asked), c.result);
    c.book->Holder(name, holder, left);
    EXPECT_EQ(left, c.result == sm::SmPtzLocks::kOk ? c.asked : 0);
    if (c.result == sm::SmPtzLocks::kOk) continue;
    // Only refused rows get here. The holder takes 7 seconds and repeats the bad request, which
    // must neither shorten, extend nor drop the lock; the clock stands still, so exactly 7 remain.
    ASSERT_EQ(c.book->Lock(admin, name, 7), sm::SmPtzLocks::kOk);
    EXPECT_EQ(c.book->Lock(admin, name, c.asked), c.result);
    c.book->Holder(name, holder, left);
    EXPECT_EQ(holder, std::to_string(admin));
    EXPECT_EQ(left, 7);
  }
}

TEST_F(SmPtzLocksTest, AnUnlockedCameraAnotherUserDrivesIsInUseForAWhile) {
  ASSERT_EQ(locks.Drive(admin, "uuid:cam"), sm::SmPtzLocks::kOk);
  now += sm::SmPtzLocks::kInUseSeconds - 1;
  // This refused drive must not restart the waiting time: one second later, counted from the
  // admin's drive, the camera is free to Ann.
  EXPECT_EQ(locks.Drive(ann, "uuid:cam"), sm::SmPtzLocks::kInUse);
  now += 1;
  EXPECT_EQ(locks.Drive(ann, "uuid:cam"), sm::SmPtzLocks::kOk);
  // The same user from another console drives on.
  const int again = users->Login(Named("admin"), 1, B64(password), "127.0.0.1");
  EXPECT_EQ(locks.Drive(again, "uuid:other"), sm::SmPtzLocks::kOk);
  EXPECT_EQ(locks.Drive(admin, "uuid:other"), sm::SmPtzLocks::kOk);
}

}  // namespace
