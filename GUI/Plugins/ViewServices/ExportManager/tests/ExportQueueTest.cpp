// ExportQueueTest.cpp: the export queues: the requested range cut to what the stream offers and
// written back into the camera's own session, the texts of a prepared item, eviction at the limit,
// and who owns an item when.
#include "ExportManagerHost.h"

#include "GuiTesting/GuiTestHost.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtAutoRef.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

using emtest::At;

std::string Text(const CZtTime& t) {
  std::string text;
  // GetUTC is called on a temporary copy, which leaves the caller's const time alone.
  CZtTime(t).GetUTC(text);
  // Skips the 11 characters of the date and the "T", so "2026-12-28T10:30:00" gives "10:30:00".
  // substr throws on a shorter text, so GetUTC has to fill in a date even for an unset time, which
  // the traces of the clamp test pass in.
  return text.substr(11);  // the clock of the day
}

// Counts its deletions.
class CountedItem : public CPlaylistItem {
 public:
  explicit CountedItem(int* deleted) : m_deleted(deleted) {}
  // Writes through a pointer to the test's own counter, so that counter must outlive the item and
  // any queue that may still delete it.
  ~CountedItem() override { ++*m_deleted; }

 private:
  int* m_deleted;
};

// Reads the range from the device itself, not from a clip, so it shows what an update wrote back
// into the camera's session. Nothing is checked for null: use it only on a device that has stream
// parameters and a session.
std::string SessionRange(COnlineDeviceObj* device) {
  CZtAutoRef<StreamParameters> params(device->GetStreamParameters(), 0);
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  return session->GetStartTime() + " " + session->GetEndTime();
}

TEST(ExportQueue, TheClipRangeIsCutToTheRequestedOneWithStrictComparisons) {
  const struct {
    CZtTime exportStart, exportEnd, clipStart, clipEnd;
    bool valid;
    const char* expected;  // the clip range after, when valid
  } cases[] = {
      {At(10, 0, 0), At(11, 0, 0), At(9, 0, 0), At(10, 30, 0), true, "10:00:00-10:30:00"},
      {At(10, 0, 0), At(11, 0, 0), At(10, 15, 0), At(10, 45, 0), true, "10:15:00-10:45:00"},
      {At(10, 0, 0), At(11, 0, 0), At(9, 0, 0), At(12, 0, 0), true, "10:00:00-11:00:00"},
      // Touching at one instant only.
      {At(10, 0, 0), At(11, 0, 0), At(11, 0, 0), At(12, 0, 0), false, nullptr},
      {At(10, 0, 0), At(11, 0, 0), At(9, 0, 0), At(10, 0, 0), false, nullptr},
      // An inverted or unset request.
      {At(11, 0, 0), At(10, 0, 0), At(10, 15, 0), At(10, 45, 0), false, nullptr},
      {CZtTime(), At(11, 0, 0), At(10, 15, 0), At(10, 45, 0), false, nullptr},
      {At(10, 0, 0), CZtTime(), At(10, 15, 0), At(10, 45, 0), false, nullptr},
      // A stream without a range.
      {At(10, 0, 0), At(11, 0, 0), CZtTime(), At(10, 45, 0), false, nullptr},
  };
  for (const auto& c : cases) {
    // The clamp takes the clip range as in-out arguments, so each case hands it copies. In the
    // first case the later start, 10:00 over 09:00, and the earlier end, 10:30 over 11:00, are
    // kept.
    CZtTime start = c.clipStart;
    CZtTime end = c.clipEnd;
    const bool valid = CExportQueue::ClampExportTimeRange(c.exportStart, c.exportEnd, start, end);
    SCOPED_TRACE(Text(c.exportStart) + "-" + Text(c.exportEnd) + " over " + Text(c.clipStart) + "-" +
                 Text(c.clipEnd));
    EXPECT_EQ(valid, c.valid);
    // After a refusal the contents of start and end are left open, so callers must look at the
    // result before using them.
    if (c.valid) {
      EXPECT_EQ(Text(start) + "-" + Text(end), c.expected);
    }
  }
}

class ExportQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure here keeps the test body from running, but TearDown still runs, which is why
    // it checks m_manager for null.
    ASSERT_TRUE(emtest::Start("op")) << GuiTestHost::SkipReason().toStdString();
    m_manager = static_cast<CExportManagerPlugin*>(CFactory::Instance()->GetPlugin("ExportManager"));
    ASSERT_NE(m_manager, nullptr);
  }
  void TearDown() override {
    // The manager is released before the factory unloads its plugins. Posted events are run last
    // so that none is left for the next test.
    if (m_manager != nullptr) m_manager->Release(-1);
    CFactory::Instance()->UnloadAll();
    GuiTestHost::RunPostedEvents();
  }
  CExportManagerPlugin* m_manager = nullptr;
};

// The real device object: its shared session is rewritten to the cut range, which the tile sees.
TEST_F(ExportQueueTest, AddingCutsTheCamerasOwnSessionAndFillsTheListTexts) {
  // Declared before the queue and the clip that points to it, so the camera outlives both.
  std::unique_ptr<COnlineDeviceObj> camera(
      emtest::AddCamera("uuid:cam-1", "2026-12-28T09:00:00.5", "2026-12-28T10:30:00"));
  CExportQueue queue(m_manager);
  auto* item = new CPlaylistItem();
  item->m_exportFormat = QStringLiteral("FileFormatVarno");
  auto* clip = new CExportClips();
  clip->SetDevice(camera.get());
  clip->m_exportStartTime = At(10, 0, 0);
  clip->m_exportEndTime = At(11, 0, 0);
  // The null entry comes first on purpose: the queue has to step over it, and the item's texts
  // must come from the one real clip.
  item->m_clips << nullptr << clip;
  // Starts out non-null so that the check for nullptr below proves that Add writes this argument
  // even when nothing is evicted.
  CPlaylistItem* evicted = &*item;
  ASSERT_TRUE(queue.Add(item, true, false, false, &evicted));
  EXPECT_EQ(evicted, nullptr);
  EXPECT_EQ(queue.FirstItem(), item);
  EXPECT_TRUE(clip->m_bHasVideo);
  EXPECT_FALSE(clip->m_bHasAudio);
  // The request of 10:00 to 11:00 over a stream of 09:00 to 10:30 leaves 10:00 to 10:30, hence the
  // half hour in both duration texts.
  EXPECT_EQ(Text(clip->m_videoStartTime) + "-" + Text(clip->m_videoEndTime), "10:00:00-10:30:00");
  EXPECT_EQ(SessionRange(camera.get()), "2026-12-28T10:00:00 2026-12-28T10:30:00");
  EXPECT_EQ(clip->m_status, EXPORT_STATUS_WAITING);
  EXPECT_EQ(clip->m_durationText, QStringLiteral("00:30:00"));
  EXPECT_EQ(item->m_durationText, QStringLiteral("00:30:00"));
  EXPECT_EQ(clip->m_cameraName, QStringLiteral("uuid:cam-1"));
  EXPECT_EQ(item->m_exportFormatDisplayName, QStringLiteral("Display of FileFormatVarno"));
  EXPECT_FALSE(clip->m_sizeText.isEmpty());
  // The player's allowance is in the item's total: 22 MiB and a little more.
  EXPECT_TRUE(item->m_sizeText.endsWith(QLatin1String(" MB"))) << item->m_sizeText.toStdString();
  // Takes the number before the space and tests only a lower bound, because the clip's own
  // estimated size comes on top of the player's share.
  EXPECT_GE(item->m_sizeText.section(QLatin1Char(' '), 0, 0).toDouble(), 22.0);
  // The queue owns the item until it is removed. Deleting it while still queued would make the
  // queue's destructor delete it a second time.
  queue.Remove(item);
  delete item;
}

// The time value keeps whole seconds of a session's text: a fraction (padded or not) is read away,
// and the range written back has none.
TEST_F(ExportQueueTest, FractionsOfTheSessionsTextsAreReadAsTheirWholeSecond) {
  std::unique_ptr<COnlineDeviceObj> camera(
      emtest::AddCamera("uuid:cam-1", "2026-12-28T10:15:00.5", "2026-12-28T10:45:00.25"));
  {
    CZtAutoRef<StreamParameters> audio(camera->GetStreamParameters(), 0);
    // Video and audio now share one stream parameters object and so one session. The video update
    // below therefore rewrites the same texts that the audio update reads afterwards.
    camera->SetAudioStreamParameters(audio.Raw());
  }
  CExportClips clip;
  clip.SetDevice(camera.get());
  clip.m_exportStartTime = At(10, 0, 0);
  clip.m_exportEndTime = At(11, 0, 0);
  CExportQueue queue(m_manager);
  queue.UpdateVideoStreamParameters(&clip);
  ASSERT_TRUE(clip.m_bHasVideo);
  EXPECT_EQ(Text(clip.m_videoStartTime) + "-" + Text(clip.m_videoEndTime), "10:15:00-10:45:00");
  EXPECT_EQ(SessionRange(camera.get()), "2026-12-28T10:15:00 2026-12-28T10:45:00");
  // The audio side (here the same session) is read the same way.
  queue.UpdateAudioStreamParameters(&clip);
  ASSERT_TRUE(clip.m_bHasAudio);
  EXPECT_EQ(Text(clip.m_audioStartTime) + "-" + Text(clip.m_audioEndTime), "10:15:00-10:45:00");
  CZtTime start;
  CZtTime end;
  // Static and fed by the ranges that the two updates stored in the clip. Both sides are equal
  // here, so the common range is the same 10:15 to 10:45.
  CExportQueue::CalculateDuration(&clip, start, end);
  EXPECT_EQ(Text(start) + "-" + Text(end), "10:15:00-10:45:00");
}

TEST_F(ExportQueueTest, ARequestEndingWhereTheStreamStartsHasNoVideo) {
  std::unique_ptr<COnlineDeviceObj> camera(
      emtest::AddCamera("uuid:cam-1", "2026-12-28T11:00:00", "2026-12-28T12:00:00"));
  std::unique_ptr<COnlineDeviceObj> silent(emtest::AddCamera("uuid:cam-2", nullptr, nullptr));
  CExportQueue queue(m_manager);
  // The first camera's stream begins at 11:00, the very instant the request ends; the second was
  // added without a start or end.
  for (COnlineDeviceObj* device : {camera.get(), silent.get()}) {
    CExportClips clip;
    clip.SetDevice(device);
    // Preset to true so that the update has to clear the flag itself; a default of false would
    // prove nothing.
    clip.m_bHasVideo = true;
    clip.m_exportStartTime = At(10, 0, 0);
    clip.m_exportEndTime = At(11, 0, 0);
    queue.UpdateVideoStreamParameters(&clip);
    EXPECT_FALSE(clip.m_bHasVideo) << device->GetUdn().toStdString();
  }
  // A refused cut must leave the camera's session as it was, since other users of the device read
  // the same one.
  EXPECT_EQ(SessionRange(camera.get()), "2026-12-28T11:00:00 2026-12-28T12:00:00");
}

TEST_F(ExportQueueTest, AtItsLimitTheQueueEvictsFromTheFarEndAndGivesTheItemBack) {
  int deleted = 0;
  CPlaylistItem* first = nullptr;
  CPlaylistItem* last = nullptr;
  {
    CExportQueue queue(m_manager);
    queue.SetMaxSize(3);
    queue.SetMaxSize(0);  // ignored
    // Three items fill the queue exactly to its limit, so none is evicted yet. The texts below
    // call them by age: first is the oldest, last the newest.
    for (int i = 0; i < 3; ++i) {
      auto* item = new CountedItem(&deleted);
      if (i == 0) first = item;
      last = item;
      EXPECT_EQ(queue.AddToQueue(item, false, false), nullptr);
    }
    auto* back = new CountedItem(&deleted);
    EXPECT_EQ(queue.AddToQueue(back, false, false), first) << "added at the back, the oldest goes";
    auto* front = new CountedItem(&deleted);
    // Traced with a, b, c as the three items: adding back evicts a and leaves b, c, back; adding
    // front at the head then evicts back and leaves front, b, c.
    EXPECT_EQ(queue.AddToQueue(front, true, false), back) << "added at the front, the last goes";
    EXPECT_EQ(queue.FirstItem(), front);
    EXPECT_EQ(queue.Size(), 3);
    EXPECT_EQ(deleted, 0) << "evicted items are the caller's";
    delete first;
    delete back;
    // Asked to, the queue deletes the evicted item itself.
    EXPECT_NE(queue.AddToQueue(new CountedItem(&deleted), false, true), nullptr);
    EXPECT_EQ(deleted, 3);
    // Contains is given a deleted item's address and must only compare it. The new item was
    // allocated before front was deleted, so it cannot have taken over that address.
    EXPECT_FALSE(queue.Contains(front)) << "added at the back, the first went";
    EXPECT_TRUE(queue.Contains(last));
    EXPECT_EQ(queue.AddToQueue(nullptr, false, false), nullptr);
  }
  // The queue still held b, c and the newest item, so its destructor adds three to the three
  // deletions before.
  EXPECT_EQ(deleted, 6) << "a queue deletes what it still holds";
}

TEST_F(ExportQueueTest, RemoveTakesTheFirstOccurrenceOnlyAndGivesItBack) {
  int deleted = 0;
  auto* item = new CountedItem(&deleted);
  auto* other = new CountedItem(&deleted);
  // Only the second item carries the object, so the search has to pass the first one. Searching
  // for nullptr finds nothing.
  other->m_pMsgObject = m_manager;
  {
    CExportQueue queue(m_manager);
    queue.AddToQueue(item, false, false);
    queue.AddToQueue(other, false, false);
    queue.AddToQueue(item, false, false);
    EXPECT_EQ(queue.FindMsgObject(m_manager), other);
    EXPECT_EQ(queue.FindMsgObject(nullptr), nullptr);
    // The queue holds item, other, item. The first removal leaves other, item, and the second
    // leaves other alone. Removing an absent item or null does nothing.
    queue.Remove(item);
    EXPECT_EQ(queue.Size(), 2);
    EXPECT_EQ(queue.FirstItem(), other);
    EXPECT_TRUE(queue.Contains(item));
    queue.Remove(item);
    queue.Remove(item);
    queue.Remove(nullptr);
    EXPECT_FALSE(queue.Contains(item));
    EXPECT_EQ(deleted, 0);
  }
  // Only other was still queued when the queue went. Both entries of item had to be removed first,
  // or the delete below would be a second one.
  EXPECT_EQ(deleted, 1);
  delete item;
}

// A queue without its manager refuses the item and leaves it to the caller, with a log line.
TEST_F(ExportQueueTest, AFailedAddLeavesTheItemWithTheCaller) {
  int deleted = 0;
  // Lives on the stack, so the failed Add must neither keep nor delete it.
  CountedItem item(&deleted);
  CExportQueue orphan;
  const auto before = CMsgLogger::Instance()->Ring().size();
  CPlaylistItem* evicted = &item;
  EXPECT_FALSE(orphan.Add(&item, true, false, false, &evicted));
  EXPECT_EQ(evicted, nullptr);
  EXPECT_EQ(orphan.Size(), 0);
  EXPECT_EQ(deleted, 0);
  EXPECT_GT(CMsgLogger::Instance()->Ring().size(), before);
}

}  // namespace
