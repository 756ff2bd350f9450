// KBDLogger.h: a small trace writer for the input-device plug-ins: texts, numbers, raw events by
// name and date stamps, chained as a stream. It is silent until its stream's file is opened.
#ifndef ZT_HID_KBDLOGGER_H
#define ZT_HID_KBDLOGGER_H

#include "System/ZtHidEvents.h"
#include "ZtHidExport.h"

#include <fstream>
#include <map>
#include <string>

class ZTHID_EXPORT KBDLogger {
 public:
  /// The name of an event's usage code; false, with a note instead, when it has none.
  bool getEventName(int event, std::string& str);
  /// "{<prefix>)" when a prefix is given, then month-day-year hour:minute:second.milliseconds and a
  /// line break, without leading zeros, in the stream's number base.
  void timeStamp(const char* prefixText);
  /// The same for a given time (milliseconds since the epoch), in local time.
  void timeStamp(const char* prefixText, long long epochMs);
  void init_event_names();
  /// Which file is written and when is the owner's: nothing here opens or closes it.
  std::ofstream& Stream() { return m_stream; }

 private:
  friend ZTHID_EXPORT KBDLogger& operator<<(KBDLogger&, const char*);
  friend ZTHID_EXPORT KBDLogger& operator<<(KBDLogger&, const std::string&);
  friend ZTHID_EXPORT KBDLogger& operator<<(KBDLogger&, int);
  friend ZTHID_EXPORT KBDLogger& operator<<(KBDLogger&, unsigned int);
  friend ZTHID_EXPORT KBDLogger& operator<<(KBDLogger&, const ZtRawLinuxHIDEvent*&);
  friend ZTHID_EXPORT KBDLogger& operator<<(KBDLogger&, const HIDDEVEVENT&);
  friend ZTHID_EXPORT void hex(KBDLogger&);
  friend ZTHID_EXPORT void dec(KBDLogger&);
  friend ZTHID_EXPORT KBDLogger& flush(KBDLogger&);
  friend ZTHID_EXPORT KBDLogger& endl(KBDLogger&);

  std::ofstream m_stream;
  static std::map<int, std::string> m_mapEventNames;
};

ZTHID_EXPORT KBDLogger& operator<<(KBDLogger& log, const char* text);
ZTHID_EXPORT KBDLogger& operator<<(KBDLogger& log, const std::string& text);
ZTHID_EXPORT KBDLogger& operator<<(KBDLogger& log, int number);
ZTHID_EXPORT KBDLogger& operator<<(KBDLogger& log, unsigned int number);
ZTHID_EXPORT KBDLogger& operator<<(KBDLogger& log, const ZtRawLinuxHIDEvent*& event);
ZTHID_EXPORT KBDLogger& operator<<(KBDLogger& log, const HIDDEVEVENT& event);
ZTHID_EXPORT void hex(KBDLogger& log);
ZTHID_EXPORT void dec(KBDLogger& log);
ZTHID_EXPORT KBDLogger& flush(KBDLogger& log);
ZTHID_EXPORT KBDLogger& endl(KBDLogger& log);
ZTHID_EXPORT KBDLogger& stamp(KBDLogger& log);

#endif
