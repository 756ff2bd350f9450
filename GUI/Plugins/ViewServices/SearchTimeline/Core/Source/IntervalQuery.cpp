// IntervalQuery.cpp: the interval query thread of a search data model.
#include "System/IntervalQuery.h"

#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiVideoOutputAg.h"
#include "System/GuiVideoOutputQuery.h"
#include "System/Interval.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/SearchData.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/ThreadCleanup.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtCheckedLocker.h"
#include "System/ZtFormatDateTime.h"
#include "System/ZtIsoText.h"
#include "System/ZtPtrList.h"

#include <new>

namespace {

// The video-output agent's plug-in name.
constexpr const char* kVideoOutputAgent = "GuiVideoOutputAg";

constexpr const char* kMsgGui = "GUI/MsgGUIGen";
constexpr const char* kStreamQueryGuid = "DC0C4F84-0493-44f2-A4CD-BF87F9D3731D";
constexpr const char* kOpenEnd = ".000T.000";
constexpr unsigned kQueryTimeoutSec = 300;
constexpr unsigned kProgressStep = 500;
constexpr unsigned long kPagePauseMs = 5;

/// Seconds of a recorder's UTC text; false when the framework cannot read it.
bool ReadSeconds(const std::string& text, QDateTime* out) {
  long seconds = 0;
  // On failure *out keeps its old value, so a caller must test the result before it uses the time.
  // Only whole seconds pass through here; ParseResults reads the milliseconds of a start on its
  // own.
  if (ZtFormatDateTime::UTCStringToTime(text, &seconds) == 0) return false;
  *out = QDateTime::fromSecsSinceEpoch(seconds, Qt::UTC);
  return true;
}

// The match is exact and case-sensitive. An empty or unknown event type falls through to
// CONTINUOUS, so such an entry is still shown rather than lost.
RECORDTYPE RecordTypeOf(const std::string& eventType) {
  if (eventType == "AlarmRecord" || eventType == "AnalyticRecord") return ALARM;
  if (eventType == "MotionRecord") return MOTION;
  if (eventType == "ManualRecord") return MANUAL;
  if (eventType == "MarkRecord") return MARKED;
  return CONTINUOUS;
}

// The bytes live as long as the returned array. Calling constData() on the temporary is enough for
// one call, since it lasts to the end of the full expression; text needed longer is kept in a
// variable, as run() does with the camera's UDN.
QByteArray Utf8(const QString& text) { return text.toUtf8(); }

/// The recorder that records `camera`: its device object's recorder, else the registry's
/// association that the device manager copied into its attributes.
QString OwnRecorderUdn(COnlineDeviceObj* camera) {
  const QString udn = camera->GetNVRUdn();
  return udn.isEmpty() ? camera->GetAttribute(QStringLiteral("SYS_NvrAssoc")) : udn;
}

/// A reference of the framework, released on every path.
template <class T>
struct Ref {
  // Framework calls that hand out a reference through a pointer argument write straight into p, so
  // p must still be null at that point or the earlier reference would be lost. A Ref must not be
  // copied: both copies would release the same object.
  T* p = nullptr;
  ~Ref() {
    if (p != nullptr) p->Release(-1);
  }
};

}  // namespace

// A negative value means that StopAndWait waits without limit. It is atomic because it is shared
// by all queries and may be set while another thread reads it.
std::atomic<int> CIntervalQuery::s_stopWaitMs{-1};

CIntervalQuery::CIntervalQuery(const QString& udn) : m_sourceUdn(udn) { m_Constraints.reset(); }

// Tells the model that this query's object is going, which is the event that lets a waiting search
// start, and only then makes sure that the thread has ended. Deleting a running query therefore
// blocks until run() returns.
CIntervalQuery::~CIntervalQuery() {
  {
    // The hand-over and the clearing of m_pData share one lock, so Detach either comes first and
    // suppresses the event, or waits until the event is in the model's queue.
    ZtCheckedLocker<QMutex> held(&m_dataMutex);
    // A destructor must not throw: without memory the data object is not told.
    if (m_pData != nullptr && CUtility::IsRunning() && !m_bBypassDtorEvent) {
      if (auto* done = new (std::nothrow) CQuickSearchThreadEvent()) m_pData->HandOver(done);
    }
    m_pData = nullptr;
  }
  // The lock is released before this wait: run() takes m_dataMutex in HandToModel and could not
  // end while the destructor held it.
  if (!isFinished()) {
    SetContinue(false);
    wait();
  }
}

void CIntervalQuery::SetStopWaitMs(int ms) { s_stopWaitMs = ms; }

// Returns false if the limit runs out first; the thread then goes on and ends at its next look at
// Continue(). With a limit of 2000 the caller blocks for at most about two seconds, even if a
// recorder's answer takes longer.
bool CIntervalQuery::StopAndWait() {
  SetContinue(false);
  const int limit = s_stopWaitMs;
  return limit < 0 ? wait() : wait(QDeadlineTimer(limit));
}

void CIntervalQuery::SetEvSearchData(CZtSearchData* data) {
  ZtCheckedLocker<QMutex> held(&m_dataMutex);
  m_pData = data;
}

// Cuts the query off without waiting for the thread. Once this returns, no hand-over to the model
// is in progress and none can follow, because HandToModel looks at m_pData under the same mutex.
// The thread then ends on its own.
void CIntervalQuery::Detach() {
  {
    ZtCheckedLocker<QMutex> held(&m_dataMutex);
    m_pData = nullptr;
    m_bBypassDtorEvent = true;
  }
  SetContinue(false);
}

// Stopping is cooperative: the flag does not interrupt a recorder query that is under way, and
// run() notices it between its steps.
void CIntervalQuery::SetContinue(bool more) {
  QMutexLocker<QMutex> held(&m_ContinueMutex);
  m_bContinue = more;
}

bool CIntervalQuery::Continue() {
  QMutexLocker<QMutex> held(&m_ContinueMutex);
  return m_bContinue;
}

void CIntervalQuery::SetAutoStartFlag(bool flag) { m_bAutoStartFlag = flag; }
// To be called before start(): run() reads the constraints without a lock.
void CIntervalQuery::SetConstraints(StreamQueryConstraints constraints) { m_Constraints = constraints; }
void CIntervalQuery::BypassDtorEvent(bool bypass) {
  ZtCheckedLocker<QMutex> held(&m_dataMutex);
  m_bBypassDtorEvent = bypass;
}

// Takes ownership of the event. With a model it goes into the model's queue; without one it is
// dropped together with what it carries. Locks are taken in the order m_dataMutex, then the
// model's own, so the model must not call into the query while it holds one of those.
void CIntervalQuery::HandToModel(QEvent* event) {
  // Handed over under the lock, so that the model cannot be cut off and destroyed between the
  // look and the hand-over.
  ZtCheckedLocker<QMutex> held(&m_dataMutex);
  if (m_pData == nullptr) {
    CZtSearchData::DropUnhandled(event);
    return;
  }
  m_pData->HandOver(event);
}

void CIntervalQuery::ShowMessage(unsigned number) {
  CRkText* text = CRkText::MfiMsg(kMsgGui, number);
  // The fallback when the catalogue has no such text or it evaluates to nothing: number 12 is then
  // shown as "message 12".
  QString shown = QStringLiteral("message %1").arg(number);
  if (text != nullptr) {
    std::string words;
    {
      // The inner block ends the evaluator's life before the text it worked on is released.
      CRkTextEvaluator evaluator;
      text->Eval(&evaluator, words, nullptr);
    }
    text->Release(-1);
    if (!words.empty()) shown = QString::fromUtf8(words.c_str());
  }
  // Shown by the model on its thread, after the results handed over before it; a model that went
  // has no operator to tell.
  HandToModel(new CSearchMessageEvent(shown));
}

// Turns one catalogue page into intervals and hands them to the model. It returns the entry number
// at which the next page starts, with 0 for no further page, and fills queryId, which the next
// request has to carry. Entries without parameters, a session or readable times are skipped and
// not counted.
int CIntervalQuery::ParseResults(StreamCatalog* catalog, std::string& queryId, COnlineDeviceObj* nvr) {
  // Cut to whole seconds, like the entry times it is compared with.
  const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
  const unsigned n = catalog->GetNumberOfEntries();
  const int result = static_cast<int>(catalog->GetNextEntry());
  unsigned extra = 0;
  catalog->GetQueryId(queryId, &extra);
  for (unsigned i = 0; i < n && CUtility::IsRunning(); ++i) {
    Ref<StreamParameters> entry;
    catalog->GetEntry(i, &entry.p);
    if (entry.p == nullptr) continue;
    Ref<StreamSession> session;
    session.p = entry.p->GetStreamSession();
    if (session.p == nullptr) continue;
    std::string udn;
    std::string serviceId;
    session.p->GetOutputURI(udn, serviceId);
    const std::string startText = session.p->GetStartTime();
    const std::string endText = session.p->GetEndTime();
    const std::string eventType = entry.p->GetEventType();
    // A start the framework cannot read is no recording from 1970: the entry goes, as one
    // without a readable end does.
    QDateTime start;
    QDateTime end;
    if (!ReadSeconds(startText, &start)) continue;
    // ReadSeconds drops the fraction, so it is parsed separately: a start ending in 10:00:05.250
    // gives 250. A text that Qt cannot parse gives -1, which becomes 0 where it is stored.
    const int msec = QDateTime::fromString(QString::fromStdString(startText), Qt::ISODate).time().msec();
    if (endText.empty() || endText == kOpenEnd || !ReadSeconds(endText, &end)) continue;
    // A recording still running may carry an end in the future; it is cut at the present. If its
    // start is in the future too, the next test drops it: at 12:00:00, an entry from 12:00:05 to
    // 12:10:00 would end before it starts. One of zero length stays.
    if (end > now) end = now;
    if (end < start) continue;

    auto* interval = new CInterval(start, end);
    // Each interval gets its own copy of the recorder object, since the stream parameters set on
    // it belong to this one recording.
    COnlineDeviceObj* copy = nvr->Clone();
    copy->SetStreamParameters(entry.p);
    copy->SetState(ONLINE);
    interval->SetDevice(copy);
    interval->SetIntervalUdn(QString::fromStdString(udn));
    interval->SetStartMSec(msec < 0 ? 0 : msec);
    interval->SetDeletionPriority(session.p->GetDeletionPriority());
    interval->SetType(RecordTypeOf(eventType));
    // The interval travels inside the event and belongs to the model once it is handled. During
    // shutdown it is deleted here instead.
    if (CUtility::IsRunning()) {
      HandToModel(new CSearchResults(interval));
    } else {
      delete interval;
    }
    m_bValidResult = true;
    // The count is raised before the comparison, so the page stops one past the limit: with a
    // limit of 10, the eleventh interval is still handed over. The value above the limit is what
    // tells run() that the search was cut off.
    if (++m_nResultCount > kMaxResults) break;
  }
  return result;
}

// Asks the recorders one after another, the camera's own first, and reads each answer page by
// page. Results, progress and messages reach the model only through HandToModel. Whatever happens
// in between, the method ends with CIntervalQueryEnded, on which the model relies to have the
// thread deleted.
void CIntervalQuery::run() {
  m_nResultCount = 0;
  m_nNVRCount = 0;
  m_bValidResult = false;
  Ref<StreamQuery> query;
  try {
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(CRkGuid(kStreamQueryGuid), &made, 1);
    query.p = static_cast<StreamQuery*>(made);
    ZtPtrList<COnlineDeviceObj> recorders;
    {
      // Copied under the lock so that the model cannot go away during the call. The loop below
      // then works on its own list and may remove from it without changing the model's.
      ZtCheckedLocker<QMutex> held(&m_dataMutex);
      if (m_pData != nullptr) {
        for (COnlineDeviceObj* recorder : m_pData->GetNVRList()) recorders.append(recorder);
      }
    }
    ZtPtrListIterator<COnlineDeviceObj> it(recorders);
    m_nNVRCount = static_cast<unsigned>(recorders.count());
    if (recorders.isEmpty()) {
      // A search started automatically stays silent when there is no recorder to ask.
      if (!m_bAutoStartFlag && Continue() && CUtility::IsRunning()) ShowMessage(kMsgNoRecorder);
    } else {
      HandToModel(new CUpdateSearchResultsEvent(false, 0));
      CDataStore* store = CDataStore::Instance();
      COnlineDeviceObj* source = store->FindOnlineDevice(m_sourceUdn);
      const QByteArray camera = Utf8(m_sourceUdn);
      bool firstPass = true;
      bool cutOff = false;
      while (!cutOff && Continue() && it.current() != nullptr && CUtility::IsRunning() &&
             m_nResultCount <= kMaxResults) {
        std::string queryId;
        unsigned next = 0;
        COnlineDeviceObj* recorder = nullptr;
        const bool own = firstPass && source != nullptr;
        // A pass of its own, before the list is walked. It may find no recorder or an offline one;
        // the walk then simply begins with the list.
        if (own) {
          // The exception leaves the whole search, not just this recorder: the outer handler logs
          // it, no finished update is sent, and only the end event follows.
          if (source->GetClassName() != QLatin1String("COnlineCameraDeviceObj")) {
            CRkTextMf message(kMsgGui, kMsgNotACamera);
            CRkException e(-1, &message);
            e.SetThrowPoint(170, "IntervalQuery");
            throw e;
          }
          // The camera's own recorder first, and only once.
          recorder = store->FindOnlineDevice(OwnRecorderUdn(source));
          if (recorder != nullptr) recorders.removeRef(recorder);
        } else {
          recorder = it.current();
        }
        if (recorder != nullptr && recorder->GetState() == ONLINE) {
          GenericPluginParams params(kVideoOutputAgent, nullptr);
          Ref<IZtPlugin> plugin;
          // One plug-in per recorder, kept for all its pages and released when this block ends.
          plugin.p = CFactory::Instance()->CreatePlugin(&params);
          // A plug-in under the agent's name without both parts counts as no agent.
          IGuiVideoOutputAg* agent = AsVideoOutputAgent(plugin.p);
          IGuiVideoOutputQuery* catalogs = AsVideoOutputQuery(plugin.p);
          if (agent != nullptr && catalogs != nullptr) {
            agent->SetDevice(recorder);
            const QByteArray recorderUdn = Utf8(recorder->GetUdn());
            // One pass per page. The first request has an empty query id and entry 0; if the
            // answer names entry 100 and an id, the second request carries both, and an answer of
            // 0 ends the loop.
            do {
              try {
                query.p->SetSourceURI(camera.constData(),
                                      Utf8(agent->GetVideoOutputServiceID(m_sourceUdn)).constData());
                query.p->SetOutputURI(recorderUdn.constData(),
                                      Utf8(agent->GetVideoOutputServiceID(recorder->GetUdn())).constData());
                query.p->SetQueryId(queryId.c_str());
                query.p->SetNextEntry(next);
                // Set afresh on each page, then replaced below if the constraints name an event
                // type.
                query.p->SetEventURN("AllRecord");
                const QString from =
                    m_Constraints.StartTime.isValid() ? ZtIsoText(m_Constraints.StartTime) : QString();
                if (m_Constraints.ConstrainStartTime && !from.isEmpty())
                  query.p->SetStartTime(Utf8(from).constData());
                const QString to =
                    m_Constraints.EndTime.isValid() ? ZtIsoText(m_Constraints.EndTime) : QString();
                if (m_Constraints.ConstrainEndTime && !to.isEmpty())
                  query.p->SetEndTime(Utf8(to).constData());
                if (!m_Constraints.EventUrn.isEmpty())
                  query.p->SetEventURN(Utf8(m_Constraints.EventUrn).constData());
                // A continue in a do-while jumps to the condition, so the pause and the stop tests
                // there still apply.
                if (!CUtility::IsRunning()) continue;
                Ref<StreamCatalog> catalog;
                catalog.p = catalogs->Query(recorder, query.p, kQueryTimeoutSec, 0);
                if (catalog.p == nullptr) continue;
                if (Continue() && CUtility::IsRunning()) {
                  next = static_cast<unsigned>(ParseResults(catalog.p, queryId, recorder));
                  if (m_nResultCount > kMaxResults) {
                    ShowMessage(kMsgTooManyResults);
                    if (next != 0) {
                      // Closes the paged query on the recorder; the answer is not wanted.
                      query.p->SetQueryId(queryId.c_str());
                      query.p->SetNextEntry(catalog.p->GetTotalEntries());
                      Ref<StreamCatalog> closing;
                      closing.p = catalogs->Query(recorder, query.p, kQueryTimeoutSec, 0);
                    }
                    // Breaking out leaves only the page loop; the flag ends the loop over the
                    // recorders as well.
                    cutOff = true;
                    break;
                  }
                  // Progress is reported when a page ends on a multiple of kProgressStep and after
                  // a recorder's last page. With pages of 200, that is at 1000 and 2000, not at
                  // 600.
                  if (m_nResultCount % kProgressStep == 0 || next == 0)
                    HandToModel(new CUpdateSearchResultsEvent(false, static_cast<int>(m_nResultCount)));
                }
              } catch (CRkException& e) {
                CMsgLogger::Instance()->LogException(e, 1);
              }
            } while ((QThread::msleep(kPagePauseMs), Continue()) && next != 0 && CUtility::IsRunning());
          }
        }
        firstPass = false;
        // The camera's own recorder left the list: the iterator already stands on the next one.
        if (!own) ++it;
      }
      if (Continue() && CUtility::IsRunning())
        HandToModel(new CUpdateSearchResultsEvent(true, static_cast<int>(m_nResultCount)));
      if (Continue() && !m_bValidResult && !m_bAutoStartFlag)
        HandToModel(new CUpdateSearchResultsEvent(true, 0));
    }
  } catch (CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Released by hand so that the framework object is gone before the model hears of the end.
  // Clearing p keeps the Ref's destructor from releasing it a second time.
  if (query.p != nullptr) {
    query.p->Release(-1);
    query.p = nullptr;
  }
  // The last hand-over, and the thread's last post to the GUI thread's queue: the model has this
  // thread deleted; cut off from it, the clean-up does.
  HandToModel(new CIntervalQueryEnded(this));
}
