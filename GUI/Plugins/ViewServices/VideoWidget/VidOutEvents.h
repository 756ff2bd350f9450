// VidOutEvents.h: the replies of a tile's stream query and connect, as posted to the tile.
#ifndef ZT_VIDEOTILE_VIDOUTEVENTS_H
#define ZT_VIDEOTILE_VIDOUTEVENTS_H

#include "System/RkTypes.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"

#include <QEvent>

/// The event numbers of the two replies.
namespace vidout_event {
constexpr int kQueryReply = 1900;
constexpr int kConnectReply = 1901;
}  // namespace vidout_event

/// The camera's catalog from "Query". The event holds one reference from its creation and gives it
/// back when it is deleted, so that a handled, a dropped and a never-delivered reply release it
/// alike.
class CVidOutQuery : public QEvent {
 public:
  CVidOutQuery(StreamCatalog* catalog, RK_UINT32 transactionId)
      : QEvent(static_cast<QEvent::Type>(vidout_event::kQueryReply)),
        m_pCatalog(catalog),
        m_transactionId(transactionId) {
    if (m_pCatalog != nullptr) m_pCatalog->AddRef(1);
  }
  ~CVidOutQuery() override {
    if (m_pCatalog != nullptr) m_pCatalog->Release(-1);
  }
  CVidOutQuery(const CVidOutQuery&) = delete;
  CVidOutQuery& operator=(const CVidOutQuery&) = delete;

  /// Borrowed from the event: valid while it lives.
  StreamCatalog* m_pCatalog;
  RK_UINT32 m_transactionId;
};

/// The granted stream from "Connect", held as CVidOutQuery holds its catalog.
class CVidOutConnect : public QEvent {
 public:
  CVidOutConnect(StreamParameters* params, RK_UINT32 transactionId)
      : QEvent(static_cast<QEvent::Type>(vidout_event::kConnectReply)),
        m_pStreamParams(params),
        m_transactionId(transactionId) {
    if (m_pStreamParams != nullptr) m_pStreamParams->AddRef(1);
  }
  ~CVidOutConnect() override {
    if (m_pStreamParams != nullptr) m_pStreamParams->Release(-1);
  }
  CVidOutConnect(const CVidOutConnect&) = delete;
  CVidOutConnect& operator=(const CVidOutConnect&) = delete;

  StreamParameters* m_pStreamParams;
  RK_UINT32 m_transactionId;
};

#endif
