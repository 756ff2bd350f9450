// DMLite.h: the device manager's local store: device objects, description lookups, the saved
// device list and the local users.
#ifndef ZT_DMABSTRACT_DMLITE_H
#define ZT_DMABSTRACT_DMLITE_H

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"

#include <QDomDocument>
#include <QDomElement>
#include <QMutex>
#include <QObject>
#include <QStringList>
#include <QTime>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

/// The local store. Answers from the session store's device objects and from device
/// descriptions; every lookup that meets a framework exception logs it and answers its failure
/// value. A UDN the session store does not know is no error.
class CDeviceDiscovery;
class CDeviceLoadThread;

class CDMLite : public QObject {
 public:
  /// Video devices admitted at most.
  static constexpr int kMaxVideoDevices = 16;

  CDMLite();
  ~CDMLite() override;
  CDMLite(const CDMLite&) = delete;
  CDMLite& operator=(const CDMLite&) = delete;

  virtual int GetNumberOfVideoDevices();
  virtual void IncrementNumberOfVideoDevices();
  virtual void DecrementNumberOfVideoDevices();
  virtual bool UsersLoaded();
  virtual void SetDevicesLoadedFlag(bool bValue);
  virtual bool GetDevicesLoadedFlag();

  /// Starts discovery (a hook until discovery is built).
  void StartRegistration();
  /// Stops discovery and the load thread, and waits for every thread the store started.
  void Stop();
  void FindDevices();
  void FindCameras();
  /// Starts the load thread, which restores the saved device list once; `fromRegistry`: and then
  /// takes in the system manager's device list when one is available.
  void LoadDevicesOnline(bool fromRegistry = false);

  // Device objects, by UDN through the session store.
  bool DeviceExists(const QString& deviceUdn);
  bool DeviceServiceExists(const QString& deviceUdn, const QString& serviceType);
  bool GetDeviceServices(const QString& deviceUdn, ZtStringMap* mapServices);
  bool GetDeviceAttributes(const QString& deviceUdn, ZtStringMap* mapAttributes);
  bool GetDeviceAttributeValue(const QString& deviceUdn, const QString& attributeName,
                               QString* attributeValue);
  /// Adds the attribute (empty value) and saves the device list; false for an unknown UDN or a name
  /// that is not an XML name.
  bool SetDeviceAttribute(const QString& deviceUdn, const QString& attributeName);
  /// Stores the value in the device's map and saves the device list; false as above.
  bool SetDeviceAttributeValue(const QString& deviceUdn, const QString& attributeName,
                               const QString& attributeValue);
  void DeleteDeviceAttribute(const QString& deviceUdn, const QString& attributeName);
  void DeleteDeviceAttributes(const QString& deviceUdn, const QStringList& attributeNameList);
  void DeleteDeviceAttributeWithValue(const QString& deviceUdn, const QString& attributeName,
                                      const QString& attributeValue);
  bool AddDeviceService(const QString& deviceUdn, const QString& serviceType, const QString& serviceId,
                        const QString& unused = QString());
  bool DeleteDeviceService(const QString& deviceUdn, const QString& serviceType);
  /// Removes the device from the session store's list; false in every case.
  bool DeleteDevice(const QString& deviceUdn);
  void DeviceOffline(COnlineDeviceObj* pDevice);
  bool GetParentDeviceUdn(const QString& udn, QString* parentUdn);
  void GetDeviceUdnsWithAttribute(const QString& attributeName, QStringList* deviceUdnList);
  void GetDeviceUdnsWithAttributeValue(const QString& attributeName, const QString& attributeValue,
                                       QStringList* deviceUdnList);
  void GetDevicesWithService(const QString& serviceId, QStringList* deviceUdnList);
  bool GetDeviceServiceAttributeValue(const QString& deviceUdn, const QString& serviceId,
                                      const QString& attributeName, QString* attributeValue);
  bool SetDeviceServiceAttribute(const QString& deviceUdn, const QString& serviceId,
                                 const QString& attributeName);
  bool SetDeviceServiceAttributeValue(const QString& deviceUdn, const QString& serviceId,
                                      const QString& attributeName, const QString& attributeValue);

  // Addresses.
  void GetDeviceLocation(const QString& rootDeviceUdn, const QString& deviceUdn, QString* strLocation);
  void GetDeviceBaseURLValue(const QString& rootDeviceUdn, const QString& deviceUdn, QString* URLBase);
  /// The host of the device's base URL alone (no scheme, port or path); empty without a base URL.
  void GetDeviceIPValue(const QString& deviceUdn, QString* strIP);
  void GetDeviceServiceControlURLExtValue(const QString& rootDeviceUdn, const QString& deviceUdn,
                                          const QString& serviceId, QString* controlURL);
  void GetDeviceServiceEventSubURLExtValue(const QString& deviceUdn, const QString& subDeviceUdn,
                                           const QString& serviceId, QString* eventSubURL);

  // Device descriptions.
  bool GetDeviceElement(const QDomElement& rootElem, const QString& deviceUdn, QDomElement* DeviceElement,
                        QString* parentDeviceUdn);
  bool GetSubDeviceElement(const QString& deviceUdn, const QDomElement& elemDevice,
                           QDomElement* elemSubDevice, QString* parentDeviceUdn);
  bool GetVarnoDeviceElement(const QDomElement& rootElem, QDomElement* elemVarnoDevice);
  bool GetDeviceServiceElement(const QDomElement& rootElem, const QString& deviceUdn,
                               const QString& serviceId, QDomElement* DeviceServiceElement);
  void GetDeviceSubDeviceUdns(const QDomElement& elemDevice, QStringList* deviceUdnList);
  void GetServicesFromDeviceDescription(const QDomElement& elemDevice, ZtStringMap* mapServices);
  void GetAttributesFromDeviceDescription(const QDomElement& elemDevice, ZtStringMap* mapAttributes);
  void GetAttributeFromDeviceDescription(QDomDocument* doc, const QString& attributeName,
                                         QString* attributeValue);
  void GetAttributeFromDeviceDescription(const QDomElement& elemDevice, const QString& attributeName,
                                         QString* attributeValue);
  /// Admits a device: a camera or video device only while fewer than 16 were admitted.
  bool VideoDeviceCheck(ZtStringMap mapAttributes);

  // Embedded devices kept in step with their root; each walks the online list with `it`, taking
  // `pListMutex` around each step only.
  void AddSubDevices(const QString& parentDeviceUdn, const QString& strParentVarnoDeviceUdn,
                     ZtStringMap& mapParentAttributes, QTime expirationTime, QDomElement elemDevice,
                     DEVICE_STATES nOnline, CDataStore::OnlineIterator& it, QRecursiveMutex* pListMutex);
  void SetDeviceSubDevicesState(COnlineDeviceObj* pDevice, CDataStore::OnlineIterator& it,
                                QRecursiveMutex* pListMutex, DEVICE_STATES nState);
  void UpdateDeviceSubDevicesURLBase(COnlineDeviceObj* pParentDevice, const QString& parentURLBase,
                                     CDataStore::OnlineIterator& it, QRecursiveMutex* pListMutex);
  void UpdateDeviceSubDevicesOnlineStatus(COnlineDeviceObj* pParentDevice, CDataStore::OnlineIterator& it,
                                          QRecursiveMutex* pListMutex);
  void UpdateDeviceSubDevicesExpiration(COnlineDeviceObj* pParentDevice, const QTime& expirationTime,
                                        CDataStore::OnlineIterator& it, QRecursiveMutex* pListMutex);
  void GetDeviceSubDeviceUdns(COnlineDeviceObj* pParentDevice, QStringList* deviceUdnList,
                              CDataStore::OnlineIterator& it, QRecursiveMutex* pListMutex);

  /// The discovery object (owned).
  CDeviceDiscovery* GetDeviceDiscovery() { return pDeviceDiscovery; }

  /// Writes the logged-in user's saved device list; nothing before the devices are loaded.
  void SaveDevicesOnlineToFile();
  /// The saved list is read only by the load thread.
  bool GetDevicesfromDevicesOnlineFile(QStringList* list, bool flag);

  // Local users ("Packages/Users.xml"). Passwords are stored as salted hashes; a password still in
  // the legacy Base64 form is accepted and replaced by its hash at its next logon. Passwords are
  // never logged. Every operation holds the users lock for its whole length.
  /// The users file, relative to the working directory.
  static const char* const kUsersFile;
  /// The installation's settings, where the default user's password may be given.
  static const char* const kSettingsFile;
  /// Loads the users file; when it cannot be loaded, keeps a copy of it and writes the default
  /// content: the default user when the installation gives its password, else no user.
  void LoadUsers();
  void UnLoadUsers();
  /// UID to name of every user, later ones of a UID replacing earlier ones.
  void GetUsers(QMap<int, QString>* UserInfo);
  /// Checks the password of the first user named `name`; on success `*UID` is its UID.
  bool LogonUser(const QString& name, const QString& password, QString* UID);
  /// Adds a user with the password given in the legacy form `pswdData` (stored as its hash),
  /// unless the name exists; `*UID` the new UID.
  void CreateUser(const QString& name, const QString& pswdData, QString* UID);
  bool DeleteUser(int userDbId);
  /// Sets a user attribute; "password", "UID" and names that are not XML names are refused.
  bool SetUserAttributeValue(const QString& name, const QString& attributeName,
                             const QString& attributeValue);
  bool SetUserAttributeValue(int userId, const QString& attributeName, const QString& attributeValue);
  bool GetUserAttributeValue(const QString& name, const QString& attributeName, QString* attributeValue);
  /// Replaces the password of `name` after checking `oldPassword` as a logon does.
  bool ModifyUserPswd(const QString& name, const QString& oldPassword, const QString& newPassword);
  /// Callers hold the users lock.
  bool GetUserElement(const QDomElement& rootElem, const QString& name, QDomElement* UserElement);
  bool GetUserElement(const QDomElement& rootElem, int UserID, QDomElement* UserElement);
  static void Encrypt(const QString& str, QString* strEncrypted);
  static void Decrypt(const QString& str, QString* strDecrypted);

 private:
  // Calls `visit` for each listed device, one step at a time under the list mutex.
  void WalkOnlineList(const std::function<void(COnlineDeviceObj*)>& visit);

  // Asks a running load thread to stop and waits until it has ended.
  void StopLoadThread();

  std::atomic<bool> m_bDevicesLoaded{false};
  CDeviceDiscovery* pDeviceDiscovery = nullptr;
  // Started and stopped on the owner's thread only.
  CDeviceLoadThread* pDeviceLoad = nullptr;
  // Compared with the limit and raised in one step under its own lock.
  std::mutex m_videoMutex;
  int m_NumberOfVideoDevices = 0;
  // One save of the device list at a time.
  std::mutex m_saveMutex;
  // Not recursive: nothing called with it held takes it again.
  std::mutex m_usersMutex;
  std::unique_ptr<QDomDocument> m_pUsersDom;
  bool m_bUsersLoaded = false;
  // Writes the users document (4-space indentation) under the users lock.
  bool SaveUsers();
  bool SetUserAttribute(QDomElement user, const QString& attributeName, const QString& attributeValue);
};

/// Whether `name` can be an element name of the saved files: a letter or "_", then letters,
/// digits, "_", "-" or ".".
bool IsXmlName(const QString& name);

#endif
