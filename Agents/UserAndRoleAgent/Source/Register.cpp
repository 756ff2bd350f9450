// Register.cpp: the entry of the user-and-role agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/UserAndRoleAgent.h"

ZT_AGENT_ENTRY(UserAndRole, UserAndRoleAgent, DM_USER_AND_ROLE_SERVICE::URN_VERSION)
