// ZtScheduleItemParts.h: what the schedule engine owns of its items: their timing and the operations of
// their catalog.
#ifndef ZT_SYSTEM_ZTSCHEDULEITEMPARTS_H
#define ZT_SYSTEM_ZTSCHEDULEITEMPARTS_H

#include <string>

class ZtScheduleItem;

// The items and their catalog are value types of libZtValueTypes, a level above the runtime. The
// engine reaches them through these parts alone, whose layout and type information are the
// runtime's: a call or a field read on the value types' own classes would name their type
// information, which only that library defines, wherever the calls are checked.

/// An item's timing: its id, the URI of the event it belongs to, its start and end (UTC texts
/// "%Y-%m-%dT%H:%M:%S", compared as texts), and what the engine marks on it (see ZtScheduleItem).
struct ZtScheduleItemTimes {
  std::string id;
  std::string eventURI;
  std::string startTimeStr;
  std::string endTimeStr;
  int transition = 0;
  bool active = false;
};

/// The catalog operations the engine calls; ZtScheduleItemCatalog documents them.
class IZtScheduleItemList {
 public:
  virtual ~IZtScheduleItemList() = default;
  virtual int AddEntry(ZtScheduleItem* item) = 0;
  virtual ZtScheduleItem* GetEntry(unsigned int i, ZtScheduleItem** out) = 0;
  virtual void DeleteEntry(unsigned int i) = 0;
  virtual unsigned int GetNumberOfEntries() = 0;
  virtual void ClearEntries() = 0;
};

#endif
