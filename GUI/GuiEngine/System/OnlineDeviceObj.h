// OnlineDeviceObj.h: the console's device objects, one per device and embedded device it knows.
#ifndef ZT_GUIENGINE_ONLINEDEVICEOBJ_H
#define ZT_GUIENGINE_ONLINEDEVICEOBJ_H

#include "GuiEngineExport.h"
#include "System/RkTypes.h"
#include "System/ZtMutexLockFarm.h"

#include <QDataStream>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QTime>

#include <atomic>
#include <memory>
#include <optional>
#include <mutex>

class StreamParameters;
class CZtStreamPreset;

/// State of a device object. A DS_DELETED object may still be listed, but is never saved.
enum DEVICE_STATES { OFFLINE = 0, DS_DELETED = 1, ONLINE = 2 };

using ZtStringMap = QMap<QString, QString>;

/// One device as the console knows it: identity, type texts, state, attribute and service maps.
/// A plain data object: every field is read and written under the object's own small lock, so
/// any thread may use it; the expiration time and lock key are the exception, data members that
/// callers read and write under the object's lock-farm lock (`GetLockFarm`, `GetLockKey`).
class GUIENGINE_EXPORT COnlineDeviceObj {
 public:
  /// Version of the object block `WriteToStream` writes.
  static constexpr qint32 kStreamVersion = 8;
  /// Longest object block accepted on reading; a longer length field is a damaged file.
  static constexpr quint32 kMaxBlockBytes = 16U * 1024U * 1024U;

  COnlineDeviceObj(const QString& udn, const QString& parentUdn, const ZtStringMap& attributes,
                   const ZtStringMap& services);
  /// A copy of every field but the lock key, which belongs to the original.
  COnlineDeviceObj(const COnlineDeviceObj& other);
  COnlineDeviceObj& operator=(const COnlineDeviceObj&) = delete;
  virtual ~COnlineDeviceObj();

  static COnlineDeviceObj* CreateBaseDevice(const QString& udn, const QString& parentUdn,
                                            const ZtStringMap& attributes, const ZtStringMap& services);
  /// The UIDs of the audio devices associated with `device`, in order: its attribute "audioAssoc"
  /// in the device manager's list form (items joined by "/", a "/" inside one written "&slash;").
  /// Empty items are dropped; empty without a device. The camera page writes that attribute, the
  /// tile and the exporter read it through here.
  static QStringList AudioAssociation(const COnlineDeviceObj* device);
  /// `uids` in the form AudioAssociation reads.
  static QString AudioAssociationText(const QStringList& uids);
  /// The class name the session store and the saved list know the kind by.
  virtual QString GetClassName() const;
  /// A new object of the same kind with the same fields.
  virtual COnlineDeviceObj* Clone() const;

  QString GetUdn() const;
  QString GetUDN() const { return GetUdn(); }
  QString GetDeviceUDN() const { return GetUdn(); }
  QString GetParentUdn() const;
  QString GetVarnoDeviceUdn() const;
  void SetVarnoDeviceUdn(const QString& udn);
  /// The URL base set, else the attribute "SYS_UpnpDevDescUrl" (an object made from a registry record).
  QString GetURLBase() const;
  void SetURLBase(const QString& url);
  /// The host part of the URL base: the text after "//" up to the first "/" or ":".
  QString GetIPAddress() const;
  QString GetDeviceType() const;
  void SetDeviceType(const QString& type);
  QString GetTypeName() const;
  void SetTypeName(const QString& name);
  QString GetTypeFile() const;
  void SetTypeFile(const QString& file);
  QString GetOnlineBM() const;
  void SetOnlineBM(const QString& text);
  QString GetOfflineBM() const;
  void SetOfflineBM(const QString& text);
  QString GetOnlineTN() const;
  void SetOnlineTN(const QString& text);
  QString GetOfflineTN() const;
  void SetOfflineTN(const QString& text);
  DEVICE_STATES GetState() const;
  DEVICE_STATES GetDeviceState() const { return GetState(); }
  void SetState(DEVICE_STATES state);
  bool GetConfigRead() const;
  void SetConfigRead(bool read);

  ZtStringMap GetAttributes() const;
  void SetAttributes(const ZtStringMap& attributes);
  void AddAttribute(const QString& name, const QString& value);
  /// The attribute's value; a null string when there is none.
  QString GetAttribute(const QString& name) const;
  ZtStringMap GetServices() const;
  void SetServices(const ZtStringMap& services);
  void ClearServices();
  void AddService(const QString& type, const QString& id);
  void ReplaceAttributesAndServices(const ZtStringMap& attributes, const ZtStringMap& services);

  /// Writes the object's block: its version, its byte length, then the fields. Attribute and
  /// service maps are not part of it (the saved list writes them after the block).
  virtual void WriteToStream(QDataStream& out) const;
  /// Reads a block written by WriteToStream of any version: fields this version does not know
  /// are skipped by the block's length. False, the object unchanged, on a short or damaged block.
  virtual bool ReadFromStream(QDataStream& in);

  /// The device's current video stream parameters with one reference for the caller, or none.
  StreamParameters* GetStreamParameters() const;
  /// Makes `params` (or none) the current video stream parameters; the object takes its own
  /// reference and gives back the one it held.
  void SetStreamParameters(StreamParameters* params);

  /// The device's second video stream parameters (one reference for the caller), or none.
  StreamParameters* GetStreamParameters2() const;
  /// As SetStreamParameters, for the second stream.
  void SetStreamParameters2(StreamParameters* params);

  /// The device's current audio stream parameters (one reference for the caller), or none.
  StreamParameters* GetAudioStreamParameters() const;
  /// As SetStreamParameters, for the audio stream.
  void SetAudioStreamParameters(StreamParameters* params);

  /// Writes the object's whole state: its block, then its attribute and service maps.
  void WriteStateToStream(QDataStream& out) const;
  /// Reads what WriteStateToStream wrote; false, the object unchanged, when any part is damaged.
  bool ReadStateFromStream(QDataStream& in);

  // What the device manager knows of a device's relations. They are filled from the device
  // manager's answers and are not part of the stream block.
  /// An alarm's cameras: their UDNs, the camera shown with the alarm first.
  QStringList GetCameraList() const;
  void SetCameraList(const QStringList& udns);
  /// An alarm array's inputs: one alarm object per input, in input order; an entry may be empty.
  /// The objects are shared with whoever holds the list.
  QList<std::shared_ptr<COnlineDeviceObj>> GetAlarmObjects() const;
  void SetAlarmObjects(const QList<std::shared_ptr<COnlineDeviceObj>>& alarms);
  /// An analytics device's camera associations: one text per alarm index, each a list of camera
  /// UDNs in the device manager's list text.
  QStringList GetCameraAssociations() const;
  void SetCameraAssociations(const QStringList& associations);
  /// A camera's recorder: the UDN of the recorder that records it; empty when none does.
  QString GetNVRUdn() const;
  void SetNVRUdn(const QString& udn);
  /// The device's software version as last read from it; empty until someone read it. Not part
  /// of the stream block.
  QString GetSoftwareVersion() const;
  void SetSoftwareVersion(const QString& version);

  /// The device's name as shown to the operator, plain text: the name given to it ("friendlyName"),
  /// else its description's ("SYS_UpnpFriendlyName"), as `GetName`.
  QString GetDeviceName() const;
  /// Where the device is: its location levels joined with "/".
  QString GetLocationPath() const;
  /// The severity (0 to 3) and message its alarms carry as configured; 0 and empty when unset.
  int GetAlarmSeverity() const;
  QString GetAlarmMessage() const;

  /// The device's name as the device manager names it: the attribute "friendlyName", else the
  /// registry's "SYS_UpnpFriendlyName".
  QString GetName() const;
  /// Where the device is, outermost location first, from the attribute "SYS_PERM_Location" the
  /// administration writes, else the registry's "SYS_Location" (names joined with "/", a "/" inside
  /// a name written "&slash;"); empty without a location.
  QStringList GetLocationList() const;
  /// A camera the administrator switched off (attribute "SYS_Disabled" "1" or "true").
  bool IsDisabled() const;
  /// A relay array's relays, one object per relay in relay order, shared with whoever holds the
  /// list; an alarm array's alarms are its alarm objects.
  QList<std::shared_ptr<COnlineDeviceObj>> GetRelayObjects() const;
  void SetRelayObjects(const QList<std::shared_ptr<COnlineDeviceObj>>& relays);
  /// Whether an array's members (relays or alarms) were loaded.
  bool GetMembersLoaded() const;
  void SetMembersLoaded(bool loaded);
  /// Loads a relay array's relays through the relay configuration agent: one relay object (without
  /// name or location of its own) per relay the array reports. False, the list as it was, when the
  /// agent or the array does not answer. Callers walking the online list hold its mutex.
  bool LoadRelays();
  /// Loads an alarm array's alarms through the alarm configuration agent, as LoadRelays does;
  /// already loaded alarms are loaded again only when `reload`.
  bool LoadAlarms(bool reload);

  /// One input of an alarm array, as the array's member object for it keeps it: what the array's
  /// configuration service reports and what the console keeps per input in the registry.
  struct AlarmInputConfig {
    int input = 0;  ///< the physical input; negative for a software alarm
    int enabled = 0;
    int severity = 0;
    int polarity = 0;
    int dwellTime = 0;    ///< 0: the alarm follows its input
    int supervised = -1;  ///< -1: the input cannot be supervised
    QString infoText;
    int alarmNumber = 0;
    int preAlarmSeconds = 0;
    int postAlarmSeconds = 0;
    QStringList cameraAssoc;  ///< camera UDNs
  };
  /// One output of a relay array, as the array's member object for it keeps it.
  struct RelayOutputConfig {
    int output = 0;  ///< the physical output; negative for a software relay
    unsigned int mode = 0;
    unsigned int period = 0;
    unsigned int dutyCycle = 0;
    unsigned int pulses = 0;
  };
  /// A member's element fields; not part of the stream block (they are read from the array again).
  AlarmInputConfig GetAlarmInputConfig() const;
  void SetAlarmInputConfig(const AlarmInputConfig& config);
  RelayOutputConfig GetRelayOutputConfig() const;
  void SetRelayOutputConfig(const RelayOutputConfig& config);

  /// The process-wide lock farm whose lock guards the expiration time.
  CZtMutexLockFarm<unsigned int>* GetLockFarm() const;
  unsigned int& GetLockKey() { return m_nLockKey; }

  /// The expiration time under the lock-farm rule: under the object's farm lock when it can be
  /// taken, else directly.
  QTime GetExpiration();
  void SetExpiration(const QTime& time);

  /// Farm lock key, 0 while nobody holds the lock. Read and written through the farm only.
  unsigned int m_nLockKey = 0;
  /// Time of day after which the device counts as gone.
  QTime m_expirationTime;
  /// A monitor's layouts (MONITOR_CONFIGURATION::LAYOUT codes) as the device manager last read
  /// them; read and written under the farm lock, like the expiration time.
  QList<int> m_layoutList;

 private:
  mutable std::mutex m_mutex;
  QString m_udn;
  QString m_parentUdn;
  QString m_varnoUdn;
  QString m_urlBase;
  QString m_deviceType;
  QString m_typeName;
  QString m_typeFile;
  QString m_onlineBM;
  QString m_offlineBM;
  QString m_onlineTN;
  QString m_offlineTN;
  DEVICE_STATES m_state = OFFLINE;
  bool m_configRead = false;
  ZtStringMap m_attributes;
  ZtStringMap m_services;
  StreamParameters* m_streamParams = nullptr;
  StreamParameters* m_streamParams2 = nullptr;
  StreamParameters* m_audioStreamParams = nullptr;
  QStringList m_cameraList;
  QList<std::shared_ptr<COnlineDeviceObj>> m_alarmObjects;
  QStringList m_cameraAssociations;
  /// Empty until set: the registry's association stands until then.
  std::optional<QString> m_nvrUdn;
  QString m_softwareVersion;
  QList<std::shared_ptr<COnlineDeviceObj>> m_relayObjects;
  bool m_membersLoaded = false;
  AlarmInputConfig m_alarmInput;
  RelayOutputConfig m_relayOutput;
};

/// One kind of device object: the base object's data under a class name of its own.
// NOLINTBEGIN(bugprone-macro-parentheses): class and function names cannot be parenthesised
#define ZT_DECLARE_DEVICE_KIND(Class, Factory)                                                         \
  class GUIENGINE_EXPORT Class : public COnlineDeviceObj {                                             \
   public:                                                                                             \
    using COnlineDeviceObj::COnlineDeviceObj;                                                          \
    static Class* Factory(const QString& udn, const QString& parentUdn, const ZtStringMap& attributes, \
                          const ZtStringMap& services);                                                \
    QString GetClassName() const override;                                                             \
    COnlineDeviceObj* Clone() const override;                                                          \
  };
// NOLINTEND(bugprone-macro-parentheses)

ZT_DECLARE_DEVICE_KIND(COnlineRelayArrayDeviceObj, CreateRelayArrayDevice)

#undef ZT_DECLARE_DEVICE_KIND

/// A video decoder. Its language, relay follow and serial settings as last reported or set; the
/// setters change only the object (sending is the decoder configuration agent's). Any thread: the
/// settings are under the object's own lock.
class GUIENGINE_EXPORT COnlineDecoderDeviceObj : public COnlineDeviceObj {
 public:
  struct DecoderSettings {
    QString language;  ///< a language code of the installation's table
    int relayFollow1 = 0;
    int relayFollow2 = 0;
    int relayFollow3 = 0;
    int bps = 0;
    int dataBits = 0;
    int parity = 0;  ///< the device's parity code
    int stopBits = 0;
  };
  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineDecoderDeviceObj(const COnlineDecoderDeviceObj& other);
  COnlineDecoderDeviceObj& operator=(const COnlineDecoderDeviceObj&) = delete;
  ~COnlineDecoderDeviceObj() override = default;
  static COnlineDecoderDeviceObj* CreateDecoderDevice(const QString& udn, const QString& parentUdn,
                                                      const ZtStringMap& attributes,
                                                      const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  DecoderSettings GetDecoderSettings() const;
  void SetDecoderSettings(const DecoderSettings& settings);
  QString GetLanguage() const { return GetDecoderSettings().language; }
  void SetLanguage(const QString& language);
  int GetRelayFollow1() const { return GetDecoderSettings().relayFollow1; }
  void SetRelayFollow1(int follow) { SetField(&DecoderSettings::relayFollow1, follow); }
  int GetRelayFollow2() const { return GetDecoderSettings().relayFollow2; }
  void SetRelayFollow2(int follow) { SetField(&DecoderSettings::relayFollow2, follow); }
  int GetRelayFollow3() const { return GetDecoderSettings().relayFollow3; }
  void SetRelayFollow3(int follow) { SetField(&DecoderSettings::relayFollow3, follow); }
  int GetBps() const { return GetDecoderSettings().bps; }
  void SetBps(int bps) { SetField(&DecoderSettings::bps, bps); }
  int GetDataBits() const { return GetDecoderSettings().dataBits; }
  void SetDataBits(int bits) { SetField(&DecoderSettings::dataBits, bits); }
  int GetParity() const { return GetDecoderSettings().parity; }
  void SetParity(int parity) { SetField(&DecoderSettings::parity, parity); }
  int GetStopBits() const { return GetDecoderSettings().stopBits; }
  void SetStopBits(int bits) { SetField(&DecoderSettings::stopBits, bits); }
  /// The registry's model name ("SYS_UpnpModelName").
  QString GetDeviceModel() const;
  bool IsDeviceCfgLoaded() const { return GetConfigRead(); }
  /// Reads the settings through the decoder configuration agent and marks them read; false, the
  /// settings as they were, when the agent is missing or the decoder does not answer. GUI thread.
  bool LoadDeviceCfg();

 private:
  void SetField(int DecoderSettings::*field, int value);
  mutable std::mutex m_decoderMutex;
  DecoderSettings m_decoder;
};

/// A network display decoder: the path of the display file last set for it. The decoder reads no
/// configuration back, so the path lives only in the object.
class GUIENGINE_EXPORT COnlineTXRDecoderDeviceObj : public COnlineDeviceObj {
 public:
  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineTXRDecoderDeviceObj(const COnlineTXRDecoderDeviceObj& other)
      : COnlineDeviceObj(other), m_decoderFile(other.GetDecoderFile()) {}
  COnlineTXRDecoderDeviceObj& operator=(const COnlineTXRDecoderDeviceObj&) = delete;
  ~COnlineTXRDecoderDeviceObj() override = default;
  static COnlineTXRDecoderDeviceObj* CreateTXRDecoderDevice(const QString& udn, const QString& parentUdn,
                                                            const ZtStringMap& attributes,
                                                            const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  QString GetDecoderFile() const {
    std::lock_guard<std::mutex> lock(m_fileMutex);
    return m_decoderFile;
  }
  void SetDecoderFile(const QString& path) {
    std::lock_guard<std::mutex> lock(m_fileMutex);
    m_decoderFile = path;
  }

 private:
  mutable std::mutex m_fileMutex;
  QString m_decoderFile;
};

/// A single alarm input, or one input of an alarm array. Its settings are the base object's alarm
/// input fields; the setters change only the object (sending is the alarm configuration agent's).
/// Severity and comment also go into the attributes the base object reads them from.
class GUIENGINE_EXPORT COnlineAlarmDeviceObj : public COnlineDeviceObj {
 public:
  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineAlarmDeviceObj(const COnlineAlarmDeviceObj& other) = default;
  /// A working copy of `source`: everything but the physical input, which is the input's own.
  explicit COnlineAlarmDeviceObj(const COnlineAlarmDeviceObj* source);
  COnlineAlarmDeviceObj& operator=(const COnlineAlarmDeviceObj&) = delete;
  ~COnlineAlarmDeviceObj() override = default;
  static COnlineAlarmDeviceObj* CreateAlarmDevice(const QString& udn, const QString& parentUdn,
                                                  const ZtStringMap& attributes, const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  int GetAlarmSeverity() const { return GetAlarmInputConfig().severity; }
  void SetAlarmSeverity(int severity);
  /// The device's enable value (the console shows its inverse).
  int GetAlarmEnableFlag() const { return GetAlarmInputConfig().enabled; }
  void SetAlarmEnableFlag(int enabled);
  int GetAlarmPolarity() const { return GetAlarmInputConfig().polarity; }
  void SetAlarmPolarity(int polarity);
  /// Seconds; 0: the alarm follows its input.
  unsigned int GetAlarmDwellTime() const {
    return static_cast<unsigned int>(GetAlarmInputConfig().dwellTime);
  }
  void SetAlarmDwellTime(unsigned int seconds);
  /// -1: the input cannot be supervised.
  int GetAlarmSupervised() const { return GetAlarmInputConfig().supervised; }
  void SetAlarmSupervised(int supervised);
  QString GetAlarmComment() const { return GetAlarmInputConfig().infoText; }
  void SetAlarmComment(const QString& comment);
  unsigned int GetAlarmNumber() const { return static_cast<unsigned int>(GetAlarmInputConfig().alarmNumber); }
  void SetAlarmNumber(unsigned int number);
  QStringList GetAlarmCameraAssoc() const { return GetAlarmInputConfig().cameraAssoc; }
  void SetAlarmCameraAssoc(const QStringList& cameras);
  int GetPreAlarmTime() const { return GetAlarmInputConfig().preAlarmSeconds; }
  void SetPreAlarmTime(int seconds);
  int GetPostAlarmTime() const { return GetAlarmInputConfig().postAlarmSeconds; }
  void SetPostAlarmTime(int seconds);
  /// Negative for a software alarm.
  int GetAlarmPhysicalInput() const { return GetAlarmInputConfig().input; }
  void SetAlarmPhysicalInput(int input);
  void SetDeviceName(const QString& name);
  QStringList GetDeviceLocation() const { return GetLocationList(); }
  void SetDeviceLocation(const QStringList& location);
  /// Takes `source`'s configuration and descriptive values; keeps name, location and physical input.
  void CopyAlarmSettings(const COnlineAlarmDeviceObj* source);
  bool IsDeviceCfgLoaded() const { return GetConfigRead(); }
  /// Reads the input's configuration through the alarm configuration agent and the descriptive
  /// values from the attributes; false, the fields as they were, when the agent or the alarm does
  /// not answer. GUI thread.
  bool LoadDeviceCfg();
};

/// An alarm array: its inputs are alarm objects, one per input in input order. The list mutex
/// guards the list's replacement by a load; an entry's own fields are guarded by the entry.
class GUIENGINE_EXPORT COnlineAlarmArrayDeviceObj : public COnlineDeviceObj {
 public:
  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineAlarmArrayDeviceObj(const COnlineAlarmArrayDeviceObj& other) : COnlineDeviceObj(other) {}
  COnlineAlarmArrayDeviceObj& operator=(const COnlineAlarmArrayDeviceObj&) = delete;
  ~COnlineAlarmArrayDeviceObj() override = default;
  static COnlineAlarmArrayDeviceObj* CreateAlarmArrayDevice(const QString& udn, const QString& parentUdn,
                                                            const ZtStringMap& attributes,
                                                            const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  /// A copy of the input list; an entry may be empty.
  QList<std::shared_ptr<COnlineAlarmDeviceObj>> GetAlarmInputs() const;
  QMutex* GetAlarmInputsMutex() { return &m_inputsMutex; }
  /// The input numbered `number` (its position plus 1), or none.
  std::shared_ptr<COnlineAlarmDeviceObj> GetAlarmInput(int number) const;
  bool IsDeviceCfgLoaded() const { return GetMembersLoaded(); }
  /// Reads the inputs again through the alarm configuration agent, under the list mutex.
  bool LoadAlarmArrayCfg(bool bWarnUser);

 private:
  QMutex m_inputsMutex;
};

/// A wireless bridge. It keeps no settings of its own beyond what the device manager lists; its
/// mode is a display text, empty when the device reports none.
class GUIENGINE_EXPORT COnlineWirelessDeviceObj : public COnlineDeviceObj {
 public:
  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineWirelessDeviceObj(const COnlineWirelessDeviceObj& other)
      : COnlineDeviceObj(other), m_wirelessMode(other.GetWirelessMode()) {}
  COnlineWirelessDeviceObj& operator=(const COnlineWirelessDeviceObj&) = delete;
  ~COnlineWirelessDeviceObj() override = default;
  static COnlineWirelessDeviceObj* CreateWirelessDevice(const QString& udn, const QString& parentUdn,
                                                        const ZtStringMap& attributes,
                                                        const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  QString GetWirelessMode() const {
    std::lock_guard<std::mutex> lock(m_wirelessMutex);
    return m_wirelessMode;
  }
  void SetWirelessMode(const QString& mode) {
    std::lock_guard<std::mutex> lock(m_wirelessMutex);
    m_wirelessMode = mode;
  }
  bool IsDeviceCfgLoaded() const { return GetConfigRead(); }
  /// Nothing is read from the device: what the object holds is its configuration.
  bool LoadDeviceCfg() {
    SetConfigRead(true);
    return true;
  }

 private:
  mutable std::mutex m_wirelessMutex;
  QString m_wirelessMode;
};

/// A universal device input: no settings of its own beyond what the device manager lists.
class GUIENGINE_EXPORT COnlineUniversalDeviceObj : public COnlineDeviceObj {
 public:
  using COnlineDeviceObj::COnlineDeviceObj;
  static COnlineUniversalDeviceObj* CreateUniversalDevice(const QString& udn, const QString& parentUdn,
                                                          const ZtStringMap& attributes,
                                                          const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  bool IsDeviceCfgLoaded() const { return GetConfigRead(); }
  /// Nothing is read from the device: what the object holds is its configuration.
  bool LoadDeviceCfg() {
    SetConfigRead(true);
    return true;
  }
};

/// The system manager's system log. Its settings are what the log last reported or what the
/// administration last set; the setters change only the object (sending is the system log agent's).
class GUIENGINE_EXPORT COnlineSystemLoggerDeviceObj : public COnlineDeviceObj {
 public:
  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineSystemLoggerDeviceObj(const COnlineSystemLoggerDeviceObj& other)
      : COnlineDeviceObj(other), m_log(other.GetLogSettings()) {}
  COnlineSystemLoggerDeviceObj& operator=(const COnlineSystemLoggerDeviceObj&) = delete;
  ~COnlineSystemLoggerDeviceObj() override = default;
  static COnlineSystemLoggerDeviceObj* CreateSystemLoggerDevice(const QString& udn, const QString& parentUdn,
                                                                const ZtStringMap& attributes,
                                                                const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  /// 0 for a pruning means that it is off.
  struct LogSettings {
    unsigned int prunePeriod = 0;
    unsigned int pruneRecord = 0;
    unsigned int maxLog = 0;
    unsigned int maxQuery = 0;
    unsigned int logLevel = 0;
  };
  LogSettings GetLogSettings() const {
    std::lock_guard<std::mutex> lock(m_logMutex);
    return m_log;
  }
  void SetLogSettings(const LogSettings& settings) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_log = settings;
  }
  unsigned int GetPrunePeriod() const { return GetLogSettings().prunePeriod; }
  void SetPrunePeriod(unsigned int value) { SetLogField(&LogSettings::prunePeriod, value); }
  unsigned int GetPruneRecord() const { return GetLogSettings().pruneRecord; }
  void SetPruneRecord(unsigned int value) { SetLogField(&LogSettings::pruneRecord, value); }
  unsigned int GetMaxLog() const { return GetLogSettings().maxLog; }
  void SetMaxLog(unsigned int value) { SetLogField(&LogSettings::maxLog, value); }
  unsigned int GetMaxQuery() const { return GetLogSettings().maxQuery; }
  void SetMaxQuery(unsigned int value) { SetLogField(&LogSettings::maxQuery, value); }
  unsigned int GetLogLevel() const { return GetLogSettings().logLevel; }
  void SetLogLevel(unsigned int value) { SetLogField(&LogSettings::logLevel, value); }
  /// Whether the settings were read from the log.
  bool IsDeviceCfgLoaded() const { return GetConfigRead(); }
  /// Reads the settings through the system log agent and marks them read; false, the fields as
  /// they were, when the agent is missing or the log does not answer. GUI thread.
  bool LoadDeviceCfg();

 private:
  void SetLogField(unsigned int LogSettings::*field, unsigned int value) {
    std::lock_guard<std::mutex> lock(m_logMutex);
    m_log.*field = value;
  }
  mutable std::mutex m_logMutex;
  LogSettings m_log;
};

/// A single relay output. Its settings are the base object's relay output fields; they are what
/// the relay last reported or what the administration last set, and the setters change only the
/// object (sending is the relay configuration agent's).
class GUIENGINE_EXPORT COnlineRelayDeviceObj : public COnlineDeviceObj {
 public:
  using COnlineDeviceObj::COnlineDeviceObj;
  static COnlineRelayDeviceObj* CreateRelayDevice(const QString& udn, const QString& parentUdn,
                                                  const ZtStringMap& attributes, const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  unsigned int GetRelayMode() const { return GetRelayOutputConfig().mode; }
  void SetRelayMode(unsigned int mode);
  unsigned int GetRelayPeriod() const { return GetRelayOutputConfig().period; }
  void SetRelayPeriod(unsigned int period);
  unsigned int GetRelayCycles() const { return GetRelayOutputConfig().dutyCycle; }
  void SetRelayCycles(unsigned int cycles);
  unsigned int GetRelayPulses() const { return GetRelayOutputConfig().pulses; }
  void SetRelayPulses(unsigned int pulses);
  /// The physical output as the relay numbers it; negative for a software relay.
  int GetRelayPhysicalOutput() const { return GetRelayOutputConfig().output; }
  /// Whether the settings were read from the relay.
  bool IsDeviceCfgLoaded() const { return GetConfigRead(); }
  /// Reads the settings through the relay configuration agent and marks them read; false, the
  /// fields as they were, when the agent is missing or the relay does not answer. GUI thread.
  bool LoadDeviceCfg();
};

/// A network video recorder. Its storage settings are what the recorder last reported or what
/// the administration last set; the setters change only the object (sending is the recorder
/// configuration agent's). Any thread: the settings are under the object's own lock.
class GUIENGINE_EXPORT COnlineNVRDeviceObj : public COnlineDeviceObj {
 public:
  struct StorageConfig {
    unsigned int storageTime = 0;  ///< estimated storage time, hours
    bool pruneEnabled = false;
    unsigned int pruneDelay = 0;
    unsigned int delVideo = 0;        ///< days; 0: no limit
    unsigned int delLockedVideo = 0;  ///< days; 0: no limit
  };
  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineNVRDeviceObj(const COnlineNVRDeviceObj& other);
  COnlineNVRDeviceObj& operator=(const COnlineNVRDeviceObj&) = delete;
  ~COnlineNVRDeviceObj() override = default;
  static COnlineNVRDeviceObj* CreateNVRDevice(const QString& udn, const QString& parentUdn,
                                              const ZtStringMap& attributes, const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  StorageConfig GetStorageConfig() const;
  void SetStorageConfig(const StorageConfig& config);
  unsigned int GetDeviceStorageTime() const { return GetStorageConfig().storageTime; }
  void SetDeviceStorageTime(unsigned int hours);
  bool GetDevicePruneEnabled() const { return GetStorageConfig().pruneEnabled; }
  void SetDevicePruneEnabled(bool enabled);
  unsigned int GetDevicePruneDelay() const { return GetStorageConfig().pruneDelay; }
  void SetDevicePruneDelay(unsigned int delay);
  unsigned int GetDeviceDelVideo() const { return GetStorageConfig().delVideo; }
  void SetDeviceDelVideo(unsigned int days);
  unsigned int GetDeviceDelLockedVideo() const { return GetStorageConfig().delLockedVideo; }
  void SetDeviceDelLockedVideo(unsigned int days);
  QString GetDeviceIPAddress() const { return GetIPAddress(); }
  bool IsDeviceCfgLoaded() const { return GetConfigRead(); }
  void SetDeviceCfgLoaded(bool loaded) { SetConfigRead(loaded); }
  /// Reads the settings through the recorder configuration agent and marks them read; false, the
  /// settings as they were, when the agent is missing or the recorder does not answer. GUI thread.
  bool LoadDeviceCfg();

 private:
  mutable std::mutex m_storageMutex;
  StorageConfig m_storage;
};

/// A video encoder (also the encoder part of a recorder, at the recorder's address). Its relay
/// follow and serial settings as last reported or set; the setters change only the object. Any
/// thread: the settings are under the object's own lock.
class GUIENGINE_EXPORT COnlineEncoderDeviceObj : public COnlineDeviceObj {
 public:
  struct EncoderSettings {
    int relayFollow1 = 0;  ///< negative: the encoder has no relay follow
    int relayFollow2 = 0;
    int relayFollow3 = 0;
    bool relayFollowConfigurable = false;
    int bps = 0;
    int dataBits = 0;
    int parity = 0;
    int stopBits = 0;
  };
  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineEncoderDeviceObj(const COnlineEncoderDeviceObj& other);
  COnlineEncoderDeviceObj& operator=(const COnlineEncoderDeviceObj&) = delete;
  ~COnlineEncoderDeviceObj() override = default;
  static COnlineEncoderDeviceObj* CreateEncoderDevice(const QString& udn, const QString& parentUdn,
                                                      const ZtStringMap& attributes,
                                                      const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  EncoderSettings GetEncoderSettings() const;
  void SetEncoderSettings(const EncoderSettings& settings);
  int GetDeviceRelayFollow1() const { return GetEncoderSettings().relayFollow1; }
  void SetDeviceRelayFollow1(int follow);
  int GetDeviceRelayFollow2() const { return GetEncoderSettings().relayFollow2; }
  void SetDeviceRelayFollow2(int follow);
  int GetDeviceRelayFollow3() const { return GetEncoderSettings().relayFollow3; }
  void SetDeviceRelayFollow3(int follow);
  bool GetDeviceRelayFollowConfigurable() const { return GetEncoderSettings().relayFollowConfigurable; }
  int GetDeviceSerialBps() const { return GetEncoderSettings().bps; }
  void SetDeviceSerialBps(int bps);
  int GetDeviceSerialDataBits() const { return GetEncoderSettings().dataBits; }
  void SetDeviceSerialDataBits(int bits);
  int GetDeviceSerialParity() const { return GetEncoderSettings().parity; }
  void SetDeviceSerialParity(int parity);
  int GetDeviceSerialStopBits() const { return GetEncoderSettings().stopBits; }
  void SetDeviceSerialStopBits(int bits);
  /// The registry's model name ("SYS_UpnpModelName").
  QString GetDeviceModel() const;
  QString GetDeviceIPAddress() const { return GetIPAddress(); }
  bool IsDeviceCfgLoaded() const { return GetConfigRead(); }
  void SetDeviceCfgLoaded(bool loaded) { SetConfigRead(loaded); }
  /// Reads the settings through the encoder configuration agent and marks them read; false, the
  /// settings as they were, when the agent is missing or the encoder does not answer. GUI thread.
  bool LoadDeviceCfg();

 private:
  mutable std::mutex m_encoderMutex;
  EncoderSettings m_encoder;
};

/// A monitor: a video output of a decoder or a console. Its settings are what the monitor last
/// reported or what the administration last set; the setters change only the object. Every field is
/// read and written under the object's lock-farm lock (waiting), one field at a time, so a fill or
/// save is not atomic as a whole; the supported layouts are the base object's `m_layoutList`.
class GUIENGINE_EXPORT COnlineMonitorDeviceObj : public COnlineDeviceObj {
 public:
  struct MonitorSettings {
    int audioEnabled = 0;
    int monitorType = 0;
    int layout = 0;
    int timeFormat = 0;
    RK_UINT32 borderColor = 0;
    RK_UINT32 activeBorderColor = 0;
    RK_UINT32 textColor = 0;
    RK_UINT32 textBkgrdColor = 0;
    RK_UINT32 alertTextColor = 0;
    RK_UINT32 alertTextBkgrdColor = 0;
    RK_UINT32 alertBlinkRate = 5;
    int alertStampLoc = 1;  ///< counted from 1
    int timeStampLoc = 0;
    int nameStampLoc = 0;
    bool displayMotion = false;
    bool displayAnalytics = false;
    int nameFontSize = 0;
    int dateTimeFontSize = 0;
    int alertFontSize = 0;
  };
  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineMonitorDeviceObj(const COnlineMonitorDeviceObj& other);
  COnlineMonitorDeviceObj& operator=(const COnlineMonitorDeviceObj&) = delete;
  ~COnlineMonitorDeviceObj() override = default;
  static COnlineMonitorDeviceObj* CreateMonitorDevice(const QString& udn, const QString& parentUdn,
                                                      const ZtStringMap& attributes,
                                                      const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  /// The registry's "MonitorNumber" until set.
  int GetDeviceMonitorNum();
  void SetDeviceMonitorNum(int number);
  int GetDeviceAudioEnabled() { return Field(&MonitorSettings::audioEnabled); }
  void SetDeviceAudioEnabled(int enabled) { SetField(&MonitorSettings::audioEnabled, enabled); }
  int GetDeviceMonitorType() { return Field(&MonitorSettings::monitorType); }
  void SetDeviceMonitorType(int type) { SetField(&MonitorSettings::monitorType, type); }
  int GetDeviceMonitorLayout() { return Field(&MonitorSettings::layout); }
  void SetDeviceMonitorLayout(int layout) { SetField(&MonitorSettings::layout, layout); }
  int GetDeviceMonLayoutListCount();
  /// The supported layout at `index`; -1 past the list.
  int GetDeviceMonitorLayoutList(int index);
  void SetDeviceMonitorLayoutList(const QList<int>& layouts);
  int GetDeviceTimeFormat() { return Field(&MonitorSettings::timeFormat); }
  void SetDeviceTimeFormat(int format) { SetField(&MonitorSettings::timeFormat, format); }
  RK_UINT32 GetDeviceBorderColor() { return Field(&MonitorSettings::borderColor); }
  void SetDeviceBorderColor(RK_UINT32 color) { SetField(&MonitorSettings::borderColor, color); }
  RK_UINT32 GetDeviceActiveBorderColor() { return Field(&MonitorSettings::activeBorderColor); }
  void SetDeviceActiveBorderColor(RK_UINT32 color) { SetField(&MonitorSettings::activeBorderColor, color); }
  RK_UINT32 GetDeviceTextColor() { return Field(&MonitorSettings::textColor); }
  void SetDeviceTextColor(RK_UINT32 color) { SetField(&MonitorSettings::textColor, color); }
  RK_UINT32 GetDeviceTextBkgrdColor() { return Field(&MonitorSettings::textBkgrdColor); }
  void SetDeviceTextBkgrdColor(RK_UINT32 color) { SetField(&MonitorSettings::textBkgrdColor, color); }
  RK_UINT32 GetDeviceAlertTextColor() { return Field(&MonitorSettings::alertTextColor); }
  void SetDeviceAlertTextColor(RK_UINT32 color) { SetField(&MonitorSettings::alertTextColor, color); }
  RK_UINT32 GetDeviceAlertTextBkgrdColor() { return Field(&MonitorSettings::alertTextBkgrdColor); }
  void SetDeviceAlertTextBkgrdColor(RK_UINT32 color) {
    SetField(&MonitorSettings::alertTextBkgrdColor, color);
  }
  RK_UINT32 GetDeviceAlertBlinkRate() { return Field(&MonitorSettings::alertBlinkRate); }
  void SetDeviceAlertBlinkRate(RK_UINT32 rate) { SetField(&MonitorSettings::alertBlinkRate, rate); }
  int GetDeviceAlertStampLoc() { return Field(&MonitorSettings::alertStampLoc); }
  void SetDeviceAlertStampLoc(int location) { SetField(&MonitorSettings::alertStampLoc, location); }
  int GetDeviceTimeStampLoc() { return Field(&MonitorSettings::timeStampLoc); }
  void SetDeviceTimeStampLoc(int location) { SetField(&MonitorSettings::timeStampLoc, location); }
  int GetDeviceNameStampLoc() { return Field(&MonitorSettings::nameStampLoc); }
  void SetDeviceNameStampLoc(int location) { SetField(&MonitorSettings::nameStampLoc, location); }
  bool GetDeviceDisplayMotion() { return Field(&MonitorSettings::displayMotion); }
  void SetDeviceDisplayMotion(bool display) { SetField(&MonitorSettings::displayMotion, display); }
  bool GetDeviceDisplayAnalytics() { return Field(&MonitorSettings::displayAnalytics); }
  void SetDeviceDisplayAnalytics(bool display) { SetField(&MonitorSettings::displayAnalytics, display); }
  int GetDeviceNameFontSize() { return Field(&MonitorSettings::nameFontSize); }
  void SetDeviceNameFontSize(int size) { SetField(&MonitorSettings::nameFontSize, size); }
  int GetDeviceDateTimeFontSize() { return Field(&MonitorSettings::dateTimeFontSize); }
  void SetDeviceDateTimeFontSize(int size) { SetField(&MonitorSettings::dateTimeFontSize, size); }
  int GetDeviceAlertFontSize() { return Field(&MonitorSettings::alertFontSize); }
  void SetDeviceAlertFontSize(int size) { SetField(&MonitorSettings::alertFontSize, size); }
  /// Every setting, each read under the lock on its own.
  MonitorSettings GetMonitorSettings();
  /// Every setting, each written under the lock on its own.
  void SetMonitorSettings(const MonitorSettings& settings);

  /// The registry's model name ("SYS_UpnpModelName").
  QString GetDeviceModel() const;
  QString GetDeviceParentUDN() const { return GetParentUdn(); }
  QString GetDeviceVersion() const { return GetSoftwareVersion(); }
  void SetDeviceVersion(const QString& version) { SetSoftwareVersion(version); }
  bool IsDeviceCfgLoaded() const { return GetConfigRead(); }
  /// Reads the settings, the supported layouts and the overlay settings of channel 0 through the
  /// monitor configuration agent and marks them read; false, the settings as they were, when the
  /// agent is missing or the monitor does not answer. GUI thread.
  bool LoadDeviceCfg();

 private:
  // The farm lock when it can be had, else directly, as the expiration time is kept.
  template <class T>
  T Field(T MonitorSettings::*field) {
    CZtMutexLfAutoLock<unsigned int> lock(GetLockFarm(), &m_nLockKey, 1);
    return m_monitor.*field;
  }
  template <class T>
  void SetField(T MonitorSettings::*field, T value) {
    CZtMutexLfAutoLock<unsigned int> lock(GetLockFarm(), &m_nLockKey, 1);
    m_monitor.*field = value;
  }

  MonitorSettings m_monitor;
  int m_monitorNumber = 0;
  bool m_monitorNumberSet = false;
};

/// A decoder-display monitor: a monitor under a class name of its own.
class GUIENGINE_EXPORT COnlineTXRMonitorDeviceObj : public COnlineMonitorDeviceObj {
 public:
  using COnlineMonitorDeviceObj::COnlineMonitorDeviceObj;
  static COnlineTXRMonitorDeviceObj* CreateTXRMonitorDevice(const QString& udn, const QString& parentUdn,
                                                            const ZtStringMap& attributes,
                                                            const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;
};

/// A virtual alarm array. Beside the base object's data it caches, for the GUI, what the console
/// keeps per array index as device attributes: the array's size and six lists of texts, one entry
/// per index (an empty name marks a free index). The camera list is the base object's camera
/// associations. Every list is read as a copy and set back whole; the configuration-read mark is
/// the base object's.
class GUIENGINE_EXPORT COnlineVAADeviceObj : public COnlineDeviceObj {
 public:
  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineVAADeviceObj(const COnlineVAADeviceObj& other);
  COnlineVAADeviceObj& operator=(const COnlineVAADeviceObj&) = delete;
  ~COnlineVAADeviceObj() override = default;
  static COnlineVAADeviceObj* CreateVAADevice(const QString& udn, const QString& parentUdn,
                                              const ZtStringMap& attributes, const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  /// Number of indexes as the device last reported it.
  unsigned int GetArraySize() const;
  void SetArraySize(unsigned int size);
  QStringList GetNameList() const;
  void SetNameList(const QStringList& names);
  /// Severities, decimal.
  QStringList GetSeverityList() const;
  void SetSeverityList(const QStringList& severities);
  QStringList GetDescriptionList() const;
  void SetDescriptionList(const QStringList& descriptions);
  /// Cameras per index, each in the device manager's list text; the base's camera associations.
  QStringList GetCameraAssocList() const { return GetCameraAssociations(); }
  void SetCameraAssocList(const QStringList& cameras) { SetCameraAssociations(cameras); }
  /// Pre-alarm and post-alarm times in seconds, decimal.
  QStringList GetPreAlarmList() const;
  void SetPreAlarmList(const QStringList& times);
  QStringList GetPostAlarmList() const;
  void SetPostAlarmList(const QStringList& times);

 private:
  mutable std::mutex m_cacheMutex;
  unsigned int m_arraySize = 0;
  QStringList m_names;
  QStringList m_severities;
  QStringList m_descriptions;
  QStringList m_preAlarms;
  QStringList m_postAlarms;
};

/// A camera's IP-camera configuration state: where the run of the configuration script for a new
/// or removed address stands. Its names are common words: they live in a namespace of their own.
namespace ipcamera {
enum CAMERA_STATES {
  FAILED = -1,
  NONE = 0,
  SUCCEEDED_INIT = 1,
  RETRIEVING_CONFIG = 2,
  SUCCEEDED_UNINIT = 3,
  INITIALIZING = 4,
  UNINITIALIZING = 5
};
}  // namespace ipcamera
using CAMERA_STATES = ipcamera::CAMERA_STATES;

/// A camera. Beside the base object's data it keeps what the administration shows and sends of
/// the camera: its registry values (number, type, covert and disabled marks, motion attributes),
/// its configuration as last read from or sent to it, and its IP-camera mark, state and address.
/// Every field is under the object's own lock, any thread (the IP-camera configuration runs in a
/// worker thread). Number, type, covert and disabled marks read the device's attributes until set.
class GUIENGINE_EXPORT COnlineCameraDeviceObj : public COnlineDeviceObj {
 public:
  /// The camera's configuration values, as its configuration service has them.
  struct Config {
    bool typeConfigurable = false;
    int motion = -1;  ///< tri-state: -1 unsupported, 0 off, 1 on
    int audio = -1;
    int mce = -1;
    int controlMode = 0;  ///< 0 disabled, 1 coax, 2 extended coax, 3 D protocol, 4 P protocol
    bool controlModeConfigurable = false;
    int protocolAddress = 0;
    int filterLevel = 0;
    int brightnessMode = 0;
    unsigned int brightnessValue = 0;
    int contrastMode = 0;
    unsigned int contrastValue = 0;
    int hueMode = 0;
    unsigned int hueValue = 0;
    int saturationMode = 0;
    unsigned int saturationValue = 0;
    bool pictureQualityLocal = false;
    QString videoPair;
    int audioHardware = 0;
  };
  /// The motion-detection attributes the registry keeps for the camera.
  struct MotionAttributes {
    QString comment;
    bool showMotion = false;
    int preAlarmSeconds = 0;
    int postAlarmSeconds = 0;
    int alarmNumber = 0;
    int severity = 0;
  };

  using COnlineDeviceObj::COnlineDeviceObj;
  COnlineCameraDeviceObj(const COnlineCameraDeviceObj& other);
  COnlineCameraDeviceObj& operator=(const COnlineCameraDeviceObj&) = delete;
  ~COnlineCameraDeviceObj() override = default;
  static COnlineCameraDeviceObj* CreateCameraDevice(const QString& udn, const QString& parentUdn,
                                                    const ZtStringMap& attributes,
                                                    const ZtStringMap& services);
  QString GetClassName() const override;
  COnlineDeviceObj* Clone() const override;

  /// The operator's camera number; the attribute "SYS_CameraNumber" (else "CameraNumber") until set.
  int GetCameraNumber() const;
  void SetCameraNumber(int number);
  /// The recorder's video input the camera is on; the attribute "SYS_VideoInput" until set.
  int GetVideoInput() const;
  void SetVideoInput(int input);
  /// -1 undefined, 0 fixed, 1 PTZ, 2 dome, 3 IP dome; the attribute "CameraType" until set.
  int GetCameraType() const;
  void SetCameraType(int type);
  /// The attribute "CovertCamera" until set.
  bool GetCovert() const;
  void SetCovert(bool covert);
  /// The attribute "SYS_Disabled" (else "Disabled") until set: "1" or "true" in any case.
  bool GetDisabled() const;
  void SetDisabled(bool disabled);

  Config GetConfig() const;
  /// Also marks the configuration read.
  void SetConfig(const Config& config);
  MotionAttributes GetMotionAttributes() const;
  void SetMotionAttributes(const MotionAttributes& attributes);

  /// A camera on an address of its own, not the recorder's.
  bool GetIPCamera() const;
  void SetIPCamera(bool ipCamera);
  CAMERA_STATES GetIPCameraState() const;
  void SetIPCameraState(CAMERA_STATES state);
  /// Makes `address` the host of the URL base (kept scheme, port and path); empty clears the URL base.
  void SetIPAddress(const QString& address);

  /// The camera's audio setting as the audio tab shows it: -1 when the camera has none, else 0
  /// (off) or 1 (on).
  int GetAudio() const { return m_audio.load(); }
  void SetAudio(int audio) { m_audio.store(audio); }

  /// What the script control service last learnt of the camera's scripts: the maximum pattern
  /// and preset counts (-1: no answer yet, so the camera is asked again) and the numbers of the
  /// patterns and presets it holds, as decimal texts in the camera's order.
  int GetMaxPatterns() const;
  void SetMaxPatterns(int count);
  int GetMaxPresets() const;
  void SetMaxPresets(int count);
  QStringList GetPatternList() const;
  void SetPatternList(const QStringList& list);
  QStringList GetPresetList() const;
  void SetPresetList(const QStringList& list);

  /// The UIDs of the audio devices associated with the camera (AudioAssociation); setting them
  /// rewrites the attribute, so that every reader sees the list set.
  QStringList GetAssociatedAudioList() const;
  void SetAssociatedAudioList(const QStringList& uids);

  // The administration's camera page reads the configuration field by field.
  bool IsDeviceCfgLoaded() const { return GetConfigRead(); }
  /// Reads the configuration through the camera configuration agent and marks it read; false, the
  /// fields as they were, when the agent is missing or the camera does not answer. `nFlag` 1 shows
  /// the agent's message on a failure. GUI thread.
  bool LoadCameraCfg(int nFlag);
  int GetFilterLevel() const { return GetConfig().filterLevel; }
  int GetBrightnessMode() const { return GetConfig().brightnessMode; }
  unsigned int GetBrightnessValue() const { return GetConfig().brightnessValue; }
  int GetContrastMode() const { return GetConfig().contrastMode; }
  unsigned int GetContrastValue() const { return GetConfig().contrastValue; }
  int GetHueMode() const { return GetConfig().hueMode; }
  unsigned int GetHueValue() const { return GetConfig().hueValue; }
  int GetSaturationMode() const { return GetConfig().saturationMode; }
  unsigned int GetSaturationValue() const { return GetConfig().saturationValue; }
  int GetMCEEnabled() const { return GetConfig().mce; }
  int GetControlMode() const { return GetConfig().controlMode; }
  int GetProtocolAddress() const { return GetConfig().protocolAddress; }
  bool IsCameraTypeConfigurable() const { return GetConfig().typeConfigurable; }
  bool IsControlModeConfigurable() const { return GetConfig().controlModeConfigurable; }
  int IsIPCamera() const { return GetIPCamera() ? 1 : 0; }
  int GetCovertCamera() const { return GetCovert() ? 1 : 0; }
  /// Multicast streaming: the attribute "enable" ("1" or "true") until set.
  bool GetMulticastEnabled() const;
  void SetMulticastEnabled(bool enabled);
  /// The camera's groups from the attribute "SYS_PERM_Group" (the device manager's list text).
  QStringList GetCameraGroups() const;
  QStringList GetAudioAssoc() const { return GetAssociatedAudioList(); }
  /// Non-zero when the camera uses a picture quality of its own, 0 when it follows the system's.
  int GetPictureQualityLocal() const { return GetConfig().pictureQualityLocal ? 1 : 0; }
  void SetPictureQualityLocal(bool local);
  /// The chosen pair's or preset's name; empty for the system's or custom settings.
  QString GetPictureQualityName() const { return GetConfig().videoPair; }
  void SetPictureQualityName(const QString& name);
  /// The camera's stream presets by name, as the stream configuration agent listed them; shared
  /// with whoever holds the map. Empty for cameras without presets.
  using StreamPresetMap = QMap<QString, std::shared_ptr<CZtStreamPreset>>;
  StreamPresetMap GetStreamPresetMap() const;
  void SetStreamPresetMap(const StreamPresetMap& presets);

  // The administration's camera save stores what it wrote or is about to send, field by field.
  void SetCameraGroups(const QStringList& groups);
  void SetAudioAssoc(const QStringList& uids) { SetAssociatedAudioList(uids); }
  void SetCameraAlarmComment(const QString& comment);
  void SetCameraAlarmNumber(int number);
  void SetCameraAlarmSeverity(int severity);
  int GetMotionEnabled() const { return GetConfig().motion; }
  /// The audio tab's setting once it stored one, else what the camera reported.
  int GetAudioEnabled() const;
  void SetMCEEnabled(int mce);
  void SetFilterLevel(int level);
  void SetControlMode(int mode);
  void SetProtocolAddress(int address);
  void SetBrightnessMode(int mode);
  void SetBrightnessValue(unsigned int value);
  void SetContrastMode(int mode);
  void SetContrastValue(unsigned int value);
  void SetHueMode(int mode);
  void SetHueValue(unsigned int value);
  void SetSaturationMode(int mode);
  void SetSaturationValue(unsigned int value);
  int GetAudioHardware() const { return GetConfig().audioHardware; }
  void SetAudioHardware(int input);
  /// LoadCameraCfg without the agent's message.
  bool LoadDeviceCfg() { return LoadCameraCfg(0); }

 private:
  std::atomic<int> m_audio{-1};
  mutable std::mutex m_cameraMutex;
  int m_cameraNumber = 0;
  bool m_cameraNumberSet = false;
  int m_videoInput = 0;
  bool m_videoInputSet = false;
  int m_cameraType = 0;
  bool m_cameraTypeSet = false;
  bool m_covert = false;
  bool m_covertSet = false;
  bool m_disabled = false;
  bool m_disabledSet = false;
  Config m_config;
  MotionAttributes m_motion;
  bool m_ipCamera = false;
  CAMERA_STATES m_ipCameraState = ipcamera::NONE;
  int m_maxPatterns = -1;
  int m_maxPresets = -1;
  QStringList m_patternList;
  QStringList m_presetList;
  /// Empty until set: the attribute stands until then.
  std::optional<bool> m_multicast;
  StreamPresetMap m_StreamPresetMap;
};

/// The fifteen kinds' class names in the order the device manager asks about them; the base
/// object "COnlineDeviceObj" is not among them.
GUIENGINE_EXPORT const QStringList& DeviceKindClassNames();
/// A new unlisted object of the class `className` (one of the kinds or "COnlineDeviceObj") with
/// empty fields; null for any other name.
GUIENGINE_EXPORT COnlineDeviceObj* CreateDeviceObjOfClass(const QString& className);
/// The kind's factory for `className`, with the same arguments; null for an unknown name.
GUIENGINE_EXPORT COnlineDeviceObj* CreateDeviceOfClass(const QString& className, const QString& udn,
                                                       const QString& parentUdn,
                                                       const ZtStringMap& attributes,
                                                       const ZtStringMap& services);
/// The host of a URL: the text after "//" up to the first "/" or ":" (the whole rest without them).
GUIENGINE_EXPORT QString ZtUrlHost(const QString& url);

#endif
