// QueryHandler.h: the search tab's reply sink for asynchronous stream queries: each answer and each
// failure becomes an event posted to the tab.
#ifndef ZT_SEARCHDIALOG_QUERYHANDLER_H
#define ZT_SEARCHDIALOG_QUERYHANDLER_H

#include "System/MediaAsync.h"

#include <QObject>

class StreamParameters;

/// Runs on the control point's threads and touches nothing but the events it posts: an answer page
/// as CSearchResults (1899) holding one reference to the catalogue for the receiver, a failure as
/// CActionFailed (1930) with the response's texts and a copy of the exception. Not counted: the tab
/// deletes it after every agent has dropped it.
class CQueryHandler : public VideoOutputAsync {
 public:
  explicit CQueryHandler(QObject* client) : _pClient(client) {}
  ~CQueryHandler() override;
  CQueryHandler(const CQueryHandler&) = delete;
  CQueryHandler& operator=(const CQueryHandler&) = delete;

  void OnQueryAsync(StreamCatalog* catalog) override;
  void OnActionError(UpnpActionResponse& response, CRkException& error) override;
  void OnConnectAsync(StreamParameters* /*parameters*/) override {}

 private:
  QObject* _pClient;
};

#endif
