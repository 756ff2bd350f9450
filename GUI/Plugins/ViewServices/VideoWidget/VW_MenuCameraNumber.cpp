// VW_MenuCameraNumber.cpp: the menu's camera-number actions: a camera's live video by its number,
// and the jump to a camera's recording at a time, both asked through the dialog plug-in
// "DisplayCameraNumDlg".
#include "VW_Menu.h"

#include "VideoWidget.h"
#include "VideoWidgetDeviceKinds.h"
#include "VideoWidgetTexts.h"

#include "System/CameraNumberDlgPlugin.h"
#include "System/DataStore.h"
#include "System/Factory.h"
#include "System/GuiMessages.h"
#include "System/GuiVideoOutputAg.h"
#include "System/GuiVideoOutputQuery.h"
#include "System/MsgLogger.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/RkText.h"
#include "System/RkTextEvaluator.h"
#include "System/StreamCatalog.h"
#include "System/StreamParameters.h"
#include "System/StreamQuery.h"
#include "System/StreamSession.h"
#include "System/Utility.h"
#include "System/ZentorrLoader.h"
#include "System/ZtIsoText.h"
#include "System/ZtMessageBox.h"

#include <QMessageBox>

#include <memory>
#include <string>

namespace {

/// The camera's recorder is not among the online devices.
constexpr RK_UINT32 kMsgRecorderNotOnline = 0x03013888;
/// The recorder holds no recording in the minute asked for, or could not be asked.
constexpr RK_UINT32 kMsgNoRecording = 0x03013894;
/// The proposed start of a jump: this long before now.
constexpr int kJumpProposalSeconds = 600;
/// The window a recording is looked for in, from the start asked for.
constexpr int kQueryWindowSeconds = 60;
/// The recorder's query: its time-out, and no retry.
constexpr RK_UINT32 kQueryTimeoutSeconds = 300;
constexpr RK_UINT32 kQueryRetries = 0;

// A catalogue message into the GUI log under the console's source name, with its number so that
// the line can be found whatever the catalogue's language.
void LogCatalogueMessage(RK_UINT32 id) {
  QString words;
  if (CRkText* text = CRkText::MfiMsg(kMsgGUIGen, id)) {
    std::string out;
    {
      CRkTextEvaluator evaluator;
      text->Eval(&evaluator, out, nullptr);
    }
    text->Release(-1);
    words = QString::fromUtf8(out.c_str());
  }
  CMsgLogger::Instance()->LogText(QStringLiteral("Ostrel: %1 0x%2 %3")
                                      .arg(QLatin1String(kMsgGUIGen))
                                      .arg(id, 8, 16, QLatin1Char('0'))
                                      .arg(words),
                                  1);
}

// "yyyy-MM-ddTHH:mm:ss" as a UTC time; invalid for any other text. Read by its parts: the
// computer's own zone never shifts it.
QDateTime UtcFromIsoText(const QString& text) {
  if (text.size() != 19 || text.at(10) != QLatin1Char('T')) return QDateTime();
  const QDate date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  const QTime time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
  return date.isValid() && time.isValid() ? QDateTime(date, time, Qt::UTC) : QDateTime();
}

// The first listed camera with `number`; none for numbers below 1, which no camera has. Listed
// objects are deleted only on the GUI thread, after this caller is done with them.
COnlineDeviceObj* CameraByNumber(int number) {
  if (number < 1) return nullptr;
  CDataStore* store = CDataStore::Instance();
  ZtOnlineListLocker lock(store->GetOnlineListMutex());
  for (int at = 0; at < store->m_onlineDeviceList.count(); ++at) {
    COnlineDeviceObj* device = store->m_onlineDeviceList.at(at);
    if (CVideoWidget::CameraNumberOf(device) == number) return device;
  }
  return nullptr;
}

// The dialog plug-in with one reference, or none (not catalogued).
CZtAutoRef<IZtCameraNumberDlg> NumberDialog() {
  return CZtAutoRef<IZtCameraNumberDlg>(
      static_cast<IZtCameraNumberDlg*>(CFactory::Instance()->GetPlugin(STR_CAMERA_NUMBER_DLG)), 0);
}

}  // namespace

void CVW_Menu::DisplayCameraNumberSlot() {
  try {
    CZtAutoRef<IZtCameraNumberDlg> dialog = NumberDialog();
    if (dialog.IsEmpty()) return;
    int number = -1;
    if (dialog->AskCameraNumber(CUtility::MainWidget(), number)) DisplayCameraNumber(number);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

bool CVW_Menu::DisplayCameraNumber(int nCameraNumber) {
  CVideoWidget* tile = m_pVideoWidget;
  if (tile == nullptr) return false;
  QMutexLocker<QRecursiveMutex> lock(&tile->m_deviceMutex);
  try {
    const int shown = CVideoWidget::CameraNumberOf(tile->GetDevice());
    if (shown != -1 && shown == nCameraNumber) return false;
    COnlineDeviceObj* camera = CameraByNumber(nCameraNumber);
    if (camera == nullptr || !tile->HasLiveVideoAccess(camera)) return false;
    tile->SetNewDevice(camera, false);
    return tile->GetDevice() != nullptr;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

void CVW_Menu::JumpToRecordedSlot() {
  CVideoWidget* tile = m_pVideoWidget;
  if (tile == nullptr) return;
  try {
    CZtAutoRef<IZtCameraNumberDlg> dialog = NumberDialog();
    if (dialog.IsEmpty()) return;
    int number = tile->ShownCameraNumber();
    QDateTime start = CUtility::Now().addSecs(-kJumpProposalSeconds);
    if (dialog->AskCameraNumberAndStart(CUtility::MainWidget(), number, start))
      JumpToRecording(number, start);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
}

bool CVW_Menu::JumpToRecording(int nCameraNumber, QDateTime startTime) {
  CVideoWidget* tile = m_pVideoWidget;
  if (tile == nullptr || !startTime.isValid()) return false;
  QMutexLocker<QRecursiveMutex> lock(&tile->m_deviceMutex);
  bool result = false;
  // Both go on every path out, thrown or not.
  std::unique_ptr<COnlineDeviceObj> copy;
  CZtAutoRef<StreamCatalog> catalog;
  try {
    COnlineDeviceObj* camera = CameraByNumber(nCameraNumber);
    if (camera == nullptr) {
      ZtMessageBox::critical(nullptr, QStringLiteral("Ostrel"),
                             tile_text::Translated(m_strDisplayCameraNumErTr, m_strDisplayCameraNumEr),
                             QMessageBox::Ok);
      return false;
    }
    const QString cameraUdn = camera->GetUdn();
    const QString recorderUdn = camera->GetNVRUdn();
    COnlineDeviceObj* recorder =
        recorderUdn.isEmpty() ? nullptr : CDataStore::Instance()->FindOnlineDevice(recorderUdn);
    if (recorder == nullptr) {
      LogCatalogueMessage(kMsgRecorderNotOnline);
      return false;
    }
    if (!tile->HasSearchPlaybackAccess(camera)) {
      ZtMessageBox::information(
          nullptr, QStringLiteral("Ostrel"),
          tile_text::Translated(m_strNoRecordPermErTr, m_strNoRecordPermEr).arg(nCameraNumber),
          QMessageBox::Ok);
      return false;
    }
    copy.reset(recorder->Clone());
    QDateTime utc;
    CUtility::ConvertToUTC(startTime, &utc, true);
    const QString startUtc = ZtIsoText(utc);

    catalog = QueryNVR(copy.get(), cameraUdn, startUtc);
    if (catalog.IsEmpty() || catalog->GetNumberOfEntries() == 0) {
      LogCatalogueMessage(kMsgNoRecording);
      return false;
    }
    StreamParameters* first = nullptr;
    catalog->GetEntry(0, &first);
    CZtAutoRef<StreamParameters> entry(first, 0);
    CZtAutoRef<StreamSession> entrySession(entry.IsEmpty() ? nullptr : entry->GetStreamSession(), 0);
    const QString endUtc =
        entrySession.IsEmpty() ? QString() : QString::fromStdString(entrySession->GetEndTime());
    tile->SetRecorderCopySession(copy.get(), cameraUdn, startUtc, endUtc);
    tile->BindRecorderCopy(copy.get());
    result = true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return result;
}

StreamCatalog* CVW_Menu::QueryNVR(COnlineDeviceObj* pNVRDevice, QString strCameraUID, QString strStartTime) {
  if (pNVRDevice == nullptr) return nullptr;
  try {
    Zentorr<DynamicRef<MultiLock>>* object = nullptr;
    ZentorrLoader::LoadClass(StreamQuery::Guid(), &object, 1);
    CZtAutoRef<StreamQuery> query(static_cast<StreamQuery*>(object), 0);
    if (query.IsEmpty()) return nullptr;
    IZtPlugin* plugin = CFactory::Instance()->GetPlugin(STR_VIDEOOUTPUT_AGENT);
    if (plugin == nullptr) return nullptr;
    CZtAutoRef<IZtPlugin> held(plugin, 0);
    // A plug-in under the agent's name without its parts counts as no agent: no recording.
    IGuiVideoOutputAg* agent = AsVideoOutputAgent(plugin);
    IGuiVideoOutputQuery* catalogs = AsVideoOutputQuery(plugin);
    if (agent == nullptr || catalogs == nullptr) return nullptr;
    agent->SetDevice(pNVRDevice);

    const QString service = agent->GetVideoOutputServiceID(strCameraUID);
    query->SetSourceURI(strCameraUID.toUtf8().constData(), service.toUtf8().constData());
    query->SetStartTime(strStartTime.toUtf8().constData());
    // The window's end as the same text without a zone; a start that is no such text ends nowhere.
    query->SetEndTime(
        ZtIsoText(UtcFromIsoText(strStartTime).addSecs(kQueryWindowSeconds)).toUtf8().constData());
    return catalogs->Query(pNVRDevice, query.Raw(), kQueryTimeoutSeconds, kQueryRetries);
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return nullptr;
  }
}
