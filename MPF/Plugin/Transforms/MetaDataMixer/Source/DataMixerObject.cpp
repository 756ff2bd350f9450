// DataMixerObject.cpp: the transform that burns a time stamp, a camera name, a text and a picture into
// each decoded picture passing through it.
#include "DataMixerObject.h"

#include "DataMixerIds.h"

#include "ApiCommon/Trace.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkVariant.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <new>

namespace VARNO_DATA_MIXER_PLUGIN {

namespace {

// Distance in pixels from the frame's edge for items placed by a named location; items placed by
// their own coordinates don't get it.
constexpr int kMargin = 5;

// Builds a new collection at each call, so the input and the output link don't share one.
RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> MediaTypes() {
  RkAutoRef<MPF_SDK::Collection<MPF::_MEDIA_TYPE>> types(
      new (std::nothrow) MPF_SDK::Collection<MPF::_MEDIA_TYPE>(), 0);
  // The nothrow allocation yields null, which is turned into the framework's own error instead of
  // std::bad_alloc.
  if (!types) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  MPF::_MEDIA_TYPE video = {MPF::MEDIACLS_VIDEO, MPF::MEDIASUBCLS_VIDEO_YV12};
  MPF::_MEDIA_TYPE audio = {MPF::MEDIACLS_AUDIO, MPF::MEDIASUBCLS_AUDIO_PCM};
  types->Add(&video);
  types->Add(&audio);
  return types;
}

// Gives an empty reference for a null buffer and for one without metadata; ProcessBuffer then
// passes the buffer on undrawn.
RkAutoRef<MPF::IMetaData> MetaDataOf(MPF::IBuffer* buffer) {
  void* out = nullptr;
  if (buffer == nullptr || !buffer->QueryInterface(MPF::IMetaData::Uuid(), &out)) return {};
  return RkAutoRef<MPF::IMetaData>(static_cast<MPF::IMetaData*>(out), 0);
}

// Coordinates come from outside: sums saturate instead of overflowing.
int Add(int a, long long b) {
  // The sum is formed in 64 bits and then cut to the range of int: Add(2147483640, 100) gives
  // 2147483647.
  const long long sum = static_cast<long long>(a) + b;
  return static_cast<int>(sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : sum);
}

std::string Format(const char* format, int a, int b, int c) {
  // Three ints of at most 11 characters each, with their separators, fit in 64. The format has to
  // take exactly three ints, as the compiler can't check it here.
  char text[64];
  std::snprintf(text, sizeof text, format, a, b, c);
  return text;
}

// Each form ends in a space, so the time can follow directly. 5 March 2024 is "3/5/2024 " as
// MDYYYY and "24/03/05 " as YYMMDD. An unknown format yields an empty string, which leaves the
// date out of the stamp.
std::string DatePart(int format, const std::tm& t) {
  // std::tm counts years from 1900 and months from 0.
  const int year = t.tm_year + 1900;
  const int yy = year % 100;
  const int month = t.tm_mon + 1;
  const int day = t.tm_mday;
  switch (format) {
    case VarnoAPI::DATE_FORMAT_MDYYYY:
      return Format("%d/%d/%04d ", month, day, year);
    case VarnoAPI::DATE_FORMAT_MDYY:
      return Format("%d/%d/%02d ", month, day, yy);
    case VarnoAPI::DATE_FORMAT_MMDDYY:
      return Format("%02d/%02d/%02d ", month, day, yy);
    case VarnoAPI::DATE_FORMAT_MMDDYYYY:
      return Format("%02d/%02d/%04d ", month, day, year);
    case VarnoAPI::DATE_FORMAT_YYMMDD:
      return Format("%02d/%02d/%02d ", yy, month, day);
    case VarnoAPI::DATE_FORMAT_YYYY_MM_DD:
      return Format("%04d-%02d-%02d ", year, month, day);
    case VarnoAPI::DATE_FORMAT_DD_MM_YY:
      return Format("%02d-%02d-%02d ", day, month, yy);
    case VarnoAPI::DATE_FORMAT_DMYY:
      return Format("%d/%d/%02d ", day, month, yy);
    case VarnoAPI::DATE_FORMAT_DDMMYY:
      return Format("%02d/%02d/%02d ", day, month, yy);
    case VarnoAPI::DATE_FORMAT_DMYYYY:
      return Format("%d/%d/%04d ", day, month, year);
    case VarnoAPI::DATE_FORMAT_DDMMYYYY:
      return Format("%02d/%02d/%04d ", day, month, year);
    case VarnoAPI::DATE_FORMAT_YYMD:
      return Format("%d/%d/%d ", yy, month, day);
    case VarnoAPI::DATE_FORMAT_YYYYMD:
      return Format("%04d/%d/%d ", year, month, day);
    case VarnoAPI::DATE_FORMAT_YYYYMMDD:
      return Format("%04d/%02d/%02d ", year, month, day);
    case VarnoAPI::DATE_FORMAT_YYYY_M_D:
      return Format("%04d-%d-%d ", year, month, day);
    default:
      return std::string();
  }
}

// At 15:04:09, HMMSSTT gives "3:04:09 PM " and HMMSS gives "15:04:09". An unknown format leaves
// the time out, as DatePart does with the date.
std::string TimePart(int format, const std::tm& t) {
  const int hour = t.tm_hour;
  // The 12-hour hour as the export side has always shown it: midnight reads 0.
  const int hour12 = hour > 12 ? hour - 12 : hour;
  // Noon counts as PM and keeps its 12, since only hours above 12 are reduced.
  const char* meridiem = hour < 12 ? "AM" : "PM";
  const int minute = t.tm_min;
  const int second = t.tm_sec;
  switch (format) {
    case VarnoAPI::TIME_FORMAT_HHMMSSTT:
      return Format("%02d:%02d:%02d", hour12, minute, second) + " " + meridiem + " ";
    case VarnoAPI::TIME_FORMAT_HMMSSTT:
      return Format("%d:%02d:%02d", hour12, minute, second) + " " + meridiem + " ";
    case VarnoAPI::TIME_FORMAT_HMMSS:
      return Format("%d:%02d:%02d", hour, minute, second);
    case VarnoAPI::TIME_FORMAT_HHMMSS:
      return Format("%02d:%02d:%02d", hour, minute, second);
    case VarnoAPI::TIME_FORMAT_HMSTT:
      return Format("%d:%d:%d", hour, minute, second) + " " + meridiem;
    case VarnoAPI::TIME_FORMAT_TTHMS:
      return std::string(meridiem) + " " + Format("%d:%d:%d", hour, minute, second);
    case VarnoAPI::TIME_FORMAT_TTHHMMSS:
      return std::string(meridiem) + " " + Format("%02d:%02d:%02d", hour, minute, second);
    case VarnoAPI::TIME_FORMAT_HMS:
      return Format("%d:%d:%d", hour, minute, second);
    default:
      return std::string();
  }
}

}  // namespace

// A null lookup is allowed; GetCameraName then falls back to NoSystemManager(). The mixer isn't
// made here but in ProcessRun, because its constructor needs a setting that arrives later as a
// parameter.
DataMixerObject::DataMixerObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator,
                                 SystemManagerLookupFactory lookup)
    : BaseMediaObject("VARNO_DATA_MIXER_PLUGIN::DataMixerObject", kModuleId, factory, std::move(allocator), 1,
                      0),
      m_lookup(lookup) {
  AddLink(MPF::LINKTYPE_INPUT, MediaTypes().RawPtr());
  AddLink(MPF::LINKTYPE_OUTPUT, MediaTypes().RawPtr());
}

// Covers an object destroyed without a stop; after ProcessStop the pointer is null and the delete
// does nothing.
DataMixerObject::~DataMixerObject() {
  delete m_mixer;
  m_mixer = nullptr;
}

// Looks the name up in the tables, stores the value in the matching field of m_settings and
// returns at the first match. Two keys need more than a plain store and come after the tables; all
// other names go to the base class. Values are read from params before the settings lock is taken,
// so the lock covers only the store.
void DataMixerObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  using namespace VarnoAPI;
  // Pairs a key with a pointer to the member it sets, so a further plain integer setting needs
  // only a row in the table.
  struct IntKey {
    const char* key;
    int Settings::*field;
  };
  // Needs two steps: item picks the overlay within Settings, and field picks the value within that
  // overlay.
  struct ItemIntKey {
    const char* key;
    Item Settings::*item;
    int Item::*field;
  };
  static const IntKey kInts[] = {{TIME_STAMP_DATE_FORMAT, &Settings::dateFormat},
                                 {TIME_STAMP_TIME_FORMAT, &Settings::timeFormat},
                                 {PICTURE_OPACITY, &Settings::pictureOpacity},
                                 {TARGET_WIDTH, &Settings::targetWidth},
                                 {TARGET_HEIGHT, &Settings::targetHeight}};
  static const ItemIntKey kItemInts[] = {{TIME_STAMP_LOCATION, &Settings::timeStamp, &Item::location},
                                         {CAMERA_NAME_LOCATION, &Settings::cameraName, &Item::location},
                                         {TEXT_STRINIG_LOCATION, &Settings::text, &Item::location},
                                         {PICTURE_PATH_LOCATION, &Settings::picture, &Item::location},
                                         {TIME_STAMP_COORDINATE_X, &Settings::timeStamp, &Item::x},
                                         {TIME_STAMP_COORDINATE_Y, &Settings::timeStamp, &Item::y},
                                         {CAMERA_NAME_COORDINATE_X, &Settings::cameraName, &Item::x},
                                         {CAMERA_NAME_COORDINATE_Y, &Settings::cameraName, &Item::y},
                                         {TEXT_STRINIG_COORDINATE_X, &Settings::text, &Item::x},
                                         {TEXT_STRINIG_COORDINATE_Y, &Settings::text, &Item::y},
                                         {PICTURE_COORDINATE_X, &Settings::picture, &Item::x},
                                         {PICTURE_COORDINATE_Y, &Settings::picture, &Item::y},
                                         {TIME_STAMP_FONT_SIZE, &Settings::timeStamp, &Item::fontSize},
                                         {CAMERA_NAME_FONT_SIZE, &Settings::cameraName, &Item::fontSize},
                                         {TEXT_STRING_FONT_SIZE, &Settings::text, &Item::fontSize}};
  // Separate from the integers because the colour fields are unsigned, and a pointer to member has
  // to match the field's type exactly.
  static const struct {
    const char* key;
    Item Settings::*item;
    unsigned int Item::*field;
  } kColours[] = {{TIME_STAMP_FONT_COLOR, &Settings::timeStamp, &Item::colour},
                  {CAMERA_NAME_FONT_COLOR, &Settings::cameraName, &Item::colour},
                  {TEXT_STRING_FONT_COLOR, &Settings::text, &Item::colour},
                  {TIME_STAMP_FONT_BGCOLOR, &Settings::timeStamp, &Item::background},
                  {CAMERA_NAME_FONT_BGCOLOR, &Settings::cameraName, &Item::background},
                  {TEXT_STRING_FONT_BGCOLOR, &Settings::text, &Item::background}};
  static const struct {
    const char* key;
    Item Settings::*item;
  } kFonts[] = {{TIME_STAMP_FONT_NAME, &Settings::timeStamp},
                {CAMERA_NAME_FONT_NAME, &Settings::cameraName},
                {TEXT_STRING_FONT_NAME, &Settings::text}};
  static const struct {
    const char* key;
    std::string Settings::*field;
  } kTexts[] = {{CAMERA_NAME, &Settings::cameraNameText},
                {TEXT_STRINIG, &Settings::textString},
                {PICTURE_PATH, &Settings::picturePath}};

  for (const IntKey& k : kInts) {
    if (name == k.key) {
      const int value = params->GetInt(name);
      std::lock_guard<std::mutex> guard(m_settingsLock);
      m_settings.*k.field = value;
      return;
    }
  }
  for (const ItemIntKey& k : kItemInts) {
    if (name == k.key) {
      const int value = params->GetInt(name);
      std::lock_guard<std::mutex> guard(m_settingsLock);
      // Groups from left to right: first the item, then its field. For TIME_STAMP_COORDINATE_X
      // this writes m_settings.timeStamp.x.
      m_settings.*k.item.*k.field = value;
      return;
    }
  }
  for (const auto& k : kColours) {
    if (name == k.key) {
      // A colour arrives as a signed int, and the cast keeps its bits: -1 becomes 0xFFFFFFFF.
      const auto value = static_cast<unsigned int>(params->GetInt(name));
      std::lock_guard<std::mutex> guard(m_settingsLock);
      m_settings.*k.item.*k.field = value;
      return;
    }
  }
  for (const auto& k : kFonts) {
    if (name == k.key) {
      const std::string value = params->GetString(name);
      std::lock_guard<std::mutex> guard(m_settingsLock);
      (m_settings.*k.item).fontName = value;
      return;
    }
  }
  for (const auto& k : kTexts) {
    if (name == k.key) {
      const std::string value = params->GetString(name);
      std::lock_guard<std::mutex> guard(m_settingsLock);
      m_settings.*k.field = value;
      return;
    }
  }
  if (name == QAPPCREATED) {
    // Stored inverted: 0 makes ownApplication true. ProcessRun reads it only when it creates a
    // mixer, so a change during a run takes effect after the next stop and run.
    const bool own = params->GetInt(name) == 0;
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_settings.ownApplication = own;
    return;
  }
  if (name == CAMERA_UUID) {
    // Looked up here, without the settings lock: the query can take minutes.
    const std::string udn = params->GetString(name);
    // Writes the same field as CAMERA_NAME, so whichever of the two keys is set last decides the
    // text. If the lookup fails, the identifier itself is shown.
    std::string cameraName;
    if (!GetCameraName(udn, cameraName)) cameraName = udn;
    std::lock_guard<std::mutex> guard(m_settingsLock);
    m_settings.cameraNameText = cameraName;
    return;
  }
  BaseMediaObject::ParamsChanged(params, name, strict);
}

// Returns a copy, so one picture is drawn with one consistent set of values and the lock isn't
// held while drawing.
DataMixerObject::Settings DataMixerObject::Snapshot() {
  std::lock_guard<std::mutex> guard(m_settingsLock);
  return m_settings;
}

void DataMixerObject::ProcessRun() {
  // A mixer left from an earlier run is kept; only ProcessStop and the destructor remove it.
  if (m_mixer == nullptr) {
    const bool own = Snapshot().ownApplication;
    m_mixer = new (std::nothrow) DATA_MIXER::DataMixer(own);
    if (m_mixer == nullptr) MPF_THROW(kModuleId, MPF::F_MEM_ALLOCATION);
  }
  BaseMediaObject::ProcessRun();
}

void DataMixerObject::ProcessStop() {
  // From here on ProcessBuffer finds no mixer and passes buffers on undrawn, until the next run
  // makes a new one.
  delete m_mixer;
  m_mixer = nullptr;
  BaseMediaObject::ProcessStop();
}

// Asks for "friendlyName", then for "SYS_UpnpFriendlyName", and finally settles for deviceUdn. It
// returns false when discovery fails, leaving name untouched, or when the name found and deviceUdn
// are both empty.
bool DataMixerObject::GetCameraName(const std::string& deviceUdn, std::string& name) {
  std::unique_ptr<SystemManagerLookup> lookup = m_lookup != nullptr ? m_lookup() : NoSystemManager();
  if (!lookup || lookup->AutoDiscoverSM(120) == 0) {
    VarnoAPI::Trace::Write(VarnoAPI::Trace::ERROR, __FILE__, __LINE__,
                           "DataMixer::GetCameraName(): Failed to auto locate SM\n");
    return false;
  }
  std::string value;
  lookup->GetDeviceAttributeValue(0, deviceUdn, "friendlyName", value);
  if (value.empty()) lookup->GetDeviceAttributeValue(0, deviceUdn, "SYS_UpnpFriendlyName", value);
  name = value.empty() ? deviceUdn : value;
  return !name.empty();
}

// For a 640x480 frame and an item of 100x20, top middle gives (270, 5), center (270, 230) and
// bottom right (535, 455). The results are the item's top left corner.
void DataMixerObject::GetCoordinate(const int& frameWidth, const int& frameHeight,
                                    VarnoAPI::OverlayLocation location, int itemWidth, int itemHeight, int& x,
                                    int& y) {
  // Taken in 64 bits so the subtraction can't overflow. An item wider than the frame gives a
  // negative value: 700 in 640 leaves -60, and centering puts x at -30.
  const long long across = static_cast<long long>(frameWidth) - itemWidth;
  const long long down = static_cast<long long>(frameHeight) - itemHeight;
  switch (location) {
    case VarnoAPI::OVERLAY_LOCATION_TOP_LEFT:
      x = kMargin, y = kMargin;
      break;
    case VarnoAPI::OVERLAY_LOCATION_TOP_MIDDLE:
      x = Add(0, across / 2), y = kMargin;
      break;
    case VarnoAPI::OVERLAY_LOCATION_TOP_RIGHT:
      x = Add(-kMargin, across), y = kMargin;
      break;
    case VarnoAPI::OVERLAY_LOCATION_CENTER:
      x = Add(0, across / 2), y = Add(0, down / 2);
      break;
    case VarnoAPI::OVERLAY_LOCATION_BOTTOM_LEFT:
      x = kMargin, y = Add(-kMargin, down);
      break;
    case VarnoAPI::OVERLAY_LOCATION_BOTTOM_MIDDLE:
      x = Add(0, across / 2), y = Add(-kMargin, down);
      break;
    case VarnoAPI::OVERLAY_LOCATION_BOTTOM_RIGHT:
      x = Add(-kMargin, across), y = Add(-kMargin, down);
      break;
    // x and y stay as the caller set them, so an item with an unknown location is drawn at its own
    // coordinates.
    default:
      VarnoAPI::Trace::Write(VarnoAPI::Trace::ERROR, __FILE__, __LINE__,
                             "DataMixer::GetCoordinate(): Wrong OverlayLocation\n");
      break;
  }
}

// Both offsets are in minutes, and timeZone counts positive to the west. With timeZone 300 and
// dstOffset 60 the offset is -240: the clock goes back four hours and the stamp ends in "(GMT
// -4:00)".
void DataMixerObject::GetTimeStamp(const long& utcSeconds, const int& timeZone, const int& dstOffset,
                                   int dateFormat, int timeFormat, std::string& text) {
  const long long offset = static_cast<long long>(dstOffset) - timeZone;
  const auto local = static_cast<time_t>(utcSeconds + offset * 60);
  std::tm broken{};
  text.clear();
  // The offset is already in the seconds, so gmtime_r is used; localtime_r would add the machine's
  // own zone on top. It returns null when the year doesn't fit, and the text then stays empty.
  if (gmtime_r(&local, &broken) == nullptr) return;
  text = DatePart(dateFormat, broken) + TimePart(timeFormat, broken) + " (GMT ";
  char zone[48];
  // Here the division keeps the sign, so -240 prints as -4. An offset of 330 takes the other
  // branch and prints "5:30".
  if (offset % 60 == 0) {
    std::snprintf(zone, sizeof zone, "%lld:00)", offset / 60);
  } else {
    // Zones off the whole hour show their sign even below one hour ("GMT -0:30").
    const long long minutes = offset < 0 ? -offset : offset;
    std::snprintf(zone, sizeof zone, "%s%lld:%02lld)", offset < 0 ? "-" : "", minutes / 60, minutes % 60);
  }
  text += zone;
}

void DataMixerObject::DrawText(const Item& item, const std::string& text, int width, int height) {
  // A size below 1 point is no size: Qt then takes its default.
  const auto fontSize = static_cast<unsigned int>(std::max(item.fontSize, 0));
  int x = item.x;
  int y = item.y;
  // Location 0 means that the item's own x and y are used as they stand, and nothing has to be
  // measured.
  if (item.location != 0) {
    int textWidth = 0;
    int fontHeight = 0;
    // Measured with the same text, size and font as are drawn below, or the placement wouldn't
    // match the result. At top left with a font height of 20, the base line ends up at y = 25.
    m_mixer->MeasureText(text, fontSize, item.fontName, textWidth, fontHeight);
    GetCoordinate(width, height, static_cast<VarnoAPI::OverlayLocation>(item.location), textWidth, fontHeight,
                  x, y);
    // Text is placed by its base line: the top rows move down by the font's height.
    if (item.location >= VarnoAPI::OVERLAY_LOCATION_TOP_LEFT &&
        item.location <= VarnoAPI::OVERLAY_LOCATION_TOP_RIGHT)
      y = Add(y, fontHeight);
  }
  m_mixer->OverlayText({x, y}, text, fontSize, item.fontName, DATA_MIXER::_COLOR::FromInt(item.colour),
                       DATA_MIXER::_COLOR::FromInt(item.background));
}

// Expects a mixer, metadata that isn't null and a guard already locked for writing. The mixer is
// taken through a fixed order: Initialize, an optional ResizeFrame, the overlays, then Finish. The
// overlays are drawn one after another, so the picture lies over the texts where they meet.
void DataMixerObject::Mix(MPF_SDK::BufferGuard& guard, MPF::IMetaData* metadata, const Settings& s) {
  const auto read = [metadata](const char* key) { return RK_CORE::RkVariant(metadata->GetVariant(key)); };
  unsigned int width = 0;
  unsigned int height = 0;
  // The two keys count only as a pair; a width without a height is ignored.
  if (metadata->HasValue(MPF_PLUGINS::kMetaDataFrameWidth) &&
      metadata->HasValue(MPF_PLUGINS::kMetaDataFrameHeight)) {
    width = read(MPF_PLUGINS::kMetaDataFrameWidth).GetAsUint32();
    height = read(MPF_PLUGINS::kMetaDataFrameHeight).GetAsUint32();
  }
  // The picture is read and written in place: a buffer shorter than its metadata says
  // goes on untouched.
  const unsigned long long pictureBytes = static_cast<unsigned long long>(width) * height * 3 / 2;
  // A 4:2:0 picture takes one and a half bytes per pixel: 640x480 needs 460800. The product is
  // formed in 64 bits, so large sizes in the metadata can't wrap to a small number and pass.
  if (pictureBytes > guard.GetDataLength()) {
    VarnoAPI::Trace::Write(VarnoAPI::Trace::ERROR, __FILE__, __LINE__,
                           "DataMixer::ProcessBuffer(): %u bytes hold no %ux%u picture\n",
                           guard.GetDataLength(), width, height);
    return;
  }

  unsigned int targetWidth = width;
  unsigned int targetHeight = height;
  bool rescale = false;
  // Rescaling needs both target sides above zero and at least one that differs from the present
  // size; a single side set alone is ignored.
  if (s.targetWidth > 0 && s.targetHeight > 0 &&
      (static_cast<unsigned int>(s.targetWidth) != width ||
       static_cast<unsigned int>(s.targetHeight) != height)) {
    const unsigned long long targetBytes = static_cast<unsigned long long>(s.targetWidth) *
                                           static_cast<unsigned long long>(s.targetHeight) * 3 / 2;
    // Compared with the buffer's full size, not its data length, because a larger picture may use
    // the spare room: 1280x720 needs 1382400 bytes. If it doesn't fit, the overlays are still
    // drawn at the present size.
    if (targetBytes > guard.GetSize() ||
        static_cast<unsigned int>(s.targetWidth) > DATA_MIXER::DataMixer::kMaxSide ||
        static_cast<unsigned int>(s.targetHeight) > DATA_MIXER::DataMixer::kMaxSide) {
      VarnoAPI::Trace::Write(VarnoAPI::Trace::ERROR, __FILE__, __LINE__,
                             "DataMixer::ProcessBuffer(): a buffer of %u bytes cannot take a %dx%d picture\n",
                             guard.GetSize(), s.targetWidth, s.targetHeight);
    } else {
      rescale = true;
      targetWidth = static_cast<unsigned int>(s.targetWidth);
      targetHeight = static_cast<unsigned int>(s.targetHeight);
    }
  }

  // Mapped only after the last early return, so that the Unmap at the end pairs with it.
  unsigned char* data = guard.Map();
  m_mixer->Initialize(data, width, height, DATA_MIXER::DATA_MIXER_COLOR_YUV420);
  if (rescale) {
    m_mixer->ResizeFrame(targetWidth, targetHeight);
    // The keys follow the picture only when it was rescaled.
    if (m_mixer->Width() == targetWidth && m_mixer->Height() == targetHeight) {
      const RK_CORE::RkVariant w(targetWidth);
      const RK_CORE::RkVariant h(targetHeight);
      // Both sets of size keys are updated together, so that later readers of either see the new
      // size.
      metadata->SetVariant(MPF_PLUGINS::kMetaDataStreamInfoFrameWidth, w);
      metadata->SetVariant(MPF_PLUGINS::kMetaDataFrameWidth, w);
      metadata->SetVariant(MPF_PLUGINS::kMetaDataStreamInfoFrameHeight, h);
      metadata->SetVariant(MPF_PLUGINS::kMetaDataFrameHeight, h);
    }
  }
  // Read back from the mixer, so items are placed on the frame as it now is, whether or not the
  // resize took place.
  const int frameWidth = static_cast<int>(m_mixer->Width());
  const int frameHeight = static_cast<int>(m_mixer->Height());

  // Without a time in the metadata no stamp is drawn. A missing zone or daylight offset counts as
  // 0, which shows the time as GMT.
  if (metadata->HasValue(MPF_PLUGINS::kMetaDataTimestampTime) && s.timeStamp.Wanted()) {
    const long utc = static_cast<long>(read(MPF_PLUGINS::kMetaDataTimestampTime).GetAsUint32());
    const int zone = metadata->HasValue(MPF_PLUGINS::kMetaDataTimestampTimeZone)
                         ? read(MPF_PLUGINS::kMetaDataTimestampTimeZone).GetAsInt32()
                         : 0;
    const int dst = metadata->HasValue(MPF_PLUGINS::kMetaDataTimestampDSTOffset)
                        ? read(MPF_PLUGINS::kMetaDataTimestampDSTOffset).GetAsInt32()
                        : 0;
    std::string stamp;
    GetTimeStamp(utc, zone, dst, s.dateFormat, s.timeFormat, stamp);
    DrawText(s.timeStamp, stamp, frameWidth, frameHeight);
  }
  if (s.cameraName.Wanted()) DrawText(s.cameraName, s.cameraNameText, frameWidth, frameHeight);
  if (s.text.Wanted()) DrawText(s.text, s.textString, frameWidth, frameHeight);
  if (s.picture.Wanted()) {
    int w = 0;
    int h = 0;
    DATA_MIXER::DataMixer::PictureSize(s.picturePath, w, h);
    // A picture larger than half the frame is drawn at an eighth of it.
    if (w > frameWidth / 2) w = frameWidth / 8;
    // Each side is judged by itself. In a 640x480 frame, a 400x300 picture exceeds 320 and 240 and
    // becomes 80x60, while a 300x200 one keeps its size.
    if (h > frameHeight / 2) h = frameHeight / 8;
    int x = s.picture.x;
    int y = s.picture.y;
    // Placed after the reduction, because the location depends on the size drawn: 80x60 at bottom
    // right of 640x480 starts at (555, 415).
    if (s.picture.location != 0)
      GetCoordinate(frameWidth, frameHeight, static_cast<VarnoAPI::OverlayLocation>(s.picture.location), w, h,
                    x, y);
    // The rectangle is given by two corners, with saturating sums for coordinates near the limit
    // of int. The opacity is a percentage: 50 becomes 0.5.
    m_mixer->OverlayPicture({x, y, Add(x, w), Add(y, h)}, s.picturePath, s.pictureOpacity / 100.0);
  }
  // The mixer works on the mapped memory it was given in Initialize, so it has to finish before
  // the unmapping.
  m_mixer->Finish();
  guard.Unmap();
}

int DataMixerObject::ProcessBuffer(MPF::IInputLink*, MPF::IBuffer* buffer) {
  {
    // The inner block ends the guard's life before WriteBuffer hands the buffer on.
    MPF_SDK::BufferGuard guard(buffer);
    // Written in place, so held for writing while the picture is drawn.
    guard.LockForWriting();
    RkAutoRef<MPF::IMetaData> metadata = MetaDataOf(buffer);
    if (metadata && m_mixer != nullptr) Mix(guard, metadata.RawPtr(), Snapshot());
  }
  // Buffers go on whether or not they were drawn on: those without metadata, those arriving while
  // there is no mixer, and those that Mix turned down for their size.
  WriteBuffer(buffer, nullptr);
  return 1;
}

}  // namespace VARNO_DATA_MIXER_PLUGIN
