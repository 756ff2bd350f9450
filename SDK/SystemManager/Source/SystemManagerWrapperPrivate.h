// SystemManagerWrapperPrivate.h: the state and operations behind SystemManagerWrapper, with the user and
// role calls that the public class does not forward.
#ifndef SYSTEMMANAGER_SYSTEMMANAGERWRAPPERPRIVATE_H
#define SYSTEMMANAGER_SYSTEMMANAGERWRAPPERPRIVATE_H

#include "ApiCommon/PagedRead.h"
#include "ApiCommon/XString.h"
#include "SystemManager/SystemManagerWrapper.h"

#include <cstddef>
#include <string>

struct soap;

namespace SMWRAPPER {

extern const char* const NAME_TAG_OPEN;
extern const char* const NAME_TAG_CLOSE;
extern const char* const VAL_TAG_OPEN;
extern const char* const VAL_TAG_CLOSE;
extern const char* const ITEM_TAG_OPEN;
extern const char* const ITEM_TAG_CLOSE;
extern const char* const ID_TAG_OPEN;
extern const char* const ID_TAG_CLOSE;
extern const char* const TYPE_TAG_OPEN;
extern const char* const TYPE_TAG_CLOSE;
extern const char* const STATE_TAG_OPEN;
extern const char* const STATE_TAG_CLOSE;

/// The registry's device types in the order GetDevices queries them.
extern const char* const DEVICE_TYPES[12];

/// `text` with "&", "<" and ">" as entities, so that a registry value cannot
/// add tags to the texts handed to the storage.
std::string EscapeText(const std::string& text);

/// The decimal text as a port that fits 16 bits (1 to 65535), into *port;
/// false for anything else (signs, blanks and trailing bytes included).
bool ParsePort(const std::string& text, int* port);

/// The address and port of the "LOCATION:" line of an announcement of
/// `length` bytes (a zero byte ends it earlier): the URL must read
/// "http://<host>:<port>/" on that line, with a host and a port of 1 to
/// 65535. Reads nothing beyond `length`.
bool ParseAnnouncement(const char* data, size_t length, std::string& address, std::string& port);

/// Makes the next SystemManagerWrapper (or its discovery object) come
/// without its part, as when allocating it fails; for the tests.
void FailNextCreation(bool privatePart, bool discovery);
bool TakeCreationFailure(bool privatePart);

}  // namespace SMWRAPPER

namespace VarnoAPI {

extern const char* const DEVICE_SERVICE_INFO_NAME[3];

/// Standard Base64 with "=" padding.
std::string base64_encode(const unsigned char* bytes, unsigned int length);
/// Stops at the first "=" or character outside the alphabet.
std::string base64_decode(const std::string& text);

/// Listens for one announcement of the system manager on its multicast group.
class MulticastDiscovery {
 public:
  /// Waits at most `seconds` for one datagram on a new socket; true when it
  /// came from the host its "LOCATION:" names, with that host and port.
  bool LocateSM(int seconds, std::string& address, std::string& port);
};

class SystemManagerWrapperPrivate {
 public:
  SystemManagerWrapperPrivate();
  ~SystemManagerWrapperPrivate();
  SystemManagerWrapperPrivate(const SystemManagerWrapperPrivate&) = delete;
  SystemManagerWrapperPrivate& operator=(const SystemManagerWrapperPrivate&) = delete;

  void SetSMAddress(const char* address, int port);
  int GetSMAddress(xstring* address, int* port);
  int AutoDiscoverSM(int seconds);
  bool GetLocation(std::string& address, std::string& port);

  int UserLogin(const char* user, const char* password);
  void UserLogout(int loginId);

  int GetDevices(int loginId, int* sequence, const char* deviceType, IDeviceStorage* storage);
  int GetServiceInfo(int loginId, int pageRequest, const char* deviceUdn, AttributeValueInfoList* list);
  int GetServiceInfoSync(int loginId, int pageRequest, const char* deviceUdn, IDeviceStorage* storage);
  int GetServiceID(int loginId, const char* deviceUdn, const char* text, xstring* serviceId);
  int GetDeviceAttributeValue(int loginId, const char* deviceUdn, const char* attribute, xstring* value);
  int GetDeviceServiceAttribute(int loginId, const char* deviceUdn, const char* serviceId,
                                const char* attribute, xstring* value);
  int GetSystemAttribute(int loginId, const char* key, xstring* value);

  int CreateUser(int loginId, const char* user, const char* password, const char* role);
  int DeleteUser(int loginId, const char* user);
  int SetPassword(int loginId, const char* user, const char* password, const char* newPassword);
  int GetUserAttribute(int loginId, const char* user, const char* attribute, xstring* value);
  int SetUserAttribute(int loginId, const char* user, const char* attribute, const char* value);
  int DeleteUserAttribute(int loginId, const char* user, const char* attribute);
  int GetAllUserAttributes(int loginId, const char* user, AttributeValueInfo* list);
  int GetAllUsers(int loginId, xstring** users);
  int GetUserDbId(int loginId, const char* user);
  int GetAllUserRoles(int loginId, const char* user, AttributeValueInfo* list);
  int AddUserRole(int loginId, const char* user, const char* role, const char* priority);
  int DeleteUserRole(int loginId, const char* user, const char* role);
  int GetAllRoles(int loginId, AttributeValueInfo* list);
  int GetRoleDbId(int loginId, const char* role);
  int CreateRole(int loginId, const char* role);
  int DeleteRole(int loginId, const char* role);
  int GetRoleAttribute(int loginId, const char* role, const char* attribute, xstring* value);
  int SetRoleAttribute(int loginId, const char* role, const char* attribute, const char* value);
  int DeleteRoleAttribute(int loginId, const char* role, const char* attribute);
  int GetAllRoleAttributes(int loginId, const char* role, AttributeValueInfo* list);

  /// The time-outs of every SOAP context, in seconds (1 or more each):
  /// connecting, and each send and receive.
  void SetTimeouts(int connectSeconds, int sendReceiveSeconds);
  /// The longest one call's whole answer may take to come, in seconds (1
  /// or more): a server trickling it byte by byte ends the call there.
  void SetCallSeconds(int seconds);
  /// The bounds of one GetDevices listing; 0 keeps a bound as it is.
  void SetPageLimits(unsigned long pages, unsigned long devices, unsigned long devicesPerPage);

  /// The URL of the system manager's service `service`.
  std::string ServiceUrl(const char* service) const;
  /// The context's SOAP header: the login id's decimal text as one "userID" element.
  static void InitSoapHeader(struct soap* context, int loginId);
  /// Gives a new context the time-outs.
  void InitContext(struct soap* context) const;

  std::string m_strSMAddress;
  std::string m_strSMPort;
  bool m_bLocated = false;
  MulticastDiscovery* m_pDiscovery = nullptr;
  int m_connectTimeout = 10;
  int m_sendReceiveTimeout = 30;
  int m_callSeconds = 60;
  PageLimits m_pageLimits;
};

}  // namespace VarnoAPI

#endif
