// EventsRequest.h: the poll request between a reporting device and an event router.
#ifndef ZT_VALUETYPES_EVENTSREQUEST_H
#define ZT_VALUETYPES_EVENTSREQUEST_H

#include "System/RkGuid.h"
#include "System/RkTypes.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "ZtValueTypesExport.h"

#include <string>

class XMLElement;

/// A poll request: number of events, sequence and transaction numbers,
/// priority, poll interval, timer id, the reporting device's UDN, and the
/// destination router's UDN and URL, which `Clear` and `Clone` leave alone
/// so that a reused request keeps its destination.
///
/// XML form, all values in attributes: "requestParams" (numEvents, seqNum,
/// transNum, eventPriority, pollFreq, timerId), "destination" (udn, url) and
/// "source" (udn). The reader clears first and reads numbers as the C
/// library does. Nothing throws of its own; `ToXML`, `FromXML`, `ToStr` and
/// `FromStr` answer 0 for any failure. Takes no lock.
class ZTVALUETYPES_EXPORT EventsRequest : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  EventsRequest();
  EventsRequest(const EventsRequest&) = delete;
  EventsRequest& operator=(const EventsRequest&) = delete;
  ~EventsRequest() override;

  /// D6EEDD59-3024-4116-A928-6E3A02DF9FF3
  static CRkGuid Guid() { return CRkGuid(0xD6EEDD59u, 0x3024, 0x4116, 0xA9286E3A02DF9FF3ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  /// The six numbers 0, no source; the destination stays.
  virtual void Clear();
  /// Copies the other request's numbers and source; the destination stays.
  virtual void Clone(const EventsRequest& other);
  virtual void SetNumberOfEvents(int count);
  virtual int GetNumberOfEvents();
  virtual void SetSequenceNumber(unsigned int sequence);
  virtual unsigned int GetSequenceNumber();
  virtual void SetTransactionNumber(unsigned int transaction);
  virtual unsigned int GetTransactionNumber();
  virtual void SetEventPriority(unsigned int priority);
  virtual unsigned int GetEventPriority();
  virtual void SetPollInterval(unsigned int interval);
  virtual unsigned int GetPollInterval();
  virtual void SetTimerId(unsigned int id);
  virtual unsigned int GetTimerId();
  /// Null stores the empty text, as the other two text setters.
  virtual void SetEventsSourceUdn(const char* udn);
  virtual std::string GetEventsSourceUdn();
  virtual void SetDestinationRouterUdn(const char* udn);
  virtual std::string GetDestinationRouterUdn();
  virtual void SetDestinationRouterUrl(const char* url);
  virtual std::string GetDestinationRouterUrl();
  virtual int ToStr(const char* rootName, std::string& out);
  virtual int FromStr(const char* rootName, std::string& text);
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

 private:
  friend XMLElement& operator<<(XMLElement& element, EventsRequest& request);
  friend XMLElement& operator>>(XMLElement& element, EventsRequest& request);

  int m_numEvents;
  unsigned int m_seqNum;
  unsigned int m_transNum;
  unsigned int m_priority;
  unsigned int m_pollInterval;
  unsigned int m_timerId;
  std::string m_sourceUdn;
  std::string m_destinationUdn;
  std::string m_destinationUrl;
};

ZTVALUETYPES_EXPORT XMLElement& operator<<(XMLElement& element, EventsRequest& request);
ZTVALUETYPES_EXPORT XMLElement& operator>>(XMLElement& element, EventsRequest& request);

#endif
