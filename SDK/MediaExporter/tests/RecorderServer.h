// RecorderServer.h: one scripted recorder on one port, as the exporter meets a recorder: its video
// output, and its audio output and stream control under the paths that name them.
#ifndef MEDIAEXPORTER_TESTS_RECORDERSERVER_H
#define MEDIAEXPORTER_TESTS_RECORDERSERVER_H

struct soap;

namespace soaptest {

/// Serves one request: paths naming "StreamControl" or "AudioOutput" go to the device services, every
/// other path to the video output service.
int ServeRecorder(struct soap* context);

}  // namespace soaptest

#endif
