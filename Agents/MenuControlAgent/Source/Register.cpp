// Register.cpp: the entry of the menu control agent plug-in.
#include "AgentCommon/AgentEntry.h"
#include "System/MenuControlAgent.h"

ZT_AGENT_ENTRY(MenuControl, MenuControlAgent, MENU_CONTROL::VI_VERSION)
