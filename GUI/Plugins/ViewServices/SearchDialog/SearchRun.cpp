// SearchRun.cpp: a search over every online recorder and the collection of its answers.
#include "DUIList.h"
#include "DUISearchResults.h"
#include "QueryHandler.h"
#include "SearchTab.h"
#include "System/DUIMessageBox.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiBaseAg.h"
#include "System/GuiVideoOutputAg.h"
#include "System/GuiVideoOutputQuery.h"
#include "System/GuiVideoOutputStream.h"
#include "System/InfoBar.h"
#include "System/MediaEvents.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/SearchEvents.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtIsoText.h"
#include "System/ZtMessageBox.h"

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QDialog>
#include <QHash>
#include <QPushButton>

#include <new>

namespace {

const char* const kStreamQueryGuid = "DC0C4F84-0493-44f2-A4CD-BF87F9D3731D";
const char* const kCameraClass = "COnlineCameraDeviceObj";
/// The attribute that names the camera a camera replaced.
const char* const kReplacedAttribute = "SYS_ReplacedDeviceUdn";
constexpr int kAgentTtl = 12000;

// Values are rows of the type filter combo box. Rows 3 to 8 have no name here and each stand for
// one record type, found in kTypeOfEntry at row minus 3.
enum TypeFilter { kAllTypes = 0, kTickedTypes = 1, kLockedOnly = 2 };
// The order is shared by two users: filter rows 3 to 8 and the `ticked` array in
// QuerySelectedEvents. Moving an entry means changing both; row 5, for example, gives index 2,
// "AlarmRecord".
const char* const kTypeOfEntry[] = {"TimedRecord",  "MotionRecord", "AlarmRecord",
                                    "ManualRecord", "MarkRecord",   "AnalyticRecord"};

/// A framework reference, given back on every path.
template <class T>
struct Ref {
  // Often filled through its address as an out parameter, so it has to be null at that moment or
  // the reference it held would be lost.
  T* p = nullptr;
  Ref() = default;
  // A copy would release the same reference a second time.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (p != nullptr) p->Release(-1);
  }
};

// Returns null when the loader leaves `made` unset, so callers test the result. They keep it in a
// Ref, which gives the reference back.
StreamQuery* NewQuery() {
  Zentorr<DynamicRef<MultiLock>>* made = nullptr;
  ZentorrLoader::LoadClass(CRkGuid(kStreamQueryGuid), &made, 1);
  return static_cast<StreamQuery*>(made);
}

}  // namespace

// Takes the lock itself, and QMutex is not recursive: a call from code that already holds
// _SearchLock would deadlock.
int CSearchTab::ActiveSearches() {
  QMutexLocker<QMutex> held(&_SearchLock);
  return _ActiveSearches;
}

// Matches on the device an agent is bound to at this moment; unbound agents are passed over. When
// none matches, the result has a null `plugin`, which is what callers test.
CSearchTab::RecorderAgent CSearchTab::AgentOf(const QString& recorderUdn) {
  for (const RecorderAgent& agent : std::as_const(_AgentList)) {
    COnlineDeviceObj* bound = agent.plugin->GetDevice();
    if (bound != nullptr && bound->GetUdn() == recorderUdn) return agent;
  }
  return {};
}

void CSearchTab::SearchButtonSlot() {
  // The lock covers only the tab's own work: a box shown with it held would run a nested event
  // loop in which the answers could not count themselves.
  const Outcome outcome = StartSearch();
  // The two outcomes handled here are reported after StartSearch has released the lock. For the
  // others StartSearch has either shown its own text, sent the queries or ignored the press
  // because a search is still going on.
  if (outcome == Outcome::NoRecorder) {
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin("CDUIMessageBox");
    if (auto* box = static_cast<CDUIMessageBox*>(plugin)) {
      box->SetParentWidget(QApplication::activeWindow());
      box->SetMessage(QStringLiteral("Ostrel"), SearchViewText("LMX_NO_NVRS"));
      box->Release(-1);
    }
  } else if (outcome == Outcome::NothingSent) {
    ShowInfo(SearchViewText("VIDEO_SEARCH_ERR"), 20, 3);
  }
}

// Checks the operator's choices, records them in the _sent fields, then sends queries to each
// online recorder. The answers come back later through customEvent, which counts _ActiveSearches
// down. The caller must not hold _SearchLock, as it is held here from start to end.
CSearchTab::Outcome CSearchTab::StartSearch() {
  QMutexLocker<QMutex> held(&_SearchLock);
  if (_searchResults->IsRunning()) return Outcome::Nothing;
  // Outstanding answers block a new search only until the time-out, so an answer that fails to
  // arrive cannot disable the button for good.
  if (_ActiveSearches > 0 && QDateTime::currentDateTimeUtc() <= _SearchTimeout) return Outcome::Nothing;
  if (_StartTime == _EndTime) {
    ShowInfo(SearchViewText("VIDEO_SEARCH_ERR"), 20, 3);
    if (_pSearchButton != nullptr) _pSearchButton->setFocus(Qt::OtherFocusReason);
    if (_pCustomSearchList != nullptr) {
      _pCustomSearchList->clear();
      _pCustomSearchList->setSortingEnabled(false);
    }
    return Outcome::Nothing;
  }
  // An empty list means "all cameras" from here on: the queries then go out without a source. That
  // is why the check below has to stop a camera selection with nothing in it, which would
  // otherwise search everything.
  QStringList udns = CalcDeviceFilters();
  AddReplacedDevicesToList(udns);
  if (_pCameraFilterList != nullptr && _pCameraFilterList->currentIndex() == 1 && udns.isEmpty()) {
    ShowInfo(SearchViewText("VIDEO_SEARCH_NO_SELECTED_CAMERAS"), 30, 3);
    return Outcome::Nothing;
  }
  const bool anyType = _types.continuous || _types.motion || _types.alarm || _types.manual || _types.marked ||
                       _types.locked || _types.analytic;
  if (_pTypeFilterList != nullptr && _pTypeFilterList->currentIndex() == kTickedTypes && !anyType) {
    ShowInfo(SearchViewText("VIDEO_SEARCH_NO_SELECTED_TYPES"), 30, 3);
    return Outcome::Nothing;
  }
  // Qt stacks override cursors, so the flag keeps a second one from being pushed. Past this point,
  // an exit with no query outstanding has to call RestoreCursor, since no answer will arrive to do
  // it.
  if (!_cursorSet) {
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    _cursorSet = true;
  }
  _ActiveSearches = 0;
  _SearchTimeout = QDateTime::currentDateTimeUtc().addSecs(kSearchTimeoutSec);
  _searchResults->Clear();
  _aLotOfResults = false;
  if (_pSearchButton != nullptr) _pSearchButton->setFocus(Qt::OtherFocusReason);
  if (_pDlg != nullptr) {
    _pDlg->raise();
    _pDlg->activateWindow();
  }
  if (_pCustomSearchList != nullptr) {
    _pCustomSearchList->setFocus(Qt::OtherFocusReason);
    _pCustomSearchList->clear();
  }
  ShowInfo(SearchViewText("VIDEO_SEARCH_STATUS"), 30, -1);

  QDateTime startUtc;
  QDateTime endUtc;
  // If a conversion throws, its target can still be the invalid default QDateTime; the validity
  // check below then ends the search before anything is sent.
  try {
    CUtility::ConvertToUTC(_StartTime, &startUtc, true);
    CUtility::ConvertToUTC(_EndTime, &endUtc, true);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (!_StartTime.isValid() || !_EndTime.isValid() || !startUtc.isValid() || !endUtc.isValid()) {
    RestoreCursor();
    return Outcome::NothingSent;
  }
  const QByteArray from = ZtIsoText(startUtc).toUtf8();
  const QByteArray to = ZtIsoText(endUtc).toUtf8();
  // The operator can change the dates and filters while pages are still arriving. AskAsBefore
  // builds the follow-up queries from these saved values, so that all pages of a query belong to
  // the same question.
  _sentFrom = from;
  _sentTo = to;
  _sentAllCameras = udns.isEmpty();
  _sentTypeIndex = _pTypeFilterList != nullptr ? _pTypeFilterList->currentIndex() : kAllTypes;
  _sentLocked = _types.locked;

  ZtPtrList<COnlineDeviceObj> recorders;
  {
    // The list mutex is held just for the assignment; the loop below calls into agents and
    // recorders without it.
    QMutexLocker<QMutex> listHeld(&_NVRListMutex);
    recorders = _NVRList;
  }
  if (recorders.isEmpty()) {
    RestoreCursor();
    return Outcome::NoRecorder;
  }
  // Every online recorder is asked about every chosen camera. With 2 recorders, 3 cameras and 2
  // ticked types, 2 * 3 * 2 = 12 queries go out and _ActiveSearches ends at 12. The try block is
  // inside the loop so that one failing recorder does not stop the rest.
  for (int r = 0; r < recorders.count(); ++r) {
    COnlineDeviceObj* recorder = recorders.at(r);
    Ref<StreamQuery> query;
    try {
      query.p = NewQuery();
      if (recorder == nullptr || query.p == nullptr || recorder->GetState() != ONLINE) continue;
      // Agents are kept in _AgentList and reused by later searches. The plug-in reference from the
      // factory stays with the list entry and is released here only when the plug-in is rejected.
      RecorderAgent agent = AgentOf(recorder->GetUdn());
      if (agent.plugin == nullptr) {
        IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_VIDEOOUTPUT_AGENT);
        if (plugin == nullptr) continue;
        agent.plugin = dynamic_cast<CGuiBaseAg*>(plugin);
        agent.catalogs = AsVideoOutputQuery(plugin);
        agent.stream = AsVideoOutputStream(plugin);
        // A plug-in under the agent's name without the search's parts asks this recorder nothing.
        if (agent.plugin == nullptr || agent.catalogs == nullptr || agent.stream == nullptr) {
          plugin->Release(-1);
          continue;
        }
        agent.plugin->SetDeviceAgentTTL(kAgentTtl);
        _AgentList.append(agent);
      }
      // This binding is what AgentOf looks for, both in the next search and when HandlePage needs
      // the agent for a further page.
      agent.plugin->SetDevice(recorder);
      query.p->SetStartTime(from.constData());
      query.p->SetEndTime(to.constData());
      if (udns.isEmpty()) {
        QuerySelectedEvents(agent, query.p);
      } else {
        // The same query object serves all cameras, each pass overwriting the source of the one
        // before.
        for (const QString& udn : std::as_const(udns)) {
          query.p->SetSourceURI(udn.toUtf8().constData(),
                                agent.plugin->GetVideoOutputServiceID(udn).toUtf8().constData());
          QuerySelectedEvents(agent, query.p);
        }
      }
    } catch (const CRkException& e) {
      CMsgLogger::Instance()->LogException(e, 1);
    } catch (...) {  // NOLINT(bugprone-empty-catch): a recorder that fails otherwise is left out
    }
  }
  if (_ActiveSearches > 0) return Outcome::Sent;
  // Nothing went out (every recorder offline or failing, or only "locked" ticked): the operator is
  // told and not left with the wait cursor.
  RestoreCursor();
  return Outcome::NothingSent;
}

// Counts after QueryAsync has returned, so a call that throws leaves no answer to wait for.
// StartSearch holds _SearchLock around this, which keeps customEvent from counting down in
// between.
void CSearchTab::SendQuery(const RecorderAgent& agent, StreamQuery* query) {
  agent.stream->QueryAsync(query, _pQueryHandler, kSearchTimeoutSec);
  ++_ActiveSearches;
}

// Repeats the conditions of the first query on a new query object, from the _sent values and not
// from the widgets. The camera and the ticked type are not saved per query, so they are read back
// from an entry of the page just received. The caller adds the query id and the next entry.
void CSearchTab::AskAsBefore(StreamQuery* query, StreamParameters* lastEntry,
                             const std::string& cameraService) {
  query->SetStartTime(_sentFrom.constData());
  query->SetEndTime(_sentTo.constData());
  const bool locked = _sentTypeIndex == kLockedOnly || (_sentTypeIndex == kTickedTypes && _sentLocked);
  query->SetDeletionPriority(locked ? MEDIA::LOCK : MEDIA::UNDEFINED);
  if (!_sentAllCameras) {
    // A query for one camera answers with that camera's recordings only.
    std::string camera;
    std::string service;
    lastEntry->GetSourceURI(camera, service);
    query->SetSourceURI(camera.c_str(), cameraService.c_str());
  }
  if (_sentTypeIndex == kAllTypes) {
    query->SetEventURN("AllRecord");
  } else if (_sentTypeIndex == kTickedTypes) {
    // One query per ticked type: its entries are all of the type it asked for.
    query->SetEventURN(lastEntry->GetEventType().c_str());
  } else if (_sentTypeIndex >= 3 && _sentTypeIndex <= 8) {
    query->SetEventURN(kTypeOfEntry[_sentTypeIndex - 3]);
  }
}

// Sends one query for "all", "locked only" or a single type, and one per ticked type for the
// custom filter: motion and alarm ticked give two. Each goes through SendQuery and so adds one
// expected answer.
void CSearchTab::QuerySelectedEvents(const RecorderAgent& agent, StreamQuery* query) {
  if (agent.stream == nullptr || query == nullptr) return;
  // The query may come from the previous camera's pass, so the priority is reset before a case
  // sets it.
  query->SetDeletionPriority(MEDIA::UNDEFINED);
  const int index = _pTypeFilterList != nullptr ? _pTypeFilterList->currentIndex() : kAllTypes;
  switch (index) {
    case kAllTypes:
      query->SetEventURN("AllRecord");
      SendQuery(agent, query);
      break;
    case kTickedTypes: {
      // "Locked" is not a record type with a query of its own; it sets the priority on the queries
      // for the other ticked types.
      if (_types.locked) query->SetDeletionPriority(MEDIA::LOCK);
      const bool ticked[] = {_types.continuous, _types.motion, _types.alarm,
                             _types.manual,     _types.marked, _types.analytic};
      for (int i = 0; i < 6; ++i) {
        if (!ticked[i]) continue;
        query->SetEventURN(kTypeOfEntry[i]);
        SendQuery(agent, query);
      }
      break;
    }
    case kLockedOnly:
      query->SetDeletionPriority(MEDIA::LOCK);
      SendQuery(agent, query);
      break;
    // Row 4, for example, takes index 1, "MotionRecord". A row outside 0 to 8, such as -1 for a
    // combo box without a current entry, sends the query with no record type set.
    default:
      if (index >= 3 && index <= 8) query->SetEventURN(kTypeOfEntry[index - 3]);
      SendQuery(agent, query);
      break;
  }
}

void CSearchTab::AddReplacedDevicesToList(QStringList& udns) {
  CDataStore* store = CDataStore::Instance();
  // Collected apart and appended after the loop, because growing `udns` while iterating over it
  // would invalidate the iterators. If camera A names B as the one it replaced, {A} becomes {A,
  // B}; B's own predecessor is not followed. An empty list stays empty and so keeps its meaning of
  // all cameras.
  QStringList replaced;
  for (const QString& udn : std::as_const(udns)) {
    COnlineDeviceObj* device = store->FindOnlineDevice(udn);
    if (device == nullptr || device->GetClassName() != QLatin1String(kCameraClass)) continue;
    const QString old = device->GetAttribute(QString::fromLatin1(kReplacedAttribute));
    if (old.isEmpty()) continue;
    COnlineDeviceObj* predecessor = store->FindOnlineDevice(old);
    if (predecessor != nullptr && predecessor->GetClassName() == QLatin1String(kCameraClass))
      replaced << predecessor->GetUdn();
  }
  udns << replaced;
}

// Receives the answers on the GUI thread. A page or a failure can complete one query; when the
// last is complete the result list is built, and the kResultsBuilt event then restores the cursor
// and shows the summary.
void CSearchTab::customEvent(QEvent* event) {
  // Before the first read of the event, its type included: the reply sink posted it under this lock.
  ZtMediaEvents::Arrived();
  const int type = static_cast<int>(event->type());
  bool finished = false;
  if (type == ZtGuiEvent::kSearchResults) {
    // False while a further page has been requested: that query is still outstanding and must not
    // be counted yet.
    finished = HandlePage(event);
  } else if (type == ZtGuiEvent::kActionFailed) {
    finished = true;
  } else if (type == ZtSearchView::kResultsBuilt) {
    // Restored before the message box opens, which would otherwise appear under the wait cursor.
    RestoreCursor();
    if (IsShown() && _aLotOfResults) {
      ZtMessageBox::information(nullptr, SearchViewText("LMX_ENHANCED_SEARCH"),
                                SearchViewText("VIDEO_SEARCH_LIMIT"), QString(), QString(), QString(), 0, -1);
    }
    const int rows = _pCustomSearchList != nullptr ? _pCustomSearchList->topLevelItemCount() : 0;
    QString summary;
    if (rows == 0) {
      summary = SearchViewText("VIDEO_SEARCH_ERR");
    } else {
      _pCustomSearchList->setCurrentItem(_pCustomSearchList->topLevelItem(0));
      summary = rows == 1 ? SearchViewText("VIDEO_SEARCH_DONE_ONE")
                          : SearchViewText("VIDEO_SEARCH_DONE_COUNT").arg(rows);
    }
    if (IsShown()) {
      ShowInfo(summary, 20, 3);
      UpdateKeyBoardBtns();
    }
    return;
  } else {
    return;
  }
  if (!finished) return;
  if (!_SearchLock.tryLock()) {
    // A search is being started further down this thread's stack: this answer counts once it is
    // done, never blocking the GUI thread.
    QCoreApplication::postEvent(this, new CActionFailed(0, QString()));
    return;
  }
  // An answer with no query outstanding (a late one, after the time-out let a new search start)
  // must not build the list a second time: its rows would all appear twice.
  const bool last = _ActiveSearches > 0 && --_ActiveSearches == 0;
  _SearchLock.unlock();
  if (!last) return;
  // On a visible tab the wait cursor stays until kResultsBuilt arrives. A hidden tab builds
  // nothing, so the cursor is restored here.
  if (IsShown()) {
    _searchResults->Build();
  } else {
    _searchResults->Clear();
    RestoreCursor();
  }
}

// Adds the permitted entries of one page to the results and asks for the next page if there is
// one. True means the query is complete and may be counted; false means another page is on its
// way, or that the event carried no catalog.
bool CSearchTab::HandlePage(QEvent* event) {
  auto* page = static_cast<CSearchResults*>(event);
  StreamCatalog* catalog = page->m_pCatalog;
  if (catalog == nullptr) return false;
  // The reference the handler took for this event is given back on every path.
  Ref<StreamCatalog> held;
  held.p = catalog;
  page->m_pCatalog = nullptr;
  const unsigned entries = catalog->GetNumberOfEntries();
  if (entries == 0 || !IsShown()) return true;
  const unsigned next = catalog->GetNextEntry();
  std::string queryId;
  unsigned extra = 0;
  catalog->GetQueryId(queryId, &extra);

  CDataStore* store = CDataStore::Instance();
  COnlineDeviceObj* recorder = nullptr;
  std::string outputUdn;
  std::string outputService;
  std::string cameraService;
  Ref<StreamParameters> lastEntry;
  // Remembers the MaySearch answer per camera, so a page with many entries of one camera asks
  // once.
  QHash<QString, bool> allowed;
  for (unsigned i = 0; i < entries; ++i) {
    Ref<StreamParameters> entry;
    catalog->GetEntry(i, &entry.p);
    if (entry.p == nullptr) continue;
    Ref<StreamSession> session;
    session.p = entry.p->GetStreamSession();
    if (session.p == nullptr) continue;
    std::string cameraUdn;
    std::string serviceId;
    session.p->GetSourceURI(cameraUdn, serviceId);
    const QString camera = QString::fromStdString(cameraUdn);
    if (!_deviceMap.contains(camera)) continue;
    if (QString::fromStdString(serviceId).contains(QLatin1String("AudioOutput"))) continue;
    auto right = allowed.find(camera);
    if (right == allowed.end()) right = allowed.insert(camera, MaySearch(camera));
    if (!right.value()) continue;
    _searchResults->Add(entry.p);
    std::string udn;
    std::string service;
    session.p->GetOutputURI(udn, service);
    // Remembers the last accepted entry whose output device the data store knows. The follow-up
    // query goes to that device and takes its camera and type from that entry.
    if (COnlineDeviceObj* device = store->FindOnlineDevice(QString::fromStdString(udn))) {
      recorder = device;
      outputUdn = udn;
      outputService = service;
      cameraService = serviceId;
      // The loop's own Ref gives `entry` back at the end of this pass, so lastEntry needs a
      // reference of its own, after letting go of the earlier one.
      if (lastEntry.p != nullptr) lastEntry.p->Release(-1);
      lastEntry.p = entry.p;
      lastEntry.p->AddRef(1);
    }
  }
  if (recorder == nullptr || next == 0) return true;
  const RecorderAgent agent = AgentOf(recorder->GetUdn());
  if (agent.plugin == nullptr) return true;
  Ref<StreamQuery> query;
  try {
    query.p = NewQuery();
    if (query.p == nullptr) return true;
    // The count covers the results of all queries in this search. It is tested between pages, so
    // the total can pass the limit by part of a page, and a count exactly at the limit still
    // fetches one more.
    if (IsShown() && _searchResults->Count() <= kResultLimit) {
      AskAsBefore(query.p, lastEntry.p, cameraService);
      query.p->SetOutputURI(outputUdn.c_str(), outputService.c_str());
      query.p->SetQueryId(queryId.c_str());
      query.p->SetNextEntry(next);
      // Sent directly and not through SendQuery: this continues a query that is already counted.
      // Counting it again would leave _ActiveSearches above 0 after the last page, and the list
      // would not be built.
      agent.stream->QueryAsync(query.p, _pQueryHandler, kSearchTimeoutSec);
      return false;
    }
    _aLotOfResults = true;
    // With the recorder's query id, or the recorder would not know which query to close.
    AskAsBefore(query.p, lastEntry.p, cameraService);
    query.p->SetQueryId(queryId.c_str());
    query.p->SetNextEntry(catalog->GetTotalEntries());
    // Closes the paged query on the recorder; synchronous, up to the query time-out. The answer is
    // not wanted.
    Ref<StreamCatalog> closing;
    closing.p = agent.catalogs->Query(recorder, query.p, kSearchTimeoutSec, 0);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return true;
}
