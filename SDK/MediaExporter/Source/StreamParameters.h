// StreamParameters.h: the exporter's record of one export session's streams: the time window, where
// the recorder sends video and audio, where they come from, and what the recorder reported of them.
// Private to the library: the audio-visual value type of the same name lives in another library that
// the console also loads, so nothing of this class may leave this one.
#ifndef MEDIAEXPORTER_SOURCE_STREAMPARAMETERS_H
#define MEDIAEXPORTER_SOURCE_STREAMPARAMETERS_H

#include <ace/Recursive_Thread_Mutex.h>

#include <atomic>
#include <string>

/// Every accessor takes the record's lock for the one field it touches, so a field is always read or
/// written whole; the camera flag is atomic instead. Texts are returned by copy.
class StreamParameters {
 public:
  StreamParameters();
  ~StreamParameters();
  StreamParameters(const StreamParameters&) = delete;
  StreamParameters& operator=(const StreamParameters&) = delete;

  int GetVideoOutputCodecId();
  void SetVideoOutputCodecId(int value);
  int GetVideoInputCodecId();
  void SetVideoInputCodecId(int value);
  int GetVideoFrameWidth();
  void SetVideoFrameWidth(int value);
  int GetVideoFrameHeight();
  void SetVideoFrameHeight(int value);
  int GetVideoFrameRate();
  void SetVideoFrameRate(int value);
  int GetVideoBitRate();
  void SetVideoBitRate(int value);
  int GetVideoGopSize();
  void SetVideoGopSize(int value);
  std::string GetVideoRtpAddress();
  void SetVideoRtpAddress(const std::string& value);
  std::string GetVideoRtpPort();
  void SetVideoRtpPort(const std::string& value);
  std::string GetVideoSourceIp();
  void SetVideoSourceIp(const std::string& value);
  long GetPreviousRefreshTime();
  void SetPreviousRefreshTime(long value);
  std::string GetLocalIp();
  void SetLocalIp(const std::string& value);
  std::string GetAudioSourceIp();
  void SetAudioSourceIp(const std::string& value);
  std::string GetAudioRtpAddress();
  void SetAudioRtpAddress(const std::string& value);
  std::string GetAudioRtpPort();
  void SetAudioRtpPort(const std::string& value);
  std::string GetAudioFormat();
  void SetAudioFormat(const std::string& value);
  std::string GetVideoStartTime();
  void SetVideoStartTime(const std::string& value);
  std::string GetVideoEndTime();
  void SetVideoEndTime(const std::string& value);
  std::string GetAudioStartTime();
  void SetAudioStartTime(const std::string& value);
  std::string GetAudioEndTime();
  void SetAudioEndTime(const std::string& value);
  int GetAudioBitRate();
  void SetAudioBitRate(int value);
  int GetAudioSampleSize();
  void SetAudioSampleSize(int value);
  int GetAudioSampleRate();
  void SetAudioSampleRate(int value);
  int GetAudioChannelNumber();
  void SetAudioChannelNumber(int value);
  int GetClipNumber();
  void SetClipNumber(int value);

  bool IsGDA3100Camera() const { return m_gda3100Camera.load(); }
  void SetGDA3100Camera(bool value) { m_gda3100Camera.store(value); }

 private:
  ACE_Recursive_Thread_Mutex m_mutex;
  int m_videoOutputCodecId = 0;
  int m_videoInputCodecId = 0;
  int m_videoFrameWidth = 0;
  int m_videoFrameHeight = 0;
  int m_videoFrameRate = 0;
  int m_videoBitRate = 200000;
  int m_videoGopSize = 15;
  std::string m_videoRtpAddress;
  std::string m_videoRtpPort;
  std::string m_videoSourceIp;
  long m_previousRefreshTime = 900;
  std::string m_localIp;
  std::string m_audioSourceIp;
  std::string m_audioRtpAddress;
  std::string m_audioRtpPort;
  std::string m_audioFormat;
  std::string m_videoStartTime;
  std::string m_videoEndTime;
  std::string m_audioStartTime;
  std::string m_audioEndTime;
  int m_audioBitRate = 0;
  int m_audioSampleSize = 0;
  int m_audioSampleRate = 0;
  int m_audioChannelNumber = 1;
  int m_clipNumber = 0;
  std::atomic<bool> m_gda3100Camera{false};
};

#endif
