// DMAbstractSlots.h: the device manager's interface as other modules call it, slot by slot.
#ifndef ZT_GUIENGINE_DMABSTRACTSLOTS_H
#define ZT_GUIENGINE_DMABSTRACTSLOTS_H

#include "System/OnlineDeviceObj.h"
#include "System/RkTypes.h"
#include "System/ZtLogicExpr.h"
#include "System/ZtPlugin.h"
#include "System/ZtPtrList.h"

#include <QDomElement>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTime>

#include <ctime>
#include <functional>
#include <string>

// Declared by name only, since this header merely passes the type as a template argument. Naming
// DMD_ATTR_EXPR below instantiates nothing by itself, and a pointer such as QList<DMD_ATTR_EXPR>*
// in GetRolePermissions needs no definition either. ModifyTokenSetPermission is stricter: it takes
// its expression by value, so code that calls it or gives it a body needs DMD_ATTR_EXPR to be a
// complete type. Ordering goes through std::less<CDmdAttr>, which needs a usable less-than for
// CDmdAttr as soon as two of them are really compared.
class CDmdAttr;
// In the table this type is reached only through DMD_STR_EXPR*, the filter of
// GetPermTokenSetsByFilter, so the name is enough to declare the slot. A source that builds or
// evaluates such a filter has to include the definition itself, because std::less<CDmdStr> can
// compare two values only when the full type and its ordering are known.
class CDmdStr;
// Used only as the element type of the ZtPtrList that GetTimeZonesSync receives by pointer. The
// declaration is enough for the slot; a caller that reads the zones out of the list needs the
// definition.
class CRkTimeZone;
// GetDstTransitionSync takes a QList of raw pointers to this type. QList does not delete what such
// pointers refer to, so clearing or destroying the list frees only the pointers and leaves the
// transitions themselves alive; their lifetime has to be settled apart from the list's. Deleting
// one through this forward declaration would not run its destructor properly, so code that does so
// must include the full definition.
class CRkDstTransition;

/// A permission's expression over device attributes.
typedef CZtLogicExpr<CDmdAttr, ZT_LOGIC_EXPR::CLeTypesLibAlloc<530, CDmdAttr>, std::less<CDmdAttr>>
    DMD_ATTR_EXPR;
/// A token-set filter's expression over texts.
typedef CZtLogicExpr<CDmdStr, ZT_LOGIC_EXPR::CLeTypesLibAlloc<770, CDmdStr>, std::less<CDmdStr>> DMD_STR_EXPR;

/// Values of the session's device-manager mode; only 0 and not 0 are told apart.
enum ZT_DM_FLAGS { DM_FLAG_DMLITE = 0, DM_FLAG_DMONLY = 1, DM_FLAG_DMIFAVAILABLE = 2 };

// The device manager's operations after DMIsAvailable, in their fixed order (slots 19 to 154):
// X(result, name, parameters, answer of a device manager that cannot answer). Modules call them by
// position, so an operation is never moved or removed, and a new one goes after the last.
#define ZT_DM_SLOTS(X)                                                                                       \
  X(int, GetUserDbID, (), 0)                                                                                 \
  X(void, ResetAgents, (), )                                                                                 \
  X(void, DeleteTempTokenLists, (), )                                                                        \
  X(bool, IsTokenSetExpressionEmpty, (const QString& tokenSetName), false)                                   \
  X(bool, SysLogIsAvailable, (), false)                                                                      \
  X(bool, ScriptManagerIsAvailable, (), false)                                                               \
  X(bool, EventArbiterIsAvailable, (), false)                                                                \
  X(void, SubscribeToDM, (), )                                                                               \
  X(void, UnsubscribeToDM, (), )                                                                             \
  X(void, LoadDevices, (), )                                                                                 \
  X(void, SaveDevicesOnlineToFile, (), )                                                                     \
  X(void, LoadUsers, (), )                                                                                   \
  X(void, Encrypt, (const QString& str, QString* strEncrypted), )                                            \
  X(void, Decrypt, (const QString& str, QString* strDecrypted), )                                            \
  X(void, Stop, (), )                                                                                        \
  X(QString, GetDmUDN, (), QString())                                                                        \
  X(void, SetDmUDN, (const QString& udn), )                                                                  \
  X(QString, GetSysLogUDN, (), QString())                                                                    \
  X(void, SetSysLogUDN, (const QString& udn), )                                                              \
  X(QString, GetSysLogLocation, (), QString())                                                               \
  X(void, SetSysLogLocation, (const QString& location), )                                                    \
  X(void, SetSMSeqNum, (RK_UINT32 seqNum), )                                                                 \
  X(RK_UINT32, GetSMSeqNum, (), 0)                                                                           \
  X(void, SetSMPermSeqNum, (RK_UINT32 seqNum), )                                                             \
  X(RK_UINT32, GetSMPermSeqNum, (), 0)                                                                       \
  X(void, SetSMLoadingChanges, (bool loading), )                                                             \
  X(bool, GetSMLoadingChanges, (), false)                                                                    \
  X(QString, GetScriptManagerUDN, (), QString())                                                             \
  X(void, SetScriptManagerUDN, (const QString& udn), )                                                       \
  X(QString, GetScriptManagerLocation, (), QString())                                                        \
  X(void, SetScriptManagerLocation, (const QString& location), )                                             \
  X(QString, GetEventArbiterUDN, (), QString())                                                              \
  X(void, SetEventArbiterUDN, (const QString& udn), )                                                        \
  X(void, StartRegistration, (), )                                                                           \
  X(void, FindDevices, (), )                                                                                 \
  X(void, FindCameras, (), )                                                                                 \
  X(COnlineDeviceObj*, CreateOnlineDeviceObj,                                                                \
    (const QString& strUID, const QString& strParentUID, const QString& strParentVarnoUID,                   \
     ZtStringMap& mapAttributes, ZtStringMap& mapServices, QTime expirationTime, DEVICE_STATES nState),      \
    nullptr)                                                                                                 \
  X(void, AddSubDevices,                                                                                     \
    (const QString& parentDeviceUdn, const QString& strParentVarnoDeviceUdn,                                 \
     ZtStringMap& mapParentAttributes, QTime expirationTime, QDomElement elemDevice,                         \
     DEVICE_STATES nOnline), )                                                                               \
  X(void, SetDeviceSubDevicesState, (COnlineDeviceObj * pDevice, DEVICE_STATES nState), )                    \
  X(void, UpdateDeviceSubDevicesURLBase, (COnlineDeviceObj * pParentDevice, const QString& parentURLBase), ) \
  X(void, UpdateDeviceSubDevicesOnlineStatus, (COnlineDeviceObj * pParentDevice), )                          \
  X(void, UpdateDeviceSubDevicesExpiration,                                                                  \
    (COnlineDeviceObj * pParentDevice, const QTime& expirationTime), )                                       \
  X(bool, IsDeviceOnline, (const QString& deviceUdn), false)                                                 \
  X(bool, GetParentDeviceUdn, (const QString& udn, QString* parentUdn), false)                               \
  X(QString, ConvertStringListToString, (const QStringList& list), QString())                                \
  X(QStringList, ConvertStringToStringList, (const QString& text), QStringList())                            \
  X(bool, DeleteDevice, (const QString& udn), false)                                                         \
  X(bool, CreateRole, (const QString& name, int defaultPriority, int* roleId), false)                        \
  X(bool, ModifyRole, (int roleId, const QString& name, int defaultPriority), false)                         \
  X(bool, DeleteRole, (int roleId), false)                                                                   \
  X(bool, GetRoles, (QList<int> * roleIds, QStringList * names, QList<int> * priorities), false)             \
  X(bool, GetRoleUsers, (int roleId, QMap<int, QString>* users), false)                                      \
  X(bool, GetUserRoles, (int userId, QMap<int, QString>* roles), false)                                      \
  X(bool, UserIsAdmin, (int userId), false)                                                                  \
  X(bool, RoleUserAdd, (int roleId, int userId), false)                                                      \
  X(bool, RoleUserDelete, (int roleId, int userId), false)                                                   \
  X(bool, GetRoleAttributes, (int roleId, ZtStringMap* attributes), false)                                   \
  X(bool, GetRoleAttributeValue, (int roleId, const QString& name, std::string* value), false)               \
  X(bool, SetRoleAttributeValue, (int roleId, const QString& name, const QString& value), false)             \
  X(bool, DeleteRoleAttribute, (int roleId, const QString& name), false)                                     \
  X(bool, GetUserIdFromLoginId, (const QString& loginId, int* userId), false)                                \
  X(bool, GetUsers, (QMap<int, QString> * users), false)                                                     \
  X(bool, CreateUser, (const QString& name, int pswdType, const QString& password, int roleId, int* userId), \
    false)                                                                                                   \
  X(bool, ModifyUser, (int userId, const QString& name), false)                                              \
  X(bool, DeleteUser, (int userId), false)                                                                   \
  X(bool, ModifyUserPswd,                                                                                    \
    (const QString& name, int pswdType, const QString& pswdData, int newPswdType,                            \
     const QString& newPswdData),                                                                            \
    false)                                                                                                   \
  X(bool, DeleteUserPswd,                                                                                    \
    (int userId, int pswdType, const QString& pswdData, int deleteType, const QString& deleteData), false)   \
  X(QString, LoginUser, (const QString& name, int pswdType, const QString& password), QString())             \
  X(bool, ReLoginUser, (), false)                                                                            \
  X(bool, LoginUserByDbId, (int userId, QString* loginId), false)                                            \
  X(bool, LogoutUser, (const QString& name), false)                                                          \
  X(bool, GetUserAttributeValue, (const QString& name, const QString& attrName, QString* value), false)      \
  X(bool, GetUserAttributes, (const QString& name, ZtStringMap* attributes), false)                          \
  X(bool, SetUserAttributeValue, (const QString& name, const QString& attrName, const QString& value),       \
    false)                                                                                                   \
  X(bool, SetUserAttributeValue, (int userId, const QString& attrName, const QString& value), false)         \
  X(bool, GetPermTokens, (QList<int> * tokenIds, QStringList * names), false)                                \
  X(bool, PermTokenIsDefined, (const QString& name, RK_BOOL* defined), false)                                \
  X(bool, CreatePermToken, (const QString& name, int* tokenId), false)                                       \
  X(bool, DeletePermToken, (int tokenId), false)                                                             \
  X(bool, GetPermTokenSets, (QList<int> * tokenSetIds, QStringList * names), false)                          \
  X(bool, GetPermTokenSetsByFilter, (DMD_STR_EXPR * filter, QList<int> * tokenSetIds, QStringList * names),  \
    false)                                                                                                   \
  X(bool, PermTokenSetIsDefined, (const QString& name, RK_BOOL* defined), false)                             \
  X(bool, CreatePermTokenSet, (const QString& name, int* tokenSetId), false)                                 \
  X(bool, ModifyPermTokenSet, (int tokenSetId, const QString& name), false)                                  \
  X(bool, DeletePermTokenSet, (int tokenSetId), false)                                                       \
  X(bool, ModifyTokenSetPermission,                                                                          \
    (int permDbId, int roleDbId, int tokenSetDbId, int priority, DMD_ATTR_EXPR expression), false)           \
  X(bool, DefineTokenSetPermission,                                                                          \
    (int roleDbId, int tokenSetDbId, int priority, DMD_ATTR_EXPR* expression, int* permDbId), false)         \
  X(bool, DeletePermission, (int roleDbId, int tokenSetDbId), false)                                         \
  X(bool, RolePermIsDefined, (int roleDbId, int tokenSetDbId, RK_BOOL* defined, int* permDbId), false)       \
  X(bool, GetRolePermissions,                                                                                \
    (int roleDbId, QList<int>* permIds, QList<int>* tokenSetIds, QList<int>* priorities,                     \
     QList<DMD_ATTR_EXPR>* expressions),                                                                     \
    false)                                                                                                   \
  X(bool, GetUserPermissions,                                                                                \
    (int userDbId, QList<int>* permIds, QList<int>* tokenSetIds, QList<int>* priorities,                     \
     QList<DMD_ATTR_EXPR>* expressions),                                                                     \
    false)                                                                                                   \
  X(int, LoadUserPermissions, (), 0)                                                                         \
  X(bool, HasAccess,                                                                                         \
    (const QString& context, const QString& contextValue, const QString& token, int* priority), false)       \
  X(bool, HasMultiAccess,                                                                                    \
    (const QString& context, const QString& contextValue, QStringList tokens,                                \
     QMap<QString, int>* priorities),                                                                        \
    false)                                                                                                   \
  X(bool, DeleteDeviceAttribute, (const QString& udn, const QString& name), false)                           \
  X(bool, DeleteDeviceAttributes, (const QString& udn, const QStringList& names), false)                     \
  X(bool, DeleteDeviceAttributeWithValue, (const QString& udn, const QString& name, const QString& value),   \
    false)                                                                                                   \
  X(bool, DeleteDeviceServiceAttribute, (const QString& udn, const QString& serviceId, const QString& name), \
    false)                                                                                                   \
  X(bool, GetDeviceAttributes, (const QString& udn, ZtStringMap* attributes), false)                         \
  X(E_RESULT, GetSysCfgAttrFilter, (const QString& filter, ZtStringMap* attributes), -1)                     \
  X(bool, GetDeviceAttributeValue, (const QString& udn, const QString& name, QString* value), false)         \
  X(bool, GetSYSCfg, (const QString& key, QString* value), false)                                            \
  X(RK_UINT32, GetPermSeqNumberFromSM, (), 0)                                                                \
  X(bool, GetDeviceServiceAttributeValue,                                                                    \
    (const QString& udn, const QString& serviceId, const QString& name, QString* value), false)              \
  X(bool, GetDeviceServiceIds, (const QString& udn, QStringList* serviceIds), false)                         \
  X(bool, GetDeviceServices, (const QString& udn, ZtStringMap* services), false)                             \
  X(bool, GetDeviceServiceEventSubURLExtValue,                                                               \
    (const QString& udn, const QString& subDeviceUdn, const QString& serviceId, QString* url), false)        \
  X(bool, GetDeviceServiceControlURLExtValue,                                                                \
    (const QString& rootUdn, const QString& udn, const QString& serviceId, QString* url), false)             \
  X(bool, GetDeviceServiceControlURLValue, (const QString& udn, const QString& serviceId, QString* url),     \
    false)                                                                                                   \
  X(bool, GetDeviceBaseURLValue, (const QString& rootUdn, const QString& udn, QString* urlBase), false)      \
  X(bool, GetDeviceIPValue, (const QString& udn, QString* address), false)                                   \
  X(bool, GetDeviceLocation, (const QString& rootUdn, const QString& udn, QString* location), false)         \
  X(void, GetDeviceSubDeviceUdns, (COnlineDeviceObj * pDevice, QStringList * deviceUdnList), )               \
  X(bool, GetDeviceUdnsWithAttribute, (const QString& name, QStringList* udns), false)                       \
  X(bool, GetDeviceUdnsWithAttributeValue, (const QString& name, const QString& value, QStringList* udns),   \
    false)                                                                                                   \
  X(bool, GetDevicesWithService, (const QString& serviceId, QStringList* udns), false)                       \
  X(bool, GetDevicesAsync,                                                                                   \
    (QMap<QString, int> * deviceTypes, bool bOnline, bool bOffline, bool bUseRegExp, RK_UINT32 seqNum),      \
    false)                                                                                                   \
  X(bool, GetDevicesSync,                                                                                    \
    (QMap<QString, int> * deviceTypes, bool bOnline, bool bOffline, bool bUseRegExp, RK_UINT32 seqNum),      \
    false)                                                                                                   \
  X(bool, GetDevicesSync, (const QStringList& udns), false)                                                  \
  X(bool, SetDeviceAttribute, (const QString& udn, const QString& name), false)                              \
  X(bool, SetDeviceAttributeValue, (const QString& udn, const QString& name, const QString& value), false)   \
  X(bool, SetSYSCfg, (const QString& key, const QString& value), false)                                      \
  X(bool, SetDeviceServiceAttribute, (const QString& udn, const QString& serviceId, const QString& name),    \
    false)                                                                                                   \
  X(bool, SetDeviceServiceAttributeValue,                                                                    \
    (const QString& udn, const QString& serviceId, const QString& name, const QString& value), false)        \
  X(bool, DeviceExists, (const QString& udn), false)                                                         \
  X(bool, DeviceServiceExists, (const QString& udn, const QString& serviceId), false)                        \
  X(bool, GetUnRegisteredDevices, (ZtStringMap * mapDevices), false)                                         \
  X(bool, GetTimeZonesSync, (ZtPtrList<CRkTimeZone> * timeZones), false)                                     \
  X(bool, GetDstOffsetSync, (std::string deviceUdn, RK_UINT32 queryTimeSec, RK_UINT32 * pDstOffsetMin),      \
    false)                                                                                                   \
  X(bool, GetDstTransitionSync,                                                                              \
    (std::string strStartTime, std::string strEndTime, QList<CRkDstTransition*> * pDSTList), false)          \
  X(bool, SetTimeSync, (time_t gmtTimeSec, const std::string& rTzCoord), false)                              \
  X(bool, GetKeyRegWinState, (RK_UINT32 * state), false)                                                     \
  X(bool, SetKeyRegWinState, (RK_UINT32 state), false)                                                       \
  X(bool, SetKeyAcceptState, (QMap<QString, bool> * mapDevices), false)                                      \
  X(bool, LogonUser, (const QString& name, int pswdType, QString password, QString* loginId), false)         \
  X(QString, PasswordLettersToDigits, (QString password), QString())

// Turns one table row into a pure virtual function. The row (bool, DeletePermission, (int
// roleDbId, int tokenSetDbId), false) becomes virtual bool DeletePermission(int roleDbId, int
// tokenSetDbId) = 0; and the last argument is ignored here. The parameter list brings its own
// parentheses, which keep its commas, also those inside QMap<int, QString>, from splitting the
// macro's arguments. The result column has no such protection: a result type with a bare comma
// would be cut in two and needs a typedef, as ZtStringMap serves for maps in the parameters. The
// semicolon is part of the expansion.
#define ZT_DM_DECLARE_SLOT(result, name, params, failed) virtual result name params = 0;
// Turns the same row into an overriding body that does nothing but return the row's last column.
// LoginUser gives an empty QString, GetSysCfgAttrFilter gives -1 and CreateOnlineDeviceObj gives
// nullptr. A void row leaves that column empty, as in (void, ResetAgents, (), ), and its body
// becomes a plain return; the comma before the closing parenthesis must stay, or the macro gets
// three arguments instead of four. No parameter is read or written, which is what keeps the
// caller's outputs as they were. The override keyword makes the compiler reject a base that lacks
// a virtual function of the same signature.
#define ZT_DM_FAILED_SLOT(result, name, params, failed) \
  result name params override { return failed; }

/// The device manager "DMAbstract" as every other module reaches it: got by name from the factory
/// and called only through these slots, which follow the plug-in model's seventeen. Outputs that
/// an operation does not reach keep what the caller put in them.
class IDMAbstract : public IZtPlugin {
 public:
  /// Whether the system manager answers: the mode is not 0, a system manager was heard, and
  /// nobody logged in through the local store in this process.
  virtual bool DMIsAvailable() = 0;
  // Expands the whole table into declarations, so the row order becomes the order of the virtual
  // functions, directly after DMIsAvailable. GetUserDbID takes slot 19 and ResetAgents slot 20. A
  // row put between them would move ResetAgents to 21, and a module built against the earlier
  // table would still call slot 20 and land in the new operation with the wrong arguments; neither
  // compiler nor linker would notice. Changing a row's result or parameters is as dangerous for
  // such a module, though no slot moves. The overloads of SetUserAttributeValue and of
  // GetDevicesSync are separate rows and take a slot each.
  ZT_DM_SLOTS(ZT_DM_DECLARE_SLOT)
};

/// Every slot after DMIsAvailable answering as a device manager that cannot answer: no logon,
/// no access, false, outputs untouched. A device manager overrides what it does answer.
template <class Base>
class ZtDMFailClosed : public Base {
 public:
  // Overrides each table row in one go, so a new row reaches the derived device managers with its
  // failure answer and without a compile error; a real implementation has to be added by hand.
  // DMIsAvailable is not in the table: over IDMAbstract it stays pure and the derived class must
  // supply it. Base belongs below the real implementation, because a Base that already answers a
  // slot has that answer replaced here. A class that overrides just one overload of GetDevicesSync
  // hides the others for calls through its own type, while calls through IDMAbstract still find
  // them all.
  ZT_DM_SLOTS(ZT_DM_FAILED_SLOT)
};

#endif
