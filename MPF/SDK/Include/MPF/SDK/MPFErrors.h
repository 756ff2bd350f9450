// MPFErrors.h: the error ids of the media side's exceptions and the module ids of the SDK and the framework.
#ifndef MPF_SDK_MPFERRORS_H
#define MPF_SDK_MPFERRORS_H

#include "RkFoundation/RkModuleId.h"

namespace MPF {

// Error ids of RK_BASE::RkException raised by the media framework, its SDK and the plug-ins.
constexpr int F_NOT_IMPLEMENTED = -1;
constexpr int F_NULL_POINTER = -2;
constexpr int F_STOPPED = -3;
constexpr int F_CANT_PAUSE = -4;
constexpr int F_CHANGE_NOT_ALLOWED = -5;
constexpr int F_INVALID_RATE = -6;
constexpr int F_NO_DURATION_AVAILABLE = -7;
constexpr int F_CANT_SEEK = -8;
constexpr int F_TIME_FORMAT = -9;
constexpr int F_WRONG_STATE = -10;
constexpr int F_LINK_NOT_CONNECTED = -11;
constexpr int F_POOL_EMPTY = -12;
constexpr int F_UNKNOWN_CLASS_ID = -13;
constexpr int F_CANT_LIST_DIRECTORY = -14;
constexpr int F_ALREADY_EXISTS = -15;
constexpr int F_OBJECT_NOT_FOUND = -16;
constexpr int F_FLOW_MODEL = -17;
constexpr int F_MEDIA_TYPE = -18;
constexpr int F_NOT_INITIALIZED = -19;
constexpr int F_MEM_ALLOCATION = -20;
constexpr int F_ALREADY_IN_USE = -21;
constexpr int F_INVALID_VALUE = -22;
constexpr int F_WRONG_OBJECT_TYPE = -23;
constexpr int F_MISSING_MEMBERS = -24;
constexpr int F_CONNECTION_FAILURE = -25;
constexpr int F_UNKNOWN_PARAMETER = -26;
constexpr int F_NO_STREAM = -27;
constexpr int F_NO_POSITION_AVAILABLE = -28;
constexpr int F_HANDLE_NOT_FOUND = -29;
constexpr int F_UNKNOWN_EVENT = -30;
constexpr int F_INDEX_OUT_OF_RANGE = -31;
constexpr int F_ALREADY_INITIALIZED = -32;
constexpr int F_MISSING_INTERFACE = -33;
constexpr int F_NOT_A_MEMBER = -34;
constexpr int F_STL_EXCEPTION = -35;
constexpr int F_OBJECT_REMOVED = -36;
constexpr int F_NOT_A_PLUGIN = -37;
constexpr int F_DLL_LOAD_FAILURE = -38;
constexpr int F_PLUGIN_INIT_ERROR = -39;
constexpr int F_ORPHANED_OBJECT = -40;
constexpr int F_NO_DEVICE_AVAILABLE = -41;
constexpr int F_LOCK_ERROR = -42;
constexpr int F_UNKNOWN_EXCEPTION = -43;
constexpr int F_TIMER_SCHEDULE = -44;
constexpr int F_INVALID_SUBCLASS = -45;
constexpr int F_RENDERER_INIT_FAILURE = -46;
constexpr int F_INVALID_ARGUMENT = -47;
constexpr int F_INITIALIZATION_FAILED = -48;
constexpr int F_EXPORTER_WRITE_FAILURE = -49;
constexpr int F_BUFFER_OVERFLOW = -50;
constexpr int F_FILE_NOT_FOUND = -51;
constexpr int F_XML_PARSING_ERROR = -52;
constexpr int F_NOT_SUPPORTED = -53;
constexpr int F_UNKNOWN_FORMAT = -54;
constexpr int F_CREATE_RENDER_TARGET = -55;
constexpr int F_SET_RENDER_TARGET = -56;
constexpr int F_CREATE_FAILED = -57;
constexpr int F_CANT_BLOCK = -58;

/// A wait without a time limit.
constexpr int kInfinite = -1;

}  // namespace MPF

namespace MPF_SDK {

/// Module id of the SDK's own errors.
constexpr char kSdkModuleId[] = RK_MODULE_ID_PREFIX "/MPF/SDK";
/// Module id of the framework's errors, also carried by the null-pointer check of the
/// SDK classes' QueryInterface.
constexpr char kFrameworkModuleId[] = RK_MODULE_ID_PREFIX "/MPF/Framework";

}  // namespace MPF_SDK

#endif
