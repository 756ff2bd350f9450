// AdminUserSysTab.h: telling the console system tab that the users changed.
#ifndef ZT_ADMINUSERS_ADMINUSERSYSTAB_H
#define ZT_ADMINUSERS_ADMINUSERSYSTAB_H

/// Has the administration plug-in's system tab refill its auto-login user choice; nothing without
/// the plug-in, and its exceptions are logged.
void NotifySysTabUserList();

#endif
