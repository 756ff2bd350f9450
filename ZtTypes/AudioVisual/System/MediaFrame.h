// MediaFrame.h: the bytes of one media frame, with its type and a lock lent to callers.
#ifndef ZT_AVTYPES_MEDIAFRAME_H
#define ZT_AVTYPES_MEDIAFRAME_H

#include "System/MediaQuality.h"

#include <pthread.h>

namespace MEDIA {
/// The kind of a frame; 1, 10, 11 and 20 are key frames.
enum FRAME_TYPE : int { FRAME_NONE = 0, VIDEO_FRAME = 1, AUDIO_FRAME = 10, MOTION_FRAME = 100 };
}  // namespace MEDIA

/// An owned byte buffer with its size and the count of bytes in use, a
/// frame type (0 for a plain frame) and a recursive mutex that the frame
/// never takes itself. `SetBufferUsed` is not checked: a writer fits its
/// bytes with `used <= size && length <= size - used`. `SetBufferSize`
/// frees first; when the new allocation fails its exception passes and the
/// frame has no buffer and size 0. Answers IZentorr only.
class ZTAVTYPES_EXPORT MediaFrame : public Zentorr<DynamicRef<MultiLock>> {
 public:
  MediaFrame();
  ~MediaFrame() override;

  /// 8463BB89-CB74-4295-8626-DB9B06252714
  static CRkGuid Guid() { return CRkGuid(0x8463BB89u, 0xCB74, 0x4295, 0x8626DB9B06252714ull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  virtual unsigned char*& GetBuffer();
  virtual unsigned int GetBufferSize();
  virtual unsigned int& GetBufferUsed();
  virtual void SetBufferUsed(unsigned int used);
  virtual void SetBufferSize(unsigned int size);
  virtual void SetFrameType(MEDIA::FRAME_TYPE type);
  virtual MEDIA::FRAME_TYPE GetFrameType();
  virtual int IsKeyFrame();
  /// Zeroes the whole allocated buffer.
  virtual void Clean();
  virtual pthread_mutex_t& GetLock();

 private:
  MediaFrame(const MediaFrame&) = delete;
  MediaFrame& operator=(const MediaFrame&) = delete;

  unsigned char* m_buffer;
  RK_UINT32 m_bufferSize;
  RK_UINT32 m_bufferUsed;
  pthread_mutex_t m_lock;
  MEDIA::FRAME_TYPE m_frameType;
};

/// A video frame: 524288 bytes, frame type 1.
class ZTAVTYPES_EXPORT VideoFrame : public MediaFrame {
 public:
  VideoFrame();
  ~VideoFrame() override;
  /// A05F670C-E2E9-46f3-B698-B24ABD809576
  static CRkGuid Guid() { return CRkGuid(0xA05F670Cu, 0xE2E9, 0x46F3, 0xB698B24ABD809576ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
};

/// An audio frame: 1024 bytes, frame type 10.
class ZTAVTYPES_EXPORT AudioFrame : public MediaFrame {
 public:
  AudioFrame();
  ~AudioFrame() override;
  /// 6239EDD6-D619-4248-B61B-15F861893179
  static CRkGuid Guid() { return CRkGuid(0x6239EDD6u, 0xD619, 0x4248, 0xB61B15F861893179ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
};

/// A motion frame: 204 bytes, frame type 100, and a zone number (0 until
/// set).
class ZTAVTYPES_EXPORT MotionFrame : public MediaFrame {
 public:
  MotionFrame();
  ~MotionFrame() override;
  /// 643B8087-A126-4938-988A-B87BC24DD9D1
  static CRkGuid Guid() { return CRkGuid(0x643B8087u, 0xA126, 0x4938, 0x988AB87BC24DD9D1ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  virtual void SetZone(unsigned short zone);
  virtual unsigned short GetZone();

 private:
  RK_UINT16 m_zone;
};

#endif
