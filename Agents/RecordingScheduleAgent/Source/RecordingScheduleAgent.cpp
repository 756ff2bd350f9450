// RecordingScheduleAgent.cpp: the recording-schedule agent's actions, sink check and reply dispatch.
#include "System/RecordingScheduleAgent.h"

#include "AgentCommon/AgentExceptions.h"
#include "AgentCommon/AgentFactory.h"
#include "AgentCommon/AgentNumbers.h"
#include "AgentCommon/AgentSends.h"
#include "AgentCommon/AgentSinks.h"
#include "System/IRecordingScheduleAsync.h"
#include "System/RecordSchedule.h"
#include "System/ScheduleEntry.h"
#include "System/ScheduleQuery.h"
#include "System/StringList.h"
#include "System/UpnpActionResponse.h"

#include <cctype>
#include <cstdint>
#include <string>

using namespace AgentCommon;
using namespace RECORDING_SCHEDULE;

namespace {

constexpr const char* kSrc = "Source/RecordingScheduleAgent";

// Throw points known to support tools, asynchronous method first; each
// method uses one line for both foreign cases.
constexpr unsigned kLineSetControlAsync = 116;
constexpr unsigned kLineAddAsync = 159;
constexpr unsigned kLineAddSync = 179;
constexpr unsigned kLineModifyAsync = 197;
constexpr unsigned kLineModifySync = 216;
constexpr unsigned kLineDeleteAsync = 237;
constexpr unsigned kLineDeleteSync = 256;
constexpr unsigned kLineGroupAsync = 277;
constexpr unsigned kLineGroupSync = 296;
constexpr unsigned kLineAllAsync = 313;
constexpr unsigned kLineAllSync = 327;
constexpr unsigned kLineQueryAsync = 345;
constexpr unsigned kLineQuerySync = 362;
constexpr unsigned kLineChannelsAsync = 379;
constexpr unsigned kLineChannelsSync = 400;
constexpr unsigned kLineActiveAsync = 418;
constexpr unsigned kLineActiveSync = 435;

void AddEntry(UpnpActionRequest& request, ScheduleEntry* entry) {
  request.AddRequestArgument(PAR_NAME_SCHEDULE_ENTRY, XmlOf(entry));
}

/// The synchronous entry number of adding and modifying.
void ReadEntryNumber(UpnpActionRequest& request, unsigned int* entryNumber) {
  std::string text;
  request.GetResponseArgument(PAR_NAME_ENTRY_NUMBER, text);
  if (entryNumber != nullptr) *entryNumber = Uint32OfDecimal(text);
}

}  // namespace

RecordingScheduleAgent::RecordingScheduleAgent(DeviceAgent* owner, const char* domain, const char* type,
                                               const char* version)
    : ServiceAgent(owner, domain, type, version), m_factory(new OwnFactory()) {}

RecordingScheduleAgent::~RecordingScheduleAgent() {
  // No reply may enter while the agent is half destroyed.
  try {
    ServiceAgent::Stop();
  } catch (...) {
  }
}

E_RESULT RecordingScheduleAgent::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (AnswerAgentInterface(iid, IRecordingScheduleAgent::Guid(), static_cast<IRecordingScheduleAgent*>(this),
                           out) != 0)
    return 1;
  return ServiceAgent::QueryInterface(iid, out);
}

void RecordingScheduleAgent::Start() {
  m_factory->Load();
  ServiceAgent::Start();
}

void RecordingScheduleAgent::Stop() { ServiceAgent::Stop(); }

ZentorrFactory* RecordingScheduleAgent::GetFactory() { return m_factory->Hold(); }

void RecordingScheduleAgent::SetControlAsync(IZentorr* sink) {
  CheckSinkS2(sink, IRecordingScheduleAsync::Guid(), " IRecordingScheduleAsync", " recordingSchedulePtr",
              kLineSetControlAsync, kSrc);
  ServiceAgent::SetControlAsync(sink);
}

void RecordingScheduleAgent::AddScheduleEntryAsync(ScheduleEntry* entry, int timeout) {
  Rethrow(kSrc, kLineAddAsync, [&] {
    AgentRequest request(*this, ACT_NAME_ADD_SCHEDULE_ENTRY);
    AddEntry(*request, entry);
    SendBaseAsync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::AddScheduleEntrySync(ScheduleEntry* entry, unsigned int* entryNumber,
                                                  int timeout) {
  Rethrow(kSrc, kLineAddSync, [&] {
    AgentRequest request(*this, ACT_NAME_ADD_SCHEDULE_ENTRY);
    AddEntry(*request, entry);
    SendBaseSync(*this, *request, timeout);
    ReadEntryNumber(*request, entryNumber);
  });
}

void RecordingScheduleAgent::ModifyScheduleEntryAsync(ScheduleEntry* entry, int timeout) {
  Rethrow(kSrc, kLineModifyAsync, [&] {
    AgentRequest request(*this, ACT_NAME_MODIFY_SCHEDULE_ENTRY);
    AddEntry(*request, entry);
    SendBaseAsync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::ModifyScheduleEntrySync(ScheduleEntry* entry, unsigned int* entryNumber,
                                                     int timeout) {
  Rethrow(kSrc, kLineModifySync, [&] {
    AgentRequest request(*this, ACT_NAME_MODIFY_SCHEDULE_ENTRY);
    AddEntry(*request, entry);
    SendBaseSync(*this, *request, timeout);
    ReadEntryNumber(*request, entryNumber);
  });
}

void RecordingScheduleAgent::DeleteScheduleEntryAsync(unsigned int entryNumber, int timeout) {
  Rethrow(kSrc, kLineDeleteAsync, [&] {
    AgentRequest request(*this, ACT_NAME_DELETE_SCHEDULE_ENTRY);
    request->AddRequestArgument(PAR_NAME_ENTRY_NUMBER, DecimalOfUnsigned(entryNumber).c_str());
    SendBaseAsync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::DeleteScheduleEntrySync(unsigned int entryNumber, int timeout) {
  Rethrow(kSrc, kLineDeleteSync, [&] {
    AgentRequest request(*this, ACT_NAME_DELETE_SCHEDULE_ENTRY);
    request->AddRequestArgument(PAR_NAME_ENTRY_NUMBER, DecimalOfUnsigned(entryNumber).c_str());
    SendBaseSync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::DeleteScheduleEntryGroupAsync(std::string groupID, int timeout) {
  Rethrow(kSrc, kLineGroupAsync, [&] {
    AgentRequest request(*this, ACT_NAME_DELETE_SCHEDULE_ENTRY_GROUP);
    request->AddRequestArgument(PAR_NAME_GROUP_ID, groupID.c_str());
    SendBaseAsync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::DeleteScheduleEntryGroupSync(std::string groupID, int timeout) {
  Rethrow(kSrc, kLineGroupSync, [&] {
    AgentRequest request(*this, ACT_NAME_DELETE_SCHEDULE_ENTRY_GROUP);
    request->AddRequestArgument(PAR_NAME_GROUP_ID, groupID.c_str());
    SendBaseSync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::DeleteAllScheduleEntriesAsync(int timeout) {
  Rethrow(kSrc, kLineAllAsync, [&] {
    AgentRequest request(*this, ACT_NAME_DELETE_ALL_SCHEDULE_ENTRIES);
    SendBaseAsync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::DeleteAllScheduleEntriesSync(int timeout) {
  Rethrow(kSrc, kLineAllSync, [&] {
    AgentRequest request(*this, ACT_NAME_DELETE_ALL_SCHEDULE_ENTRIES);
    SendBaseSync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::QueryScheduleAsync(ScheduleQuery* query, int timeout) {
  Rethrow(kSrc, kLineQueryAsync, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY_SCHEDULE);
    request->AddRequestArgument(PAR_NAME_SCHEDULE_QUERY, XmlOf(query));
    SendBaseAsync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::QueryScheduleSync(ScheduleQuery* query, RecordSchedule* schedule, int timeout) {
  Rethrow(kSrc, kLineQuerySync, [&] {
    AgentRequest request(*this, ACT_NAME_QUERY_SCHEDULE);
    request->AddRequestArgument(PAR_NAME_SCHEDULE_QUERY, XmlOf(query));
    SendBaseSync(*this, *request, timeout);
    if (schedule != nullptr) request->GetResponseArgument(PAR_NAME_RECORD_SCHEDULE, XmlOf(schedule));
  });
}

void RecordingScheduleAgent::GetChannelsUsedAsync(int timeout) {
  Rethrow(kSrc, kLineChannelsAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CHANNELS_USED);
    SendBaseAsync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::GetChannelsUsedSync(int* channelsUsed, int* numChannels, int timeout) {
  Rethrow(kSrc, kLineChannelsSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_CHANNELS_USED);
    SendBaseSync(*this, *request, timeout);
    std::string used;
    std::string count;
    request->GetResponseArgument(PAR_NAME_CHANNELS_USED, used);
    request->GetResponseArgument(PAR_NAME_NUM_CHANNELS, count);
    if (channelsUsed != nullptr) *channelsUsed = Int32OfDecimal(used);
    if (numChannels != nullptr) *numChannels = Int32OfDecimal(count);
  });
}

void RecordingScheduleAgent::GetActiveRecordingsAsync(StringList& uriList, int timeout) {
  Rethrow(kSrc, kLineActiveAsync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ACTIVE_RECORDINGS);
    request->AddRequestArgument(PAR_NAME_URI_LIST, XmlOf(&uriList));
    SendBaseAsync(*this, *request, timeout);
  });
}

void RecordingScheduleAgent::GetActiveRecordingsSync(StringList& uriList, RecordingInfoList& recordings,
                                                     int timeout) {
  Rethrow(kSrc, kLineActiveSync, [&] {
    AgentRequest request(*this, ACT_NAME_GET_ACTIVE_RECORDINGS);
    request->AddRequestArgument(PAR_NAME_URI_LIST, XmlOf(&uriList));
    SendBaseSync(*this, *request, timeout);
    request->GetResponseArgument(PAR_NAME_RECORDING_INFO_LIST, XmlOf(&recordings));
  });
}

void RecordingScheduleAgent::OnActionResponse(UpnpActionResponse& response) {
  DispatchReply<IRecordingScheduleAsync>(
      *this, GetAgentLock(), response, static_cast<int>(IRecordingScheduleAsync::kInterfaceId),
      [&](const std::string& action, IRecordingScheduleAsync* sink) {
        std::string controlURL;
        response.GetControlURL(controlURL);
        if (action == ACT_NAME_ADD_SCHEDULE_ENTRY) {
          sink->OnAddScheduleEntryAsync(Uint32OfDecimal(ReplyText(response, PAR_NAME_ENTRY_NUMBER)),
                                        controlURL);
        } else if (action == ACT_NAME_MODIFY_SCHEDULE_ENTRY) {
          ReplyValue value(m_factory->NewValue(
              OBJECT_ID_SCHEDULE_ENTRY, "RecordingScheduleAgent::OnActionResponse", kLineModifyAsync, kSrc));
          ScheduleEntry* entry = ValueAs<ScheduleEntry>(value.Get());
          // The entry as it was sent, read back from the request.
          if (entry != nullptr) response.GetRequestArgument(PAR_NAME_SCHEDULE_ENTRY, XmlOf(entry));
          sink->OnModifyScheduleEntryAsync(entry, Uint32OfDecimal(ReplyText(response, PAR_NAME_ENTRY_NUMBER)),
                                           controlURL);
        } else if (action == ACT_NAME_DELETE_SCHEDULE_ENTRY) {
          sink->OnDeleteScheduleEntryAsync();
        } else if (action == ACT_NAME_DELETE_SCHEDULE_ENTRY_GROUP) {
          sink->OnDeleteScheduleEntryGroupAsync();
        } else if (action == ACT_NAME_DELETE_ALL_SCHEDULE_ENTRIES) {
          sink->OnDeleteAllScheduleEntriesAsync();
        } else if (action == ACT_NAME_QUERY_SCHEDULE) {
          ReplyValue value(m_factory->NewValue(
              OBJECT_ID_RECORD_SCHEDULE, "RecordingScheduleAgent::OnActionResponse", kLineQueryAsync, kSrc));
          RecordSchedule* schedule = ValueAs<RecordSchedule>(value.Get());
          if (schedule != nullptr) response.GetResponseArgument(PAR_NAME_RECORD_SCHEDULE, XmlOf(schedule));
          sink->OnQueryScheduleAsync(schedule);
        } else if (action == ACT_NAME_GET_CHANNELS_USED) {
          sink->OnGetChannelsUsedAsync(Int32OfDecimal(ReplyText(response, PAR_NAME_CHANNELS_USED)),
                                       Int32OfDecimal(ReplyText(response, PAR_NAME_NUM_CHANNELS)),
                                       controlURL);
        } else if (action == ACT_NAME_GET_ACTIVE_RECORDINGS) {
          RecordingInfoList* recordings = new RecordingInfoList("item");
          struct Drop {
            RecordingInfoList* list;
            ~Drop() { list->Release(-1); }
          } drop{recordings};
          response.GetResponseArgument(PAR_NAME_RECORDING_INFO_LIST, XmlOf(recordings));
          sink->OnGetActiveRecordingsAsync(*recordings);
        }
      });
}
