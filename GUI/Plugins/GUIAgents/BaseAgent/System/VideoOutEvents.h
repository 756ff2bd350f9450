// VideoOutEvents.h: the replies a video output sink posts to its owner: the catalog of a stream
// query and the parameters of a connect.
#ifndef ZT_GUIAGENTS_VIDEOOUTEVENTS_H
#define ZT_GUIAGENTS_VIDEOOUTEVENTS_H

#include "System/GuiEvents.h"
#include "System/RkTypes.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"

#include <QEvent>

/// The camera's catalog from "Query". The event holds one reference from its creation and gives it
/// back when it is deleted, so that a handled, a dropped and a never-delivered reply release it
/// alike; receivers never release it themselves.
class CVidOutQuery : public QEvent {
 public:
  CVidOutQuery(StreamCatalog* catalog, RK_UINT32 transactionId)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kVidOutQuery)),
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
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kVidOutConnect)),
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
