// EnhancedSearchResultItem.cpp: the search dialog's result row.
#include "EnhancedSearchResultItem.h"

#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/Utility.h"
#include "System/ZtTrans.h"

#include <QTreeWidget>

#include <utility>

namespace {

// Turns one found stream into a row of texts and keeps beside them the instants and the event type
// they were made from. The constructor names the camera, then stores the event type before it
// calls ShowTimes, which reads it to leave a mark's end blank. Type texts go through a key, and a
// key without a translation is shown as it stands. Once the row is in a list, sorting works on the
// kept values for the time and lock columns.
QString Translated(const char* key) {
  QString text;
  const QString name = QString::fromLatin1(key);
  return CZtTrans::Instance()->GetText(name, &text) ? text : name;
}

// Any type not listed here, an empty one included, counts as continuous: "TimedRecord" gives
// SEARCH_CONTINUOUS_EVENT.
const char* TypeKey(const QString& urn) {
  if (urn == QLatin1String("MarkRecord")) return "SEARCH_MARKED_EVENT";
  if (urn == QLatin1String("AlarmRecord")) return "SEARCH_ALARM_EVENT";
  if (urn == QLatin1String("MotionRecord")) return "SEARCH_MOTION_EVENT";
  if (urn == QLatin1String("ManualRecord")) return "SEARCH_MANUAL_EVENT";
  if (urn == QLatin1String("AnalyticRecord")) return "SEARCH_ANALYTIC_EVENT";
  return "SEARCH_CONTINUOUS_EVENT";
}

}  // namespace

LMXEnhancedSearchResultItem::LMXEnhancedSearchResultItem(QTreeWidget* parent, QString nvrUid,
                                                         StreamParameters* streamParams, QDateTime localStart,
                                                         QDateTime localEnd)
    : CSearchResultsItem(nvrUid, streamParams, OwnTexts{}),
      _start(std::move(localStart)),
      _end(std::move(localEnd)) {
  CDataStore* store = CDataStore::Instance();
  QString camera;
  if (streamParams != nullptr) {
    std::string udn;
    std::string serviceId;
    streamParams->GetSourceURI(udn, serviceId);
    camera = QString::fromStdString(udn);
  }
  COnlineDeviceObj* device = store->FindOnlineDevice(camera);
  setText(NameColumn, device != nullptr ? device->GetName() : camera);
  if (streamParams != nullptr) _eventUrn = QString::fromStdString(streamParams->GetEventType());
  ShowTimes();
  setText(TypeColumn, Translated(TypeKey(_eventUrn)));
  if (parent != nullptr) parent->addTopLevelItem(this);
}

void LMXEnhancedSearchResultItem::ShowTimes() {
  const QString format = CDataStore::Instance()->GetDateTimeFormat();
  setText(StartColumn, CUtility::DateTimeText(_start, format));
  // The blank end is also a signal: the search tab tests this column's text for emptiness to
  // decide whether a row can be locked.
  setText(EndColumn,
          _eventUrn == QLatin1String("MarkRecord") ? QString() : CUtility::DateTimeText(_end, format));
}

bool LMXEnhancedSearchResultItem::operator<(const QTreeWidgetItem& other) const {
  const QTreeWidget* list = treeWidget();
  const int column = list != nullptr ? list->sortColumn() : -1;
  const auto* row = dynamic_cast<const LMXEnhancedSearchResultItem*>(&other);
  if (row == nullptr) return CSearchResultsItem::operator<(other);
  switch (column) {
    case NameColumn:
    case TypeColumn:
      return text(column) < other.text(column);
    case StartColumn:
      return _start < row->_start;
    case EndColumn:
      return _end < row->_end;
    case LockedColumn:
      // Two locked or two unlocked rows give false both ways and so count as equal, which keeps
      // this the strict order a sort needs.
      return IsLocked() && !row->IsLocked();
    default:
      return false;
  }
}
