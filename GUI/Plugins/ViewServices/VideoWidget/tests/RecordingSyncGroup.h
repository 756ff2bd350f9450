// RecordingSyncGroup.h: the tests' sync group of the stand-in player: its media controller, which
// every playback command of a tile reaches, records each command as a line.
#ifndef ZT_VIDEOTILE_TESTS_RECORDINGSYNCGROUP_H
#define ZT_VIDEOTILE_TESTS_RECORDINGSYNCGROUP_H

#include "RecordingPlayer.h"

#include "System/RkThrow.h"

#include <QString>

#include <string>
#include <vector>

namespace video_tile_test {

inline std::string Speed(float s) { return QString::number(static_cast<double>(s)).toStdString(); }

// The group's media controller: every command as a line; on demand the play commands throw.
class RecordingController : public RecordingStream {
 public:
  void Play(float speed, RK_INT32 /*reserved*/, const TIME_INFO* start) override {
    calls.push_back("Play " + Speed(speed));
    starts.push_back(start != nullptr ? *start : TIME_INFO{0, 0, 0, 0});
    if (throws) RkThrowUnexpected(__LINE__, "RecordingSyncGroup");
  }
  void Reverse(float speed, RK_INT32 /*reserved*/, const TIME_INFO* start) override {
    calls.push_back("Reverse " + Speed(speed));
    starts.push_back(start != nullptr ? *start : TIME_INFO{0, 0, 0, 0});
    if (throws) RkThrowUnexpected(__LINE__, "RecordingSyncGroup");
  }
  void Pause(RK_BOOL bSetSpeed) override { calls.push_back("Pause " + std::to_string(bSetSpeed)); }
  void Seek(QString* time) override { calls.push_back("Seek " + time->toStdString()); }
  void SeekAndPlay(QString* time) override { calls.push_back("SeekAndPlay " + time->toStdString()); }
  void FrameAdvance() override { calls.push_back("FrameAdvance"); }
  void SeekPreviousEvent(const TIME_INFO* from, RK_INT32 /*reserved*/) override {
    calls.push_back("SeekPreviousEvent");
    starts.push_back(*from);
  }
  void SeekNextEvent(const TIME_INFO* /*from*/, RK_INT32 /*reserved*/) override {
    calls.push_back("SeekNextEvent");
  }
  void MarkEvent(const TIME_INFO* at) override { calls.push_back("MarkEvent " + std::to_string(at->time)); }
  void Stop() override { ++stops; }

  std::vector<std::string> calls;
  int stops = 0;
  std::vector<TIME_INFO> starts;
  bool throws = false;
};

// The tile's group: it answers only with its controller, of the type a test needs.
template <class Controller>
class RecordingGroupOf : public IAVSyncGroup {
 public:
  RK_INT32 AddRef(RK_INT32 n) override { return refs += n; }
  RK_INT32 Release(RK_INT32 n) override { return refs += n; }
  RK_BOOL Join(IAVStream* /*s*/, RK_BOOL r, RK_BOOL p, RK_UINT16 f, RK_BOOL /*sp*/) override {
    membership.push_back("Join " + std::to_string(r) + " " + std::to_string(p) + " " + std::to_string(f));
    return 1;
  }
  RK_BOOL Leave(IAVStream* /*s*/, RK_BOOL /*r*/, RK_UINT16 l, RK_UINT16 f, RK_BOOL /*sp*/) override {
    membership.push_back("Leave " + std::to_string(l) + " " + std::to_string(f));
    return 1;
  }
  void RestoreState() override {}
  void RemoveStreamFromCollection(IAVStream* /*s*/) override {}
  bool IsPlaying() override { return false; }
  void LeaveAll() override {}
  RK_UINT32 ReconfigureStream(IAVStream* /*s*/, unsigned short& /*f*/) override { return 0; }
  RK_INT32 QueryInterface(const char* iid, void** out) override {
    if (std::string(iid) != AVPLAYER::kMediaControllerIid) return 0;
    controller.AddRef(1);
    *out = static_cast<IAVStream*>(&controller);
    return 1;
  }
  Controller controller;
  int refs = 0;
  /// Joins (restore, primary, pipelines) and leaves (leaving, frozen), in order.
  std::vector<std::string> membership;
};
using RecordingGroup = RecordingGroupOf<RecordingController>;

// The player of the host whose new sync groups are the recording one.
template <class Group>
class GroupPlayerOf : public HostPlayer {
 public:
  IAVSyncGroup* CreateSyncGroup() override {
    group.AddRef(1);
    return &group;
  }
  Group group;
};
using GroupPlayer = GroupPlayerOf<RecordingGroup>;

}  // namespace video_tile_test

#endif
