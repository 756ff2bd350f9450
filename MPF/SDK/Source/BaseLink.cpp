// BaseLink.cpp: link identity, media types and the two-sided connection and negotiation.
#include "MPF/SDK/BaseLink.h"

#include "MPF/SDK/Log.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <cstring>

namespace MPF_SDK {

// Connects two links by a handshake in which both sides must agree on a media type. Connect
// proposes its own types one after the other; the peer's ReceiveConnection looks for a match, then
// calls back the proposer's ReceiveConnection to have it confirmed. Once connected, each link
// holds a counted reference to the other, so the pair stays alive until Disconnect breaks it.
// DropPeer is the common way back to the unconnected state, after a failure as well as after a
// disconnect.
BaseLink::BaseLink(const std::string& className, MPF::_LINK_TYPE type, MPF::_FLOW_MODEL model,
                   MPF::ICollection<MPF::_MEDIA_TYPE>* mediaTypes, ACE_Recursive_Thread_Mutex& lock,
                   std::string moduleId)
    : BaseObject(className), m_type(type), m_flowModel(model), m_moduleId(std::move(moduleId)), m_lock(lock) {
  std::memset(&m_connectedType, 0, sizeof m_connectedType);
  if (mediaTypes) {
    const int count = mediaTypes->Count();
    for (int i = 0; i < count; ++i) m_mediaTypes.Add(mediaTypes->Item(static_cast<unsigned>(i)));
  }
}

BaseLink::~BaseLink() = default;

int BaseLink::AddRef() { return BaseObject::AddRef(); }

int BaseLink::Release() { return BaseObject::Release(); }

int BaseLink::QueryInterface(const _RK_UUID& iid, void** out) {
  if (!out) MPF_THROW_MSG(kFrameworkModuleId, MPF::F_NULL_POINTER, "Null pointer passed to QueryInterface");
  if (RK_CORE::RkUuid(iid) == MPF::ILink::Uuid()) {
    AddRef();
    *out = static_cast<MPF::ILink*>(this);
    return 1;
  }
  return BaseObject::QueryInterface(iid, out);
}

_RK_UUID BaseLink::GetClassId() { return kClsIdBaseLink; }

MPF::_LINK_TYPE BaseLink::GetLinkType() { return m_type; }

MPF::_FLOW_MODEL BaseLink::GetFlowModel() {
  MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_NOT_IMPLEMENTED,
                "Currently the SDK supports only push flow model.");
}

// Points at a member of this link, without a reference for the caller, and so is valid only as
// long as the link lives.
MPF::ICollection<MPF::_MEDIA_TYPE>* BaseLink::GetMediaTypes() { return &m_mediaTypes; }

MPF::_MEDIA_TYPE BaseLink::GetConnectedMediaType() { return m_connectedType; }

void BaseLink::DropPeer() {
  m_connectedLink.RawPtrRelease();
  m_connected = 0;
  m_connecting = 0;
}

void BaseLink::Connect(MPF::ILink* peer) {
  if (!peer) MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_NULL_POINTER, "Connect passed NULL link.");
  if (m_connected)
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_ALREADY_IN_USE, "Connect called on already connected link.");
  try {
    // With own types X and Y and a peer that knows only Y, the first turn is refused with 0 and
    // the second connects, which ends the loop.
    for (unsigned i = 0; i < static_cast<unsigned>(m_mediaTypes.Count()) && !m_connected; ++i) {
      // The peer's callback is accepted only from the link held here while connecting.
      m_connectedLink.RawPtrAssign(peer, 1);
      // Makes ReceiveConnection treat the peer's callback as a confirmation; without it the
      // callback would start a handshake of its own.
      m_connecting = 1;
      // A copy: the collection's mutex is never held across the call to the peer.
      MPF::_MEDIA_TYPE proposal = m_mediaTypes.Get(i);
      if (peer->ReceiveConnection(static_cast<MPF::ILink*>(this), m_flowModel, proposal)) m_connected = 1;
    }
  } catch (const RK_BASE::RkException&) {
    // Without this the link would keep its reference to the peer and still count as connecting.
    DropPeer();
    throw;
  }
  if (m_connected) {
    Log::Write(LOGLEVEL_INFO, "[INFO] Passed link succesfully connected.\n");
    return;
  }
  DropPeer();
  MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_MEDIA_TYPE, "Connect failed due to invalid media type.");
}

int BaseLink::ReceiveConnection(MPF::ILink* peer, MPF::_FLOW_MODEL model, MPF::_MEDIA_TYPE& offered) {
  if (!peer)
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_NULL_POINTER, "NULL link passed to ReceiveConnection().");
  if (m_connected) {
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_ALREADY_IN_USE,
                  "Connection attempted on already connected link.");
  }
  if (model != MPF::FLOWMODEL_PUSH) {
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_FLOW_MODEL, "Unsupported flow model passed to link");
  }
  bool matched = false;
  const int count = m_mediaTypes.Count();
  for (int i = 0; i < count; ++i) {
    const MPF::_MEDIA_TYPE own = m_mediaTypes.Get(static_cast<unsigned>(i));
    // Class and subclass alone decide the match; the stored type is this link's own record, not
    // the offered one. The loop runs to the end, so the last of several matches is kept.
    if (own.mediaClass == offered.mediaClass && own.mediaSubclass == offered.mediaSubclass) {
      m_connectedType = own;
      matched = true;
    }
  }
  if (!matched) return 0;
  if (m_connecting) {
    // The callback of the link this one is connecting to: only that very link confirms.
    return peer == m_connectedLink.RawPtr() ? 1 : 0;
  }
  // The link is held before the callback, since the connection is complete only when the proposer
  // has confirmed the type chosen here.
  m_connectedLink.RawPtrAssign(peer, 1);
  try {
    if (!peer->ReceiveConnection(static_cast<MPF::ILink*>(this), m_flowModel, m_connectedType)) {
      DropPeer();
      return 0;
    }
  } catch (const RK_BASE::RkException&) {
    DropPeer();
    throw;
  }
  m_connected = 1;
  return 1;
}

void BaseLink::Disconnect(int both) {
  if (!m_connected) {
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_LINK_NOT_CONNECTED, "Disconnect called on unconnected link.");
  }
  if (both && m_connectedLink) {
    try {
      // The peer is told to drop only its own side; passing 1 would make it call back here, where
      // m_connected is still set.
      m_connectedLink->Disconnect(0);
    } catch (const RK_BASE::RkException&) {
      DropPeer();
      throw;
    }
  }
  DropPeer();
}

int BaseLink::IsConnected() { return m_connected; }

MPF::ILink* BaseLink::GetConnectedLink() {
  if (!m_connected || !m_connectedLink) {
    MPF_THROW_MSG(m_moduleId.c_str(), MPF::F_LINK_NOT_CONNECTED, "No connected link.");
  }
  // The caller receives a reference of its own and must release it, as WriteToLink does by
  // adopting it in a holder.
  m_connectedLink->AddRef();
  return m_connectedLink.RawPtr();
}

void BaseLink::AssignLinkName(std::string name) { m_linkName = std::move(name); }

std::string BaseLink::GetLinkName() { return m_linkName; }

}  // namespace MPF_SDK
