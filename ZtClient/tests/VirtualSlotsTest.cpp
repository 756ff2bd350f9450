// VirtualSlotsTest.cpp: the virtual operations of the control point and its agents sit in their fixed slots.
//
// Agents, the device runtime and the console's plug-in call these classes
// through their tables, so a declaration moved, added or dropped in a header
// breaks them without any compiler noticing. The slot of a virtual member
// is read from its member pointer, which the Itanium C++ ABI (g++ and clang)
// stores as 1 + the entry's byte offset in the table.
#include "System/ControlPointConfig.h"
#include "System/DeviceAgent.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrControlPoint.h"

#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using zttest::SlotOf;

struct Slot {
  const char* name;
  long slot;
  long expected;
};

void ExpectSlots(const std::vector<Slot>& slots) {
  for (const Slot& s : slots) {
    SCOPED_TRACE(s.name);
    EXPECT_EQ(s.slot, s.expected);
  }
}

// The return type, class and argument list are pasted into a member pointer
// type, where parentheses would change its meaning.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ZT_SLOT(C, R, N, A, E) \
  Slot { #N #A, SlotOf(static_cast <R(C::*) A>(&C::N)), E }
#define ZT_CSLOT(C, R, N, A, E) \
  Slot { #N #A " const", SlotOf(static_cast <R(C::*) A const>(&C::N)), E }
// NOLINTEND(bugprone-macro-parentheses)

typedef Zentorr<DynamicRef<MultiLock>> Base;
using NS_ZENTORR_CONTROL_POINT::ControlPointConfig;

}  // namespace

TEST(VirtualSlotsTest, ControlPointKeepsItsEightyTwoSlots) {
  typedef ZentorrControlPoint C;
  ExpectSlots({
      ZT_SLOT(C, RK_INT32, AddRef, (RK_INT32), 2),
      ZT_SLOT(C, RK_INT32, Release, (RK_INT32), 3),
      ZT_SLOT(C, E_RESULT, QueryInterface, (INTERFACE_ID, INTERFACE_ZT*), 4),
      ZT_SLOT(C, E_RESULT, QueryInterface, (const CRkGuid&, INTERFACE_ZT*), 5),
      ZT_SLOT(C, void, Delete, (), 6),
      ZT_CSLOT(C, OBJECT_ID, GetObjId, (), 7),
      ZT_CSLOT(C, CRkGuid, ObjGuid, (), 8),
      ZT_SLOT(C, void, Create, (const char*, const char*, const char*), 9),
      ZT_SLOT(C, void, Free, (), 10),
      ZT_SLOT(C, void, Start, (const char*, unsigned short), 11),
      ZT_SLOT(C, void, Start, (const char*, unsigned short, VarnoConfig*), 12),
      ZT_SLOT(C, void, Start, (const char*, unsigned short, const ControlPointConfig*), 13),
      ZT_SLOT(C, void, Stop, (), 14),
      ZT_SLOT(C, int, IsActive, (), 15),
      ZT_SLOT(C, void, AddDiscoveryAgent, (IDiscovery*), 16),
      ZT_SLOT(C, void, RemoveDiscoveryAgent, (IDiscovery*), 17),
      ZT_SLOT(C, void, AddNotificationAgent, (const char*, IEvent*), 18),
      ZT_SLOT(C, void, RemoveNotificationAgent, (const char*), 19),
      ZT_SLOT(C, void, ClearAllAgents, (), 20),
      ZT_SLOT(C, void, AddStatusAgent, (ISystemStatus*), 21),
      ZT_SLOT(C, void, RemoveStatusAgent, (ISystemStatus*), 22),
      ZT_SLOT(C, void, SendSearch, (const char*, int, IZentorr*, unsigned short), 23),
      ZT_SLOT(C, void, SendActionRequestSync, (const char*, const char*, UpnpActionRequest&, int), 24),
      ZT_SLOT(C, void, SendActionRequestAsync, (const char*, const char*, UpnpActionRequest&, IZentorr*, int),
              25),
      ZT_SLOT(C, void, SendSystemActionRequest, (const char*, UpnpActionRequest&, unsigned int), 26),
      ZT_SLOT(C, void, SendSubscriptionAsync, (const char*, const char*, unsigned int, IZentorr*), 27),
      ZT_SLOT(C, void, SendSubscriptionAsync, (const char*, const char*, unsigned int, IZentorr*, int, int),
              28),
      ZT_SLOT(C, void, SendSubscriptionSync, (const char*, unsigned int*, std::string&, IEvent*), 29),
      ZT_SLOT(C, void, SendSubscriptionSync, (const char*, unsigned int*, std::string&, IEvent*, int, int),
              30),
      ZT_SLOT(C, void, SendSubscriptionSync,
              (const char*, const char*, const char*, unsigned int*, std::string&, IEvent*), 31),
      ZT_SLOT(C, void, SendSubscriptionSync,
              (const char*, const char*, const char*, unsigned int*, std::string&, IEvent*, int, int), 32),
      ZT_SLOT(C, void, SendCancellationAsync, (const char*, const char*, const char*, IZentorr*), 33),
      ZT_SLOT(C, void, SendCancellationSync, (const char*, const char*, const char*, const char*), 34),
      ZT_SLOT(C, int, SendEventNotificationSync, (const char*, char*, char*), 35),
      ZT_SLOT(C, int, SendEventNotificationSync, (const char*, std::string, std::string), 36),
      ZT_SLOT(C, void, GetXMLDocument, (const char*, XMLDocument&), 37),
      ZT_SLOT(C, std::string, GetXMLDocument, (const char*), 38),
      ZT_SLOT(C, void, GetFileFromURL, (const char*, unsigned char**, int*, int), 39),
      ZT_SLOT(C, int, GetFileFromURL, (const char*, FILE*, int), 40),
      ZT_SLOT(C, DeviceAgent*, GetDeviceAgent, (const char*, unsigned int), 41),
      ZT_SLOT(C, DeviceAgent*, GetDeviceAgent, (const char*, const char*), 42),
      ZT_SLOT(C, void, GetDeviceAgent, (const char*, IZentorr*, unsigned int), 43),
      ZT_SLOT(C, void, GetDeviceAgent, (const char*, const char*, IZentorr*), 44),
      ZT_SLOT(C, ServiceAgent*, GetServiceAgent, (const char*), 45),
      ZT_SLOT(C, std::string, GetURLBase, (), 46),
      ZT_SLOT(C, std::string, GetPublicDir, (), 47),
      ZT_SLOT(C, std::string, GetPrivateDir, (), 48),
      ZT_SLOT(C, ZentorrSecurity*, GetSecurity, (), 49),
      ZT_SLOT(C, int, LogException, (CRkException&), 50),
      ZT_SLOT(C, int, LogMessage,
              (CZtMsgDeprecated&, const char*, const char*, const char*, const char*, int), 51),
      ZT_SLOT(C, int, LogMessage, (CRkText&, const char*, const char*, const char*, const char*, int), 52),
      ZT_SLOT(C, void, EnableSystemCache, (const char*), 53),
      ZT_SLOT(C, void, DisableSystemCache, (const char*), 54),
      ZT_SLOT(C, void, SetDeviceName, (const char*), 55),
      ZT_SLOT(C, std::string, GetDeviceName, (), 56),
      ZT_SLOT(C, ZentorrFactory*, GetFactory, (), 57),
      ZT_SLOT(C, int, RegisterInterface, (int, Base*), 58),
      ZT_SLOT(C, int, RegisterInterface, (const CRkGuid&, Base*), 59),
      ZT_SLOT(C, int, UnregisterInterface, (int, Base*), 60),
      ZT_SLOT(C, int, UnregisterInterface, (const CRkGuid&, Base*), 61),
      ZT_SLOT(C, void, OnAlive, (UpnpDiscovery&), 62),
      ZT_SLOT(C, void, OnByeBye, (UpnpDiscovery&), 63),
      ZT_SLOT(C, void, OnSearchResponse, (UpnpDiscovery&), 64),
      ZT_SLOT(C, void, OnSearchComplete, (), 65),
      ZT_SLOT(C, void, OnEventNotification, (UpnpEventNotification&), 66),
      ZT_SLOT(C, void, OnRenewFailure, (const char*), 67),
      ZT_SLOT(C, void, SetPreassignedSmIpAddr, (const char*), 68),
      ZT_SLOT(C, void, InitializeSecurity, (), 69),
      ZT_SLOT(C, int, ExtractLegacySecurityInfo, (), 70),
      ZT_SLOT(C, int, EraseLegacySecurityInfo, (), 71),
      ZT_SLOT(C, void, WaitForDmLocator, (unsigned int), 72),
      ZT_SLOT(C, void, SearchSystemDevice, (const char*, unsigned int), 73),
      ZT_SLOT(C, int, RegisterPublicKey, (const char*, unsigned short, const char*, ExportedPublicKey*), 74),
      ZT_SLOT(C, void, QueryRegistryForURL, (const char*, IZentorr*), 75),
      ZT_SLOT(C, void, QueryRegistryForSysURL, (const char*, IZentorr*), 76),
      ZT_SLOT(C, int, InsertToLogQ, (LogEntry*, std::string&, int), 77),
      ZT_SLOT(C, void, LogToLocalLog, (LogEntry*), 78),
      ZT_SLOT(C, int, LogToSystemLog, (LogEntry*, std::string&), 79),
      ZT_SLOT(C, void, OnLogQ, (), 80),
      ZT_SLOT(C, void, TidyLogQ, (), 81),
  });
}

TEST(VirtualSlotsTest, DeviceAgentKeepsItsThirtySevenSlots) {
  typedef DeviceAgent C;
  ExpectSlots({
      ZT_SLOT(C, E_RESULT, QueryInterface, (const CRkGuid&, INTERFACE_ZT*), 5),
      ZT_SLOT(C, void, Create, (const char*, unsigned int, ZentorrControlPoint*), 9),
      ZT_SLOT(C, void, Create, (const char*, const char*, ZentorrControlPoint*), 10),
      ZT_SLOT(C, void, Free, (), 11),
      ZT_SLOT(C, void, Start, (), 12),
      ZT_SLOT(C, void, Stop, (), 13),
      ZT_SLOT(C, int, IsActive, (), 14),
      ZT_SLOT(C, void, SetControlPoint, (ZentorrControlPoint*), 15),
      ZT_SLOT(C, ZentorrControlPoint*, GetControlPoint, (), 16),
      ZT_SLOT(C, std::string, GetDeviceUDN, (), 17),
      ZT_SLOT(C, std::string, GetURN, (), 18),
      ZT_SLOT(C, std::string, GetNamespace, (), 19),
      ZT_SLOT(C, std::string, GetType, (), 20),
      ZT_SLOT(C, std::string, GetVersion, (), 21),
      ZT_SLOT(C, std::string, GetSerialNumber, (), 22),
      ZT_SLOT(C, DeviceAgent*, GetDeviceAgent, (const char*), 23),
      ZT_SLOT(C, ServiceAgent*, GetServiceAgent, (const char*), 24),
      ZT_SLOT(C, void, SetURLBase, (const char*), 25),
      ZT_SLOT(C, std::string, GetURLBase, (), 26),
      ZT_SLOT(C, std::string, GetFriendlyName, (), 27),
      ZT_SLOT(C, int, GetServiceIds, (const char*, StringList*), 28),
      ZT_SLOT(C, int, GetServiceURIs, (std::string, StringList*), 29),
      ZT_SLOT(C, void, OnAlive, (UpnpDiscovery&), 30),
      ZT_SLOT(C, void, OnByeBye, (UpnpDiscovery&), 31),
      ZT_SLOT(C, void, OnSearchResponse, (UpnpDiscovery&), 32),
      ZT_SLOT(C, void, OnSearchComplete, (), 33),
      ZT_SLOT(C, void, CreateSafe, (const char*, unsigned int, ZentorrControlPoint*), 34),
      ZT_SLOT(C, void, CreateSafe, (const char*, const char*, ZentorrControlPoint*), 35),
      ZT_SLOT(C, ServiceAgent*, CreateServiceAgent, (const char*, ServiceAgent**), 36),
  });
}

TEST(VirtualSlotsTest, ServiceAgentKeepsItsFortyNineSlots) {
  typedef ServiceAgent C;
  ExpectSlots({
      ZT_SLOT(C, E_RESULT, QueryInterface, (const CRkGuid&, INTERFACE_ZT*), 5),
      ZT_SLOT(C, void, Start, (), 9),
      ZT_SLOT(C, void, Stop, (), 10),
      ZT_SLOT(C, int, IsActive, (), 11),
      ZT_SLOT(C, void, SetUserID, (const char*), 12),
      ZT_SLOT(C, std::string, GetUserID, (), 13),
      ZT_SLOT(C, DeviceAgent*, GetOwner, (), 14),
      ZT_SLOT(C, void, SetDeviceUDN, (const char*), 15),
      ZT_SLOT(C, std::string, GetDeviceUDN, (), 16),
      ZT_SLOT(C, void, SetServiceID, (const char*), 17),
      ZT_SLOT(C, std::string, GetServiceID, (), 18),
      ZT_SLOT(C, std::string, GetURN, (), 19),
      ZT_SLOT(C, std::string, GetNamespace, (), 20),
      ZT_SLOT(C, std::string, GetType, (), 21),
      ZT_SLOT(C, std::string, GetVersion, (), 22),
      ZT_SLOT(C, int, GetVersionNumber, (), 23),
      ZT_SLOT(C, void, SetControlURL, (const char*), 24),
      ZT_SLOT(C, std::string, GetControlURL, (), 25),
      ZT_SLOT(C, void, SetEventURL, (const char*), 26),
      ZT_SLOT(C, std::string, GetEventURL, (), 27),
      ZT_SLOT(C, void, SetEventSuffix, (const char*), 28),
      ZT_SLOT(C, std::string, GetEventSuffix, (), 29),
      ZT_SLOT(C, ZentorrControlPoint*, GetControlPoint, (), 30),
      ZT_SLOT(C, void, SetControlPoint, (ZentorrControlPoint*), 31),
      ZT_SLOT(C, void, SetControlAsync, (IZentorr*), 32),
      ZT_SLOT(C, void, ClearControlAsync, (), 33),
      ZT_SLOT(C, IZentorr*, GetControlAsync, (), 34),
      ZT_SLOT(C, ZentorrFactory*, GetFactory, (), 35),
      ZT_SLOT(C, void, SubscribeToEventsAsync, (unsigned int, IEvent*), 36),
      ZT_SLOT(C, void, SubscribeToEventsAsync, (unsigned int, IEvent*, int, int), 37),
      ZT_SLOT(C, void, SubscribeToEventsSync, (unsigned int*, std::string&, IEvent*), 38),
      ZT_SLOT(C, void, SubscribeToEventsSync, (unsigned int*, std::string&, IEvent*, int, int), 39),
      ZT_SLOT(C, void, CancelSubscriptionAsync, (const char*), 40),
      ZT_SLOT(C, void, CancelSubscriptionSync, (const char*), 41),
      ZT_SLOT(C, void, OnActionError, (UpnpActionResponse&), 42),
      ZT_SLOT(C, void, OnActionError, (UpnpActionResponse&, CRkException&), 43),
      ZT_SLOT(C, void, OnSubscriptionError, (UpnpSubscriptionResponse&), 44),
      ZT_SLOT(C, int, ValidateAsyncResponse, (UpnpActionResponse&), 45),
      ZT_SLOT(C, void, OnActionResponse, (UpnpActionResponse&), 46),
      ZT_SLOT(C, void, OnSubscriptionResponse, (UpnpSubscriptionResponse&), 47),
      ZT_SLOT(C, void, OnCancellationResponse, (UpnpSubscriptionResponse&), 48),
  });
}

TEST(VirtualSlotsTest, CallbackInterfacesAndConfigurationKeepTheirOrder) {
  ExpectSlots({
      ZT_SLOT(IDiscovery, void, OnAlive, (UpnpDiscovery&), 2),
      ZT_SLOT(IDiscovery, void, OnByeBye, (UpnpDiscovery&), 3),
      ZT_SLOT(IDiscovery, void, OnSearchResponse, (UpnpDiscovery&), 4),
      ZT_SLOT(IDiscovery, void, OnSearchComplete, (), 5),
      ZT_SLOT(IEvent, void, OnEventNotification, (UpnpEventNotification&), 2),
      ZT_SLOT(IEvent, void, OnRenewFailure, (const char*), 3),
      ZT_SLOT(IResponse, void, OnActionResponse, (UpnpActionResponse&), 2),
      ZT_SLOT(IResponse, void, OnSubscriptionResponse, (UpnpSubscriptionResponse&), 3),
      ZT_SLOT(IResponse, void, OnCancellationResponse, (UpnpSubscriptionResponse&), 4),
      ZT_CSLOT(ControlPointConfig, std::string, GetSmIpAddr, (), 2),
      ZT_SLOT(ControlPointConfig, void, SetSmIpAddr, (const char*), 3),
      ZT_CSLOT(ControlPointConfig, unsigned int, GetStartupDelay, (), 4),
      ZT_SLOT(ControlPointConfig, void, SetStartupDelay, (unsigned int), 5),
      ZT_SLOT(ControlPointConfig, void, SetSsdpPortFlags, (unsigned short, unsigned char), 6),
      ZT_CSLOT(ControlPointConfig, ControlPointConfig::SSDP_PORT_MAP::const_iterator, GetFirst, (), 7),
      ZT_CSLOT(ControlPointConfig, ControlPointConfig::SSDP_PORT_MAP::const_iterator, GetLast, (), 8),
  });
}
