// DvrMonitorModel.h: the console's spot-monitor output: the default dwell time, whether video is
// interleaved on alarm, and the camera sequence the spot client plays from the sequence file. The
// two settings are system configuration keys; the sequence is the file named by "SEQUENCE_PATH",
// after whose writing the spot client is told to reload. GUI thread only.
#ifndef ZT_ADMINVIEW_DVRMONITORMODEL_H
#define ZT_ADMINVIEW_DVRMONITORMODEL_H

#include "BaseConfigModel.h"

#include <QString>
#include <QStringList>

#include <vector>

/// One camera as the sequence sees it.
struct SpotMonitorCamera {
  QString udn;
  QString name;
  /// The video input number minus 1: the file's "ChannelNumber".
  int channel = 0;
  /// Sort position: the input number minus 1 in the model, the list position in the tab.
  int ordinal = 0;
  bool sequenced = false;
  /// Not to be edited; the model always sets false.
  bool readonly = false;
  int dwellTime = 0;
};

/// One entry of the sequence file.
struct SpotChannel {
  int channelNumber = 0;
  int seconds = 0;
};

using SpotMonitorVector = std::vector<SpotMonitorCamera>;
using SpotChannelVector = std::vector<SpotChannel>;

class QDomNode;

class DvrMonitorModel : public BaseConfigModel {
 public:
  /// The program the spot client runs from when "SEQUENCE_CLIENT" names none.
  static const char* const kDefaultSpotClient;

  DvrMonitorModel();
  ~DvrMonitorModel() override;

  /// The interleave flag, the cameras and the sequence, then the dwell time: all three always; the
  /// result is the sequence's.
  bool Load();
  /// The interleave flag, the sequence, then the dwell time: all three always; true when all took.
  bool Save();

  bool InterleaveVideoOnAlarm() const { return m_InterleaveVideoOnAlarm; }
  bool InterleaveVideoOnAlarm(bool value) { return m_InterleaveVideoOnAlarm = value; }
  int DwellTime() const { return m_DwellTime; }
  int DwellTime(int value) { return m_DwellTime = value; }
  SpotMonitorVector* SpotMonitorCameras() { return &m_SpotMonitorCameras; }
  SpotMonitorVector* SpotMonitorCameras(SpotMonitorVector cameras);
  SpotMonitorVector* AllCameras() { return &m_AllCameras; }

  /// Every camera that may be sequenced from the device list, and the sequence from the file:
  /// false, with all three lists empty, when the file cannot be read.
  bool LoadSpotMonitorCameras();
  /// Keeps in the sequence only cameras that are still enabled, visible ones, and saves it.
  void RemoveDisabledCameras();

 private:
  bool LoadInterleaveVideoOnAlarm();
  bool SaveInterleaveVideoOnAlarm();
  bool LoadInterleaveDwellTime();
  bool SaveInterleaveDwellTime();
  /// Writes the file and tells the client to reload; the result is that of the reload of the model.
  bool SaveSpotMonitorCameras();
  bool loadSpotConfiguration();
  void initChannels(const QDomNode& node);
  void AddChannel(int channelNumber, int seconds);
  void setSequencedAndSeconds();
  /// Starts the spot client with `argument`, without waiting and without a shell.
  static void StartSpotClient(const QString& argument);
  /// The sequence file's path; empty when "SEQUENCE_PATH" is unset.
  static QString SequencePath();

  int m_DwellTime = 10;
  bool m_InterleaveVideoOnAlarm = false;
  SpotMonitorVector m_AllCameras;
  SpotMonitorVector m_SpotMonitorCameras;
  SpotChannelVector m_SpotChannels;
};

#endif
