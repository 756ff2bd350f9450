// SearchActions.cpp: what the operator does with a found recording: play it, export it, lock or
// unlock it on its recorder.
#include "DUIList.h"
#include "EnhancedSearchResultItem.h"
#include "SearchTab.h"
#include "System/DUIExportPlugin.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiVideoOutputAg.h"
#include "System/GuiVideoOutputQuery.h"
#include "System/LMXLockVideoUtility.h"
#include "System/MainWindow.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtIsoText.h"

#include <QIcon>
#include <QLabel>
#include <QPushButton>

#include <string>

namespace {

// Carries out play, export and lock on a row of the results list and keeps the lock button and the
// row's icon in step with it. Play and export first ask GetAlternateDevice whether the recording
// is a single instant: if so, they may get a temporary device holding a longer clip, which they
// delete after use; otherwise they take the row's own device. Locking sends the range to the
// recorder, changes the row only when that succeeds, and then redraws from the row's state.
// Plug-ins, sessions and stream parameters are counted references, given back after use.
const char* const kStreamQueryGuid = "DC0C4F84-0493-44f2-A4CD-BF87F9D3731D";
const char* const kLockButtonPixmap = "Packages/Resources/DUI/VGA/big/lockVideo.png";
const char* const kUnlockButtonPixmap = "Packages/Resources/DUI/VGA/big/unlockVideo.png";
// The collector puts these same two files on new rows; changed here alone, a row would look
// different from the others once it is toggled.
const char* const kLockRowPixmap = "Packages/Resources/DUI/Thumbnails/lockVideo.png";
const char* const kUnlockRowPixmap = "Packages/Resources/DUI/Thumbnails/unlockVideo.png";
constexpr unsigned kQueryTimeoutSec = 300;
// The clip of an instant event: from a little before it to a minute after.
constexpr int kLeadSec = 2;
// Counted from the moved start, not from the event: for an event at 10:00:00 the clip starts at
// 09:59:58 and ends 62 seconds later, at 10:01:00.
constexpr int kClipSec = 62;

/// A framework reference, given back on every path.
template <class T>
struct Ref {
  // Open to callers so that a call can fill it through its address, as GetEntry does. It must be
  // null at that point, or the reference it held is lost.
  T* p = nullptr;
  Ref() = default;
  // Takes over a reference the caller already has and adds none, so a merely borrowed pointer must
  // not be passed.
  explicit Ref(T* held) : p(held) {}
  // A copy would release the same reference a second time.
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  ~Ref() {
    if (p != nullptr) p->Release(-1);
  }
};

/// The wall-clock fields of a recorder's ISO text (milliseconds and a trailing "Z" accepted), in
/// `spec`; invalid when the text is not one. No zone of the computer moves the instant.
QDateTime WallOf(const std::string& iso, Qt::TimeSpec spec) {
  QString text = QString::fromStdString(iso);
  // Taken off first, because the time is parsed from everything after the "T".
  if (text.endsWith(QLatin1Char('Z'))) text.chop(1);
  const qsizetype t = text.indexOf(QLatin1Char('T'));
  if (t < 0) return QDateTime();
  const QDate date = QDate::fromString(text.left(t), Qt::ISODate);
  QTime time = QTime::fromString(text.mid(t + 1), Qt::ISODateWithMs);
  if (!time.isValid()) time = QTime::fromString(text.mid(t + 1), Qt::ISODate);
  if (!date.isValid() || !time.isValid()) return QDateTime();
  // The fields are labelled with `spec`, not converted: a text ending in T10:00:00Z read as local
  // time gives 10:00:00 local.
  return QDateTime(date, time, spec);
}

/// The session of `device`'s stream parameters, with one reference; null when there is none.
StreamSession* SessionOf(COnlineDeviceObj* device) {
  if (device == nullptr) return nullptr;
  // The parameters are given back on return; the session leaves with its own reference, which the
  // callers put into a Ref.
  Ref<StreamParameters> params(device->GetStreamParameters());
  return params.p != nullptr ? params.p->GetStreamSession() : nullptr;
}

}  // namespace

LMXEnhancedSearchResultItem* CSearchTab::CurrentRow() const {
  if (_pCustomSearchList == nullptr) return nullptr;
  // Null both for no current row and for a row of another kind, so callers need a single test.
  return dynamic_cast<LMXEnhancedSearchResultItem*>(_pCustomSearchList->currentItem());
}

bool CSearchTab::LockAllowed() const {
  const LMXEnhancedSearchResultItem* row = CurrentRow();
  return row != nullptr && !row->text(LMXEnhancedSearchResultItem::EndColumn).isEmpty();
}

void CSearchTab::SlotPlay() {
  if (_pPlayButton != nullptr) {
    if (!_pPlayButton->isEnabled()) return;
    _pPlayButton->setFocus(Qt::OtherFocusReason);
  }
  Play(_pCustomSearchList != nullptr ? _pCustomSearchList->currentItem() : nullptr);
}

void CSearchTab::triggerClickedSlot(QTreeWidgetItem* item) { Play(item); }

void CSearchTab::Play(QTreeWidgetItem* item) {
  auto* row = dynamic_cast<LMXEnhancedSearchResultItem*>(item);
  COnlineDeviceObj* device = row != nullptr ? row->GetDevice() : nullptr;
  if (device == nullptr) return;
  if (CDataStore::Instance()->GetCurrentVideoWidget() == nullptr || device->GetState() != ONLINE) return;
  // Both are declared outside the try so that they are still given back below when StartStreaming
  // throws.
  IZtPlugin* plugin = nullptr;
  COnlineDeviceObj* alternate = nullptr;
  try {
    plugin = CFactory::Instance()->GetPlugin("MainWindow");
    if (IDUIMainWindow* main = AsMainWindow(plugin)) {
      alternate = GetAlternateDevice(device);
      main->StartStreaming(alternate != nullptr ? alternate : device, true, false, nullptr);
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // The tile plays a copy of its own.
  delete alternate;
  if (plugin != nullptr) plugin->Release(-1);
}

COnlineDeviceObj* CSearchTab::GetAlternateDevice(COnlineDeviceObj* device) {
  CDataStore* store = CDataStore::Instance();
  // Play has tested the tile and the state already, but SlotExport calls this without doing so.
  if (device == nullptr || store->GetCurrentVideoWidget() == nullptr || device->GetState() != ONLINE)
    return nullptr;
  Ref<StreamSession> session(SessionOf(device));
  if (session.p == nullptr) return nullptr;
  const std::string start = session.p->GetStartTime();
  const std::string end = session.p->GetEndTime();
  // Only an instant, whose start and end texts are equal, is widened; a recording with a length is
  // used as it is. Two empty texts also pass here and are stopped by the validity test below.
  if (start != end) return nullptr;
  const QDateTime from = WallOf(start, Qt::UTC).addSecs(-kLeadSec);
  const QDateTime to = WallOf(end, Qt::UTC);
  if (!from.isValid() || !to.isValid()) return nullptr;
  std::string camera;
  std::string service;
  session.p->GetSourceURI(camera, service);

  COnlineDeviceObj* result = nullptr;
  Ref<StreamQuery> query;
  IZtPlugin* plugin = nullptr;
  try {
    Zentorr<DynamicRef<MultiLock>>* made = nullptr;
    ZentorrLoader::LoadClass(CRkGuid(kStreamQueryGuid), &made, 1);
    // The cast is unchecked: the class loaded by this identifier must be a StreamQuery. From here
    // on the Ref gives it back.
    query.p = static_cast<StreamQuery*>(made);
    plugin = CFactory::Instance()->GetPlugin(STR_VIDEOOUTPUT_AGENT);
    // A plug-in under the agent's name without its parts counts as no agent: no alternate.
    IGuiVideoOutputAg* agent = AsVideoOutputAgent(plugin);
    IGuiVideoOutputQuery* catalogs = AsVideoOutputQuery(plugin);
    if (query.p != nullptr && agent != nullptr && catalogs != nullptr) {
      const QByteArray fromText = ZtIsoText(from).toUtf8();
      query.p->SetStartTime(fromText.constData());
      query.p->SetEndTime(end.c_str());
      query.p->SetSourceURI(camera.c_str(), service.c_str());
      query.p->SetEventURN("AllRecord");
      agent->SetDevice(device);
      Ref<StreamCatalog> catalog(catalogs->Query(device, query.p, kQueryTimeoutSec, 0));
      Ref<StreamParameters> entry;
      // With no entry or with several there is no single recording to widen: `entry` stays null,
      // and so does the result.
      if (catalog.p != nullptr && catalog.p->GetTotalEntries() == 1) catalog.p->GetEntry(0, &entry.p);
      Ref<StreamSession> found(entry.p != nullptr ? entry.p->GetStreamSession() : nullptr);
      // The entry must cover exactly the range asked for, such as 09:59:58 to 10:00:00. One that
      // starts later does not reach back over the lead and is refused. Instants are compared, so a
      // text with milliseconds still matches one without.
      if (found.p != nullptr && WallOf(found.p->GetStartTime(), Qt::UTC) == from &&
          WallOf(found.p->GetEndTime(), Qt::UTC) == to) {
        std::string recorderUdn;
        std::string recorderService;
        found.p->GetOutputURI(recorderUdn, recorderService);
        const QByteArray clipEnd = ZtIsoText(from.addSecs(kClipSec)).toUtf8();
        // Only the end moves; the start was just found equal to `from`.
        entry.p->SetEndTime(clipEnd.constData());
        COnlineDeviceObj* recorder = store->FindOnlineDevice(QString::fromStdString(recorderUdn));
        if (recorder != nullptr) {
          // The clip goes onto a clone, so the device object that the store handed out is not the
          // one changed. The caller must delete the clone.
          result = recorder->Clone();
          if (result != nullptr) result->SetStreamParameters(entry.p);
        }
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    // A throw after the clone was made must not hand the caller a device without its clip; null
    // sends the caller back to the original.
    delete result;
    result = nullptr;
  }
  if (plugin != nullptr) plugin->Release(-1);
  return result;
}

void CSearchTab::SlotExport() {
  if (!CDataStore::Instance()->CheckAccess(QString::fromLatin1(kExportRight), QString(), QString())) return;
  if (_pExportButton != nullptr && !_pExportButton->isEnabled()) return;
  LMXEnhancedSearchResultItem* row = CurrentRow();
  COnlineDeviceObj* device = row != nullptr ? row->GetDevice() : nullptr;
  if (device == nullptr) return;
  if (_pExportButton != nullptr) _pExportButton->setFocus(Qt::OtherFocusReason);
  // Only a timed recording keeps its type: a "MotionRecord" row, for example, is exported as
  // "AllRecord".
  const QString eventUrn = row->EventUrn() == QLatin1String("TimedRecord") ? QStringLiteral("TimedRecord")
                                                                           : QStringLiteral("AllRecord");
  HideDlg();
  COnlineDeviceObj* alternate = nullptr;
  IZtPlugin* plugin = nullptr;
  try {
    alternate = GetAlternateDevice(device);
    // After a failed creation the pointer is reset, so that neither the cast nor the release below
    // touches what the call may have left in it.
    if (CFactory::Instance()->CreatePluginByName("VSrvDUIExportPlugin", &plugin) != 1) plugin = nullptr;
    if (auto* exporter = static_cast<CVSrvDUIExportPlugin*>(plugin)) {
      COnlineDeviceObj* chosen = alternate != nullptr ? alternate : device;
      // Read from the chosen device, so for an instant event the dialog gets the widened clip's
      // times and not two equal ones.
      Ref<StreamSession> session(SessionOf(chosen));
      if (session.p != nullptr) {
        // The recorder's UTC texts as they stand, which is what the export dialog takes.
        exporter->ShowExportDialog(chosen, WallOf(session.p->GetStartTime(), Qt::LocalTime),
                                   WallOf(session.p->GetEndTime(), Qt::LocalTime), eventUrn);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  if (plugin != nullptr) plugin->Release(-1);
  delete alternate;
}

void CSearchTab::lockClipSlot() {
  if (_pLockButton != nullptr && !_pLockButton->isEnabled()) return;
  LMXEnhancedSearchResultItem* row = CurrentRow();
  COnlineDeviceObj* device = row != nullptr ? row->GetDevice() : nullptr;
  if (device == nullptr) return;
  try {
    QDateTime start;
    QDateTime end;
    {
      // The inner block gives the parameters back before the request goes to the recorder. The
      // range comes from them and not from the row, whose instants the collector cut to whole
      // seconds.
      Ref<StreamParameters> params(device->GetStreamParameters());
      if (params.p == nullptr) return;
      QString local;
      CUtility::ConvertFromUTC(QString::fromStdString(params.p->GetStartTime()), &local);
      // Parsed before the next conversion, which writes the end into the same text.
      start = ZtFromIsoText(local);
      CUtility::ConvertFromUTC(QString::fromStdString(params.p->GetEndTime()), &local);
      end = ZtFromIsoText(local);
    }
    // The row follows the recorder: a request it refused, or one never sent, changes nothing.
    const bool unlock = row->IsLocked();
    const bool taken = unlock ? LMXLockVideoUtility::unlockClip(device, start, end)
                              : LMXLockVideoUtility::lockClip(device, start, end);
    if (taken) row->SetLocked(!unlock);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  // Placed after the catch, so that the icon and the button are redrawn from the row's actual
  // state after a failure too.
  SetSearchItemIcons(row);
  updateLockButtonSlot();
}

void CSearchTab::updateLockButtonSlot() {
  if (_pCustomSearchList == nullptr) return;
  try {
    const LMXEnhancedSearchResultItem* row = CurrentRow();
    const bool locked = row != nullptr && row->IsLocked();
    if (_pLockButton != nullptr) {
      _pLockButton->setIcon(QIcon());
      // The button shows what a press will do, not how things are: a locked row gets the unlock
      // picture and label. Without a row it offers the lock.
      const QPixmap& picture = locked ? _UnlockIcon : _LockIcon;
      _pLockButton->setIcon(QIcon(picture));
      // A picture that could not be loaded has an empty size, which would shrink the button's icon
      // area to nothing.
      if (!picture.isNull()) _pLockButton->setIconSize(picture.size());
    }
    if (_pLockLabel != nullptr) _pLockLabel->setText(SearchViewText(locked ? "LMX_UNLOCK" : "LMX_LOCK"));
    if (_pLockButton != nullptr) MakeButtonIconSet(_pLockButton);
  } catch (...) {  // NOLINT(bugprone-empty-catch): the button's look is not worth a failure
  }
}

void CSearchTab::currentItemChanged(QTreeWidgetItem* current, QTreeWidgetItem* /*previous*/) {
  // Qt reports a null current item when the list loses its current row, as when it is emptied. The
  // button then stays as it was, and lockClipSlot stops by itself for want of a row.
  if (current == nullptr) return;
  // A mark has no end: there is no range to lock.
  if (_pLockButton != nullptr)
    _pLockButton->setEnabled(!current->text(LMXEnhancedSearchResultItem::EndColumn).isEmpty());
}

void CSearchTab::SetSearchItemIcons(LMXEnhancedSearchResultItem* row) {
  if (row == nullptr) return;
  QPixmap pixmap;
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(row->IsLocked() ? kLockRowPixmap : kUnlockRowPixmap),
                                    pixmap);
  // A missing picture clears the icon, so that the one for the former state does not stay.
  row->setData(LMXEnhancedSearchResultItem::LockedColumn, Qt::DecorationRole,
               pixmap.isNull() ? QIcon() : QIcon(pixmap));
}

void CSearchTab::loadLockIcons() {
  // updateLockButtonSlot only reads these two pictures, so they must be loaded before it runs; one
  // that is missing gives the button an empty icon.
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(kLockButtonPixmap), _LockIcon);
  CUtility::GetCachedPixmapFullPath(QString::fromLatin1(kUnlockButtonPixmap), _UnlockIcon);
}
