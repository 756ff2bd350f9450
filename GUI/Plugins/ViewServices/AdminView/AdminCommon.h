// AdminCommon.h: how the administration asks the factory for a plug-in of another deliverable.
#ifndef ZT_ADMINVIEW_ADMINCOMMON_H
#define ZT_ADMINVIEW_ADMINCOMMON_H

#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/ZtPlugin.h"

/// The plug-in `name` with one reference for the caller, or null when it cannot be had; a framework
/// exception while it is made is logged and ends the request.
inline IZtPlugin* AdminGetPlugin(const char* name) {
  try {
    return CFactory::Instance()->GetPlugin(name);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
}

#endif
