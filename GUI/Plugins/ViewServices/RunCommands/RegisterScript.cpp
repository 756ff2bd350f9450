// RegisterScript.cpp: the entry of the script runner plug-in.
#include "ScriptRunView.h"

ZT_GUI_PLUGIN_ENTRY(CScriptRunView)
