// QVRInformationNames.h: the names of the QVRInformation service.
#ifndef ZT_AGENTS_QVRINFORMATIONNAMES_H
#define ZT_AGENTS_QVRINFORMATIONNAMES_H

namespace QVR_INFORMATION {

constexpr const char* gkTypeName = "QVRInformation";
constexpr const char* gkVersion = "1";
/// The service type URN.
constexpr const char* gkType = "urn:schemas-varno-com:service:QVRInformation:1";

constexpr const char* gkActionNameGetQvrInfo = "GetQVRInfo";
constexpr const char* gkActionNameGetQvrStatus = "GetQVRStatus";
constexpr const char* gkParamNameInfo = "info";
constexpr const char* gkParamNameStatus = "status";

}  // namespace QVR_INFORMATION

#endif
