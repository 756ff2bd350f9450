// QueryHandler.cpp: the search tab's reply sink.
#include "QueryHandler.h"

#include "System/MediaEvents.h"
#include "System/MsgLogger.h"
#include "System/SearchEvents.h"
#include "System/StreamCatalog.h"
#include "System/ZtOS.h"

#include <new>

CQueryHandler::~CQueryHandler() = default;

void CQueryHandler::OnQueryAsync(StreamCatalog* catalog) {
  if (_pClient == nullptr || catalog == nullptr) return;
  auto* event = new (std::nothrow) CSearchResults();
  if (event == nullptr) {
    ZtOS::ZtWriteLog(3, "OnQueryAsync: no memory for the answer");
    return;
  }
  catalog->AddRef(1);
  event->m_pCatalog = catalog;
  ZtMediaEvents::Post(_pClient, event);
}

void CQueryHandler::OnActionError(UpnpActionResponse& response, CRkException& error) {
  if (_pClient == nullptr) return;
  try {
    auto* event = new CActionFailed(0, QString());
    // The response's record belongs to the control point and is freed after this call: only its
    // texts travel with the event.
    event->m_response.SetActionName(response.GetActionName().c_str());
    event->m_response.SetDeviceUDN(response.GetDeviceUDN().c_str());
    event->m_response.SetServiceID(response.GetServiceID().c_str());
    event->m_exception = error;
    ZtMediaEvents::Post(_pClient, event);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}
