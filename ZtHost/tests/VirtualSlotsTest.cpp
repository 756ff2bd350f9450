// VirtualSlotsTest.cpp: the virtual operations of the device and the service base keep their slots.
//
// Device classes and service plug-ins of other libraries call and override
// these tables, so a declaration moved, added or dropped in a header breaks
// them without any compiler noticing. The slot of a virtual member is read
// from its member pointer, which the Itanium C++ ABI (g++ and clang) stores
// as 1 + the entry's byte offset in the table. Each list is the table in
// order, after the destructor pair.
#include "System/ServiceManager.h"
#include "System/ZentorrDevice.h"
#include "System/ZentorrService.h"

#include "ZtTesting/VirtualSlots.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using zttest::SlotOf;

struct Slot {
  const char* name;
  long slot;
};

/// The n-th entry of `slots` sits in slot n + 2, after the destructors.
void ExpectInOrder(const std::vector<Slot>& slots) {
  for (size_t i = 0; i < slots.size(); ++i) {
    SCOPED_TRACE(slots[i].name);
    EXPECT_EQ(slots[i].slot, static_cast<long>(i) + 2);
  }
}

// The return type, class and argument list are pasted into a member pointer
// type, where parentheses would change its meaning.
// NOLINTBEGIN(bugprone-macro-parentheses)
#define ZT_SLOT(C, R, N, A) \
  Slot { #N #A, SlotOf(static_cast <R(C::*) A>(&C::N)) }
#define ZT_CSLOT(C, R, N, A) \
  Slot { #N #A " const", SlotOf(static_cast <R(C::*) A const>(&C::N)) }
// NOLINTEND(bugprone-macro-parentheses)

typedef Zentorr<DynamicRef<MultiLock>> Base;
typedef ZENTORR::DYNAMIC_UPNP_STATE State;
typedef std::map<std::string, State> StateMap;

}  // namespace

TEST(VirtualSlotsTest, DeviceKeepsItsTableOrder) {
  typedef ZentorrDevice D;
  const std::vector<Slot> slots = {
      ZT_SLOT(D, RK_INT32, AddRef, (RK_INT32)),
      ZT_SLOT(D, RK_INT32, Release, (RK_INT32)),
      ZT_SLOT(D, E_RESULT, QueryInterface, (INTERFACE_ID, INTERFACE_ZT*)),
      ZT_SLOT(D, E_RESULT, QueryInterface, (const CRkGuid&, INTERFACE_ZT*)),
      ZT_SLOT(D, void, Delete, ()),
      ZT_CSLOT(D, OBJECT_ID, GetObjId, ()),
      ZT_CSLOT(D, CRkGuid, ObjGuid, ()),
      ZT_SLOT(D, void, Create, (const char*, ZentorrControlPoint*)),
      ZT_SLOT(D, void, Free, ()),
      ZT_SLOT(D, int, Start, (const char*, unsigned short)),
      ZT_SLOT(D, void, Stop, ()),
      ZT_SLOT(D, int, Run, (const char*, const char*, unsigned short, ZentorrControlPoint*)),
      ZT_SLOT(D, int, IsActive, ()),
      ZT_SLOT(D, int, IsRoot, ()),
      ZT_SLOT(D, std::string, GetFriendlyName, ()),
      ZT_SLOT(D, std::string, GetDeviceUDN, ()),
      ZT_SLOT(D, std::string, GetURN, ()),
      ZT_SLOT(D, std::string, GetNamespace, ()),
      ZT_SLOT(D, std::string, GetType, ()),
      ZT_SLOT(D, std::string, GetVersion, ()),
      ZT_SLOT(D, std::string, GetModelName, ()),
      ZT_SLOT(D, std::string, GetModelNumber, ()),
      ZT_SLOT(D, ZentorrDevice*, GetOwner, ()),
      ZT_SLOT(D, void, SetServiceManager, (ServiceManager*)),
      ZT_SLOT(D, ServiceManager*, GetServiceManager, ()),
      ZT_SLOT(D, ZentorrFactory*, GetFactory, ()),
      ZT_SLOT(D, int, OnActionRequest, (UpnpActionRequest&)),
      ZT_SLOT(D, int, OnSystemActionRequest, (UpnpActionRequest&)),
      ZT_SLOT(D, int, OnSubscriptionRequest, (UpnpSubscriptionRequest&)),
      ZT_SLOT(D, int, AcceptSubscription, (const char*, const char*, UpnpEventNotification&)),
      ZT_SLOT(D, void, QueueEventNotification, (UpnpEventNotification&)),
      ZT_SLOT(D, void, AcknowledgeEvent, (UpnpActionRequest&)),
      ZT_SLOT(D, int, SendEventNotification, (UpnpEventNotification&)),
      ZT_SLOT(D, int, QueueEvent, (LoggableEvent*)),
      ZT_SLOT(D, IEventContainer*, GetEventContainer, ()),
      ZT_SLOT(D, ZentorrService*, GetService, (const char*, int, int)),
      ZT_SLOT(D, ZentorrDevice*, GetSubDevice, (const char*, int)),
      ZT_SLOT(D, ZentorrControlPoint*, GetControlPoint, ()),
      ZT_SLOT(D, ZentorrDevice*, GetRootDevice, ()),
      ZT_SLOT(D, VarnoConfig*, GetVarnoConfig, ()),
      ZT_SLOT(D, void, SetVarnoConfig, (VarnoConfig*)),
      ZT_SLOT(D, ZentorrPermissions*, GetPermissions, ()),
      ZT_SLOT(D, ZentorrSecurity*, GetSecurity, ()),
      ZT_SLOT(D, std::string, GetURLBase, ()),
      ZT_SLOT(D, std::string, GetLocation, ()),
      ZT_SLOT(D, std::string, GetRuntimeLocation, ()),
      ZT_SLOT(D, std::string, GetDescription, ()),
      ZT_SLOT(D, std::string, GetRuntimeDescription, ()),
      ZT_SLOT(D, std::string, GetPublicDir, ()),
      ZT_SLOT(D, std::string, GetPrivateDir, ()),
      ZT_SLOT(D, std::string, GetUpdateDir, ()),
      ZT_SLOT(D, void, Advertise, ()),
      ZT_SLOT(D, int, LogException, (CRkException&)),
      ZT_SLOT(D, int, LogMessage, (CZtMsgDeprecated&, const char*, const char*, const char*, int)),
      ZT_SLOT(D, int, LogMessage, (CRkText&, const char*, const char*, const char*, int)),
      ZT_SLOT(D, void, AddStatusAgent, (ISystemStatus*)),
      ZT_SLOT(D, void, RemoveStatusAgent, (ISystemStatus*)),
      ZT_SLOT(D, void, RegisterSystemVariable, (const char*)),
      ZT_SLOT(D, void, RemoveSystemVariable, (const char*)),
      ZT_SLOT(D, void, Shutdown, (int)),
      ZT_SLOT(D, void, UpdateAvailable, ()),
      ZT_SLOT(D, void, ReloadConfiguration, ()),
      ZT_SLOT(D, int, DiagnosticQuery, (int, DiagnosticState*)),
      ZT_SLOT(D, void, DiagnosticSubscription, (UpnpEventNotification*)),
      ZT_SLOT(D, void, ClearDiagnostic, (int)),
      ZT_SLOT(D, int, SendDiagnosticReport, (int, ...)),
      ZT_SLOT(D, int, SendDiagnosticReport, (DiagnosticState*)),
      ZT_SLOT(D, int, SendDiagnosticReport, (CRkDiagnostic*)),
      ZT_SLOT(D, int, RegisterInterface, (int, Base*)),
      ZT_SLOT(D, int, RegisterInterface, (const CRkGuid&, Base*)),
      ZT_SLOT(D, int, UnregisterInterface, (int, Base*)),
      ZT_SLOT(D, int, UnregisterInterface, (const CRkGuid&, Base*)),
      ZT_SLOT(D, IZentorr*, GetHALClient, ()),
      ZT_SLOT(D, CRkDiagStates*, GetDiagStates, ()),
      ZT_SLOT(D, void, AddDeviceServiceControlQ, (std::string, State, int)),
      ZT_SLOT(D, void, OnApplyDeviceServiceStateChanges, (StateMap*)),
      ZT_SLOT(D, void, CreateDiagStates, ()),
      ZT_SLOT(D, void, CreateSafe, (const char*, ZentorrControlPoint*)),
      ZT_SLOT(D, void, InitMulticastSysCmdListenerSocket, ()),
      ZT_SLOT(D, int, StartSafe, (const char*, unsigned short)),
      ZT_SLOT(D, void, Create, (ZentorrDevice*, XMLElement&)),
      ZT_SLOT(D, void, CreateSafe, (ZentorrDevice*, XMLElement&)),
      ZT_SLOT(D, int, GetRuntimeDescriptionFileName, (std::string, std::string&)),
      ZT_SLOT(D, void, GenerateRuntimeDescr, (const char*, int)),
      ZT_SLOT(D, void, SetExceptionSrc, (CRkException&, const char*)),
      ZT_SLOT(D, void, SignalDeviceStarted, ()),
      ZT_SLOT(D, void, OnDeviceStarted, ()),
      ZT_SLOT(D, void, SignalDeviceStopped, ()),
      ZT_SLOT(D, void, OnDeviceStopped, ()),
      ZT_SLOT(D, void, InitializeVarnoConfig, ()),
      ZT_SLOT(D, int, CheckDefaultVarnoConfig, (VarnoConfig*)),
      ZT_SLOT(D, void, CreateService, (const char*, ZentorrService**)),
      ZT_SLOT(D, void, CreateDevice, (const char*, ZentorrDevice**)),
      ZT_SLOT(D, void, CreateServiceManager, (const char*, ServiceManager**)),
      ZT_SLOT(D, void, CreateServiceManagerAux, (const char*, ServiceManager**, int)),
      ZT_SLOT(D, void, InitializePaths, (std::string&, std::string&)),
      ZT_SLOT(D, void, InitializeControlPoint, (const char*, const char*)),
      ZT_SLOT(D, void, SetControlPoint, (ZentorrControlPoint*)),
      ZT_SLOT(D, void, SecurityModeUpdate, (unsigned int)),
      ZT_SLOT(D, void, ResetPublicKeyCache, ()),
      ZT_SLOT(D, void, ResetPermissionsCache, ()),
      ZT_SLOT(D, void, NtpServerUpdate, (const char*)),
      ZT_SLOT(D, void, TimeZoneUpdate, (const char*)),
      ZT_SLOT(D, void, TimeZoneUpdate, (int, int)),
      ZT_SLOT(D, void, SystemVariableUpdate, (const char*, const char*)),
      ZT_SLOT(D, void, RenewIntervalUpdate, (unsigned int)),
      ZT_SLOT(D, void, StartupIntervalUpdate, (unsigned int)),
      ZT_SLOT(D, void, OnSystemDeviceAlive, (const char*, const char*, const char*)),
      ZT_SLOT(D, void, OnSystemDeviceByeBye, (const char*, const char*, const char*)),
      ZT_SLOT(D, void, SendSystemShutdown, ()),
  };
  ExpectInOrder(slots);
}

TEST(VirtualSlotsTest, ServiceKeepsItsTableOrder) {
  typedef ZentorrService S;
  ExpectInOrder({
      ZT_SLOT(S, RK_INT32, AddRef, (RK_INT32)),
      ZT_SLOT(S, RK_INT32, Release, (RK_INT32)),
      ZT_SLOT(S, E_RESULT, QueryInterface, (INTERFACE_ID, INTERFACE_ZT*)),
      ZT_SLOT(S, E_RESULT, QueryInterface, (const CRkGuid&, INTERFACE_ZT*)),
      ZT_SLOT(S, void, Delete, ()),
      ZT_CSLOT(S, OBJECT_ID, GetObjId, ()),
      ZT_CSLOT(S, CRkGuid, ObjGuid, ()),
      ZT_SLOT(S, int, Start, ()),
      ZT_SLOT(S, int, Stop, ()),
      ZT_SLOT(S, int, IsActive, ()),
      ZT_SLOT(S, std::string, GetServiceID, ()),
      ZT_SLOT(S, void, SetServiceID, (const char*)),
      ZT_SLOT(S, std::string, GetURN, ()),
      ZT_SLOT(S, std::string, GetNamespace, ()),
      ZT_SLOT(S, std::string, GetType, ()),
      ZT_SLOT(S, std::string, GetVersion, ()),
      ZT_SLOT(S, ZentorrDevice*, GetOwner, ()),
      ZT_SLOT(S, int, QueueEvent, (LoggableEvent*)),
      ZT_SLOT(S, int, OnActionRequest, (UpnpActionRequest&)),
      ZT_SLOT(S, int, OnSubscriptionRequest, (UpnpSubscriptionRequest&)),
  });
}

TEST(VirtualSlotsTest, ServiceManagerKeepsItsTableOrder) {
  typedef ServiceManager M;
  ExpectInOrder({
      ZT_SLOT(M, RK_INT32, AddRef, (RK_INT32)),
      ZT_SLOT(M, RK_INT32, Release, (RK_INT32)),
      ZT_SLOT(M, E_RESULT, QueryInterface, (INTERFACE_ID, INTERFACE_ZT*)),
      ZT_SLOT(M, E_RESULT, QueryInterface, (const CRkGuid&, INTERFACE_ZT*)),
      ZT_SLOT(M, void, Delete, ()),
      ZT_CSLOT(M, OBJECT_ID, GetObjId, ()),
      ZT_CSLOT(M, CRkGuid, ObjGuid, ()),
      ZT_SLOT(M, void, Create, (ZentorrDevice*, XMLElement&)),
      ZT_SLOT(M, void, Free, ()),
      ZT_SLOT(M, void, OnDevicePostStop, (ZentorrDevice*)),
      ZT_SLOT(M, void, OnServicePreStart, (ZentorrService*)),
      ZT_SLOT(M, void, OnServicePostStart, (ZentorrService*)),
      ZT_SLOT(M, void, OnServicePostStop, (ZentorrService*)),
      ZT_SLOT(M, void, OnSubscriptionRequest, (ZentorrService*, UpnpSubscriptionRequest&)),
      ZT_SLOT(M, int, RegisterInterface, (int, Base*)),
      ZT_SLOT(M, int, RegisterInterface, (const CRkGuid&, Base*)),
      ZT_SLOT(M, int, UnregisterInterface, (const CRkGuid&, Base*)),
      ZT_SLOT(M, void, SetActive, (int)),
      ZT_SLOT(M, int, IsActive, ()),
      ZT_SLOT(M, IZentorr*, GetHALClient, ()),
      ZT_SLOT(M, CRkDiagStates*, GetDiagStates, ()),
      ZT_SLOT(M, ZentorrControlPoint*, GetControlPoint, ()),
      ZT_SLOT(M, void, RegisterSystemVariable, (const char*)),
      ZT_SLOT(M, int, LogException, (CRkException&)),
      ZT_SLOT(M, void, LogMessage, (CZtMsgDeprecated&)),
      ZT_SLOT(M, void, LogMessage, (CRkText&)),
      ZT_SLOT(M, ZentorrSecurity*, GetSecurity, ()),
      ZT_SLOT(M, ZentorrPermissions*, GetPermissions, ()),
      ZT_SLOT(M, std::string, GetIPAddress, (unsigned int*)),
      ZT_SLOT(M, void, AddDeviceServiceControlQ, (const char*, State, int)),
      ZT_SLOT(M, int, QueueEvent, (LoggableEvent*)),
      ZT_SLOT(M, ZentorrDevice*, GetOwner, ()),
      ZT_SLOT(M, int, GetDeviceElement, (XMLElement&, const char*)),
  });
}

TEST(VirtualSlotsTest, SecondaryBasesComeInOrder) {
  ZentorrDevice* device = new ZentorrDevice();
  auto* base = reinterpret_cast<char*>(device);
  // Zentorr's own IDelete part comes first, then the two interfaces.
  EXPECT_LT(reinterpret_cast<char*>(static_cast<IDelete*>(device)) - base,
            reinterpret_cast<char*>(static_cast<ISystemDeviceStatus*>(device)) - base);
  EXPECT_LT(reinterpret_cast<char*>(static_cast<ISystemDeviceStatus*>(device)) - base,
            reinterpret_cast<char*>(static_cast<IInterfaceRegistration*>(device)) - base);
  device->Release(-1);
}
