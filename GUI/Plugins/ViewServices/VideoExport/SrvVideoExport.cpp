// SrvVideoExport.cpp: the video export service: preferences, validations, names, starts and stops.
#include "SrvVideoExport.h"

#include "ExportFiles.h"
#include "MediaExporter/OstrelExporter.h"
#include "System/DataStore.h"
#include "System/ExportDirectory.h"
#include "System/Factory.h"
#include "System/MsgLogger.h"
#include "System/RkException.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/VideoQuality.h"
#include "System/XmlParserPlugin.h"
#include "System/ZtAutoRef.h"
#include "System/ZtTrans.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QDomDocument>
#include <QFile>
#include <QThread>
#include <utility>

const char* const CSrvVideoExportPlugin::m_strSrvVideoExportXML = "Packages/ViewServices/SrvVideoExport.xml";
QWidget* CSrvVideoExportPlugin::m_pParent = nullptr;

namespace {

CPreferences* Prefs() { return CDataStore::Instance()->GetPreferences(); }

// The text up to its first ".": a time without the fraction of its second.
std::string CutAtDot(const std::string& text) {
  const std::string::size_type dot = text.find('.');
  return dot == std::string::npos ? text : text.substr(0, dot);
}

const char* OrNull(const std::string& text) { return text.empty() ? nullptr : text.c_str(); }

}  // namespace

CSrvVideoExportPlugin::CSrvVideoExportPlugin() = default;

CSrvVideoExportPlugin::~CSrvVideoExportPlugin() {
  SetAbortMsgObject(nullptr);
  StopExport(0, nullptr);
}

void CSrvVideoExportPlugin::LoadPrefs() {
  if (m_bPrefsLoaded != 0 || m_bPrefsBeingLoaded != 0) return;
  m_bPrefsBeingLoaded = 1;
  if (m_strFileSelect.isEmpty())
    CZtTrans::Instance()->GetResourceText(QStringLiteral("General"), QStringLiteral("SELECT_EXPORT_FILE"),
                                          QStringLiteral("text"), &m_strFileSelect,
                                          QStringLiteral("FileFormatTxt"));
  IZtXmlParser* parser = nullptr;
  CFactory::Instance()->GetPlugin("XMLParser", &parser);
  if (parser == nullptr) return;
  try {
    QDomDocument doc;
    if (parser->LoadFile(QString::fromLatin1(m_strSrvVideoExportXML), doc)) {
      const QDomElement root = doc.documentElement();
      const auto attribute = [&](const char* tag, QString* out) {
        QDomElement element;
        if (parser->FindElement(QLatin1String(tag), root, element, 1, 1) == 0 ||
            !element.hasAttribute(QStringLiteral("name")))
          return false;
        *out = element.attribute(QStringLiteral("name"));
        return true;
      };
      if (attribute("ExportDefaultFormat", &m_defaultGlobalExportFormat)) {
        m_defaultGlobalExportFormat = ValidateDefaultExportFormat(m_defaultGlobalExportFormat);
      } else {
        m_defaultGlobalExportFormat.clear();
      }
      if (attribute("ExportDefaultDir", &m_defaultGlobalExportDir)) {
        m_defaultGlobalExportDir = ValidateDefaultExportDir(m_defaultGlobalExportDir);
      } else {
        m_defaultGlobalExportDir.clear();
      }
      QDomElement current;
      if (parser->FindElement(QStringLiteral("ExportOrder"), root, current, 1, 1) != 0) {
        while (!current.isNull()) {
          // The search takes the start element itself when it is a "Plugin".
          QDomElement plugin;
          if (parser->FindElement(QStringLiteral("Plugin"), current, plugin, 1, 1) == 0) break;
          current = plugin;
          if (current.hasAttribute(QStringLiteral("name"))) {
            m_knownExportOrder.push_back(current.attribute(QStringLiteral("name")));
            if (m_defaultGlobalExportFormat.isEmpty())
              m_defaultGlobalExportFormat = m_supportedFileFormatList.GetFormatName(0);
          }
          const QDomNode next = parser->NextSibling(current);
          if (next.isNull() || !next.isElement()) break;
          current = next.toElement();
        }
      }
      m_bPrefsLoaded = 1;
      m_bPrefsBeingLoaded = 0;
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    m_knownExportOrder.clear();
  }
  parser->Release(-1);
}

QString CSrvVideoExportPlugin::ValidateDefaultExportDir(QString defaultExportDir) {
  LoadPrefs();
  return ztexport::ValidateExportDir(std::move(defaultExportDir), m_bPrefsLoaded != 0, m_bStartingExport != 0,
                                     m_defaultGlobalExportDir);
}

QString CSrvVideoExportPlugin::ValidateDefaultExportFormat(QString defaultExportFormat) {
  if (!m_supportedFileFormatList.IsValidFormat(defaultExportFormat) && m_bPrefsLoaded != 0)
    return m_defaultGlobalExportFormat;
  return defaultExportFormat;
}

QString CSrvVideoExportPlugin::GetDefaultExportFormat() {
  LoadPrefs();
  return m_defaultGlobalExportFormat;
}

QString CSrvVideoExportPlugin::GetDefaultExportDir() {
  LoadPrefs();
  return m_defaultGlobalExportDir;
}

E_RESULT CSrvVideoExportPlugin::StartExport(QString* /*pFileName*/, StreamParameters* /*pStreamParams*/,
                                            StreamParameters* /*pAudioStreamParams*/,
                                            QString* /*pPluginName*/, RK_BOOL /*bUseDefaultDir*/,
                                            RK_BOOL /*bAppendDateTime*/, RK_BOOL /*bOverwrite*/) {
  return -1;
}

E_RESULT CSrvVideoExportPlugin::StartExport(
    QString* pFileName, StreamParameters* pStreamParams, StreamParameters* pAudioStreamParams,
    std::string /*deviceURLBase*/, QString* pPluginName, QPoint /*nCameraNameLocPt*/,
    RK_INT32 /*nDateTimeLoc*/, QPoint /*nWaterMarkLocPt*/, QString* /*pWaterMark*/,
    RK_INT32 /*nCameraNameFontColor*/, RK_INT32 /*nDateTimeFontColor*/, RK_INT32 /*nWaterMarkFontColor*/,
    RK_BOOL bUseDefaultDir, RK_BOOL bAppendDateTime, RK_BOOL bOverwrite) {
  m_bStartingExport = 1;
  LoadPrefs();
  m_bStartingExport = 0;
  QMutexLocker<QRecursiveMutex> lock(&m_baseClassMutex);
  if (m_pExporter == nullptr || pStreamParams == nullptr) return -1;
  QString extension = QStringLiteral(".kvf");
  if (pPluginName != nullptr)
    extension = QLatin1Char('.') + m_supportedFileFormatList.GetExtensionName(*pPluginName);
  if (pFileName == nullptr) return -1;
  QString fileName = *pFileName;
  const QString userDir = Prefs()->GetExportDirectory();
  if (bUseDefaultDir != 0 && !userDir.isEmpty()) fileName = userDir + fileName;
  GetFileName(fileName, extension, bAppendDateTime, bOverwrite);
  // Every numbered name taken: nothing is written over.
  if (m_lastFileNameResult != 1) return -1;
  m_exportFileName = fileName;

  const std::string startTime = CutAtDot(pStreamParams->GetStartTime());
  const std::string endTime = CutAtDot(pStreamParams->GetEndTime());
  std::string videoSource;
  std::string videoRecorder;
  int codec = VarnoAPI::CODEC_ID_MPEG4;
  {
    CZtAutoRef<StreamSession> session(pStreamParams->GetStreamSession(), 0);
    CZtAutoRef<VideoQuality> quality(pStreamParams->GetVideoQuality(), 0);
    if (session.IsEmpty() == 0 && quality.IsEmpty() == 0) {
      const QString videoFormat = QString::fromStdString(quality->GetMediaFormat());
      std::string serviceId;
      session->GetSourceURI(videoSource, serviceId);
      session->GetOutputURI(videoRecorder, serviceId);
      if (pPluginName != nullptr) codec = m_supportedFileFormatList.GetCodecId(*pPluginName, videoFormat);
    }
  }
  std::string audioSource;
  std::string audioRecorder;
  if (pAudioStreamParams != nullptr) {
    CZtAutoRef<StreamSession> session(pAudioStreamParams->GetStreamSession(), 0);
    if (session.IsEmpty() == 0) {
      std::string serviceId;
      session->GetSourceURI(audioSource, serviceId);
      session->GetOutputURI(audioRecorder, serviceId);
    }
  }
  const QByteArray file = fileName.toUtf8();
  const auto videoCodec = static_cast<VarnoAPI::VideoCodecType>(codec);
  bool accepted = false;
  if (pPluginName != nullptr && *pPluginName == QLatin1String("FileFormatAVI")) {
    // The AVI container is written without audio.
    accepted =
        m_pExporter->StartExport(file.constData(), videoSource.c_str(), videoRecorder.c_str(), videoCodec,
                                 startTime.c_str(), endTime.c_str(), true, nullptr, nullptr);
  } else {
    accepted = m_pExporter->StartExport(
        file.constData(), videoSource.c_str(), videoRecorder.c_str(), videoCodec, startTime.c_str(),
        endTime.c_str(), pAudioStreamParams == nullptr, OrNull(audioSource), OrNull(audioRecorder));
  }
  if (!accepted) return -1;
  *pFileName = fileName;
  return 1;
}

E_RESULT CSrvVideoExportPlugin::StopExport(RK_BOOL bAbort, QObject* /*pVideoWidget*/) {
  QMutexLocker<QRecursiveMutex> lock(&m_baseClassMutex);
  if (m_pExporter == nullptr) return -1;
  if (!m_pExporter->StopExport()) return -1;
  if (bAbort != 0 && QFile::exists(m_exportFileName)) {
    // The exporter may still hold the file a moment after it stopped.
    for (int attempt = 0; attempt < kAbortRemoveAttempts; ++attempt) {
      QThread::msleep(kAbortRemovePauseMs);
      if (QFile::remove(m_exportFileName)) return 1;
    }
    CMsgLogger::Instance()->LogText(
        QStringLiteral("SrvVideoExport: the aborted export %1 could not be removed").arg(m_exportFileName),
        1);
    MsgAborting(CExportUpdateEvent::EXPORT_UPDATE_TYPE_FILE_OPEN_FAILED);
    return -1;
  }
  return 1;
}

E_RESULT CSrvVideoExportPlugin::AbortExport() { return StopExport(1, nullptr); }

void CSrvVideoExportPlugin::CreateDateString(QString* pDateString) {
  *pDateString = VideoExportFiles::CreateDateString(QDateTime::currentDateTime());
}

void CSrvVideoExportPlugin::GetFileName(QString& fileName, QString extensionToUse, RK_BOOL bAppendDateTime,
                                        RK_BOOL bOverwrite) {
  QString dateInformation;
  if (bAppendDateTime != 0) CreateDateString(&dateInformation);
  m_lastFileNameResult = ValidateAndFixFileName(fileName, dateInformation, extensionToUse,
                                                VideoExportFiles::kMaxBaseFileNameSize,
                                                VideoExportFiles::kMaxTotalPathSize, bOverwrite);
}

E_RESULT CSrvVideoExportPlugin::ValidateAndFixFileName(QString& fileName, const QString& dateInfoToUse,
                                                       const QString& extensionToUse,
                                                       RK_UINT32 maxBaseFileNameSize,
                                                       RK_UINT32 maxTotalPathSize, RK_BOOL bOverwrite) {
  return VideoExportFiles::ValidateAndFixFileName(fileName, dateInfoToUse, extensionToUse,
                                                  maxBaseFileNameSize, maxTotalPathSize, bOverwrite);
}

void CSrvVideoExportPlugin::InitComboBox(QComboBox* pComboBox, bool bKVFOnly) {
  m_supportedFileFormatList.InitComboBox(pComboBox, bKVFOnly);
}

bool CSrvVideoExportPlugin::IsVarnoFormatSelected(QComboBox* pComboBox) {
  return m_supportedFileFormatList.IsVarnoFormatSelected(pComboBox);
}

bool CSrvVideoExportPlugin::IsVarnoFormat(QString strFormatName) {
  return m_supportedFileFormatList.IsVarnoFormat(strFormatName);
}

bool CSrvVideoExportPlugin::IsVarnoFormatWithPlayerSelected(QComboBox* pComboBox) {
  return m_supportedFileFormatList.IsVarnoFormatWithPlayerSelected(pComboBox);
}

bool CSrvVideoExportPlugin::IsVarnoFormatWithPlayerSelected(QString strFormatName) {
  return m_supportedFileFormatList.IsVarnoFormatWithPlayerSelected(strFormatName);
}

void CSrvVideoExportPlugin::SetComboBoxSelectedFormat(QComboBox* pComboBox, QString* pCurrentSelection) {
  if (pComboBox == nullptr) return;
  int index =
      pCurrentSelection != nullptr ? m_supportedFileFormatList.GetSelectedFormat(*pCurrentSelection) : 0;
  if (index >= pComboBox->count()) index = 0;
  pComboBox->setCurrentIndex(index);
}

QString CSrvVideoExportPlugin::GetComboBoxSelectedFormat(QComboBox* pComboBox) {
  if (pComboBox == nullptr) return QString();
  return m_supportedFileFormatList.GetFormatName(pComboBox->currentIndex());
}

void CSrvVideoExportPlugin::SetAbortMsgObject(QObject* pAbortMsgObject) {
  QMutexLocker<QRecursiveMutex> lock(&m_baseClassMutex);
  m_pAbortMsgObject = pAbortMsgObject;
}

void CSrvVideoExportPlugin::CleanupLeftoverFiles() {
  CPreferences* prefs = Prefs();
  QStringList exportDirs{prefs->GetExportDirectory(), prefs->GetImageExportDirectory()};
  if (m_bPrefsLoaded != 0) exportDirs << m_defaultGlobalExportDir;
  VideoExportFiles::CleanupLeftoverFiles(prefs->GetTempFileDir(), exportDirs);
}

void CSrvVideoExportPlugin::GetPluginDisplayName(const QString& pluginName, QString& strDisplay) {
  strDisplay = m_supportedFileFormatList.GetDisplayName(pluginName);
}

void CSrvVideoExportPlugin::SetLiveMsgUpdate(QObject* pLiveMsgUpdate) {
  QMutexLocker<QMutex> lock(&m_liveUpdateMsgMutex);
  m_pLiveMsgUpdate = pLiveMsgUpdate;
}

void CSrvVideoExportPlugin::GetFinalLiveUpdate(CLiveExportUpdateEvent& event) {
  {
    QMutexLocker<QMutex> lock(&m_audioTimeMutex);
    event.m_bAudioStartTimeSet = m_bAudioStartTimeSet != 0;
    event.m_audioStartTime = m_audioStartTime;
    event.m_audioEndTime = m_audioEndTime;
  }
  QMutexLocker<QMutex> lock(&m_videoTimeMutex);
  event.m_bVideoStartTimeSet = m_bVideoStartTimeSet != 0;
  event.m_videoStartTime = m_videoStartTime;
  event.m_videoEndTime = m_videoEndTime;
}

QString CSrvVideoExportPlugin::GetBaseTempFileName(QString fileName) {
  const qsizetype slash = fileName.lastIndexOf(QLatin1Char('/'));
  return Prefs()->GetTempFileDir() + fileName.mid(slash + 1);
}

void CSrvVideoExportPlugin::MsgAborting(CExportUpdateEvent::EXPORT_UPDATE_TYPE type) {
  QMutexLocker<QRecursiveMutex> lock(&m_baseClassMutex);
  if (m_pAbortMsgObject == nullptr) return;
  auto* event = new CExportUpdateEvent();  // NOLINT(cppcoreguidelines-owning-memory): the receiver's
  event->m_type = type;
  QCoreApplication::postEvent(m_pAbortMsgObject, event);
}

void CSrvVideoExportPlugin::CheckLiveMsgUpdate() {
  if (m_pLiveMsgUpdate == nullptr || !m_liveUpdateMsgMutex.tryLock()) return;
  try {
    if (m_pLiveMsgUpdate != nullptr) {
      CZtTime now;
      now.GetTimeOfDay();
      if (now > m_liveUpdateTime) {
        auto* event =
            new CLiveExportUpdateEvent();  // NOLINT(cppcoreguidelines-owning-memory): the receiver's
        GetFinalLiveUpdate(*event);
        QCoreApplication::postEvent(m_pLiveMsgUpdate, event);
        m_liveUpdateTime = now;
        m_liveUpdateTime.AddMilliseconds(1000);
      }
    }
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  m_liveUpdateMsgMutex.unlock();
}
