// StorageEstimator.h: how many bytes an export of a recorded time range will take, from the
// installation's frame sizes and recorder media settings.
#ifndef ZT_EXPORTMANAGER_STORAGEESTIMATOR_H
#define ZT_EXPORTMANAGER_STORAGEESTIMATOR_H

#include "System/VideoQuality.h"
#include "System/RkTypes.h"

#include <QVector>

class CZtTime;
class StreamParameters;

// The export plug-ins' floating-point type (a repeated typedef of the same type is allowed).
typedef double RK_DOUBLE;

/// Loaded on the first estimate, and again on every one until the media settings were read; the
/// settings then stay as loaded. Takes no lock: one caller at a time.
class StorageEstimator {
 public:
  /// Frame sizes of one video size, only while loading.
  struct VideoFrameSize {
    VIDEO::TV_FORMAT Format = VIDEO::TVF_UNDEF;
    VIDEO::VIDEO_SIZE Size = VIDEO::VS_UNDEF;
    double I = 0;
    double P = 0;
    double I_IP = 0;
    double P_IP = 0;
  };
  /// One recorder media setting with its byte rates.
  struct VideoSettings {
    VIDEO::TV_FORMAT Format = VIDEO::TVF_UNDEF;
    VIDEO::VIDEO_SIZE Size = VIDEO::VS_UNDEF;
    RK_DOUBLE Framerate = 0;
    RK_DOUBLE GOP = 0;
    bool Pruned = false;
    RK_UINT32 ByteRate = 0;
    RK_UINT32 ByteRateIP = 0;
    RK_UINT32 PrunedByteRate = 0;
    RK_UINT32 PrunedByteRateIP = 0;
  };

  StorageEstimator();
  virtual ~StorageEstimator();

  /// Reads "Private/VideoSizeSettings.xml" and "Private/MediaSettings.xml" of the working
  /// directory; loaded only once both were read.
  void Load();
  /// The size in bytes of an export from `start` to `end` of the streams (either may be null);
  /// 0 when `end` is before `start`.
  RK_UINT64 Estimate(CZtTime& start, CZtTime& end, StreamParameters* video, StreamParameters* audio);

  static const double _VARIABLE_BITRATE_ADJUSTMENT;
  static const int _SPECIAL_BITRATE;

 private:
  bool _isLoaded = false;
  QVector<VideoSettings> _settings;
};

#endif
