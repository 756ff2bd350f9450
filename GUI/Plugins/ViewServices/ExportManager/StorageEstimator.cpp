// StorageEstimator.cpp: byte rates per recorder media setting, and the estimate of one export.
#include "StorageEstimator.h"

#include "KvfWriter/ZtTime.h"
#include "System/AudioQuality.h"
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZtAutoRef.h"
#include "System/ZtMediaWidget.h"

#include <QDomDocument>
#include <QDomElement>
#include <QFile>
#include <QtDebug>

#include <cmath>
#include <string>

// Derives a table of byte rates from two XML settings documents and multiplies the matching rate
// by the length of a time range to give an export's size in bytes. Load reads the frame sizes
// first, since the rates are worked out from them, then adds two rows for each primary media
// setting. Estimate fills the table on demand, picks the video quality that best describes the
// stream, and looks for a row with the same format, size, frame rate and GOP. When no row gives a
// size, the quality's own bit rate is used instead. Audio is added from its own quality,
// independently of the video.
const double StorageEstimator::_VARIABLE_BITRATE_ADJUSTMENT = 1.1;
// A setting with this bit rate gets its ByteRate from frame sizes and frame counts instead of from
// the bit rate itself.
const int StorageEstimator::_SPECIAL_BITRATE = 198;

namespace {

const QString _VIDEO_SIZE_SETTINGS_PATH =
    QStringLiteral("Private") + QStringLiteral("/VideoSizeSettings.xml");
const QString _MEDIA_SETTINGS_PATH = QStringLiteral("Private") + QStringLiteral("/MediaSettings.xml");
const QString _XML_TAG_NTSC = QStringLiteral("NTSC");
const QString _XML_TAG_PAL = QStringLiteral("PAL");
const QString _XML_TAG_STORAGE_SETTING = QStringLiteral("StorageSetting");
const QString _XML_TAG_NAME = QStringLiteral("name");
const QString _XML_TAG_IFRAME = QStringLiteral("IFrameSize");
const QString _XML_TAG_PFRAME = QStringLiteral("PFrameSize");
const QString _XML_TAG_IP_IFRAME = QStringLiteral("IP_IFrameSize");
const QString _XML_TAG_IP_PFRAME = QStringLiteral("IP_PFrameSize");
const QString _XML_TEXT_CIF = QStringLiteral("CIF");
const QString _XML_TEXT_2CIF = QStringLiteral("2CIF");
const QString _XML_TEXT_4CIF = QStringLiteral("4CIF");
const QString _XML_TAG_PRIMARY = QStringLiteral("primary");
const QString _XML_TAG_TVFORMAT = QStringLiteral("tvformat");
const QString _XML_TAG_VIDEOSIZE = QStringLiteral("videosize");
const QString _XML_TAG_BITRATE = QStringLiteral("bitrate");
const QString _XML_TAG_FRAMERATE = QStringLiteral("framerate");
const QString _XML_TAG_GOP = QStringLiteral("gop");
const QString _XML_TAG_PRUNED = QStringLiteral("pruneStoredVideo");

const char* const kCameraClass = "COnlineCameraDeviceObj";
const char* const kRecorderClass = "COnlineNVRDeviceObj";
// The camera model whose recordings have a fixed rate, whatever its settings say.
const char* const kFixedRateModel = "GDA3100";
constexpr double kFixedRateBytesPerSecond = 1375000.0;

// False both for a file that does not open and for one that is not well-formed XML, so callers
// treat a missing and a damaged file alike.
bool ReadDocument(const QString& path, QDomDocument& doc) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return false;
  return static_cast<bool>(doc.setContent(&file));
}

// The first element of `name` below `parent`, at any depth; null when there is none.
QDomElement First(const QDomElement& parent, const QString& name) {
  // Needs no checks on the way: item(0) of an empty list is a null node, which converts to a null
  // element. Its text is empty, so a number read from a missing element comes out as 0.
  return parent.elementsByTagName(name).item(0).toElement();
}

// A size in whole bytes; 0 for what no 64-bit count holds.
RK_UINT64 ToSize(double value) {
  // The upper bound is 2 to the power 64. Converting a double outside the integer's range is
  // undefined behaviour, so NaN, infinities, negatives and too large values must be caught before
  // the cast.
  if (!std::isfinite(value) || value < 0 || value >= 18446744073709551616.0) return 0;
  return static_cast<RK_UINT64>(value);
}

// A byte rate as the settings keep it: truncated, the low 32 bits of a large value.
RK_UINT32 ToRate(double value) { return static_cast<RK_UINT32>(ToSize(value)); }

QString Udn(const std::string& udn) { return QString::fromUtf8(udn.c_str()); }

QString SessionSourceUdn(StreamParameters* params) {
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  if (session.IsEmpty() != 0) return QString();
  std::string udn;
  std::string serviceId;
  session->GetSourceURI(udn, serviceId);
  return Udn(udn);
}

bool HasSession(StreamParameters* params) {
  CZtAutoRef<StreamSession> session(params->GetStreamSession(), 0);
  return session.IsEmpty() == 0;
}

// An IP camera encodes its own stream, with frame sizes of its own: the flag its object carries.
bool IsIpCamera(COnlineDeviceObj* camera) {
  // The cast yields null for a null pointer as well as for a device of another class, so both
  // count as not being an IP camera.
  const auto* object = dynamic_cast<const COnlineCameraDeviceObj*>(camera);
  return object != nullptr && object->GetIPCamera();
}

// The quality to estimate with (one reference for the caller, or null) and whether it comes from
// an IP camera: a camera's current stream, or the stream the active tile plays from its recorder.
VideoQuality* ChooseQuality(StreamParameters* video, bool& ipCamera) {
  ipCamera = false;
  if (HasSession(video)) {
    const QString udn = SessionSourceUdn(video);
    CDataStore* store = CDataStore::Instance();
    COnlineDeviceObj* camera = store->FindOnlineDevice(udn);
    // A session source that is not a known camera falls through to the passed stream's own
    // quality, with ipCamera still false.
    if (camera != nullptr && camera->GetClassName() == QLatin1String(kCameraClass)) {
      ipCamera = IsIpCamera(camera);
      IZtMediaWidget* widget = store->GetCurrentMediaWidget();
      COnlineDeviceObj* active = widget != nullptr ? widget->GetDevice() : nullptr;
      CZtAutoRef<StreamParameters> activeParams(active != nullptr ? active->GetStreamParameters() : nullptr,
                                                0);
      COnlineDeviceObj* activeSource = nullptr;
      // Only a recorder's stream is traced back to the device it comes from; for other active
      // devices activeSource stays null.
      if (active != nullptr && active->GetClassName() == QLatin1String(kRecorderClass) &&
          activeParams.IsEmpty() == 0) {
        std::string sourceUdn;
        std::string serviceId;
        activeParams->GetSourceURI(sourceUdn, serviceId);
        activeSource = store->FindOnlineDevice(Udn(sourceUdn));
      }
      // The active tile counts when it shows this camera directly, or when it shows a recorder
      // whose stream comes from this camera. Its quality is returned even if null.
      if (active != nullptr && activeParams.IsEmpty() == 0 &&
          (udn == active->GetUdn() || (activeSource != nullptr && udn == activeSource->GetUdn())))
        return activeParams->GetVideoQuality();
      CZtAutoRef<StreamParameters> own(camera->GetStreamParameters(), 0);
      if (own.IsEmpty() == 0) return own->GetVideoQuality();
    }
  }
  // Also reached for a known camera that has no stream parameters; ipCamera then keeps the value
  // found for that camera.
  return video->GetVideoQuality();
}

}  // namespace

StorageEstimator::StorageEstimator() = default;

StorageEstimator::~StorageEstimator() = default;

void StorageEstimator::Load() {
  QDomDocument sizes;
  // Returning here or at the media settings leaves _isLoaded false, so the next estimate tries
  // again. The frame sizes are local and are read afresh then.
  if (!ReadDocument(_VIDEO_SIZE_SETTINGS_PATH, sizes)) return;
  QVector<VideoFrameSize> frameSizes;
  // A field a setting leaves out keeps the value of the setting read before it, over both formats.
  VideoFrameSize current;
  const struct {
    VIDEO::TV_FORMAT format;
    const QString& tag;
  } kPasses[] = {{VIDEO::NTSC, _XML_TAG_NTSC}, {VIDEO::PAL, _XML_TAG_PAL}};
  for (const auto& pass : kPasses) {
    const QDomElement root = sizes.elementsByTagName(pass.tag).item(0).toElement();
    // A document without one of the two formats is still used for the other.
    if (root.isNull()) continue;
    const QDomNodeList storage = root.elementsByTagName(_XML_TAG_STORAGE_SETTING);
    for (int n = 0; n < storage.count(); ++n) {
      const QDomElement setting = storage.item(n).toElement();
      current.Format = pass.format;
      const QDomElement name = First(setting, _XML_TAG_NAME);
      if (!name.isNull()) {
        const QString text = name.text();
        // The match is exact and case-sensitive; any other name leaves the size of the setting
        // read before.
        if (text == _XML_TEXT_CIF) {
          current.Size = VIDEO::_CIF;
        } else if (text == _XML_TEXT_2CIF) {
          current.Size = VIDEO::_TWOCIF;
        } else if (text == _XML_TEXT_4CIF) {
          current.Size = VIDEO::_FOURCIF;
        }
      }
      const struct {
        const QString& tag;
        double& field;
      } kNumbers[] = {{_XML_TAG_IFRAME, current.I},
                      {_XML_TAG_PFRAME, current.P},
                      {_XML_TAG_IP_IFRAME, current.I_IP},
                      {_XML_TAG_IP_PFRAME, current.P_IP}};
      for (const auto& number : kNumbers) {
        const QDomElement e = First(setting, number.tag);
        // Only an absent element keeps the earlier value; text that is not a number is stored as
        // 0.
        if (!e.isNull()) number.field = e.text().toDouble();
      }
      frameSizes.append(current);
    }
  }

  QDomDocument media;
  if (!ReadDocument(_MEDIA_SETTINGS_PATH, media)) return;
  // Fills the four rates of a setting whose format, size, frame rate and GOP are already set. The
  // first frame size entry with the same format and size is used. Without one all rates stay 0,
  // which Estimate takes as no result.
  const auto rates = [&frameSizes](VideoSettings& setting, unsigned int bitrate) {
    const VideoFrameSize* sizesOf = nullptr;
    for (const VideoFrameSize& f : frameSizes) {
      if (f.Format == setting.Format && f.Size == setting.Size) {
        sizesOf = &f;
        break;
      }
    }
    if (sizesOf == nullptr) return;
    const double adjust = _VARIABLE_BITRATE_ADJUSTMENT;
    // For example, a bit rate of 1000000 gives 125000 bytes, times 1.1 is 137500. This comes
    // before the frame rate check, so a setting without frame rate or GOP still gets its ByteRate.
    if (bitrate != static_cast<unsigned int>(_SPECIAL_BITRATE))
      // NOLINTNEXTLINE(bugprone-integer-division): whole bytes a second, as the estimate is defined
      setting.ByteRate = ToRate(static_cast<double>(bitrate / 8) * adjust);
    // Without a frame rate or a GOP there is no number of frames to weigh the frame sizes by.
    if (!(setting.Framerate > 0) || !(setting.GOP > 0)) return;
    // I-frames and P-frames per second. At 30 frames and a GOP of 15 there are 2 I-frames and 28
    // P-frames; with I = 20000 and P = 4000 the special bit rate gives (112000 + 40000) * 1.1 =
    // 167200 bytes a second.
    const double i = setting.Framerate / setting.GOP;
    const double p = setting.Framerate - i;
    if (bitrate == static_cast<unsigned int>(_SPECIAL_BITRATE))
      setting.ByteRate = ToRate((p * sizesOf->P + i * sizesOf->I) * adjust);
    // The IP rate is built from frame sizes whatever the bit rate is, so it stays 0 when there is
    // no frame rate or GOP.
    setting.ByteRateIP = ToRate((i * sizesOf->I_IP + p * sizesOf->P_IP) * adjust);
    // The pruned rates count the I-frames alone: 2 * 20000 * 1.1 = 44000 in the example above.
    setting.PrunedByteRate = ToRate(i * sizesOf->I * adjust);
    setting.PrunedByteRateIP = ToRate(i * sizesOf->I_IP * adjust);
  };
  // Declared outside the loop, so a primary setting that leaves out its format or size takes those
  // of the one before it. The other values are read anew each time and become 0 when absent.
  VIDEO::TV_FORMAT tvFormat = VIDEO::TVF_UNDEF;
  VIDEO::VIDEO_SIZE videoSize = VIDEO::VS_UNDEF;
  const QDomNodeList primaries = media.elementsByTagName(_XML_TAG_PRIMARY);
  for (int n = 0; n < primaries.count(); ++n) {
    const QDomElement primary = primaries.item(n).toElement();
    const QDomElement format = First(primary, _XML_TAG_TVFORMAT);
    if (!format.isNull()) tvFormat = static_cast<VIDEO::TV_FORMAT>(format.text().toInt());
    const QDomElement size = First(primary, _XML_TAG_VIDEOSIZE);
    if (!size.isNull()) videoSize = static_cast<VIDEO::VIDEO_SIZE>(size.text().toInt());
    const double framerate = First(primary, _XML_TAG_FRAMERATE).text().toDouble();
    const double gop = First(primary, _XML_TAG_GOP).text().toDouble();
    const bool pruned = First(primary, _XML_TAG_PRUNED).text().toInt() != 0;
    const unsigned int bitrate = First(primary, _XML_TAG_BITRATE).text().toUInt();

    VideoSettings own;
    own.Format = tvFormat;
    own.Size = videoSize;
    own.Framerate = framerate;
    own.GOP = gop;
    own.Pruned = pruned;
    rates(own, bitrate);
    _settings.append(own);

    // The same setting on a PAL recorder: 25 frames for every 30, the time between I-frames kept.
    VideoSettings pal;
    pal.Format = VIDEO::PAL;
    pal.Size = videoSize;
    // 15 frames become 25 / (30 / 15) = 12.5. With a GOP of 30 the I-frames are 2 seconds apart,
    // so the PAL GOP becomes 12.5 / 0.5 = 25. The checks for 0 avoid dividing by it.
    pal.Framerate = framerate > 0 ? 25.0 / (30.0 / framerate) : 0;
    pal.GOP = framerate > 0 && gop > 0 ? pal.Framerate / (framerate / gop) : 0;
    pal.Pruned = pruned;
    rates(pal, bitrate);
    _settings.append(pal);
  }
  qDebug("StorageEstimator::Load: Loaded %d settings from MediaSettings.xml",
         static_cast<int>(_settings.size()));
  // Set last, after both documents were read. Rows are appended without clearing the table, and
  // this flag keeps Estimate from loading them twice.
  _isLoaded = true;
}

RK_UINT64 StorageEstimator::Estimate(CZtTime& start, CZtTime& end, StreamParameters* video,
                                     StreamParameters* audio) {
  if (!_isLoaded) Load();
  const CZtTime duration = end - start;
  // Equal times pass this check and are estimated as one second.
  if (duration < CZtTime()) return 0;
  int seconds = 0;
  int milliseconds = 0;
  duration.GetTimeSecondsMilliseconds(seconds, milliseconds);
  // The milliseconds are dropped and a whole second added, so 10.4 seconds count as 11, and
  // exactly 10 seconds do too.
  const double S = static_cast<double>(seconds) + 1;
  RK_UINT64 size = 0;

  if (video != nullptr) {
    if (CUtility::GetCameraModelNum(video) == QLatin1String(kFixedRateModel)) {
      size += ToSize(S * kFixedRateBytesPerSecond);
    } else {
      bool ipCamera = false;
      CZtAutoRef<VideoQuality> quality(ChooseQuality(video, ipCamera), 0);
      if (quality.IsEmpty() == 0) {
        // The fallback size, used for formats other than MPEG4 and whenever the table gives 0.
        const double nominal =
            // NOLINTNEXTLINE(bugprone-integer-division): whole bytes a second, as the estimate is defined
            static_cast<double>(quality->GetBitRate() / 8) * _VARIABLE_BITRATE_ADJUSTMENT * S;
        RK_UINT64 videoSize = 0;
        if (quality->GetMediaFormat() == VIDEO::MPEG4) {
          const VIDEO::TV_FORMAT format = quality->GetTVFormat();
          const VIDEO::VIDEO_SIZE videoSizeName = quality->GetVideoSize();
          const double frameRate = quality->GetFrameRate();
          const double gop = quality->GetGOP();
          const bool pruned = quality->StoredVideoPruningEnabled() != 0;
          // Compares frame rates and GOPs cut to one decimal, so 12.54 matches 12.5 (both 125),
          // while 29.97 does not match 30 (299 against 300).
          const auto tenths = [](double v) { return static_cast<long long>(v * 10); };
          const auto sizeOf = [&](const VideoSettings& s) {
            return ToSize(static_cast<double>(ipCamera ? s.ByteRateIP : s.ByteRate) * S);
          };
          // The first matching row wins, so settings earlier in the document take precedence.
          for (const VideoSettings& s : _settings) {
            if (s.Format == format && s.Size == videoSizeName && tenths(s.Framerate) == tenths(frameRate) &&
                tenths(s.GOP) == tenths(gop) && s.Pruned == pruned) {
              videoSize = sizeOf(s);
              break;
            }
          }
          // A second pass that ignores the pruning flag but wants frame rate and GOP exactly
          // equal. It also runs when the first pass found a row whose rate is 0.
          if (videoSize == 0) {
            for (const VideoSettings& s : _settings) {
              if (s.Format == format && s.Size == videoSizeName && s.Framerate == frameRate && s.GOP == gop) {
                videoSize = sizeOf(s);
                break;
              }
            }
          }
        }
        size += videoSize != 0 ? videoSize : ToSize(nominal);
      }
    }
  }

  if (audio != nullptr) {
    // Covers the same span as the video, one second more than the whole seconds. The addition is
    // done in 64 bits, so the largest int does not overflow.
    CZtAutoRef<AudioQuality> quality(audio->GetAudioQuality(), 0);
    if (quality.IsEmpty() == 0)
      size += static_cast<RK_UINT64>(quality->GetBitRate()) * static_cast<RK_UINT64>(seconds + 1LL);
  }
  return size;
}
