// MediaFrame.cpp: frame buffers and their kinds.
#include "System/MediaFrame.h"

#include "System/ZtMutex.h"

#include <cstring>

// Owns a byte buffer with its size, used count, kind and a recursive mutex, and gives the video,
// audio and motion frames their fixed starting sizes. The frame code here does not take the mutex
// itself: users get it through GetLock and hold it around their own work.
MediaFrame::MediaFrame()
    : m_buffer(nullptr), m_bufferSize(0), m_bufferUsed(0), m_lock(), m_frameType(MEDIA::FRAME_NONE) {
  ZtMutex::InitRecursive(m_lock);
}

MediaFrame::~MediaFrame() {
  delete[] m_buffer;
  pthread_mutex_destroy(&m_lock);
}

unsigned char*& MediaFrame::GetBuffer() { return m_buffer; }
unsigned int MediaFrame::GetBufferSize() { return m_bufferSize; }
unsigned int& MediaFrame::GetBufferUsed() { return m_bufferUsed; }
void MediaFrame::SetBufferUsed(unsigned int used) { m_bufferUsed = used; }

// The old bytes are dropped, not copied. Pointer and size are reset before the new allocation, so
// if that throws, the destructor deletes a null pointer and not the old buffer a second time.
void MediaFrame::SetBufferSize(unsigned int size) {
  delete[] m_buffer;
  m_buffer = nullptr;
  m_bufferSize = 0;
  m_buffer = new unsigned char[size];
  m_bufferSize = size;
}

void MediaFrame::SetFrameType(MEDIA::FRAME_TYPE type) { m_frameType = type; }
MEDIA::FRAME_TYPE MediaFrame::GetFrameType() { return m_frameType; }

int MediaFrame::IsKeyFrame() {
  const int type = static_cast<int>(m_frameType);
  return type == 1 || type == 10 || type == 11 || type == 20 ? 1 : 0;
}

void MediaFrame::Clean() {
  if (m_buffer != nullptr && m_bufferSize != 0) std::memset(m_buffer, 0, m_bufferSize);
}

pthread_mutex_t& MediaFrame::GetLock() { return m_lock; }

VideoFrame::VideoFrame() {
  SetBufferSize(0x80000);
  SetFrameType(MEDIA::VIDEO_FRAME);
}
VideoFrame::~VideoFrame() {}

AudioFrame::AudioFrame() {
  SetBufferSize(1024);
  SetFrameType(MEDIA::AUDIO_FRAME);
}
AudioFrame::~AudioFrame() {}

MotionFrame::MotionFrame() : m_zone(0) {
  SetBufferSize(204);
  SetFrameType(MEDIA::MOTION_FRAME);
}
MotionFrame::~MotionFrame() {}
void MotionFrame::SetZone(unsigned short zone) { m_zone = zone; }
unsigned short MotionFrame::GetZone() { return m_zone; }
