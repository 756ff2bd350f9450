// BaseLink.h: what input and output links share: identity, accepted media types and the two-sided
// negotiation.
#ifndef MPF_SDK_BASELINK_H
#define MPF_SDK_BASELINK_H

#include "MediaFlowSdkExport.h"
#include "MPF/SDK/BaseObject.h"
#include "MPF/SDK/Collection.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/MediaTypes.h"
#include "MPF/SDK/RkAutoRef.h"

#include <ace/Recursive_Thread_Mutex.h>

#include <string>

namespace MPF_SDK {

inline constexpr _RK_UUID kClsIdBaseLink = MakeUuid("534CCFF7-442D-4C56-8532-3712CB742A5A");

/// Negotiation runs both ways: the initiator (Connect) proposes its records in order;
/// the receiver takes a proposal it lists (reading all of its records) and calls
/// back, and the initiator confirms only a callback from the very link it is connecting
/// to. The first proposal accepted both ways is the connected media type of both links,
/// and each then holds the other with one reference, so connected links stay alive until
/// they are disconnected. The connection state is not locked: the pipeline serialises
/// connecting and disconnecting. No lock is held across a call to the peer. Errors carry
/// the link's module id; a peer's exceptions pass through after the link has dropped the
/// peer and its flags.
class MEDIAFLOWSDK_EXPORT BaseLink : public BaseObject, public MPF::ILink {
 public:
  /// Copies every record of `mediaTypes` (which the caller keeps) into the link's own
  /// collection. `lock` is the owning media object's command-queue lock.
  BaseLink(const std::string& className, MPF::_LINK_TYPE type, MPF::_FLOW_MODEL model,
           MPF::ICollection<MPF::_MEDIA_TYPE>* mediaTypes, ACE_Recursive_Thread_Mutex& lock,
           std::string moduleId);
  /// Drops the peer without disconnecting it.
  ~BaseLink() override;

  int AddRef() override;
  int Release() override;
  /// Answers MPF::ILink; a null `out` raises -2 (module id "/MPF/Framework").
  int QueryInterface(const _RK_UUID& iid, void** out) override;
  _RK_UUID GetClassId() override;

  MPF::_LINK_TYPE GetLinkType() override;
  /// Raises -1 "Currently the SDK supports only push flow model." on every call.
  MPF::_FLOW_MODEL GetFlowModel() override;
  MPF::ICollection<MPF::_MEDIA_TYPE>* GetMediaTypes() override;
  /// The last negotiated record; Disconnect does not clear it.
  MPF::_MEDIA_TYPE GetConnectedMediaType() override;
  /// -2 "Connect passed NULL link.", -21 "Connect called on already connected link.",
  /// -18 "Connect failed due to invalid media type." when no record is accepted.
  void Connect(MPF::ILink* peer) override;
  /// -2 "NULL link passed to ReceiveConnection().", -21 "Connection attempted on already
  /// connected link.", -17 "Unsupported flow model passed to link"; 0 for a type the link
  /// does not list.
  int ReceiveConnection(MPF::ILink* peer, MPF::_FLOW_MODEL model, MPF::_MEDIA_TYPE& offered) override;
  /// -11 "Disconnect called on unconnected link."
  void Disconnect(int both) override;
  int IsConnected() override;
  /// -11 "No connected link." when not connected.
  MPF::ILink* GetConnectedLink() override;
  void AssignLinkName(std::string name) override;
  std::string GetLinkName() override;

 protected:
  ACE_Recursive_Thread_Mutex& GetLock() { return m_lock; }
  const std::string& GetModuleId() const { return m_moduleId; }

 private:
  void DropPeer();

  MPF::_LINK_TYPE m_type;
  MPF::_FLOW_MODEL m_flowModel;
  int m_connected = 0;
  int m_connecting = 0;
  std::string m_moduleId;
  ACE_Recursive_Thread_Mutex& m_lock;
  RkAutoRef<MPF::ILink> m_connectedLink;
  Collection<MPF::_MEDIA_TYPE> m_mediaTypes;
  std::string m_linkName;
  MPF::_MEDIA_TYPE m_connectedType;
};

}  // namespace MPF_SDK

#endif
