// StreamParameters.cpp: the session's stream record, one lock per access.
#include "StreamParameters.h"

#include "ApiCommon/Trace.h"

#include <ace/Guard_T.h>

namespace {
typedef ACE_Guard<ACE_Recursive_Thread_Mutex> Lock;
}

// The previous refresh time starts far in the past (900, not now), so a session whose streams were
// never connected counts as overdue for a refresh.
StreamParameters::StreamParameters() {
  VarnoAPI::Trace::Write(VarnoAPI::Trace::VERBOSE, __FILE__, __LINE__, "Streamparameters constructor\n");
}

StreamParameters::~StreamParameters() {
  VarnoAPI::Trace::Write(VarnoAPI::Trace::VERBOSE, __FILE__, __LINE__, "Streamparameters destructor\n");
}

int StreamParameters::GetVideoOutputCodecId() {
  Lock lock(m_mutex);
  return m_videoOutputCodecId;
}

void StreamParameters::SetVideoOutputCodecId(int value) {
  Lock lock(m_mutex);
  m_videoOutputCodecId = value;
}

int StreamParameters::GetVideoInputCodecId() {
  Lock lock(m_mutex);
  return m_videoInputCodecId;
}

void StreamParameters::SetVideoInputCodecId(int value) {
  Lock lock(m_mutex);
  m_videoInputCodecId = value;
}

int StreamParameters::GetVideoFrameWidth() {
  Lock lock(m_mutex);
  return m_videoFrameWidth;
}

void StreamParameters::SetVideoFrameWidth(int value) {
  Lock lock(m_mutex);
  m_videoFrameWidth = value;
}

int StreamParameters::GetVideoFrameHeight() {
  Lock lock(m_mutex);
  return m_videoFrameHeight;
}

void StreamParameters::SetVideoFrameHeight(int value) {
  Lock lock(m_mutex);
  m_videoFrameHeight = value;
}

int StreamParameters::GetVideoFrameRate() {
  Lock lock(m_mutex);
  return m_videoFrameRate;
}

void StreamParameters::SetVideoFrameRate(int value) {
  Lock lock(m_mutex);
  m_videoFrameRate = value;
}

int StreamParameters::GetVideoBitRate() {
  Lock lock(m_mutex);
  return m_videoBitRate;
}

void StreamParameters::SetVideoBitRate(int value) {
  Lock lock(m_mutex);
  m_videoBitRate = value;
}

int StreamParameters::GetVideoGopSize() {
  Lock lock(m_mutex);
  return m_videoGopSize;
}

void StreamParameters::SetVideoGopSize(int value) {
  Lock lock(m_mutex);
  m_videoGopSize = value;
}

std::string StreamParameters::GetVideoRtpAddress() {
  Lock lock(m_mutex);
  return m_videoRtpAddress;
}

void StreamParameters::SetVideoRtpAddress(const std::string& value) {
  Lock lock(m_mutex);
  m_videoRtpAddress = value;
}

std::string StreamParameters::GetVideoRtpPort() {
  Lock lock(m_mutex);
  return m_videoRtpPort;
}

void StreamParameters::SetVideoRtpPort(const std::string& value) {
  Lock lock(m_mutex);
  m_videoRtpPort = value;
}

std::string StreamParameters::GetVideoSourceIp() {
  Lock lock(m_mutex);
  return m_videoSourceIp;
}

void StreamParameters::SetVideoSourceIp(const std::string& value) {
  Lock lock(m_mutex);
  m_videoSourceIp = value;
}

long StreamParameters::GetPreviousRefreshTime() {
  Lock lock(m_mutex);
  return m_previousRefreshTime;
}

void StreamParameters::SetPreviousRefreshTime(long value) {
  Lock lock(m_mutex);
  m_previousRefreshTime = value;
}

std::string StreamParameters::GetLocalIp() {
  Lock lock(m_mutex);
  return m_localIp;
}

void StreamParameters::SetLocalIp(const std::string& value) {
  Lock lock(m_mutex);
  m_localIp = value;
}

std::string StreamParameters::GetAudioSourceIp() {
  Lock lock(m_mutex);
  return m_audioSourceIp;
}

void StreamParameters::SetAudioSourceIp(const std::string& value) {
  Lock lock(m_mutex);
  m_audioSourceIp = value;
}

std::string StreamParameters::GetAudioRtpAddress() {
  Lock lock(m_mutex);
  return m_audioRtpAddress;
}

void StreamParameters::SetAudioRtpAddress(const std::string& value) {
  Lock lock(m_mutex);
  m_audioRtpAddress = value;
}

std::string StreamParameters::GetAudioRtpPort() {
  Lock lock(m_mutex);
  return m_audioRtpPort;
}

void StreamParameters::SetAudioRtpPort(const std::string& value) {
  Lock lock(m_mutex);
  m_audioRtpPort = value;
}

std::string StreamParameters::GetAudioFormat() {
  Lock lock(m_mutex);
  return m_audioFormat;
}

void StreamParameters::SetAudioFormat(const std::string& value) {
  Lock lock(m_mutex);
  m_audioFormat = value;
}

std::string StreamParameters::GetVideoStartTime() {
  Lock lock(m_mutex);
  return m_videoStartTime;
}

void StreamParameters::SetVideoStartTime(const std::string& value) {
  Lock lock(m_mutex);
  m_videoStartTime = value;
}

std::string StreamParameters::GetVideoEndTime() {
  Lock lock(m_mutex);
  return m_videoEndTime;
}

void StreamParameters::SetVideoEndTime(const std::string& value) {
  Lock lock(m_mutex);
  m_videoEndTime = value;
}

std::string StreamParameters::GetAudioStartTime() {
  Lock lock(m_mutex);
  return m_audioStartTime;
}

void StreamParameters::SetAudioStartTime(const std::string& value) {
  Lock lock(m_mutex);
  m_audioStartTime = value;
}

std::string StreamParameters::GetAudioEndTime() {
  Lock lock(m_mutex);
  return m_audioEndTime;
}

void StreamParameters::SetAudioEndTime(const std::string& value) {
  Lock lock(m_mutex);
  m_audioEndTime = value;
}

int StreamParameters::GetAudioBitRate() {
  Lock lock(m_mutex);
  return m_audioBitRate;
}

void StreamParameters::SetAudioBitRate(int value) {
  Lock lock(m_mutex);
  m_audioBitRate = value;
}

int StreamParameters::GetAudioSampleSize() {
  Lock lock(m_mutex);
  return m_audioSampleSize;
}

void StreamParameters::SetAudioSampleSize(int value) {
  Lock lock(m_mutex);
  m_audioSampleSize = value;
}

int StreamParameters::GetAudioSampleRate() {
  Lock lock(m_mutex);
  return m_audioSampleRate;
}

void StreamParameters::SetAudioSampleRate(int value) {
  Lock lock(m_mutex);
  m_audioSampleRate = value;
}

int StreamParameters::GetAudioChannelNumber() {
  Lock lock(m_mutex);
  return m_audioChannelNumber;
}

void StreamParameters::SetAudioChannelNumber(int value) {
  Lock lock(m_mutex);
  m_audioChannelNumber = value;
}

int StreamParameters::GetClipNumber() {
  Lock lock(m_mutex);
  return m_clipNumber;
}

void StreamParameters::SetClipNumber(int value) {
  Lock lock(m_mutex);
  m_clipNumber = value;
}
