// GuiRecordingScheduleQuery.cpp: schedule queries, active recordings and the channel count of one
// recorder.
#include "GuiRecordingScheduleAg.h"

#include "GuiRecordingSchedulePaging.h"
#include "System/MsgLogger.h"
#include "System/RecordSchedule.h"
#include "System/RkException.h"
#include "System/ScheduleQuery.h"
#include "System/ScheduleVideoOutput.h"
#include "System/StringList.h"
#include "System/ZtAutoRef.h"

#include <QDebug>

using recordingschedule::Create;

bool CGuiRecordingScheduleAg::QueryEntireSchedule(QString strNVRName, QString strNVRUDN, QString strPlugin) {
  // A query without cameras asks for every entry.
  return QueryCamerasSchedule(strNVRName, strNVRUDN, QStringList(), strPlugin, false);
}

bool CGuiRecordingScheduleAg::QueryCamerasSchedule(QString strNVRName, QString strNVRUDN,
                                                   QStringList strCameraUID, QString strPlugin,
                                                   bool bMotionOnly) {
  // Kept for GetScheduleItem, which hands the items read from the pages to the plug-in of this
  // name, so it has to be set before the walk starts.
  m_strPlugin = strPlugin;
  // Declared outside the try so that it is still alive in the handler, where DisplayErrorMessage
  // takes it off before opening its box; the destructor then finds nothing to restore.
  const CWaitCursor cursor;
  try {
    // Lives inside the try, so the service is released and the agent cleared before the handler
    // opens the error box.
    CRecorderExchange exchange(*this);
    // A recorder that cannot be bound gives false without an error box; the box is kept for
    // failures thrown as CRkException.
    if (exchange.Bind(strNVRUDN) != CRecorderExchange::Bound) return false;
    CZtAutoRef<ScheduleQuery> query = Create<ScheduleQuery>(recordingschedule::kScheduleQueryId);
    for (const QString& uid : strCameraUID) {
      CZtAutoRef<ScheduleVideoOutput> output =
          Create<ScheduleVideoOutput>(recordingschedule::kScheduleVideoOutputId);
      output->SetOutputURI(uid.toLatin1().constData(), "*");
      query->AddScheduleVideoOutput(output.Raw());
    }
    // The callback answers true for each page, so a false result comes from the walk itself: the
    // recorder repeated a page or reached the kMaxPages limit.
    return recordingschedule::WalkSchedule(exchange.Schedule(), query.Raw(), kScheduleTimeOut, strNVRUDN,
                                           [this, bMotionOnly, &strNVRUDN](RecordSchedule* page) {
                                             // The recording-schedule service answers without its
                                             // device's UDN; the page is the asked recorder's.
                                             if (page->GetDeviceUDN().empty())
                                               page->SetDeviceUDN(strNVRUDN.toLatin1().constData());
                                             // Has to follow the UDN fill-in: OnQueryScheduleAsync
                                             // returns at once for a page without a device UDN,
                                             // and its entries would be lost.
                                             OnQueryScheduleAsync(page, bMotionOnly);
                                             return true;
                                           });
  } catch (const CRkException& e) {
    qDebug("CGuiRecordingScheduleAg::QueryCamerasSchedule Failed");
    CMsgLogger::Instance()->LogException(e, 1);
    // Items of the pages read before the failure stay with the receiver.
    DisplayErrorMessage(strNVRName, strNVRUDN, QStringLiteral("RS_ER_QUERY_NVR"),
                        QStringLiteral("RS_ER_NVR2"));
    return false;
  }
}

// False covers both a recorder that cannot be bound and a call that failed; neither opens an error
// box.
bool CGuiRecordingScheduleAg::GetActiveRecordings(QString strNVRUDN, QStringList uriList,
                                                  RECORDING_INFO_LIST& recordingInfoList) {
  try {
    CRecorderExchange exchange(*this);
    if (exchange.Bind(strNVRUDN) != CRecorderExchange::Bound) return false;
    CZtAutoRef<StringList> uris = Create<StringList>(recordingschedule::kStringListId);
    for (const QString& uri : uriList) uris->Push(uri.toLatin1().constData());
    exchange.Schedule()->GetActiveRecordingsSync(*uris, recordingInfoList, kScheduleTimeOut);
    return true;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return false;
  }
}

unsigned int CGuiRecordingScheduleAg::GetTotalChannels(QString /*strNVRName*/, QString strNVRUDN) {
  try {
    CRecorderExchange exchange(*this);
    if (exchange.Bind(strNVRUDN) != CRecorderExchange::Bound) return 0;
    int channelsUsed = 0;
    int numChannels = 0;
    exchange.Schedule()->GetChannelsUsedSync(&channelsUsed, &numChannels, kChannelsTimeOut);
    // Zero or a negative count gives 0, the same value as a failure, so callers cannot tell these
    // cases apart.
    return numChannels > 0 ? static_cast<unsigned int>(numChannels) : 0U;
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
    return 0;
  }
}
