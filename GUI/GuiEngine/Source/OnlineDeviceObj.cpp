// OnlineDeviceObj.cpp: the device objects, their kinds and their stream block.
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"

#include "System/ZtDataStream.h"

#include <QBuffer>
#include <QByteArray>

#include <functional>
#include <utility>

namespace {
using Lock = std::lock_guard<std::mutex>;

// The field comes in by reference, so it is copied inside the function, after the mutex is taken;
// a by-value parameter would be read before the lock. The mutex is a plain std::mutex, so a caller
// must not already hold it.
template <class T>
T Read(std::mutex& mutex, const T& field) {
  Lock lock(mutex);
  return field;
}
// Both arguments must deduce the same T, so an optional field such as m_nvrUdn, which is set from
// a plain string, takes its lock by hand instead.
template <class T>
void Write(std::mutex& mutex, T& field, const T& value) {
  Lock lock(mutex);
  field = value;
}
// A stream parameters field: read with a reference for the caller; set taking a reference of its
// own and giving back the one it held, outside the lock.
StreamParameters* TakeRef(std::mutex& mutex, StreamParameters* const& field) {
  Lock lock(mutex);
  // The reference is taken while the lock is still held. Otherwise another thread could swap the
  // field through Exchange and give back the last reference between the read and AddRef. The
  // caller owes a Release for a non-null result.
  if (field != nullptr) field->AddRef(1);
  return field;
}
void Exchange(std::mutex& mutex, StreamParameters*& field, StreamParameters* params) {
  // Taken before the old reference is given back, so setting the object that is already held does
  // not drop its last reference on the way. A null params clears the field.
  if (params != nullptr) params->AddRef(1);
  StreamParameters* old = nullptr;
  {
    Lock lock(mutex);
    old = field;
    field = params;
  }
  // Whatever Release sets off, including the end of the object, runs without the device's mutex,
  // so it may call back into the device.
  if (old != nullptr) old->Release(-1);
}

using Factory =
    std::function<COnlineDeviceObj*(const QString&, const QString&, const ZtStringMap&, const ZtStringMap&)>;
// One row of the table that turns a class name into an object. The create functions return
// pointers to their own classes; std::function converts those to COnlineDeviceObj*, which a plain
// function pointer type would not accept.
struct Kind {
  const char* className;
  Factory factory;
};
}  // namespace

COnlineDeviceObj::COnlineDeviceObj(const QString& udn, const QString& parentUdn,
                                   const ZtStringMap& attributes, const ZtStringMap& services)
    : m_udn(udn), m_parentUdn(parentUdn), m_attributes(attributes), m_services(services) {}

// Written by hand because the mutex cannot be copied, so a new field has to be added here or
// copies lose it. The source is locked for the whole copy; the new object needs no lock, as no
// other thread knows it yet.
COnlineDeviceObj::COnlineDeviceObj(const COnlineDeviceObj& other) {
  Lock lock(other.m_mutex);
  m_expirationTime = other.m_expirationTime;
  m_layoutList = other.m_layoutList;
  m_udn = other.m_udn;
  m_parentUdn = other.m_parentUdn;
  m_varnoUdn = other.m_varnoUdn;
  m_urlBase = other.m_urlBase;
  m_deviceType = other.m_deviceType;
  m_typeName = other.m_typeName;
  m_typeFile = other.m_typeFile;
  m_onlineBM = other.m_onlineBM;
  m_offlineBM = other.m_offlineBM;
  m_onlineTN = other.m_onlineTN;
  m_offlineTN = other.m_offlineTN;
  m_state = other.m_state;
  m_configRead = other.m_configRead;
  m_attributes = other.m_attributes;
  m_services = other.m_services;
  // A copy shares the parameters object and holds a reference of its own.
  m_streamParams = other.m_streamParams;
  // The pointer was copied raw, and the destructor of the copy will release it, so the copy needs
  // this reference to keep the count balanced. The same goes for the two parameter objects below.
  if (m_streamParams != nullptr) m_streamParams->AddRef(1);
  m_streamParams2 = other.m_streamParams2;
  if (m_streamParams2 != nullptr) m_streamParams2->AddRef(1);
  m_audioStreamParams = other.m_audioStreamParams;
  if (m_audioStreamParams != nullptr) m_audioStreamParams->AddRef(1);
  m_cameraList = other.m_cameraList;
  // The inputs are objects of their own: a copy gets copies, so that changing one leaves the other.
  for (const std::shared_ptr<COnlineDeviceObj>& alarm : other.m_alarmObjects)
    m_alarmObjects.append(alarm != nullptr ? std::shared_ptr<COnlineDeviceObj>(alarm->Clone()) : nullptr);
  // The Clone calls above lock the input's own mutex while the source's is held, so locks are
  // taken parent first, then child. An object must therefore not appear among its own inputs or
  // relays, directly or further down, or the copy would lock the same mutex twice.
  m_cameraAssociations = other.m_cameraAssociations;
  m_softwareVersion = other.m_softwareVersion;
  m_nvrUdn = other.m_nvrUdn;
  for (const std::shared_ptr<COnlineDeviceObj>& relay : other.m_relayObjects)
    m_relayObjects.append(relay != nullptr ? std::shared_ptr<COnlineDeviceObj>(relay->Clone()) : nullptr);
  m_membersLoaded = other.m_membersLoaded;
  m_alarmInput = other.m_alarmInput;
  m_relayOutput = other.m_relayOutput;
}

// Gives back the references taken by Exchange or by the copy constructor. No lock is taken: by now
// no other thread may be using the object. The input and relay lists need nothing here, as their
// shared pointers let go by themselves.
COnlineDeviceObj::~COnlineDeviceObj() {
  if (m_streamParams != nullptr) m_streamParams->Release(-1);
  if (m_streamParams2 != nullptr) m_streamParams2->Release(-1);
  if (m_audioStreamParams != nullptr) m_audioStreamParams->Release(-1);
}

StreamParameters* COnlineDeviceObj::GetStreamParameters2() const { return TakeRef(m_mutex, m_streamParams2); }
void COnlineDeviceObj::SetStreamParameters2(StreamParameters* params) {
  Exchange(m_mutex, m_streamParams2, params);
}

StreamParameters* COnlineDeviceObj::GetAudioStreamParameters() const {
  return TakeRef(m_mutex, m_audioStreamParams);
}
void COnlineDeviceObj::SetAudioStreamParameters(StreamParameters* params) {
  Exchange(m_mutex, m_audioStreamParams, params);
}

// The order is the fixed fields, then attributes, then services, and ReadStateFromStream depends
// on it. The length written by WriteToStream covers the fixed fields alone; the two maps follow
// outside it. The class name is not written, so a reader has to know which kind of object to
// create.
void COnlineDeviceObj::WriteStateToStream(QDataStream& out) const {
  WriteToStream(out);
  ZtWriteMap(out, GetAttributes());
  ZtWriteMap(out, GetServices());
}

// Replaces the fields and both maps, or returns false and leaves this object as it was. The stream
// itself has still moved on after a failure.
bool COnlineDeviceObj::ReadStateFromStream(QDataStream& in) {
  // The block is read into a scratch object first: the maps may still turn out damaged.
  COnlineDeviceObj scratch{QString(), QString(), ZtStringMap(), ZtStringMap()};
  // The maps are held in locals until both have been read, for the same reason as the scratch
  // object.
  ZtStringMap attributes;
  ZtStringMap services;
  // The order of the three reads is the order in the stream, and the short circuit stops at the
  // first that fails.
  if (!scratch.ReadFromStream(in) || !ZtReadMap(in, attributes) || !ZtReadMap(in, services)) return false;
  QByteArray block;
  {
    // The checked fields are written out again so that ReadFromStream can apply them to this
    // object under one lock. The new block carries the current kStreamVersion and the known
    // fields, whatever version came in.
    ZtDataStream copy(&block, QIODevice::WriteOnly);
    scratch.WriteToStream(copy);
  }
  ZtDataStream again(block);
  if (!ReadFromStream(again)) return false;
  // Done last, once nothing more can fail.
  ReplaceAttributesAndServices(attributes, services);
  return true;
}

QStringList COnlineDeviceObj::GetCameraList() const { return Read(m_mutex, m_cameraList); }
void COnlineDeviceObj::SetCameraList(const QStringList& udns) { Write(m_mutex, m_cameraList, udns); }
// The list is a copy but its elements are shared: changing an input obtained here changes the
// device's own input. Cloning the device is what yields separate inputs.
QList<std::shared_ptr<COnlineDeviceObj>> COnlineDeviceObj::GetAlarmObjects() const {
  return Read(m_mutex, m_alarmObjects);
}
void COnlineDeviceObj::SetAlarmObjects(const QList<std::shared_ptr<COnlineDeviceObj>>& alarms) {
  Write(m_mutex, m_alarmObjects, alarms);
}
QStringList COnlineDeviceObj::GetCameraAssociations() const { return Read(m_mutex, m_cameraAssociations); }
void COnlineDeviceObj::SetCameraAssociations(const QStringList& associations) {
  Write(m_mutex, m_cameraAssociations, associations);
}
QString COnlineDeviceObj::GetNVRUdn() const {
  {
    Lock lock(m_mutex);
    // Once SetNVRUdn has been called its value wins, even an empty one, which then means no
    // recorder rather than a fall back on the attribute.
    if (m_nvrUdn) return *m_nvrUdn;
  }
  // The installation records the camera's recorder beside its other registry values.
  return GetAttribute(QStringLiteral("SYS_NvrAssoc")).trimmed();
}
void COnlineDeviceObj::SetNVRUdn(const QString& udn) {
  Lock lock(m_mutex);
  // Fills the optional, so from here on GetNVRUdn no longer looks at SYS_NvrAssoc.
  m_nvrUdn = udn;
}
QString COnlineDeviceObj::GetSoftwareVersion() const { return Read(m_mutex, m_softwareVersion); }
void COnlineDeviceObj::SetSoftwareVersion(const QString& version) {
  Write(m_mutex, m_softwareVersion, version);
}

// The caller receives a reference of its own and must release it, also when it just looks at the
// parameters.
StreamParameters* COnlineDeviceObj::GetStreamParameters() const { return TakeRef(m_mutex, m_streamParams); }
void COnlineDeviceObj::SetStreamParameters(StreamParameters* params) {
  Exchange(m_mutex, m_streamParams, params);
}

COnlineDeviceObj* COnlineDeviceObj::CreateBaseDevice(const QString& udn, const QString& parentUdn,
                                                     const ZtStringMap& attributes,
                                                     const ZtStringMap& services) {
  return new COnlineDeviceObj(udn, parentUdn, attributes, services);
}

// Reads the list that AudioAssociationText writes. For example, "a/ b&slash;1 //c" gives "a",
// "b/1" and "c": parts are trimmed and empty ones dropped. A null device gives an empty list.
QStringList COnlineDeviceObj::AudioAssociation(const COnlineDeviceObj* device) {
  QStringList uids;
  if (device == nullptr) return uids;
  for (QString part : device->GetAttribute(QStringLiteral("audioAssoc")).split(QLatin1Char('/'))) {
    // Unescaping comes after the split; done before it, a slash inside a uid would cut the uid in
    // two.
    part.replace(QLatin1String("&slash;"), QLatin1String("/"));
    if (!part.trimmed().isEmpty()) uids.append(part.trimmed());
  }
  return uids;
}

// Escapes each uid before joining, so that "a" and "b/1" become "a/b&slash;1". An empty uid leaves
// an empty part, which AudioAssociation drops on reading.
QString COnlineDeviceObj::AudioAssociationText(const QStringList& uids) {
  QStringList parts;
  for (QString uid : uids) parts.append(uid.replace(QLatin1String("/"), QLatin1String("&slash;")));
  return parts.join(QLatin1Char('/'));
}

QString COnlineDeviceObj::GetClassName() const { return QStringLiteral("COnlineDeviceObj"); }
// Goes through the copy constructor, so the result has its own inputs and relays and shares the
// stream parameters. The caller owns it.
COnlineDeviceObj* COnlineDeviceObj::Clone() const { return new COnlineDeviceObj(*this); }

QString COnlineDeviceObj::GetUdn() const { return Read(m_mutex, m_udn); }
QString COnlineDeviceObj::GetParentUdn() const { return Read(m_mutex, m_parentUdn); }
QString COnlineDeviceObj::GetVarnoDeviceUdn() const { return Read(m_mutex, m_varnoUdn); }
void COnlineDeviceObj::SetVarnoDeviceUdn(const QString& udn) { Write(m_mutex, m_varnoUdn, udn); }
QString COnlineDeviceObj::GetURLBase() const {
  // m_attributes is read directly below, not through GetAttribute, because that would lock this
  // mutex a second time.
  Lock lock(m_mutex);
  // An object made from the device registry's record has its description's URL only as the
  // attribute, which is the URL base of every device of that description as well.
  return !m_urlBase.isEmpty() ? m_urlBase : m_attributes.value(QStringLiteral("SYS_UpnpDevDescUrl"));
}
void COnlineDeviceObj::SetURLBase(const QString& url) { Write(m_mutex, m_urlBase, url); }
// Worked out from the URL base on each call, so there is no second field to keep in step. If the
// URL carries a host name, that name is returned; nothing is resolved.
QString COnlineDeviceObj::GetIPAddress() const { return ZtUrlHost(GetURLBase()); }
QString COnlineDeviceObj::GetDeviceType() const { return Read(m_mutex, m_deviceType); }
void COnlineDeviceObj::SetDeviceType(const QString& type) { Write(m_mutex, m_deviceType, type); }
QString COnlineDeviceObj::GetTypeName() const { return Read(m_mutex, m_typeName); }
void COnlineDeviceObj::SetTypeName(const QString& name) { Write(m_mutex, m_typeName, name); }
QString COnlineDeviceObj::GetTypeFile() const { return Read(m_mutex, m_typeFile); }
void COnlineDeviceObj::SetTypeFile(const QString& file) { Write(m_mutex, m_typeFile, file); }
QString COnlineDeviceObj::GetOnlineBM() const { return Read(m_mutex, m_onlineBM); }
void COnlineDeviceObj::SetOnlineBM(const QString& text) { Write(m_mutex, m_onlineBM, text); }
QString COnlineDeviceObj::GetOfflineBM() const { return Read(m_mutex, m_offlineBM); }
void COnlineDeviceObj::SetOfflineBM(const QString& text) { Write(m_mutex, m_offlineBM, text); }
QString COnlineDeviceObj::GetOnlineTN() const { return Read(m_mutex, m_onlineTN); }
void COnlineDeviceObj::SetOnlineTN(const QString& text) { Write(m_mutex, m_onlineTN, text); }
QString COnlineDeviceObj::GetOfflineTN() const { return Read(m_mutex, m_offlineTN); }
void COnlineDeviceObj::SetOfflineTN(const QString& text) { Write(m_mutex, m_offlineTN, text); }
DEVICE_STATES COnlineDeviceObj::GetState() const { return Read(m_mutex, m_state); }
void COnlineDeviceObj::SetState(DEVICE_STATES state) { Write(m_mutex, m_state, state); }
bool COnlineDeviceObj::GetConfigRead() const { return Read(m_mutex, m_configRead); }
void COnlineDeviceObj::SetConfigRead(bool read) { Write(m_mutex, m_configRead, read); }

ZtStringMap COnlineDeviceObj::GetAttributes() const { return Read(m_mutex, m_attributes); }
// Replaces the whole map, including values kept there by other setters, such as the audio
// association and the camera groups.
void COnlineDeviceObj::SetAttributes(const ZtStringMap& attributes) {
  Write(m_mutex, m_attributes, attributes);
}
void COnlineDeviceObj::AddAttribute(const QString& name, const QString& value) {
  Lock lock(m_mutex);
  m_attributes.insert(name, value);
}
QString COnlineDeviceObj::GetAttribute(const QString& name) const {
  Lock lock(m_mutex);
  // A missing name gives a null string. GetLocationList and AttributeFlag rely on this to tell a
  // missing attribute from an empty one.
  return m_attributes.value(name);
}
// A rename is written as "friendlyName"; the registry keeps the description's name beside it and
// hands both back with every change of the device, so the operator's name comes first.
QString COnlineDeviceObj::GetDeviceName() const { return GetName(); }

QString COnlineDeviceObj::GetName() const {
  const QString name = GetAttribute(QStringLiteral("friendlyName"));
  // Tests for empty and not just for missing, so a friendlyName that was cleared also gives way to
  // the description's name.
  return name.isEmpty() ? GetAttribute(QStringLiteral("SYS_UpnpFriendlyName")) : name;
}

QStringList COnlineDeviceObj::GetLocationList() const {
  // The administration writes the operator's place beside the registry's own, which is all a device
  // has until it is moved: the devices' tree shows the same.
  QString text = GetAttribute(QStringLiteral("SYS_PERM_Location"));
  // Only a missing place falls back on the registry's. A place that is present but empty stays
  // empty and yields no levels.
  if (text.isNull()) text = GetAttribute(QStringLiteral("SYS_Location"));
  if (text.isEmpty()) return {};
  // Split first, unescape after: "Building/Floor 1&slash;2" gives "Building" and "Floor 1/2".
  // Empty levels are kept, so "a//b" gives three levels with an empty one in the middle.
  QStringList levels = text.split(QLatin1Char('/'));
  for (QString& level : levels) level.replace(QLatin1String("&slash;"), QLatin1String("/"));
  return levels;
}

bool COnlineDeviceObj::IsDisabled() const {
  const QString v = GetAttribute(QStringLiteral("SYS_Disabled"));
  // "1" and "true" in any letter case count as disabled. Anything else, a missing attribute
  // included, counts as enabled. The value is not trimmed here.
  return v == QLatin1String("1") || v.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
}

// As with the alarm inputs, the returned list is a copy whose elements are the device's own relay
// objects.
QList<std::shared_ptr<COnlineDeviceObj>> COnlineDeviceObj::GetRelayObjects() const {
  return Read(m_mutex, m_relayObjects);
}
void COnlineDeviceObj::SetRelayObjects(const QList<std::shared_ptr<COnlineDeviceObj>>& relays) {
  Write(m_mutex, m_relayObjects, relays);
}
bool COnlineDeviceObj::GetMembersLoaded() const { return Read(m_mutex, m_membersLoaded); }
void COnlineDeviceObj::SetMembersLoaded(bool loaded) { Write(m_mutex, m_membersLoaded, loaded); }
COnlineDeviceObj::AlarmInputConfig COnlineDeviceObj::GetAlarmInputConfig() const {
  return Read(m_mutex, m_alarmInput);
}
void COnlineDeviceObj::SetAlarmInputConfig(const AlarmInputConfig& config) {
  Write(m_mutex, m_alarmInput, config);
}
COnlineDeviceObj::RelayOutputConfig COnlineDeviceObj::GetRelayOutputConfig() const {
  return Read(m_mutex, m_relayOutput);
}
void COnlineDeviceObj::SetRelayOutputConfig(const RelayOutputConfig& config) {
  Write(m_mutex, m_relayOutput, config);
}

// Reads the registry's place alone and leaves SYS_PERM_Location aside, unlike GetLocationList. The
// levels are unescaped before they are joined again, so a slash inside a level looks like a
// separator in the result; use it as text, not for splitting.
QString COnlineDeviceObj::GetLocationPath() const {
  const QString text = GetAttribute(QStringLiteral("SYS_Location"));
  if (text.isEmpty()) return QString();
  QStringList levels = text.split(QLatin1Char('/'));
  for (QString& level : levels) level.replace(QLatin1String("&slash;"), QLatin1String("/"));
  return levels.join(QLatin1Char('/'));
}

int COnlineDeviceObj::GetAlarmSeverity() const {
  bool ok = false;
  // Decimal only, so "010" is 10. Missing, non-numeric or out-of-range text clears ok and ends as
  // 0, the same result as a stored 0.
  const int severity = GetAttribute(QStringLiteral("Alarm_Severity")).toInt(&ok, 10);
  return ok ? severity : 0;
}

QString COnlineDeviceObj::GetAlarmMessage() const { return GetAttribute(QStringLiteral("Alarm_Comment")); }

ZtStringMap COnlineDeviceObj::GetServices() const { return Read(m_mutex, m_services); }
void COnlineDeviceObj::SetServices(const ZtStringMap& services) { Write(m_mutex, m_services, services); }
void COnlineDeviceObj::ClearServices() { Write(m_mutex, m_services, ZtStringMap()); }
void COnlineDeviceObj::AddService(const QString& type, const QString& id) {
  Lock lock(m_mutex);
  m_services.insert(type, id);
}
// Both maps change under one lock, so a thread that has seen the new attributes will not find the
// old services afterwards.
void COnlineDeviceObj::ReplaceAttributesAndServices(const ZtStringMap& attributes,
                                                    const ZtStringMap& services) {
  Lock lock(m_mutex);
  m_attributes = attributes;
  m_services = services;
}

// The fields go into a buffer first, because their size has to be written ahead of them.
void COnlineDeviceObj::WriteToStream(QDataStream& out) const {
  QByteArray body;
  {
    ZtDataStream fields(&body, QIODevice::WriteOnly);
    // Held just while the fields are gathered, so they form one consistent set and a slow output
    // stream does not keep the device locked.
    Lock lock(m_mutex);
    // ReadFromStream reads the same fields in the same order. State and flag are cast to
    // fixed-width integers so that their size in the stream does not depend on the enum or bool. A
    // new field belongs at the end, where a reader that does not know it leaves it unread.
    fields << m_udn << m_parentUdn << m_varnoUdn << m_urlBase << m_deviceType << m_typeName << m_typeFile
           << m_onlineBM << m_offlineBM << m_onlineTN << m_offlineTN << static_cast<qint32>(m_state)
           << static_cast<quint8>(m_configRead ? 1 : 0);
  }
  // The length first, so that a reader of an older version skips the fields it does not know and
  // the next record starts where it should.
  out << kStreamVersion << static_cast<quint32>(body.size());
  // Raw bytes, because the length is already written; streaming the QByteArray with << would add a
  // second length.
  out.writeRawData(body.constData(), static_cast<int>(body.size()));
}

// Either all fields are replaced or none are. On failure the status of the stream is set too, so a
// caller reading several records can notice it there as well as from the result.
bool COnlineDeviceObj::ReadFromStream(QDataStream& in) {
  qint32 version = 0;
  quint32 length = 0;
  in >> version >> length;
  // The length is checked before the buffer is allocated, so a damaged count cannot ask for a huge
  // block. There is no upper limit on the version: a newer block is accepted and its known fields
  // are used.
  if (in.status() != QDataStream::Ok || version < 1 || length > COnlineDeviceObj::kMaxBlockBytes) {
    in.setStatus(QDataStream::ReadCorruptData);
    return false;
  }
  QByteArray body(static_cast<qsizetype>(length), '\0');
  // The whole block is taken from the stream before it is decoded. If the length is 200 and the
  // known fields fill 180, the stream stands after all 200 and the last 20 bytes are ignored.
  if (in.readRawData(body.data(), static_cast<int>(length)) != static_cast<int>(length)) {
    in.setStatus(QDataStream::ReadPastEnd);
    return false;
  }
  // A separate stream confines decoding to this block: fields that run past its end fail here
  // instead of eating into the next record.
  ZtDataStream fields(body);
  // Decoded into locals, so a block that fails halfway leaves the members untouched.
  QString udn, parentUdn, varnoUdn, urlBase, type, typeName, typeFile, onBM, offBM, onTN, offTN;
  qint32 state = 0;
  quint8 configRead = 0;
  fields >> udn >> parentUdn >> varnoUdn >> urlBase >> type >> typeName >> typeFile >> onBM >> offBM >>
      onTN >> offTN >> state >> configRead;
  // The state is checked as an integer before the cast to the enum. The test takes OFFLINE as the
  // lowest and ONLINE as the highest value, so a state added outside that range would be rejected
  // until this line changes.
  if (fields.status() != QDataStream::Ok || state < OFFLINE || state > ONLINE) {
    in.setStatus(QDataStream::ReadCorruptData);
    return false;
  }
  // Locked only now that everything has been decoded and checked; from here to the end nothing can
  // fail.
  Lock lock(m_mutex);
  m_udn = udn;
  m_parentUdn = parentUdn;
  m_varnoUdn = varnoUdn;
  m_urlBase = urlBase;
  m_deviceType = type;
  m_typeName = typeName;
  m_typeFile = typeFile;
  m_onlineBM = onBM;
  m_offlineBM = offBM;
  m_onlineTN = onTN;
  m_offlineTN = offTN;
  m_state = static_cast<DEVICE_STATES>(state);
  m_configRead = configRead != 0;
  return true;
}

CZtMutexLockFarm<unsigned int>* COnlineDeviceObj::GetLockFarm() const {
  // One farm for every device object; it lives as long as the process, as objects parked for
  // deletion may still be locked during exit.
  static auto* farm = new CZtMutexLockFarm<unsigned int>();
  return farm;
}

QTime COnlineDeviceObj::GetExpiration() {
  CZtMutexLockFarm<unsigned int>* farm = GetLockFarm();
  if (farm != nullptr && farm->Lock(m_nLockKey, 1)) {
    // Copied before Unlock, because SetExpiration may write the field as soon as the key is free.
    // The farm has no guard object here, so each path out of this block has to unlock by itself.
    const QTime time = m_expirationTime;
    farm->Unlock(m_nLockKey);
    return time;
  }
  return m_expirationTime;
}

void COnlineDeviceObj::SetExpiration(const QTime& time) {
  CZtMutexLockFarm<unsigned int>* farm = GetLockFarm();
  // Uses the same farm and key as GetExpiration, which is how the two keep out of each other's
  // way; m_mutex plays no part here.
  if (farm != nullptr && farm->Lock(m_nLockKey, 1)) {
    m_expirationTime = time;
    farm->Unlock(m_nLockKey);
    return;
  }
  m_expirationTime = time;
}

// NOLINTBEGIN(bugprone-macro-parentheses): class and function names cannot be parenthesised
#define ZT_DEFINE_DEVICE_KIND(Class, Factory)                                                        \
  Class* Class::Factory(const QString& udn, const QString& parentUdn, const ZtStringMap& attributes, \
                        const ZtStringMap& services) {                                               \
    return new Class(udn, parentUdn, attributes, services);                                          \
  }                                                                                                  \
  QString Class::GetClassName() const { return QStringLiteral(#Class); }                             \
  COnlineDeviceObj* Class::Clone() const { return new Class(*this); }
// NOLINTEND(bugprone-macro-parentheses)

ZT_DEFINE_DEVICE_KIND(COnlineTXRDecoderDeviceObj, CreateTXRDecoderDevice)
ZT_DEFINE_DEVICE_KIND(COnlineWirelessDeviceObj, CreateWirelessDevice)
ZT_DEFINE_DEVICE_KIND(COnlineUniversalDeviceObj, CreateUniversalDevice)
ZT_DEFINE_DEVICE_KIND(COnlineRelayArrayDeviceObj, CreateRelayArrayDevice)
ZT_DEFINE_DEVICE_KIND(COnlineSystemLoggerDeviceObj, CreateSystemLoggerDevice)

ZT_DEFINE_DEVICE_KIND(COnlineRelayDeviceObj, CreateRelayDevice)

#undef ZT_DEFINE_DEVICE_KIND

namespace {
// Changes one field of the relay's configuration, chosen by a pointer to member, through the
// public getter and setter. SetRelayPeriod(5), for instance, passes the pointer to period: the
// configuration is read, period becomes 5, and it is written back with the other fields as they
// were read.
void SetRelayField(COnlineRelayDeviceObj& relay, unsigned int COnlineDeviceObj::RelayOutputConfig::*field,
                   unsigned int value) {
  COnlineDeviceObj::RelayOutputConfig config = relay.GetRelayOutputConfig();
  config.*field = value;
  relay.SetRelayOutputConfig(config);
}
}  // namespace

void COnlineRelayDeviceObj::SetRelayMode(unsigned int mode) {
  SetRelayField(*this, &RelayOutputConfig::mode, mode);
}
void COnlineRelayDeviceObj::SetRelayPeriod(unsigned int period) {
  SetRelayField(*this, &RelayOutputConfig::period, period);
}
// The value ends up in dutyCycle, and that is the field to look at when reading it back with
// GetRelayOutputConfig.
void COnlineRelayDeviceObj::SetRelayCycles(unsigned int cycles) {
  SetRelayField(*this, &RelayOutputConfig::dutyCycle, cycles);
}
void COnlineRelayDeviceObj::SetRelayPulses(unsigned int pulses) {
  SetRelayField(*this, &RelayOutputConfig::pulses, pulses);
}

namespace {
// The attribute's decimal value, else the second attribute's; `fallback` when neither is a number.
int AttributeNumber(const COnlineDeviceObj& device, const char* name, const char* other, int fallback) {
  // The names are tried in order, and text that is not a number counts as missing. With
  // "SYS_CameraNumber" holding "x" and "CameraNumber" holding " 3 ", the result is 3.
  for (const char* attribute : {name, other}) {
    // A null second name means that there is no alternative attribute.
    if (attribute == nullptr) continue;
    bool ok = false;
    const int value = device.GetAttribute(QLatin1String(attribute)).trimmed().toInt(&ok);
    if (ok) return value;
  }
  return fallback;
}
// Reads a yes/no attribute, with the second name as the alternative and false when neither exists.
bool AttributeFlag(const COnlineDeviceObj& device, const char* name, const char* other) {
  for (const char* attribute : {name, other}) {
    if (attribute == nullptr) continue;
    const QString value = device.GetAttribute(QLatin1String(attribute)).trimmed();
    // Only a missing attribute passes on to the next name. One that is present decides, whatever
    // it holds: if the first is "0" and the second "1", the result is false. AttributeNumber
    // differs, as it also passes over unusable text.
    if (value.isNull()) continue;
    return value == QLatin1String("1") || value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0;
  }
  return false;
}
}  // namespace

// The base copies its part under its own mutex and lets go of it before the camera's mutex is
// taken. m_audio is read with its own load(), outside either lock. A new camera field has to be
// added to this list by hand.
COnlineCameraDeviceObj::COnlineCameraDeviceObj(const COnlineCameraDeviceObj& other)
    : COnlineDeviceObj(other), m_audio(other.m_audio.load()) {
  Lock lock(other.m_cameraMutex);
  m_cameraNumber = other.m_cameraNumber;
  // The "set" flags are copied with their values, so a copy of a camera whose number was not set
  // goes on reading it from the attributes.
  m_cameraNumberSet = other.m_cameraNumberSet;
  m_videoInput = other.m_videoInput;
  m_videoInputSet = other.m_videoInputSet;
  m_cameraType = other.m_cameraType;
  m_cameraTypeSet = other.m_cameraTypeSet;
  m_covert = other.m_covert;
  m_covertSet = other.m_covertSet;
  m_disabled = other.m_disabled;
  m_disabledSet = other.m_disabledSet;
  m_config = other.m_config;
  m_motion = other.m_motion;
  m_ipCamera = other.m_ipCamera;
  m_ipCameraState = other.m_ipCameraState;
  m_maxPatterns = other.m_maxPatterns;
  m_maxPresets = other.m_maxPresets;
  m_patternList = other.m_patternList;
  m_presetList = other.m_presetList;
  m_multicast = other.m_multicast;
  m_StreamPresetMap = other.m_StreamPresetMap;
}
COnlineCameraDeviceObj* COnlineCameraDeviceObj::CreateCameraDevice(const QString& udn,
                                                                   const QString& parentUdn,
                                                                   const ZtStringMap& attributes,
                                                                   const ZtStringMap& services) {
  return new COnlineCameraDeviceObj(udn, parentUdn, attributes, services);
}
QString COnlineCameraDeviceObj::GetClassName() const { return QStringLiteral("COnlineCameraDeviceObj"); }
COnlineDeviceObj* COnlineCameraDeviceObj::Clone() const { return new COnlineCameraDeviceObj(*this); }

// A number given to SetCameraNumber wins, even 0; until then it comes from the attributes. The
// input, type, covert and disabled getters below follow the same pattern.
int COnlineCameraDeviceObj::GetCameraNumber() const {
  {
    // The block ends before the attributes are read, which takes the base's m_mutex, so the two
    // mutexes are not held together here.
    Lock lock(m_cameraMutex);
    if (m_cameraNumberSet) return m_cameraNumber;
  }
  return AttributeNumber(*this, "SYS_CameraNumber", "CameraNumber", 0);
}
void COnlineCameraDeviceObj::SetCameraNumber(int number) {
  Lock lock(m_cameraMutex);
  m_cameraNumber = number;
  m_cameraNumberSet = true;
}
int COnlineCameraDeviceObj::GetVideoInput() const {
  {
    Lock lock(m_cameraMutex);
    if (m_videoInputSet) return m_videoInput;
  }
  return AttributeNumber(*this, "SYS_VideoInput", nullptr, 0);
}
// Kept in the object alone: SYS_VideoInput is not rewritten, so code that reads the attribute
// directly goes on seeing the old value.
void COnlineCameraDeviceObj::SetVideoInput(int input) {
  Lock lock(m_cameraMutex);
  m_videoInput = input;
  m_videoInputSet = true;
}
int COnlineCameraDeviceObj::GetCameraType() const {
  {
    Lock lock(m_cameraMutex);
    if (m_cameraTypeSet) return m_cameraType;
  }
  return AttributeNumber(*this, "CameraType", nullptr, 0);
}
void COnlineCameraDeviceObj::SetCameraType(int type) {
  Lock lock(m_cameraMutex);
  m_cameraType = type;
  m_cameraTypeSet = true;
}
bool COnlineCameraDeviceObj::GetCovert() const {
  {
    Lock lock(m_cameraMutex);
    if (m_covertSet) return m_covert;
  }
  return AttributeFlag(*this, "CovertCamera", nullptr);
}
void COnlineCameraDeviceObj::SetCovert(bool covert) {
  Lock lock(m_cameraMutex);
  m_covert = covert;
  m_covertSet = true;
}
bool COnlineCameraDeviceObj::GetDisabled() const {
  {
    Lock lock(m_cameraMutex);
    if (m_disabledSet) return m_disabled;
  }
  return AttributeFlag(*this, "SYS_Disabled", "Disabled");
}
// Sets the camera's own value and leaves the SYS_Disabled attribute as it is, so IsDisabled, which
// reads the attribute, does not follow this call.
void COnlineCameraDeviceObj::SetDisabled(bool disabled) {
  Lock lock(m_cameraMutex);
  m_disabled = disabled;
  m_disabledSet = true;
}
COnlineCameraDeviceObj::Config COnlineCameraDeviceObj::GetConfig() const {
  return Read(m_cameraMutex, m_config);
}
void COnlineCameraDeviceObj::SetConfig(const Config& config) {
  Write(m_cameraMutex, m_config, config);
  // Raised after the configuration is stored, so a thread that sees the flag set finds this
  // configuration in place. The setters for single configuration fields further down do not touch
  // the flag.
  SetConfigRead(true);
}
COnlineCameraDeviceObj::MotionAttributes COnlineCameraDeviceObj::GetMotionAttributes() const {
  return Read(m_cameraMutex, m_motion);
}
// Replaces the whole structure, including the comment, number and severity that the SetCameraAlarm
// setters write one at a time.
void COnlineCameraDeviceObj::SetMotionAttributes(const MotionAttributes& attributes) {
  Write(m_cameraMutex, m_motion, attributes);
}
bool COnlineCameraDeviceObj::GetIPCamera() const { return Read(m_cameraMutex, m_ipCamera); }
void COnlineCameraDeviceObj::SetIPCamera(bool ipCamera) { Write(m_cameraMutex, m_ipCamera, ipCamera); }
CAMERA_STATES COnlineCameraDeviceObj::GetIPCameraState() const {
  return Read(m_cameraMutex, m_ipCameraState);
}
void COnlineCameraDeviceObj::SetIPCameraState(CAMERA_STATES state) {
  Write(m_cameraMutex, m_ipCameraState, state);
}
int COnlineCameraDeviceObj::GetMaxPatterns() const { return Read(m_cameraMutex, m_maxPatterns); }
void COnlineCameraDeviceObj::SetMaxPatterns(int count) { Write(m_cameraMutex, m_maxPatterns, count); }
int COnlineCameraDeviceObj::GetMaxPresets() const { return Read(m_cameraMutex, m_maxPresets); }
void COnlineCameraDeviceObj::SetMaxPresets(int count) { Write(m_cameraMutex, m_maxPresets, count); }
// The list has no field of its own: it lives in the "audioAssoc" attribute, so it travels with the
// attribute map through streaming and is lost if SetAttributes brings a map without it.
QStringList COnlineCameraDeviceObj::GetAssociatedAudioList() const { return AudioAssociation(this); }
void COnlineCameraDeviceObj::SetAssociatedAudioList(const QStringList& uids) {
  AddAttribute(QStringLiteral("audioAssoc"), AudioAssociationText(uids));
}
QStringList COnlineCameraDeviceObj::GetPatternList() const { return Read(m_cameraMutex, m_patternList); }
void COnlineCameraDeviceObj::SetPatternList(const QStringList& list) {
  Write(m_cameraMutex, m_patternList, list);
}
QStringList COnlineCameraDeviceObj::GetPresetList() const { return Read(m_cameraMutex, m_presetList); }
void COnlineCameraDeviceObj::SetPresetList(const QStringList& list) {
  Write(m_cameraMutex, m_presetList, list);
}
bool COnlineCameraDeviceObj::GetMulticastEnabled() const {
  {
    Lock lock(m_cameraMutex);
    // An empty optional means that nothing was set. A stored false is an answer too and keeps the
    // attribute from being asked.
    if (m_multicast) return *m_multicast;
  }
  return AttributeFlag(*this, "enable", nullptr);
}
void COnlineCameraDeviceObj::SetMulticastEnabled(bool enabled) {
  Lock lock(m_cameraMutex);
  m_multicast = enabled;
}
QStringList COnlineCameraDeviceObj::GetCameraGroups() const {
  const QString text = GetAttribute(QStringLiteral("SYS_PERM_Group"));
  QStringList groups;
  // Parts are split before unescaping: "Doors/North&slash;East" gives "Doors" and "North/East".
  // Empty parts are skipped, so a missing or empty attribute gives no groups. Names are not
  // trimmed.
  for (QString group : text.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    groups.append(group.replace(QLatin1String("&slash;"), QLatin1String("/")));
  return groups;
}
// Writes the one field in place under the lock, so that two threads changing different fields do
// not overwrite each other, as they could by fetching the configuration and storing it back. The
// other single-field setters below do the same.
void COnlineCameraDeviceObj::SetPictureQualityLocal(bool local) {
  Lock lock(m_cameraMutex);
  m_config.pictureQualityLocal = local;
}
void COnlineCameraDeviceObj::SetPictureQualityName(const QString& name) {
  Lock lock(m_cameraMutex);
  m_config.videoPair = name;
}
COnlineCameraDeviceObj::StreamPresetMap COnlineCameraDeviceObj::GetStreamPresetMap() const {
  return Read(m_cameraMutex, m_StreamPresetMap);
}
void COnlineCameraDeviceObj::SetStreamPresetMap(const StreamPresetMap& presets) {
  Write(m_cameraMutex, m_StreamPresetMap, presets);
}
void COnlineCameraDeviceObj::SetCameraGroups(const QStringList& groups) {
  // The form GetCameraGroups reads: names joined by "/", a "/" inside a name escaped.
  QStringList escaped;
  for (QString group : groups) escaped << group.replace(QLatin1String("/"), QLatin1String("&slash;"));
  // An empty list stores an empty attribute, which GetCameraGroups reads back as no groups.
  AddAttribute(QStringLiteral("SYS_PERM_Group"), escaped.join(QLatin1Char('/')));
}
void COnlineCameraDeviceObj::SetCameraAlarmComment(const QString& comment) {
  Lock lock(m_cameraMutex);
  m_motion.comment = comment;
}
void COnlineCameraDeviceObj::SetCameraAlarmNumber(int number) {
  Lock lock(m_cameraMutex);
  m_motion.alarmNumber = number;
}
void COnlineCameraDeviceObj::SetCameraAlarmSeverity(int severity) {
  Lock lock(m_cameraMutex);
  m_motion.severity = severity;
}
int COnlineCameraDeviceObj::GetAudioEnabled() const {
  const int stored = GetAudio();
  // -1 marks that no value is stored, and only then is the configuration asked. A stored 0 is
  // returned as it is.
  return stored != -1 ? stored : GetConfig().audio;
}
void COnlineCameraDeviceObj::SetMCEEnabled(int value) {
  Lock lock(m_cameraMutex);
  m_config.mce = value;
}
void COnlineCameraDeviceObj::SetFilterLevel(int value) {
  Lock lock(m_cameraMutex);
  m_config.filterLevel = value;
}
void COnlineCameraDeviceObj::SetControlMode(int value) {
  Lock lock(m_cameraMutex);
  m_config.controlMode = value;
}
void COnlineCameraDeviceObj::SetProtocolAddress(int value) {
  Lock lock(m_cameraMutex);
  m_config.protocolAddress = value;
}
void COnlineCameraDeviceObj::SetBrightnessMode(int value) {
  Lock lock(m_cameraMutex);
  m_config.brightnessMode = value;
}
void COnlineCameraDeviceObj::SetBrightnessValue(unsigned int value) {
  Lock lock(m_cameraMutex);
  m_config.brightnessValue = value;
}
void COnlineCameraDeviceObj::SetContrastMode(int value) {
  Lock lock(m_cameraMutex);
  m_config.contrastMode = value;
}
void COnlineCameraDeviceObj::SetContrastValue(unsigned int value) {
  Lock lock(m_cameraMutex);
  m_config.contrastValue = value;
}
void COnlineCameraDeviceObj::SetHueMode(int value) {
  Lock lock(m_cameraMutex);
  m_config.hueMode = value;
}
void COnlineCameraDeviceObj::SetHueValue(unsigned int value) {
  Lock lock(m_cameraMutex);
  m_config.hueValue = value;
}
void COnlineCameraDeviceObj::SetSaturationMode(int value) {
  Lock lock(m_cameraMutex);
  m_config.saturationMode = value;
}
void COnlineCameraDeviceObj::SetSaturationValue(unsigned int value) {
  Lock lock(m_cameraMutex);
  m_config.saturationValue = value;
}
void COnlineCameraDeviceObj::SetAudioHardware(int value) {
  Lock lock(m_cameraMutex);
  m_config.audioHardware = value;
}
// Swaps the host inside the URL base and keeps what surrounds it.
void COnlineCameraDeviceObj::SetIPAddress(const QString& address) {
  if (address.isEmpty()) {
    // With the URL base empty, GetURLBase falls back on the description's URL attribute, so
    // GetIPAddress then gives the host from there, if there is one.
    SetURLBase(QString());
    return;
  }
  // This may already be the attribute's URL. The changed form is then stored as the object's own
  // URL base, which hides the attribute from now on.
  const QString url = GetURLBase();
  const qsizetype slashes = url.indexOf(QLatin1String("//"));
  if (url.isEmpty() || slashes < 0) {
    // Without "//" there is no telling where a host would start, so a new URL is built and the old
    // text is dropped.
    SetURLBase(QStringLiteral("http://") + address + QLatin1Char('/'));
    return;
  }
  const qsizetype hostStart = slashes + 2;
  qsizetype hostEnd = hostStart;
  // Stops at the port or the path, or at the end of the text. After "http:" the slashes are at 5
  // and the host starts at 7; a host "old" ends at 10, and the ":80/x" that may follow is kept
  // behind the new address.
  while (hostEnd < url.size() && url.at(hostEnd) != QLatin1Char('/') && url.at(hostEnd) != QLatin1Char(':'))
    ++hostEnd;
  SetURLBase(url.left(hostStart) + address + url.mid(hostEnd));
}

COnlineVAADeviceObj::COnlineVAADeviceObj(const COnlineVAADeviceObj& other) : COnlineDeviceObj(other) {
  // The base part has been copied by now under its own mutex. This one covers the cached lists, so
  // the copy gets them as they stood together at one moment.
  Lock lock(other.m_cacheMutex);
  m_arraySize = other.m_arraySize;
  m_names = other.m_names;
  m_severities = other.m_severities;
  m_descriptions = other.m_descriptions;
  m_preAlarms = other.m_preAlarms;
  m_postAlarms = other.m_postAlarms;
}
COnlineVAADeviceObj* COnlineVAADeviceObj::CreateVAADevice(const QString& udn, const QString& parentUdn,
                                                          const ZtStringMap& attributes,
                                                          const ZtStringMap& services) {
  return new COnlineVAADeviceObj(udn, parentUdn, attributes, services);
}
QString COnlineVAADeviceObj::GetClassName() const { return QStringLiteral("COnlineVAADeviceObj"); }
COnlineDeviceObj* COnlineVAADeviceObj::Clone() const { return new COnlineVAADeviceObj(*this); }
unsigned int COnlineVAADeviceObj::GetArraySize() const { return Read(m_cacheMutex, m_arraySize); }
// Stores the number and nothing else: the lists are not resized, and each is replaced by its own
// setter. Code that walks them by index should go by the length of the list at hand.
void COnlineVAADeviceObj::SetArraySize(unsigned int size) { Write(m_cacheMutex, m_arraySize, size); }
QStringList COnlineVAADeviceObj::GetNameList() const { return Read(m_cacheMutex, m_names); }
void COnlineVAADeviceObj::SetNameList(const QStringList& names) { Write(m_cacheMutex, m_names, names); }
QStringList COnlineVAADeviceObj::GetSeverityList() const { return Read(m_cacheMutex, m_severities); }
void COnlineVAADeviceObj::SetSeverityList(const QStringList& severities) {
  Write(m_cacheMutex, m_severities, severities);
}
QStringList COnlineVAADeviceObj::GetDescriptionList() const { return Read(m_cacheMutex, m_descriptions); }
void COnlineVAADeviceObj::SetDescriptionList(const QStringList& descriptions) {
  Write(m_cacheMutex, m_descriptions, descriptions);
}
QStringList COnlineVAADeviceObj::GetPreAlarmList() const { return Read(m_cacheMutex, m_preAlarms); }
void COnlineVAADeviceObj::SetPreAlarmList(const QStringList& times) {
  Write(m_cacheMutex, m_preAlarms, times);
}
QStringList COnlineVAADeviceObj::GetPostAlarmList() const { return Read(m_cacheMutex, m_postAlarms); }
void COnlineVAADeviceObj::SetPostAlarmList(const QStringList& times) {
  Write(m_cacheMutex, m_postAlarms, times);
}

namespace {
// The table behind creation by name. Being a local static, it is built on first use, which spares
// other static initialisers a dependence on the order of start-up. A name here has to match what
// GetClassName returns, or an object could not be created again from its own class name. A new
// kind needs a row.
const std::vector<Kind>& Kinds() {
  static const std::vector<Kind> kinds = {
      {"COnlineCameraDeviceObj", &COnlineCameraDeviceObj::CreateCameraDevice},
      {"COnlineAlarmDeviceObj", &COnlineAlarmDeviceObj::CreateAlarmDevice},
      {"COnlineAlarmArrayDeviceObj", &COnlineAlarmArrayDeviceObj::CreateAlarmArrayDevice},
      {"COnlineNVRDeviceObj", &COnlineNVRDeviceObj::CreateNVRDevice},
      {"COnlineDecoderDeviceObj", &COnlineDecoderDeviceObj::CreateDecoderDevice},
      {"COnlineTXRDecoderDeviceObj", &COnlineTXRDecoderDeviceObj::CreateTXRDecoderDevice},
      {"COnlineEncoderDeviceObj", &COnlineEncoderDeviceObj::CreateEncoderDevice},
      {"COnlineWirelessDeviceObj", &COnlineWirelessDeviceObj::CreateWirelessDevice},
      {"COnlineUniversalDeviceObj", &COnlineUniversalDeviceObj::CreateUniversalDevice},
      {"COnlineMonitorDeviceObj", &COnlineMonitorDeviceObj::CreateMonitorDevice},
      {"COnlineTXRMonitorDeviceObj", &COnlineTXRMonitorDeviceObj::CreateTXRMonitorDevice},
      {"COnlineRelayDeviceObj", &COnlineRelayDeviceObj::CreateRelayDevice},
      {"COnlineRelayArrayDeviceObj", &COnlineRelayArrayDeviceObj::CreateRelayArrayDevice},
      {"COnlineSystemLoggerDeviceObj", &COnlineSystemLoggerDeviceObj::CreateSystemLoggerDevice},
      {"COnlineVAADeviceObj", &COnlineVAADeviceObj::CreateVAADevice},
      {"COnlineDeviceObj", &COnlineDeviceObj::CreateBaseDevice},
  };
  return kinds;
}
}  // namespace

// The class names in table order, built once from the table so that the two cannot drift apart.
const QStringList& DeviceKindClassNames() {
  static const QStringList names = [] {
    QStringList list;
    for (const Kind& kind : Kinds()) {
      // The plain base class is left out of the list, though CreateDeviceOfClass still accepts its
      // name.
      if (QLatin1String(kind.className) != QLatin1String("COnlineDeviceObj"))
        list << QLatin1String(kind.className);
    }
    return list;
  }();
  return names;
}

// The name must match exactly, including letter case. An unknown name gives null, so the result
// has to be checked before use; otherwise the caller receives the object from that kind's create
// function.
COnlineDeviceObj* CreateDeviceOfClass(const QString& className, const QString& udn, const QString& parentUdn,
                                      const ZtStringMap& attributes, const ZtStringMap& services) {
  for (const Kind& kind : Kinds()) {
    if (className == QLatin1String(kind.className)) return kind.factory(udn, parentUdn, attributes, services);
  }
  return nullptr;
}

// Makes an object with no identity and empty maps, ready to be filled, for example by
// ReadStateFromStream. An unknown name gives null here too.
COnlineDeviceObj* CreateDeviceObjOfClass(const QString& className) {
  return CreateDeviceOfClass(className, QString(), QString(), ZtStringMap(), ZtStringMap());
}

// Returns the part between "//" and the first "/" or ":". Text without "//" is taken to start with
// the host, and an empty text gives an empty host.
QString ZtUrlHost(const QString& url) {
  const int slashes = static_cast<int>(url.indexOf(QLatin1String("//")));
  const QString rest = slashes < 0 ? url : url.mid(slashes + 2);
  int end = static_cast<int>(rest.size());
  // Keeps the nearer of the two stops, whichever order they come in. For the rest "cam:80/a", end
  // starts at 8, moves to 6 for the slash and to 3 for the colon, leaving "cam". With neither
  // present, the whole rest is the host.
  for (QChar stop : {QLatin1Char('/'), QLatin1Char(':')}) {
    const int at = static_cast<int>(rest.indexOf(stop));
    if (at >= 0 && at < end) end = at;
  }
  return rest.left(end);
}
