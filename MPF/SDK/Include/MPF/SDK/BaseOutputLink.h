// BaseOutputLink.h: the output link of a media object, which takes its connection down when it goes.
#ifndef MPF_SDK_BASEOUTPUTLINK_H
#define MPF_SDK_BASEOUTPUTLINK_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseLink.h"
#include "MPF/SDK/IOutputLink.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBaseOutputLink = MakeUuid("F7EE0CCB-FEB2-4E52-9897-4A3B26DF141F");

/// Carries no data of its own: the media object writes into the connected input link.
class MEDIAFLOWSDK_EXPORT BaseOutputLink : public BaseLink, public MPF::IOutputLink {
 public:
  BaseOutputLink(const std::string& className, MPF::ICollection<MPF::_MEDIA_TYPE>* mediaTypes,
                 std::string moduleId, ACE_Recursive_Thread_Mutex& lock, MPF::_FLOW_MODEL model);
  /// Disconnects both sides when still connected; a failure is logged at level 5 and
  /// destruction goes on.
  ~BaseOutputLink() override;

  int AddRef() override;
  int Release() override;
  /// Answers MPF::IOutputLink and MPF::ILink; a null `out` raises -2 (module id "/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  /// Raises -1 "Only push flow model is supported." on every call.
  MPF::IBuffer* ReadData() override;
};

}  // namespace MPF_SDK

#endif
