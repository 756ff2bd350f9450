// TileRecorderFixture.h: a test recorder for the tile's recorded-playback cases: the agents' bench
// device plays the recorder, its scripted VideoOutput grants a recording whose media SimRtspServer
// serves, and its scripted StreamControl records what the player asks of the session. The tiles run
// on real parts: the engine's factory with the real player and video agents, a fixture device
// manager that logs the operator in with the live and search rights, and a board window on the X
// display whose render surface a fixture main view hands out.
#ifndef ZT_VIDEOTILE_TESTS_TILERECORDERFIXTURE_H
#define ZT_VIDEOTILE_TESTS_TILERECORDERFIXTURE_H

// The bench first: its header uses names that Qt's keywords would take.
#include "GuiAgentBenchRoad.h"

#include <QFrame>
#include <QWidget>

#include <memory>
#include <string>
#include <vector>

class COnlineDeviceObj;
class CVideoWidget;
namespace rtsptest {
class PeerProcess;
}

namespace tile_recorder_test {

/// Each case: StartRecorder, then tiles of the camera in the board's cells (NewTile). The camera's
/// recorder is the bench device; a tile's PreparePlayback connects the recording through it.
class TileRecorderRoad : public guiagenttest::BenchRoad {
 protected:
  TileRecorderRoad();
  ~TileRecorderRoad() override;

  /// The camera whose recordings the bench recorder keeps.
  static constexpr const char* kCameraUdn = "uuid:tile-recorder-camera-1";
  /// The session id the recorder grants.
  static constexpr const char* kSessionId = "rec-1";

  /// Everything above, from the catalogue `catalogue` (the fixture directory's), with the recording
  /// "rec" served as `codec` ("h264", "mpeg4", "jpeg"). Skips off the X display.
  void StartRecorder(const char* catalogue, const char* codec = "h264");
  void TearDown() override;

  /// A tile of the camera in cell `cell` (0 or 1), active and live, owned by the cell.
  CVideoWidget* NewTile(int cell);
  /// The StreamControl actions (action, arguments) since the last call.
  std::vector<agenttest::Recorded> StreamControlActions();
  /// The VideoOutput actions since the last call.
  std::vector<agenttest::Recorded> VideoOutputActions();
  /// An argument of a record, "<none>" without it.
  static std::string Arg(const agenttest::Recorded& record, const char* name);

  /// The camera and its recorder, listed in the session store, which owns them.
  COnlineDeviceObj* camera = nullptr;
  COnlineDeviceObj* recorder = nullptr;
  std::unique_ptr<QWidget> board;
  QWidget* surface = nullptr;
  QFrame* cells[2] = {nullptr, nullptr};
  /// "rtsp://127.0.0.1:<port>/".
  std::string rtspBase;

 private:
  void Take(std::vector<agenttest::Recorded>* streamControl, std::vector<agenttest::Recorded>* videoOutput);
  std::unique_ptr<rtsptest::PeerProcess> m_server;
  std::vector<CVideoWidget*> m_tiles;
  std::vector<agenttest::Recorded> m_streamControl;
  std::vector<agenttest::Recorded> m_videoOutput;
};

}  // namespace tile_recorder_test

/// For the fixture main view: the board's render surface (null without a board).
extern "C" __attribute__((visibility("default"))) QWidget* TileRecorderRenderSurface();

#endif
