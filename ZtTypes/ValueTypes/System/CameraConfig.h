// CameraConfig.h: the configuration of one camera input of a video device.
#ifndef ZT_VALUETYPES_CAMERACONFIG_H
#define ZT_VALUETYPES_CAMERACONFIG_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/VideoProperties.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class VideoPair;
class XMLElement;

namespace ZENTORR {
enum _TRI_STATE_CONFIG : int;
}  // namespace ZENTORR

namespace CAMERA_CONFIGURATION {
/// How the camera is controlled, carried as its number.
enum CONTROL_MODE : int {};
/// The kind of camera; -1 tells SetCameraType to change nothing.
enum CAMERA_TYPE : int {};
/// Bit numbers of the distinguishers.
enum DISTINGUISHER : int { FIXED = 0, PTZ = 1, DOME = 2, VIEW_OBJECT = 3 };
enum _TS_AUDIO_HW_INPUT : int {};
}  // namespace CAMERA_CONFIGURATION

/// A camera input's configuration: picture settings held in a
/// VideoProperties (made through the loader by `Clear()`, which never
/// throws), an optional VideoPair, control mode, address, camera type and
/// distinguishers, motion detection, audio, termination, stream settings and
/// unicast limits. Both sub-objects come from the audio-visual types library
/// and are reached through their virtual operations only.
///
/// The reader reads the older forms too ("coaxMode", picture settings
/// directly under the root). `Assign` keeps the target's pair when the source
/// has none. Null sub-objects throw CRkException -7; the XML and text forms
/// answer 0 instead of throwing. Not locked.
class ZTVALUETYPES_EXPORT CameraConfig : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CameraConfig();
  ~CameraConfig() override;

  /// 3644AE61-1091-4fdc-A86F-883B0A447A99
  static CRkGuid Guid() { return CRkGuid(0x3644AE61u, 0x1091, 0x4FDC, 0xA86F883B0A447A99ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetBrightness(int mode, unsigned int value);
  virtual unsigned int GetBrightness(int* mode, unsigned int* value);
  virtual void SetContrast(int mode, unsigned int value);
  virtual unsigned int GetContrast(int* mode, unsigned int* value);
  virtual void SetHue(int mode, unsigned int value);
  virtual unsigned int GetHue(int* mode, unsigned int* value);
  virtual void SetSaturation(int mode, unsigned int value);
  virtual unsigned int GetSaturation(int* mode, unsigned int* value);
  virtual void SetFilterLevel(CAMERA_CONFIGURATION::FILTER_LEVEL level);
  virtual CAMERA_CONFIGURATION::FILTER_LEVEL GetFilterLevel();
  virtual void SetVideoProperties(VideoProperties* properties);
  /// The held properties with a reference for the caller; made through the
  /// loader when missing (its failure is thrown).
  virtual VideoProperties* GetVideoProperties();
  virtual void SetMediaTTL(unsigned int ttl);
  virtual unsigned int GetMediaTTL();
  virtual void SetMediaPacketSize(unsigned int size);
  virtual unsigned int GetMediaPacketSize();
  virtual void SetVideoQuality(std::string name, int local);
  virtual std::string GetVideoQualityName();
  virtual void SetVideoQuality(VideoPair* pair, int local);
  /// The held pair with a reference for the caller, or null.
  virtual VideoPair* GetVideoQuality();
  virtual void SetLocalQuality(int local);
  virtual int GetLocalQuality();
  virtual void SetControlMode(CAMERA_CONFIGURATION::CONTROL_MODE mode);
  virtual CAMERA_CONFIGURATION::CONTROL_MODE GetControlMode(CAMERA_CONFIGURATION::CONTROL_MODE* mode,
                                                            int* configurable, std::string* version);
  virtual void SetControlModeConfigurable(int configurable);
  virtual int IsControlModeConfigurable();
  virtual void SetControlModeVersion(const std::string& version);
  virtual std::string GetControlModeVersion();
  virtual void SetCameraAddress(unsigned short address);
  virtual unsigned short GetCameraAddress();
  /// 3 sets the dome and view-object distinguishers and stores 2.
  virtual void SetCameraType(CAMERA_CONFIGURATION::CAMERA_TYPE type);
  /// Derived from the distinguishers when any is set.
  virtual CAMERA_CONFIGURATION::CAMERA_TYPE GetCameraType(CAMERA_CONFIGURATION::CAMERA_TYPE* type,
                                                          int* configurable);
  virtual void SetCameraTypeConfigurable(int configurable);
  virtual int IsCameraTypeConfigurable();
  virtual void SetMotionDetectionEnable(ZENTORR::_TRI_STATE_CONFIG enable);
  virtual ZENTORR::_TRI_STATE_CONFIG GetMotionDetectionEnable(ZENTORR::_TRI_STATE_CONFIG* enable);
  virtual void SetMotionAlarmDwell(unsigned int seconds);
  virtual unsigned int GetMotionAlarmDwell() const;
  virtual void SetAudioEnable(ZENTORR::_TRI_STATE_CONFIG enable);
  virtual ZENTORR::_TRI_STATE_CONFIG GetAudioEnable(ZENTORR::_TRI_STATE_CONFIG* enable);
  virtual void SetTermination(ZENTORR::_TRI_STATE_CONFIG termination);
  virtual ZENTORR::_TRI_STATE_CONFIG GetTermination(ZENTORR::_TRI_STATE_CONFIG* termination);
  virtual void SetAudioHardwareInput(CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT input);
  virtual CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT GetAudioHardwareInput(
      CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT* input);
  virtual void SetmaxUnicast(unsigned int limit, int failover);
  virtual int GetmcastFailover(int* failover);
  virtual unsigned int GetmaxUnicast(unsigned int* limit);
  /// The defaults; makes the video properties when missing. Never throws.
  virtual void Clear();
  virtual int ToStr(const char* root, std::string& text);
  virtual int FromStr(const char* root, std::string text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;
  virtual int operator==(CameraConfig& other);
  virtual CameraConfig& operator=(CameraConfig& other);
  virtual void Assign(const CameraConfig& other);
  virtual int Compare(CameraConfig& other);
  /// A new object filled from `other` (this object plays no part).
  virtual CameraConfig* Clone(CameraConfig& other);
  virtual CameraConfig* Clone();
  /// Bits above 3 are ignored.
  virtual void SetDistinguisher(CAMERA_CONFIGURATION::DISTINGUISHER bit, int on);
  virtual int HasDistinguisher(CAMERA_CONFIGURATION::DISTINGUISHER bit);
  virtual void ClearDistinguishers();

  friend XMLElement& operator<<(XMLElement& element, CameraConfig& config);
  friend XMLElement& operator>>(XMLElement& element, CameraConfig& config);

 private:
  CameraConfig(const CameraConfig&) = delete;
  /// The held properties, made through the loader when missing.
  VideoProperties& Properties();

  CAMERA_CONFIGURATION::CONTROL_MODE m_controlMode;
  RK_UINT16 m_cameraAddress;
  int m_controlModeConfigurable;
  std::string m_controlModeVersion;
  CAMERA_CONFIGURATION::CAMERA_TYPE m_cameraType;
  int m_cameraTypeConfigurable;
  ZENTORR::_TRI_STATE_CONFIG m_motionDetection;
  RK_UINT32 m_motionAlarmDwell;
  ZENTORR::_TRI_STATE_CONFIG m_audio;
  ZENTORR::_TRI_STATE_CONFIG m_termination;
  CAMERA_CONFIGURATION::_TS_AUDIO_HW_INPUT m_audioHardwareInput;
  RK_UINT32 m_mediaTTL;
  RK_UINT32 m_mediaPacketSize;
  VideoPair* m_videoPair;
  int m_localQuality;
  VideoProperties* m_videoProperties;
  std::string m_videoQualityName;
  RK_UINT32 m_maxUnicast;
  int m_mcastFailover;
  RK_UINT32 m_distinguishers;
};

/// The writer behind ToXML; throws on failure.
ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, CameraConfig& config);
/// The reader behind FromXML (clears first); throws on failure.
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, CameraConfig& config);

#endif
