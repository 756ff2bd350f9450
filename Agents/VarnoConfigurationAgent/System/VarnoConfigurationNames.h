// VarnoConfigurationNames.h: the action and argument names of the VarnoConfiguration service.
#ifndef ZT_AGENTS_VARNOCONFIGURATIONNAMES_H
#define ZT_AGENTS_VARNOCONFIGURATIONNAMES_H

namespace VARNO_CONFIGURATION {

constexpr const char* SERVICE_TYPE = "VarnoConfiguration";
constexpr const char* SERVICE_VERSION = "1";

constexpr const char* ACT_NAME_GET_LOCATION = "GetLocation";
constexpr const char* ACT_NAME_SET_DESCRIPTION = "SetDescription";
constexpr const char* ACT_NAME_GET_CONFIGURATION = "GetConfiguration";
constexpr const char* ACT_NAME_SET_CONFIGURATION = "SetConfiguration";
constexpr const char* ACT_NAME_RESET_CONFIGURATION = "ResetConfiguration";
constexpr const char* ACT_NAME_RESTART = "Restart";
constexpr const char* ACT_NAME_GET_MODEL_NAME = "GetModelName";
constexpr const char* ACT_NAME_GET_MODEL_NUMBER = "GetModelNumber";
constexpr const char* ACT_NAME_RESET_SYNCED = "ResetSynced";
constexpr const char* ACT_NAME_GET_PUBLIC_KEY = "GetPublicKey";

constexpr const char* PAR_NAME_LOCATION = "location";
constexpr const char* PAR_NAME_VARNO_CONFIG = "varnoConfig";
constexpr const char* PAR_NAME_MODEL_NAME = "modelName";
constexpr const char* PAR_NAME_MODEL_NUMBER = "modelNumber";
constexpr const char* PAR_NAME_PUBLIC_KEY = "publicKey";

/// The value type of "varnoConfig" (VarnoConfig) in the types factory.
constexpr int OBJECT_ID_VARNO_CONFIG = 880;

}  // namespace VARNO_CONFIGURATION

#endif
