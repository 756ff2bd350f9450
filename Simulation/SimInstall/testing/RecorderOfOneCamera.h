// RecorderOfOneCamera.h: the smallest installation an export runs against: a camera and a recorder of it.
#ifndef ZT_SIMINSTALL_TESTING_RECORDEROFONECAMERA_H
#define ZT_SIMINSTALL_TESTING_RECORDEROFONECAMERA_H

#include "SimInstallation.h"

#include <string>

namespace simtest {

/// The MPEG-4 camera "Gate" and the recorder "Rack" holding one recording of it from `start` to `end`
/// (seconds from now, "-900"), the system manager on the key ports 60000/60001. The exporter's requests are
/// unsigned: the recorder must not ask for a signature.
inline SimInstallation::Options RecorderOfOneCamera(const std::string& start, const std::string& end) {
  SimInstallation::Options options;
  options.smBasePort = 60000;
  options.securityMode = 0;
  siminstall::PlannedDevice camera;
  camera.name = "Gate";
  camera.codec = "mpeg4";
  siminstall::PlannedDevice recorder;
  recorder.kind = siminstall::PlannedDevice::Kind::Recorder;
  recorder.name = "Rack";
  siminstall::PlannedRecording recording;
  recording.camera = "Gate";
  recording.start = start;
  recording.end = end;
  recorder.recordings.push_back(recording);
  options.devices = {camera, recorder};
  return options;
}

}  // namespace simtest

#endif
