// ILink.h: the connection point of a media object, joined to a peer link by media-type negotiation.
#ifndef MPF_SDK_ILINK_H
#define MPF_SDK_ILINK_H

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IRkUnknown.h"
#include "MPF/SDK/MediaTypes.h"

#include <string>

namespace MPF {

class MEDIAFLOWSDK_EXPORT ILink : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("52E8495A-9859-472A-A277-4B25F278131B");
    return kId;
  }

  virtual _LINK_TYPE GetLinkType() = 0;
  virtual _FLOW_MODEL GetFlowModel() = 0;
  /// The link's own media types; no reference is added: they live as long as the link.
  virtual ICollection<_MEDIA_TYPE>* GetMediaTypes() = 0;
  virtual _MEDIA_TYPE GetConnectedMediaType() = 0;
  /// Connects this link, the initiator, to `peer`; raises on failure.
  virtual void Connect(ILink* peer) = 0;
  /// 1 when `offered` is accepted and the connection made, 0 when refused.
  virtual int ReceiveConnection(ILink* peer, _FLOW_MODEL model, _MEDIA_TYPE& offered) = 0;
  /// Ends the connection; with `both` nonzero the peer is disconnected first.
  virtual void Disconnect(int both) = 0;
  virtual int IsConnected() = 0;
  /// The peer with a reference for the caller.
  virtual ILink* GetConnectedLink() = 0;
  virtual void AssignLinkName(std::string name) = 0;
  virtual std::string GetLinkName() = 0;
};

}  // namespace MPF

#endif
