// VideoWidgetAsync.h: the reply sink of a tile's stream query and connect.
#ifndef ZT_VIDEOTILE_VIDEOWIDGETASYNC_H
#define ZT_VIDEOTILE_VIDEOWIDGETASYNC_H

#include "System/MediaAsync.h"
#include "System/RkTypes.h"

#include <QMutex>
#include <QObject>
#include <QPointer>
#include <QString>

class StreamCatalog;
class StreamParameters;
class UpnpActionResponse;

/// Runs on the threads that deliver the agents' replies and never touches a widget: it posts the
/// query reply (1900), the connect reply (1901) and a failed action (1930) to its receiver, held
/// weakly, stamped with the transaction number it was given. A reply for a receiver that is gone
/// is dropped and its reference released.
class CVideoWidgetAsync : public VideoOutputAsync {
 public:
  explicit CVideoWidgetAsync(QObject* receiver);
  ~CVideoWidgetAsync() override;
  CVideoWidgetAsync(const CVideoWidgetAsync&) = delete;
  CVideoWidgetAsync& operator=(const CVideoWidgetAsync&) = delete;

  void SetAsyncId(RK_UINT32 id);
  RK_UINT32 GetAsyncId();
  void SetSessionId(const QString& sessionId);
  QString GetSessionId();
  void SetConnected(bool bConnected);
  bool IsConnected();
  QObject* Receiver() const { return m_receiver.data(); }

  void OnQueryAsync(StreamCatalog* catalog) override;
  void OnConnectAsync(StreamParameters* parameters) override;
  void OnActionError(UpnpActionResponse& response, CRkException& error) override;

 private:
  QPointer<QObject> m_receiver;
  QMutex m_mutex;
  RK_UINT32 m_asyncId = 0;
  QString m_sessionId;
  bool m_bConnected = false;
};

#endif
