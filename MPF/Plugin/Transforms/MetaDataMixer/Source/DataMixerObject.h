// DataMixerObject.h: the transform that burns a time stamp, a camera name, a text and a picture into
// each decoded picture passing through it.
#ifndef METADATAMIXER_DATAMIXEROBJECT_H
#define METADATAMIXER_DATAMIXEROBJECT_H

#include "SystemManagerLookup.h"

#include "DataMixer/DataMixer.h"
#include "DataMixer/OverlaySettings.h"
#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/IMetaData.h"

#include <mutex>
#include <string>

namespace VARNO_DATA_MIXER_PLUGIN {

/// A threaded transform for YUV 4:2:0 pictures (and PCM, passed on as it is). Each
/// picture whose metadata gives its size ("frame_width", "frame_height") is drawn on in
/// place, in the order time stamp (from "timestamp_time" and its zone and daylight
/// offsets), camera name, text and picture, then goes on in the same buffer, its length
/// unchanged. With "target_width" and "target_height" set the picture is rescaled
/// first and the buffer's size keys rewritten, when the buffer can hold the new picture.
/// A buffer too short for its picture, or without metadata, goes on untouched. The
/// camera name of "camera_uuid" comes from the system manager, looked up on the thread
/// that sets the parameter (it can block there); without an answer it is the UDN itself.
/// Raises no events.
class DataMixerObject : public MPF_SDK::BaseMediaObject {
 public:
  DataMixerObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator,
                  SystemManagerLookupFactory lookup = &SystemManagerClient);
  ~DataMixerObject() override;
  DataMixerObject(const DataMixerObject&) = delete;
  DataMixerObject& operator=(const DataMixerObject&) = delete;

  void ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) override;
  void ProcessRun() override;
  void ProcessStop() override;
  int ProcessBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;

  /// Places an item of itemWidth × itemHeight in a frame by location (1 to 7); any other
  /// location keeps x and y and is traced.
  static void GetCoordinate(const int& frameWidth, const int& frameHeight, VarnoAPI::OverlayLocation location,
                            int itemWidth, int itemHeight, int& x, int& y);
  /// The time stamp text in the given formats, local time = UTC + (dstOffset − timeZone)
  /// minutes; an unknown format leaves its part out.
  static void GetTimeStamp(const long& utcSeconds, const int& timeZone, const int& dstOffset, int dateFormat,
                           int timeFormat, std::string& text);
  /// The device's name from the system manager; false (name unchanged) when none is found.
  bool GetCameraName(const std::string& deviceUdn, std::string& name);
  static void Utf8ToWide(const std::string& in, std::wstring& out) {
    DATA_MIXER::DataMixer::Utf8ToWide(in, out);
  }

 private:
  /// One overlay's parameters.
  struct Item {
    int location = 0;
    int x = -1;
    int y = -1;
    std::string fontName;
    int fontSize = 12;
    unsigned int colour = 0xFFFFFFFF;
    unsigned int background = 0xFF000000;

    bool Wanted() const { return location != 0 || (x != -1 && y != -1); }
  };
  /// Every parameter; the worker takes a copy for each picture.
  struct Settings {
    Item timeStamp;
    Item cameraName;
    Item text;
    Item picture;
    int dateFormat = VarnoAPI::DATE_FORMAT_MDYYYY;
    int timeFormat = VarnoAPI::TIME_FORMAT_HHMMSSTT;
    std::string cameraNameText;
    std::string textString;
    std::string picturePath;
    int pictureOpacity = 100;
    int targetWidth = 0;
    int targetHeight = 0;
    bool ownApplication = false;
  };

  Settings Snapshot();
  void Mix(MPF_SDK::BufferGuard& guard, MPF::IMetaData* metadata, const Settings& settings);
  void DrawText(const Item& item, const std::string& text, int width, int height);

  SystemManagerLookupFactory m_lookup;
  // Guards m_settings: ParamsChanged writes it on the setter's thread.
  std::mutex m_settingsLock;
  Settings m_settings;
  // Worker thread only, from ProcessRun to ProcessStop.
  DATA_MIXER::DataMixer* m_mixer = nullptr;
};

}  // namespace VARNO_DATA_MIXER_PLUGIN

#endif
