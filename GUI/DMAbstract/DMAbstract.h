// DMAbstract.h: the device manager plug-in "DMAbstract": the one facade over the system manager's
// clients and the local store.
#ifndef ZT_DMABSTRACT_DMABSTRACT_H
#define ZT_DMABSTRACT_DMABSTRACT_H

#include "System/DeviceManagerSeam.h"

#include <QMutex>
#include <QObject>

#include <memory>
#include <mutex>

// Declares the one object through which the process reaches its devices, users, rights and system
// settings. Many calls ask DMIsAvailable and then go either to a client of the system manager,
// made on first use, or to the local store, which exists from construction on; some use both sides
// or just one. The recorded strings share one mutex, the sequence numbers have their own, and the
// client pointers are guarded by m_clientMutex. The permission lists have no lock and belong to
// the GUI thread. Stop ends the subscription and deletes the registry client, which a later call
// would make anew.
class CDMLite;
class CDMUserAndRole;
class CDMDeviceRegistry;

/// The device manager, one per process. Decides on every call whether the system manager or the
/// local store answers (DMIsAvailable). Slots whose clients are not there yet answer as a device
/// manager that cannot answer: no logon, no access, false, outputs untouched.
class CDMAbstract : public ZtProcessWidePlugin<CDMAbstract, ZtDMFailClosed<IZtDeviceManagerSeam>>,
                    public QObject {
 public:
  using Base = ZtDMFailClosed<IZtDeviceManagerSeam>;
  using Base::GetDevicesSync;
  using Base::SetUserAttributeValue;

  // Frees the local store and whichever clients still exist; after Stop the registry client is
  // already null and isn't freed twice.
  ~CDMAbstract() override;

  QString GetPluginName() override { return QStringLiteral("DMAbstract"); }
  // Type and sub-type are null strings; only the name is filled.
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  // Nothing is left to do here: the constructor makes the locks and the local store, and the
  // clients wait for their first use.
  void InitPlugin() override {}

  // Worked out anew at each call, so two calls in a row can differ when another thread records or
  // empties the UDN between them.
  bool DMIsAvailable() override;
  // Resets the clients that exist and makes none.
  void ResetAgents() override;
  bool SysLogIsAvailable() override;
  bool ScriptManagerIsAvailable() override;
  bool EventArbiterIsAvailable() override;
  // Does nothing without a system manager, whereas UnsubscribeToDM works in either mode.
  void SubscribeToDM() override;
  void UnsubscribeToDM() override;
  void LoadDevices() override;
  void SaveDevicesOnlineToFile() override;
  void LoadUsers() override;
  void Encrypt(const QString& str, QString* strEncrypted) override;
  void Decrypt(const QString& str, QString* strDecrypted) override;
  // Deletes the registry client only; the user client and the local store live until the
  // destructor. Don't keep a pointer from DeviceRegistryClient() across this call.
  void Stop() override;
  QString GetDmUDN() override;
  // An empty UDN makes DMIsAvailable false; each call also clears the kept system manager address.
  void SetDmUDN(const QString& udn) override;
  QString GetSysLogUDN() override;
  // UDN and location are set by separate calls, so a reader can meet the new UDN with the old
  // location in between.
  void SetSysLogUDN(const QString& udn) override;
  QString GetSysLogLocation() override;
  void SetSysLogLocation(const QString& location) override;
  // Stores the number as given, without comparing it to the earlier one, so it can also go down.
  void SetSMSeqNum(RK_UINT32 seqNum) override;
  RK_UINT32 GetSMSeqNum() override;
  void SetSMPermSeqNum(RK_UINT32 seqNum) override;
  RK_UINT32 GetSMPermSeqNum() override;
  // Sets a flag and blocks nobody; whoever has to hold back during the loading must ask
  // GetSMLoadingChanges.
  void SetSMLoadingChanges(bool loading) override;
  bool GetSMLoadingChanges() override;
  QString GetScriptManagerUDN() override;
  void SetScriptManagerUDN(const QString& udn) override;
  QString GetScriptManagerLocation() override;
  void SetScriptManagerLocation(const QString& location) override;
  QString GetEventArbiterUDN() override;
  void SetEventArbiterUDN(const QString& udn) override;
  void StartRegistration() override;
  void FindDevices() override;
  void FindCameras() override;
  // The caller's `mapAttributes` is filled when it comes in empty, and must hold
  // SYS_UpnpDeviceType afterwards, or the result is null.
  COnlineDeviceObj* CreateOnlineDeviceObj(const QString& strUID, const QString& strParentUID,
                                          const QString& strParentVarnoUID, ZtStringMap& mapAttributes,
                                          ZtStringMap& mapServices, QTime expirationTime,
                                          DEVICE_STATES nState) override;
  // This and the other sub-device calls walk the online list with a fresh iterator per call, so
  // walks on different threads don't move each other's position.
  void AddSubDevices(const QString& parentDeviceUdn, const QString& strParentVarnoDeviceUdn,
                     ZtStringMap& mapParentAttributes, QTime expirationTime, QDomElement elemDevice,
                     DEVICE_STATES nOnline) override;
  void SetDeviceSubDevicesState(COnlineDeviceObj* pDevice, DEVICE_STATES nState) override;
  void UpdateDeviceSubDevicesURLBase(COnlineDeviceObj* pParentDevice, const QString& parentURLBase) override;
  void UpdateDeviceSubDevicesOnlineStatus(COnlineDeviceObj* pParentDevice) override;
  void UpdateDeviceSubDevicesExpiration(COnlineDeviceObj* pParentDevice,
                                        const QTime& expirationTime) override;
  // The two sides differ: the system manager must report DM_US_ONLINE, while locally any state but
  // OFFLINE will do, as long as the device is found.
  bool IsDeviceOnline(const QString& deviceUdn) override;
  // Answered by the local store only; with a system manager it is false and `parentUdn` stays
  // untouched.
  bool GetParentDeviceUdn(const QString& udn, QString* parentUdn) override;
  // CreateOnlineDeviceObj also calls this, for a device that arrives without attributes.
  bool GetDeviceAttributes(const QString& udn, ZtStringMap* attributes) override;
  // 0 stands for no usable number, so a stored 0 and a failed query look alike.
  RK_UINT32 GetPermSeqNumberFromSM() override;
  void GetDeviceSubDeviceUdns(COnlineDeviceObj* pDevice, QStringList* deviceUdnList) override;

  // Users, login and rights (DMAbstractUsers.cpp).
  int GetUserDbID() override;
  void DeleteTempTokenLists() override;
  bool IsTokenSetExpressionEmpty(const QString& tokenSetName) override;
  bool CreateRole(const QString& name, int defaultPriority, int* roleId) override;
  bool ModifyRole(int roleId, const QString& name, int defaultPriority) override;
  bool DeleteRole(int roleId) override;
  bool GetRoles(QList<int>* roleIds, QStringList* names, QList<int>* priorities) override;
  bool GetRoleUsers(int roleId, QMap<int, QString>* users) override;
  bool GetUserRoles(int userId, QMap<int, QString>* roles) override;
  bool UserIsAdmin(int userId) override;
  bool RoleUserAdd(int roleId, int userId) override;
  bool RoleUserDelete(int roleId, int userId) override;
  bool GetRoleAttributes(int roleId, ZtStringMap* attributes) override;
  bool GetRoleAttributeValue(int roleId, const QString& name, std::string* value) override;
  bool SetRoleAttributeValue(int roleId, const QString& name, const QString& value) override;
  bool DeleteRoleAttribute(int roleId, const QString& name) override;
  bool GetUserIdFromLoginId(const QString& loginId, int* userId) override;
  bool GetUsers(QMap<int, QString>* users) override;
  bool CreateUser(const QString& name, int pswdType, const QString& password, int roleId,
                  int* userId) override;
  bool ModifyUser(int userId, const QString& name) override;
  bool DeleteUser(int userId) override;
  bool ModifyUserPswd(const QString& name, int pswdType, const QString& pswdData, int newPswdType,
                      const QString& newPswdData) override;
  bool DeleteUserPswd(int userId, int pswdType, const QString& pswdData, int deleteType,
                      const QString& deleteData) override;
  QString LoginUser(const QString& name, int pswdType, const QString& password) override;
  bool ReLoginUser() override;
  bool LoginUserByDbId(int userId, QString* loginId) override;
  bool LogoutUser(const QString& name) override;
  bool GetUserAttributeValue(const QString& name, const QString& attrName, QString* value) override;
  bool GetUserAttributes(const QString& name, ZtStringMap* attributes) override;
  // Overloads declared here would hide those of the base class; the using-declaration at the top
  // of the class keeps them callable.
  bool SetUserAttributeValue(const QString& name, const QString& attrName, const QString& value) override;
  bool SetUserAttributeValue(int userId, const QString& attrName, const QString& value) override;
  bool GetPermTokens(QList<int>* tokenIds, QStringList* names) override;
  bool PermTokenIsDefined(const QString& name, RK_BOOL* defined) override;
  bool CreatePermToken(const QString& name, int* tokenId) override;
  bool DeletePermToken(int tokenId) override;
  bool GetPermTokenSets(QList<int>* tokenSetIds, QStringList* names) override;
  bool GetPermTokenSetsByFilter(DMD_STR_EXPR* filter, QList<int>* tokenSetIds, QStringList* names) override;
  bool PermTokenSetIsDefined(const QString& name, RK_BOOL* defined) override;
  bool CreatePermTokenSet(const QString& name, int* tokenSetId) override;
  bool ModifyPermTokenSet(int tokenSetId, const QString& name) override;
  bool DeletePermTokenSet(int tokenSetId) override;
  bool ModifyTokenSetPermission(int permDbId, int roleDbId, int tokenSetDbId, int priority,
                                DMD_ATTR_EXPR expression) override;
  bool DefineTokenSetPermission(int roleDbId, int tokenSetDbId, int priority, DMD_ATTR_EXPR* expression,
                                int* permDbId) override;
  bool DeletePermission(int roleDbId, int tokenSetDbId) override;
  bool RolePermIsDefined(int roleDbId, int tokenSetDbId, RK_BOOL* defined, int* permDbId) override;
  bool GetRolePermissions(int roleDbId, QList<int>* permIds, QList<int>* tokenSetIds, QList<int>* priorities,
                          QList<DMD_ATTR_EXPR>* expressions) override;
  bool GetUserPermissions(int userDbId, QList<int>* permIds, QList<int>* tokenSetIds, QList<int>* priorities,
                          QList<DMD_ATTR_EXPR>* expressions) override;
  int LoadUserPermissions() override;
  bool HasAccess(const QString& context, const QString& contextValue, const QString& token,
                 int* priority) override;
  bool HasMultiAccess(const QString& context, const QString& contextValue, QStringList tokens,
                      QMap<QString, int>* priorities) override;
  bool LogonUser(const QString& name, int pswdType, QString password, QString* loginId) override;
  QString PasswordLettersToDigits(QString password) override;

  // The engine's session operations, over the slots above. A check grants only a priority above 0.
  QString SessionLogon(const QString& user, const QString& password) override;
  QString UserLanguage(const QString& user) override;
  bool CheckAccess(const QString& loginId, const QString& token, const QString& attrName,
                   const QString& attrValue) override;
  bool CheckListAccess(const QString& loginId, const QStringList& tokens) override;
  bool SessionLogout(const QString& loginId) override;
  QString SessionLoginByDbId(int userDbId) override;
  // Device, service and system-configuration queries (DMAbstractQueries.cpp).
  QString ConvertStringListToString(const QStringList& list) override;
  // Not a full inverse of ConvertStringListToString: empty items don't come back.
  QStringList ConvertStringToStringList(const QString& text) override;
  // Without a system manager nothing is sent and the answer is true; otherwise the registry client
  // decides.
  bool DeleteDevice(const QString& udn) override;
  // Goes to both sides and always reports true; the next two calls change the local store alone.
  bool DeleteDeviceAttribute(const QString& udn, const QString& name) override;
  bool DeleteDeviceAttributes(const QString& udn, const QStringList& names) override;
  bool DeleteDeviceAttributeWithValue(const QString& udn, const QString& name, const QString& value) override;
  bool DeleteDeviceServiceAttribute(const QString& udn, const QString& serviceId,
                                    const QString& name) override;
  // Gives -1 without a system manager, the client's own result otherwise.
  E_RESULT GetSysCfgAttrFilter(const QString& filter, ZtStringMap* attributes) override;
  // With a system manager, true can come with an empty value, so test the text and not just the
  // result.
  bool GetDeviceAttributeValue(const QString& udn, const QString& name, QString* value) override;
  // There is no local counterpart: without a system manager the call is false and `value` keeps
  // its content.
  bool GetSYSCfg(const QString& key, QString* value) override;
  bool GetDeviceServiceAttributeValue(const QString& udn, const QString& serviceId, const QString& name,
                                      QString* value) override;
  // Gives the values of the service map that GetDeviceServices fills, not its keys.
  bool GetDeviceServiceIds(const QString& udn, QStringList* serviceIds) override;
  bool GetDeviceServices(const QString& udn, ZtStringMap* services) override;
  // Reads from the local store in both modes, as GetDeviceServiceControlURLExtValue does.
  bool GetDeviceServiceEventSubURLExtValue(const QString& udn, const QString& subDeviceUdn,
                                           const QString& serviceId, QString* url) override;
  bool GetDeviceServiceControlURLExtValue(const QString& rootUdn, const QString& udn,
                                          const QString& serviceId, QString* url) override;
  bool GetDeviceServiceControlURLValue(const QString& udn, const QString& serviceId, QString* url) override;
  // With a system manager `rootUdn` isn't used: the URL comes from the attribute of the device
  // `udn`.
  bool GetDeviceBaseURLValue(const QString& rootUdn, const QString& udn, QString* urlBase) override;
  bool GetDeviceIPValue(const QString& udn, QString* address) override;
  bool GetDeviceLocation(const QString& rootUdn, const QString& udn, QString* location) override;
  // True says only that the local store was searched; look at `udns` for a hit.
  bool GetDeviceUdnsWithAttribute(const QString& name, QStringList* udns) override;
  bool GetDeviceUdnsWithAttributeValue(const QString& name, const QString& value, QStringList* udns) override;
  bool GetDevicesWithService(const QString& serviceId, QStringList* udns) override;
  bool GetDevicesAsync(QMap<QString, int>* deviceTypes, bool bOnline, bool bOffline, bool bUseRegExp,
                       RK_UINT32 seqNum) override;
  bool GetDevicesSync(QMap<QString, int>* deviceTypes, bool bOnline, bool bOffline, bool bUseRegExp,
                      RK_UINT32 seqNum) override;
  // Selects by UDN instead of by type, and is false without a system manager.
  bool GetDevicesSync(const QStringList& udns) override;
  bool SetDeviceAttribute(const QString& udn, const QString& name) override;
  bool SetDeviceAttributeValue(const QString& udn, const QString& name, const QString& value) override;
  // Don't drop the result: false also covers a write that the system manager didn't accept.
  bool SetSYSCfg(const QString& key, const QString& value) override;
  bool SetDeviceServiceAttribute(const QString& udn, const QString& serviceId, const QString& name) override;
  bool SetDeviceServiceAttributeValue(const QString& udn, const QString& serviceId, const QString& name,
                                      const QString& value) override;
  // Asks the local store in either mode.
  bool DeviceExists(const QString& udn) override;
  bool DeviceServiceExists(const QString& udn, const QString& serviceId) override;
  // From here to SetKeyAcceptState the calls need a system manager. True says that the request
  // went to the client, not that it succeeded, because what the client returns isn't handed on.
  bool GetUnRegisteredDevices(ZtStringMap* mapDevices) override;
  bool GetTimeZonesSync(ZtPtrList<CRkTimeZone>* timeZones) override;
  bool GetDstOffsetSync(std::string deviceUdn, RK_UINT32 queryTimeSec, RK_UINT32* pDstOffsetMin) override;
  bool GetDstTransitionSync(std::string strStartTime, std::string strEndTime,
                            QList<CRkDstTransition*>* pDSTList) override;
  bool SetTimeSync(time_t gmtTimeSec, const std::string& rTzCoord) override;
  bool GetKeyRegWinState(RK_UINT32* state) override;
  bool SetKeyRegWinState(RK_UINT32 state) override;
  bool SetKeyAcceptState(QMap<QString, bool>* mapDevices) override;
  /// A description URL up to and including its last "/"; empty without one.
  static QString DescriptionUrlBase(const QString& url);
  /// The host of a description URL alone; empty for an empty URL.
  static QString DescriptionUrlHost(const QString& url);
  /// The device-registry client, made on first use (until Stop deletes it).
  CDMDeviceRegistry* DeviceRegistryClient() { return DeviceRegistry(); }

  /// The local store (owned).
  CDMLite* GetDMLite() { return m_pDMLite; }
  /// Sets what the load thread sets once it has read the saved device list.
  void SetDevicesLoadedFlag(bool loaded);
  /// Whether the clients were created (they are made on first use).
  bool HasUserAndRoleClient();
  // A snapshot only: another thread can make or delete the client right after the answer.
  bool HasDeviceRegistryClient();

 private:
  // Lets the plug-in base reach the private constructor, so that other code can't make a second
  // facade.
  friend class ZtProcessWidePlugin<CDMAbstract, ZtDMFailClosed<IZtDeviceManagerSeam>>;
  CDMAbstract();
  // Don't call it with m_clientMutex held: a std::mutex isn't recursive, and the call takes it.
  CDMDeviceRegistry* DeviceRegistry();
  CDMUserAndRole* UserAndRole();
  CDMUserAndRole* ExistingUserAndRole();
  // The device-registry client when it exists, else null; creates nothing.
  CDMDeviceRegistry* ExistingDeviceRegistry();
  // The field must come by reference, so that it is first read under m_Mutex; a copy made for the
  // argument would be read without the lock.
  QString Record(const QString& field);
  void SetRecord(QString& field, const QString& value);

  // Made in the constructor's initialiser, so the methods use it without a null test.
  CDMLite* m_pDMLite = nullptr;
  CDMUserAndRole* m_UserAndRole = nullptr;
  // Null before the first use and again after Stop; outside the destructor, touch it only under
  // m_clientMutex.
  CDMDeviceRegistry* m_DeviceRegistry = nullptr;
  // Null when they could not be made: every lock then skips them.
  std::unique_ptr<QMutex> m_Mutex;
  // This mutex and the next two guard one field each: m_SMSeqNum, m_SMPermSeqNum and
  // m_bLoadingSMChanges, in that order.
  std::unique_ptr<QMutex> m_SMSeqMutex;
  std::unique_ptr<QMutex> m_SMPermSeqMutex;
  std::unique_ptr<QMutex> m_MutexLoadingSMChanges;
  // Serialises the first use of the clients from discovery's threads and the GUI thread; held
  // alone.
  std::mutex m_clientMutex;
  // An empty UDN means that the service isn't known. The six strings down to m_EventArbiter_UDN go
  // through Record and SetRecord, since a QString can't be read while another thread assigns it.
  QString m_DM_UDN;
  QString m_SysLog_UDN;
  QString m_SysLog_Location;
  QString m_ScriptMgr_UDN;
  QString m_ScriptMgr_Location;
  QString m_EventArbiter_UDN;
  // Set by a logon through the local store and never cleared.
  std::atomic<bool> m_Logged_Into_DMLite{false};
  // Use the accessors even inside the class, so that the mutex is taken; the same goes for the
  // next two fields.
  RK_UINT32 m_SMSeqNum = 0;
  RK_UINT32 m_SMPermSeqNum = 0;
  bool m_bLoadingSMChanges = false;
  // The logged-in user's cached permissions and every token set, each list filled for
  // m_tokenListsUserDbId; the roles for m_rolesUserDbId. GUI thread only.
  QList<DMD_ATTR_EXPR> m_expressions;
  QList<int> m_tokenSetDbIds;
  QStringList m_strTokenSetNames;
  QList<int> m_nTokenSetIDs;
  QMap<int, QString> m_Roles;
  int m_tokenListsUserDbId = 0;
  int m_rolesUserDbId = 0;
};

#endif
