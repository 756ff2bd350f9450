// OstrelExporter.h: the exporter SDK: exports recorded video (and audio) of the installation's cameras
// into export-format files or FFmpeg containers, with overlays burnt into the video.
#ifndef MEDIAEXPORTER_OSTRELEXPORTER_H
#define MEDIAEXPORTER_OSTRELEXPORTER_H

#include "MediaExporterExport.h"
#include "DataMixer/OverlaySettings.h"
#include "StreamMetadata/MetaDataCommon.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace VarnoAPI {

typedef _POINT POINT;
typedef _COLOR COLOR;

/// A colour as one 32-bit number: alpha in bits 31 to 24, red 23 to 16, green 15 to 8, blue 7 to 0.
/// Not the memory layout of COLOR, so never cast.
inline constexpr uint32_t ColorToNumber(const _COLOR& color) {
  return static_cast<uint32_t>(color.Alpha()) << 24 | static_cast<uint32_t>(color.Red()) << 16 |
         static_cast<uint32_t>(color.Green()) << 8 | static_cast<uint32_t>(color.Blue());
}

/// The reverse of ColorToNumber.
inline constexpr _COLOR ColorFromNumber(uint32_t number) {
  return _COLOR::FromRgba(static_cast<uint8_t>(number >> 16), static_cast<uint8_t>(number >> 8),
                          static_cast<uint8_t>(number), static_cast<uint8_t>(number >> 24));
}

/// libavcodec's codec identifiers; the value reaches the FFmpeg encoder and exporter unchanged.
enum VideoCodecType {
  CODEC_ID_NONE = 0,
  CODEC_ID_MPEG1 = 1,
  CODEC_ID_MPEG2 = 2,
  CODEC_ID_MJPEG = 8,
  CODEC_ID_MPEG4 = 13,
  CODEC_ID_H264 = 28
};

// The underlying type is fixed (to int, which its values promote to), so that a kind passed that is not
// listed is still one of the type's.
enum OverlayType : int {
  OVERLAY_TYPE_TIMESTAMP = 0,
  OVERLAY_TYPE_CAMERANAME = 1,
  OVERLAY_TYPE_TEXTSTRING = 2,
  OVERLAY_TYPE_PICTURE = 3
};

/// What GetErrorCode answers: the last error of the current or last session.
enum ExportErrorCode {
  EXPORT_STATUS_NO_ERROR = 0,
  EXPORT_STATUS_FRAME_REQUEST_FAILED = 1,
  EXPORT_STATUS_DISCONNECT_FAILED = 2,
  EXPORT_STATUS_NO_ACTIVITY_FAILED = 3,
  EXPORT_STATUS_REFRESH_FAILED = 4,
  EXPORT_STATUS_INTERNAL_ERROR = 5,
  EXPORT_STATUS_PARTIALLY_COMPLETE = 6,
  EXPORT_STATUS_WRITE_FAILED = 7
};

/// One overlay of an export list entry. A location of OVERLAY_LOCATION_UNKNOWN here places the overlay
/// at startCoordinate.
struct MEDIAEXPORTER_EXPORT OverlayInfo {
  OverlayType type;
  OverlayLocation location;
  POINT startCoordinate;
  DateFormat dateFormat;
  TimeFormat timeFormat;
  const char* value;
  const char* fontName;
  int fontSize;
  COLOR fontColor;
  COLOR fontBgColor;
  int pictureOpacity;
};

/// One entry of an export list. The text fields are this library's build of std::string: a caller
/// must be built against the same string type. The entry does not free overlayInfo; its creator does.
struct MEDIAEXPORTER_EXPORT ExportInfo {
  std::string sDeviceID;
  std::string sAudioDeviceID;
  std::string sNvrID;
  std::string sAudioNvrID;
  std::string sStartTime;
  std::string sEndTime;
  bool bVideoOnly;
  VideoCodecType codec;
  int overlayNum;
  OverlayInfo* overlayInfo;
};

/// One clip of a playlist export; sLayout travels with the clip and is not read by the exporter.
struct MEDIAEXPORTER_EXPORT ExportInfo2 {
  std::string sDeviceID;
  std::string sAudioDeviceID;
  std::string sStartTime;
  std::string sEndTime;
  bool bVideoOnly;
  int nClipGroup;
  std::string sLayout;
};

// The layout other programs link against, on amd64 with libstdc++ (8-byte pointers, 32-byte strings).
#if defined(__x86_64__) && defined(__GLIBCXX__)
static_assert(sizeof(POINT) == 8 && sizeof(COLOR) == 4, "POINT and COLOR layout");
static_assert(sizeof(VideoCodecType) == 4 && sizeof(OverlayType) == 4 && sizeof(OverlayLocation) == 4 &&
                  sizeof(DateFormat) == 4 && sizeof(TimeFormat) == 4,
              "enumerations are 32-bit");
static_assert(offsetof(OverlayInfo, type) == 0 && offsetof(OverlayInfo, location) == 4 &&
                  offsetof(OverlayInfo, startCoordinate) == 8 && offsetof(OverlayInfo, dateFormat) == 16 &&
                  offsetof(OverlayInfo, timeFormat) == 20 && offsetof(OverlayInfo, value) == 24 &&
                  offsetof(OverlayInfo, fontName) == 32 && offsetof(OverlayInfo, fontSize) == 40 &&
                  offsetof(OverlayInfo, fontColor) == 44 && offsetof(OverlayInfo, fontBgColor) == 48 &&
                  offsetof(OverlayInfo, pictureOpacity) == 52 && sizeof(OverlayInfo) == 56,
              "OverlayInfo layout");
// The string members make these records non-standard-layout; offsetof still gives the offsets on this
// compiler and library, which is all the checks need.
#if defined(__clang__) || defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Winvalid-offsetof"
#endif
static_assert(sizeof(std::string) == 32, "libstdc++ string");
static_assert(offsetof(ExportInfo, sDeviceID) == 0 && offsetof(ExportInfo, sAudioDeviceID) == 32 &&
                  offsetof(ExportInfo, sNvrID) == 64 && offsetof(ExportInfo, sAudioNvrID) == 96 &&
                  offsetof(ExportInfo, sStartTime) == 128 && offsetof(ExportInfo, sEndTime) == 160 &&
                  offsetof(ExportInfo, bVideoOnly) == 192 && offsetof(ExportInfo, codec) == 196 &&
                  offsetof(ExportInfo, overlayNum) == 200 && offsetof(ExportInfo, overlayInfo) == 208 &&
                  sizeof(ExportInfo) == 216,
              "ExportInfo layout");
static_assert(offsetof(ExportInfo2, sDeviceID) == 0 && offsetof(ExportInfo2, sAudioDeviceID) == 32 &&
                  offsetof(ExportInfo2, sStartTime) == 64 && offsetof(ExportInfo2, sEndTime) == 96 &&
                  offsetof(ExportInfo2, bVideoOnly) == 128 && offsetof(ExportInfo2, nClipGroup) == 132 &&
                  offsetof(ExportInfo2, sLayout) == 136 && sizeof(ExportInfo2) == 168,
              "ExportInfo2 layout");
#if defined(__clang__) || defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
#endif

/// Set by every exporter's constructor: whether its ACE::init performed the initialisation (the last
/// constructor decides); the destructors call ACE::fini only while it is true.
MEDIAEXPORTER_EXPORT extern bool bDeinitAce;

class OstrelExporterPrivate;

/// The exporter. No operation throws: failures are results, error codes and polled status. Calling
/// order: Setup (then SetRequestUserId), OverlayData per overlay, one StartExport, PollStatus until 100
/// or -1, GetErrorCode; then another export or destruction. Setup, SetRequestUserId and OverlayData
/// are called only while no export runs; destruction overlaps no other call.
class MEDIAEXPORTER_EXPORT OstrelExporter {
 public:
  OstrelExporter();
  ~OstrelExporter();
  OstrelExporter(const OstrelExporter&) = delete;
  OstrelExporter& operator=(const OstrelExporter&) = delete;

  /// Null or empty pluginsDir selects the framework loader's default; null smAddress or hostAddress
  /// fails after the other values were stored. lastRtpPort -1 means no upper bound.
  void Setup(const char* pluginsDir, const char* smAddress, const char* hostAddress, const char* userName,
             int firstRtpPort, int lastRtpPort, bool qapplicationCreated);
  /// The user id that every recorder and registry request carries (the console's logged-in user);
  /// "0" until called, or when called with null.
  void SetRequestUserId(const char* userId);

  /// One camera from one named recorder. Null or empty audio ids mean the camera and its recorder.
  bool StartExport(const char* fileName, const char* cameraUuid, const char* nvrUuid, VideoCodecType codec,
                   const char* startTime, const char* endTime, bool videoOnly, const char* audioUuid,
                   const char* audioNvrUuid);
  /// One camera, its recorders found by the recorded clip search.
  bool StartExport(const char* fileName, const char* cameraUuid, VideoCodecType codec, const char* startTime,
                   const char* endTime, bool videoOnly, const char* audioUuid);
  /// A list of count entries into one file.
  bool StartExport(const char* fileName, VideoCodecType codec, ExportInfo* list, int count);
  /// A playlist of count clips, each into its own segment files.
  bool StartExport(const char* playlistFile, ExportInfo2* clips, int count);

  void OverlayData(OverlayType type, OverlayLocation location, const char* value, const char* fontName,
                   int fontSize, const _COLOR& fontColor, const _COLOR& fontBgColor, int pictureOpacity,
                   DateFormat dateFormat, TimeFormat timeFormat);
  void OverlayData(OverlayType type, const _POINT& startCoordinate, const char* value, const char* fontName,
                   int fontSize, const _COLOR& fontColor, const _COLOR& fontBgColor, int pictureOpacity,
                   DateFormat dateFormat, TimeFormat timeFormat);

  /// Percent 0 to 99 while running, 100 once every clip ended without error, -1 on failure or when no
  /// export ran. The argument is not used.
  int PollStatus(int unused);
  /// Asks the running export to stop; blocks for about one second; true.
  bool StopExport();
  ExportErrorCode GetErrorCode();

 private:
  OstrelExporterPrivate* m_pObj;
};

}  // namespace VarnoAPI

#endif
