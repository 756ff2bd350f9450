// BaseOutputLink.cpp: the output link and the disconnection of both sides when it goes.
#include "MPF/SDK/BaseOutputLink.h"

#include "MPF/SDK/Log.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

namespace MPF_SDK {

// Specialises BaseLink as the output end of a connection, fixing the link type to LINKTYPE_OUTPUT
// and answering for IOutputLink and ILink itself. Counting and other interfaces go to BaseLink.
// Destruction disconnects a link that is still connected, and pulling data through ReadData is
// refused.
BaseOutputLink::BaseOutputLink(const std::string& className, MPF::ICollection<MPF::_MEDIA_TYPE>* mediaTypes,
                               std::string moduleId, ACE_Recursive_Thread_Mutex& lock, MPF::_FLOW_MODEL model)
    : BaseLink(className, MPF::LINKTYPE_OUTPUT, model, mediaTypes, lock, std::move(moduleId)) {}

BaseOutputLink::~BaseOutputLink() {
  if (!IsConnected()) return;
  // Nothing may leave a destructor; a peer that fails to let go is only noted.
  try {
    // Done here, while BaseLink is still whole; inside a destructor virtual calls go no further
    // down than this class.
    Disconnect(1);
  } catch (const RK_BASE::RkException& e) {
    Log::Write(
        LOGLEVEL_NOTICE,
        "[NOTICE] Exception thrown in destructor while disconnecting link: Error Id[%d] Message[%s].\n",
        e.GetErrorId(), e.GetMsg());
  } catch (...) {
    // Any other exception type has no known id or message to read, so fixed ones fill the same
    // format.
    Log::Write(
        LOGLEVEL_NOTICE,
        "[NOTICE] Exception thrown in destructor while disconnecting link: Error Id[%d] Message[%s].\n",
        MPF::F_UNKNOWN_EXCEPTION, "An unknown exception was caught");
  }
}

int BaseOutputLink::AddRef() { return BaseLink::AddRef(); }

int BaseOutputLink::Release() { return BaseLink::Release(); }

int BaseOutputLink::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  const RK_CORE::RkUuid id(iid);
  if (id == MPF::IOutputLink::Uuid()) {
    AddRef();
    *out = static_cast<MPF::IOutputLink*>(this);
    return 1;
  }
  if (id == MPF::ILink::Uuid()) {
    AddRef();
    *out = static_cast<MPF::ILink*>(this);
    return 1;
  }
  return BaseLink::QueryInterface(iid, out);
}

_RK_UUID BaseOutputLink::GetClassId() { return kClsIdBaseOutputLink; }

// Ends in a throw on each call, so no null buffer comes back for a caller to test.
MPF::IBuffer* BaseOutputLink::ReadData() {
  MPF_THROW_MSG(GetModuleId().c_str(), MPF::F_NOT_IMPLEMENTED, "Only push flow model is supported.");
}

}  // namespace MPF_SDK
