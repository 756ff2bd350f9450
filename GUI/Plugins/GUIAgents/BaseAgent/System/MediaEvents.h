// MediaEvents.h: the events an audio agent's reply sink posts to its owner, and the sink that posts them.
#ifndef ZT_GUIAGENTS_MEDIAEVENTS_H
#define ZT_GUIAGENTS_MEDIAEVENTS_H

#include "System/GuiEvents.h"
#include "System/MediaAsync.h"
#include "System/RkException.h"
#include "System/RkTypes.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/UpnpActionResponse.h"

#include <QCoreApplication>
#include <QEvent>
#include <QObject>
#include <QString>

#include <atomic>
#include <mutex>
#include <new>
#include <utility>

namespace ZtMediaEvents {

// Replies cross Qt's event queue, whose locks the race checker does not see: a post and the
// owner's first look at an event both pass this lock, which it does see.
inline std::mutex& HandOverMutex() {
  static std::mutex mutex;
  return mutex;
}

/// Posts `event` to `owner` (which takes it over) from any thread.
inline void Post(QObject* owner, QEvent* event) {
  std::lock_guard<std::mutex> lock(HandOverMutex());
  QCoreApplication::postEvent(owner, event);
}

/// Called by the owner before it reads a posted event, or deletes one unread.
inline void Arrived() { std::lock_guard<std::mutex> lock(HandOverMutex()); }

/// The transaction number after `id`. 0 is never handed out: a sink starts there, so a reply
/// stamped 0 belongs to no query; after the last 32-bit number the count starts again at 1.
constexpr RK_UINT32 NextTransactionId(RK_UINT32 id) { return id == 0xFFFFFFFFu ? 1 : id + 1; }

}  // namespace ZtMediaEvents

/// The catalog of an asynchronous "Query". The event holds one reference to it from its creation
/// and gives it back when it is deleted, so a receiver that uses it and one that drops it (or an
/// owner destroyed with it still queued) release it alike.
class CAudioOutQuery : public QEvent {
 public:
  CAudioOutQuery(StreamCatalog* catalog, RK_UINT32 transactionId)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAudioOutQuery)),
        m_pCatalog(catalog),
        m_transactionId(transactionId) {
    if (m_pCatalog != nullptr) m_pCatalog->AddRef(1);
  }
  ~CAudioOutQuery() override {
    if (m_pCatalog != nullptr) m_pCatalog->Release(-1);
  }
  CAudioOutQuery(const CAudioOutQuery&) = delete;
  CAudioOutQuery& operator=(const CAudioOutQuery&) = delete;

  /// Borrowed from the event: valid while it lives.
  StreamCatalog* m_pCatalog;
  RK_UINT32 m_transactionId;
};

/// The parameters of an asynchronous "Connect", held as CAudioOutQuery holds its catalog.
class CAudioOutConnect : public QEvent {
 public:
  CAudioOutConnect(StreamParameters* params, RK_UINT32 transactionId)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kAudioOutConnect)),
        m_pStreamParams(params),
        m_transactionId(transactionId) {
    if (m_pStreamParams != nullptr) m_pStreamParams->AddRef(1);
  }
  ~CAudioOutConnect() override {
    if (m_pStreamParams != nullptr) m_pStreamParams->Release(-1);
  }
  CAudioOutConnect(const CAudioOutConnect&) = delete;
  CAudioOutConnect& operator=(const CAudioOutConnect&) = delete;

  StreamParameters* m_pStreamParams;
  RK_UINT32 m_transactionId;
};

/// An asynchronous action that failed: its name only; the response and exception stay empty.
class CActionFailed : public QEvent {
 public:
  CActionFailed(RK_UINT32 transactionId, QString actionName)
      : QEvent(static_cast<QEvent::Type>(ZtGuiEvent::kActionFailed)),
        m_transactionId(transactionId),
        m_strActionName(std::move(actionName)) {}
  CActionFailed(const CActionFailed&) = delete;
  CActionFailed& operator=(const CActionFailed&) = delete;

  RK_UINT32 m_transactionId;
  QString m_strActionName;
  UpnpActionResponse m_response;
  CRkException m_exception;
};

/// The reply sink of an audio agent over the sink base `Base` (AudioOutputAsync or
/// AudioInputAsync): the catalog of "Query", the parameters of "Connect" and the name of a failed
/// action each go to `parent` as one posted event stamped with the transaction id last set; every
/// other reply is dropped. Handlers run on the reply threads and touch nothing but the event; one
/// that cannot be built is dropped. Not counted: its owner deletes it after detaching it.
template <class Base>
class CAudioReplySink : public Base {
 public:
  explicit CAudioReplySink(QObject* parent) : m_pParent(parent) {}

  void SetAsyncId(RK_UINT32 id) { m_asyncId.store(id); }
  RK_UINT32 GetAsyncId() const { return m_asyncId.load(); }

  void OnQueryAsync(StreamCatalog* catalog) override {
    if (catalog == nullptr || m_pParent == nullptr) return;
    PostNew<CAudioOutQuery>(catalog);
  }
  void OnConnectAsync(StreamParameters* parameters) override {
    if (parameters == nullptr || m_pParent == nullptr) return;
    PostNew<CAudioOutConnect>(parameters);
  }
  void OnActionError(UpnpActionResponse& response, CRkException& /*error*/) override {
    if (m_pParent == nullptr) return;
    try {
      const QString action = QString::fromStdString(response.GetActionName());
      auto* event = new (std::nothrow) CActionFailed(m_asyncId.load(), action);
      if (event != nullptr) ZtMediaEvents::Post(m_pParent, event);
    } catch (const CRkException&) {    // NOLINT(bugprone-empty-catch): a reply that cannot be told is dropped
    } catch (const std::bad_alloc&) {  // NOLINT(bugprone-empty-catch): as above
    }
  }

 private:
  template <class Event, class Value>
  void PostNew(Value* value) {
    auto* event = new (std::nothrow) Event(value, m_asyncId.load());
    if (event != nullptr) ZtMediaEvents::Post(m_pParent, event);
  }

  QObject* m_pParent;
  std::atomic<RK_UINT32> m_asyncId{0};
};

#endif
