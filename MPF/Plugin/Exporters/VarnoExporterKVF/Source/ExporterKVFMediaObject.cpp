// ExporterKVFMediaObject.cpp: the header at the first buffer, the frame records, and the stop sequence
// that appends the audio block and the trailer.
#include "ExporterKVFMediaObject.h"

#include "ExportShared.h"
#include "KvfExporterIds.h"

#include "ApiCommon/TimeUtil.h"
#include "EsParser/H264MediaParser.h"
#include "EsParser/MPEG4MediaParser.h"
#include "KvfWriter/Utf16.h"
#include "MPF/SDK/BufferGuard.h"
#include "MPF/SDK/EventData.h"
#include "MPF/SDK/ILink.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/MediaEvents.h"
#include "MediaPlugin/FrameSniff.h"
#include "MediaPlugin/PluginPackage.h"
#include "RkCore/RkVariant.h"
#include "RkFoundation/RkException.h"

#include <ace/Log_Msg.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <new>

namespace VARNO_EXPORTER_KVF_PLUGIN {

namespace {

// Size of the heap buffer with which AppendAdats copies the audio side file, so memory use does
// not grow with the length of the export.
constexpr unsigned kCopyChunk = 1048576;

// The names this object reads; every other one belongs to the base.
enum Param {
  kFileName,
  kBaseTempFileName,
  kUserName,
  kVideoFormat,
  kVideoSecurityToken,
  kVideoEndTime,
  kAudioEndTime,
  kVideoExport,
  kVideoUuid,
  kVideoEncoderFriendlyName,
  kVideoNvrFriendlyName,
  kAudioExport,
  kAudioUuid,
  kAudioEncoderFriendlyName,
  kAudioNvrFriendlyName,
  kAudioFormat,
  kAudioSecurityToken,
  kAudioBitRate,
  kTotalClipNumber,
  kFinalize,
  // Sizes the name table and doubles as the "not found" result that ParamsChanged tests for.
  kParamCount
};

// Indexed by Param, so the order here must follow the enum line by line; a name out of place would
// store its value in another setting.
const char* const kParamNames[kParamCount] = {"file_name",
                                              "base_temp_file_name",
                                              "user_name",
                                              "video_format",
                                              "video_security_token",
                                              "video_end_time",
                                              "audio_end_time",
                                              "video_export",
                                              "video_uuid",
                                              "video_encoder_friendly_name",
                                              "video_nvr_friendly_name",
                                              "audio_export",
                                              "audio_uuid",
                                              "audio_encoder_friendly_name",
                                              "audio_nvr_friendly_name",
                                              "audio_format",
                                              "audio_security_token",
                                              "audio_bit_rate",
                                              "total_clip_number",
                                              "finalize"};

// Maps a text parameter to its field in the settings. Numbers, switches and times give null, and
// the default case of ParamsChanged dereferences the result unchecked, so a new parameter that is
// not text needs its own case there.
std::string* TextOf(KvfSettings& s, int param) {
  switch (param) {
    case kFileName:
      return &s.fileName;
    case kBaseTempFileName:
      return &s.baseTempFileName;
    case kUserName:
      return &s.userName;
    case kVideoFormat:
      return &s.videoFormat;
    case kVideoSecurityToken:
      return &s.videoSecurityToken;
    case kVideoUuid:
      return &s.videoUuid;
    case kVideoEncoderFriendlyName:
      return &s.videoEncoderFriendlyName;
    case kVideoNvrFriendlyName:
      return &s.videoNvrFriendlyName;
    case kAudioUuid:
      return &s.audioUuid;
    case kAudioEncoderFriendlyName:
      return &s.audioEncoderFriendlyName;
    case kAudioNvrFriendlyName:
      return &s.audioNvrFriendlyName;
    case kAudioFormat:
      return &s.audioFormat;
    case kAudioSecurityToken:
      return &s.audioSecurityToken;
    default:
      return nullptr;
  }
}

// Compares whole seconds first and milliseconds only on a tie: 10.900 is earlier than 11.100.
// Equal times give false, and the zone and DST fields play no part.
bool Earlier(const timeb& a, const timeb& b) {
  return a.time != b.time ? a.time < b.time : a.millitm < b.millitm;
}

}  // namespace

ExporterKVFMediaObject::ExporterKVFMediaObject(MPF::IFactory* factory,
                                               RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseMediaObject(kObjectName, kModuleId, factory, std::move(allocator), 1, 0) {
  // Failing to add the links raises from the constructor, so no object without its links comes
  // into use.
  if (!EXPORT_SHARED::AddExportLinks(*this)) MEDIA_PLUGIN_RAISE(kModuleId, MPF::F_MEM_ALLOCATION, false);
  EXPORT_SHARED::AddExportEvents(*this);
}

// Drops the buffers still queued without exporting them, and sends no completion event.
ExporterKVFMediaObject::~ExporterKVFMediaObject() {
  CleanUp();
  // The stop sequence does not run here; what is left of the export stays, its side files go.
  m_videoQueue.clear();
  m_audioQueue.clear();
  RemoveSideFiles();
}

// Stores one parameter in the pending settings. The export does not see it until EndParams
// commits, so a group of parameters takes effect together.
void ExporterKVFMediaObject::ParamsChanged(MPF::IObjectParams* params, std::string name, int strict) {
  const int param = EXPORT_SHARED::ParamIndex(kParamNames, kParamCount, name);
  if (param == kParamCount) {
    // Unknown names raise, as the base does for any name it does not know either.
    BaseMediaObject::ParamsChanged(params, name, 1);
    return;
  }
  (void)strict;
  const auto pending = m_settings.Edit();
  KvfSettings& s = *pending;
  switch (param) {
    case kVideoEndTime:
    case kAudioEndTime: {
      // Starts from the present value and is stored only when the text parses, so an unreadable
      // time leaves the earlier end time in force.
      long seconds = param == kVideoEndTime ? s.videoEndTime : s.audioEndTime;
      if (VarnoAPI::TimeUtil::StringToTime(params->GetString(name), seconds))
        (param == kVideoEndTime ? s.videoEndTime : s.audioEndTime) = seconds;
      break;
    }
    case kVideoExport:
      s.videoExport = params->GetUInt(name) != 0;
      break;
    case kAudioExport:
      s.audioExport = params->GetUInt(name) != 0;
      break;
    case kAudioBitRate:
      s.audioBitRate = params->GetUInt(name);
      break;
    case kTotalClipNumber:
      s.totalClipNumber = params->GetInt(name);
      break;
    case kFinalize:
      s.finalize = params->GetUInt(name);
      break;
    default:
      *TextOf(s, param) = params->GetString(name);
      break;
  }
}

void ExporterKVFMediaObject::EndParams() {
  // The commit comes before the base call, so the new settings are already active when the base
  // finishes the parameter change.
  m_settings.Commit();
  BaseMediaObject::EndParams();
}

// Returns a copy by value; a caller that takes it once works with one consistent set even if new
// settings are committed meanwhile.
KvfSettings ExporterKVFMediaObject::Settings() { return m_settings.Active(); }

// Clears only the end marks of the clip. The count of ended clips and the header state carry over,
// which lets several runs add their frames to one file.
void ExporterKVFMediaObject::ProcessRun() {
  m_videoFinished = false;
  m_audioFinished = false;
  BaseMediaObject::ProcessRun();
}

void ExporterKVFMediaObject::ProcessStop() {
  // Buffers still queued must be written before StopExport appends the audio block and closes the
  // file.
  _ProcessQueuedBuffers(true);
  const KvfSettings s = Settings();
  // With a total of 3, the third ended clip makes the next stop write the trailer; a final stop
  // after two clips also writes it, but with the error mark set.
  const bool allEnded = static_cast<int64_t>(m_clipsEnded) == static_cast<int64_t>(s.totalClipNumber);
  // A stop the exporter SDK marks as the last ends the file whatever the clips; one that
  // comes before every clip ended leaves a readable file that is reported as partial.
  if (allEnded || (s.finalize != 0 && !m_finalised)) {
    if (!allEnded) m_errorFound = true;
    StopExport();
  }
  BaseMediaObject::ProcessStop();
}

// Queues a buffer by the media class of its link, exports what is queued and then checks whether
// the clip has ended. It returns 1 on every path, also after a caught exception, which is only
// logged.
int ExporterKVFMediaObject::ProcessBuffer(MPF::IInputLink* inputLink, MPF::IBuffer* buffer) {
  const KvfSettings s = Settings();
  // Once the header is set, its copy of the settings decides whether audio belongs to the export,
  // so a later parameter change cannot alter when a clip counts as ended.
  const bool audioExport = m_headerSet ? m_header.audioExport : s.audioExport;
  // Stops a finished clip from being counted twice: m_clipsEnded goes up in the call that ends the
  // clip, and later buffers of that run leave here.
  if (m_videoFinished && (!audioExport || m_audioFinished)) return 1;
  try {
    if (buffer != nullptr) {
      // The file is opened at the first buffer and not at the run, so a run that brings no data
      // creates no file.
      if (!m_headerSet) SetHeader();
      unsigned micro = 0;
      // Only the time is wanted here; the time event is asked for when the buffer leaves its
      // queue.
      const int32_t t = EXPORT_SHARED::BufferTime(*this, kModuleId, buffer, micro, EXPORT_SHARED::kNoEvent);
      void* out = nullptr;
      if (inputLink != nullptr && inputLink->QueryInterface(MPF::ILink::Uuid(), &out) != 0) {
        RkAutoRef<MPF::ILink> link(static_cast<MPF::ILink*>(out), 0);
        if (link->GetConnectedMediaType().mediaClass == MPF::MEDIACLS_AUDIO) {
          if (!m_audioFinished) {
            // The end time is exclusive, and zero or less means no limit. With an end of 100, a
            // buffer at 99 is queued, while one at 100 ends the audio and is dropped.
            if (s.audioEndTime > 0 && t >= s.audioEndTime) {
              m_audioFinished = true;
              EXPORT_SHARED::Raise(*this, MPF::EVT_ID_AUDIO_COMPLETE);
            } else {
              m_audioQueue.emplace_back(buffer, 1);
            }
          }
        } else if (!m_videoFinished) {
          // The same exclusive limit applies to video, and any link that is not audio counts as
          // video.
          if (s.videoEndTime > 0 && t >= s.videoEndTime)
            m_videoFinished = true;
          else
            m_videoQueue.emplace_back(buffer, 1);
        }
        _ProcessQueuedBuffers(true);
      }
    }
    const bool audioOn = m_headerSet ? m_header.audioExport : s.audioExport;
    // The clip goes on until audio has ended too, whichever stream reaches its end first.
    if (audioOn && !m_audioFinished) return 1;
    if (m_videoFinished) {
      ++m_clipsEnded;
      EXPORT_SHARED::Raise(*this, MPF::EVT_ID_COMPLETE);
    }
  } catch (const RK_BASE::RkException& e) {
    ACE_DEBUG((LM_DEBUG, "Exception in File %s @ line %d.\n", e.GetSrcFile(), e.GetLineNum()));
  }
  return 1;
}

// Empties both queues in arrival order, all video before any audio. The two can be written apart
// because video goes to the export file and audio to its side file.
void ExporterKVFMediaObject::_ProcessQueuedBuffers(bool timeEvents) {
  while (!m_videoQueue.empty()) {
    RkAutoRef<MPF::IBuffer> buffer = std::move(m_videoQueue.front());
    // The buffer leaves the queue before it is used, so one that raises an exception is not met
    // again on the next call.
    m_videoQueue.pop_front();
    unsigned micro = 0;
    if (timeEvents)
      EXPORT_SHARED::BufferTime(*this, kModuleId, buffer.RawPtr(), micro, EXPORT_SHARED::kVideoEvent);
    ExportFrame(buffer.RawPtr());
  }
  while (!m_audioQueue.empty()) {
    RkAutoRef<MPF::IBuffer> buffer = std::move(m_audioQueue.front());
    m_audioQueue.pop_front();
    unsigned micro = 0;
    if (timeEvents)
      EXPORT_SHARED::BufferTime(*this, kModuleId, buffer.RawPtr(), micro, EXPORT_SHARED::kAudioEvent);
    ExportAudioFrame(buffer.RawPtr());
  }
}

// Opens the export file and prepares the declarations, the offset tables and the audio side file.
// The descriptive units are only filled in here; StopExport writes them behind the frames.
void ExporterKVFMediaObject::SetHeader() {
  const KvfSettings s = Settings();
  // Taken at the first buffer, so the creation time marks the start of the export and not the
  // moment the trailer is written.
  m_creationTime.SetToCurrent();
  m_mnhd.SetUserName(KvfUtf8ToUtf16(s.userName).data());
  m_mnhd.SetVideoEncoderFriendlyName(KvfUtf8ToUtf16(s.videoEncoderFriendlyName).data());
  m_mnhd.SetVideoNvrFriendlyName(KvfUtf8ToUtf16(s.videoNvrFriendlyName).data());
  m_mnhd.SetAudioEncoderFriendlyName(KvfUtf8ToUtf16(s.audioEncoderFriendlyName).data());
  m_mnhd.SetAudioNvrFriendlyName(KvfUtf8ToUtf16(s.audioNvrFriendlyName).data());
  m_mnhd.SetVideoEncoder(s.videoUuid.c_str());
  m_mnhd.SetAudioEncoder(s.audioUuid.c_str());
  // On failure m_headerSet stays false, so the next buffer tries to open the file again.
  if (m_file.Open(s.fileName, "wb") == 0) return;
  try {
    // From here on the export works from this copy, so the video format cannot change halfway
    // through the file.
    m_header = s;
    // Without a base name of their own, the side files are named after the export file: "a.kvf"
    // gives "a.kvf_adat".
    if (m_header.baseTempFileName.empty()) m_header.baseTempFileName = m_header.fileName;
    const std::string& base = m_header.baseTempFileName;
    m_videoTokenSet = s.videoExport && !s.videoSecurityToken.empty();
    if (m_videoTokenSet) m_vtok.SetSecurityToken(s.videoSecurityToken.c_str());
    m_audioTokenSet = s.audioExport && !s.audioSecurityToken.empty();
    if (m_audioTokenSet) m_atok.SetSecurityToken(s.audioSecurityToken.c_str());
    m_videoFrames = 0;
    m_vdcl = nullptr;
    // Set before the first side file is started, so that the catch block below also removes those
    // made before a failure.
    m_sideFilesOpen = true;
    if (s.videoExport) {
      // Holds back video until ExportFrame meets a key frame, since a decoder cannot start on a
      // frame that depends on earlier ones.
      m_vdclWaiting = true;
      m_ifof.StartSavingOffsets(&base);
      m_vdcl = AddVdcl(s.videoFormat);
    }
    m_audioFrames = 0;
    m_adclCurrent = nullptr;
    if (s.audioExport) {
      m_adclWaiting = true;
      m_afof.StartSavingOffsets(&base);
      OpenAdatTempFile(base);
      m_adclCurrent = AddAdcl(s.audioFormat, s.audioBitRate);
    }
    // Set last, so a failure above leaves the header unset and the next buffer starts again from
    // the beginning.
    m_headerSet = true;
  } catch (...) {
    m_file.Close();
    RemoveSideFiles();
    throw;
  }
}

// The caller keeps the returned pointer in m_vdcl and updates the counts through it for each
// frame, so the element must stay at its address as long as it is in use.
CDataUnitVdcl* ExporterKVFMediaObject::AddVdcl(const std::string& format) {
  m_vdcls.emplace_back();
  m_vdcls.back().SetFormatString(format.c_str());
  return &m_vdcls.back();
}

CDataUnitAdcl* ExporterKVFMediaObject::AddAdcl(const std::string& format, unsigned bitRate) {
  m_adcls.emplace_back();
  m_adcls.back().SetFormatString(format.c_str());
  m_adcls.back().SetBitRate(bitRate);
  return &m_adcls.back();
}

// Takes the capture time from the buffer's metadata when all four values are there; if one is
// missing, the current time is used whole, never a mixture of both.
timeb ExporterKVFMediaObject::FrameTime(MPF::IBuffer* buffer) {
  timeb out{};
  RkAutoRef<MPF::IMetaData> meta = EXPORT_SHARED::MetaDataOf(buffer);
  if (meta && meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTime) != 0 &&
      meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTimeMicro) != 0 &&
      meta->HasValue(MPF_PLUGINS::kMetaDataTimestampTimeZone) != 0 &&
      meta->HasValue(MPF_PLUGINS::kMetaDataTimestampDSTOffset) != 0) {
    auto value = [&](const char* key) { return RK_CORE::RkVariant(meta->GetVariant(key)).GetAsUint32(); };
    out.time = static_cast<time_t>(value(MPF_PLUGINS::kMetaDataTimestampTime));
    // Microseconds are cut down to milliseconds: 123456 gives 123.
    out.millitm = static_cast<unsigned short>(value(MPF_PLUGINS::kMetaDataTimestampTimeMicro) / 1000);
    // The value is read as unsigned, and narrowing it to short brings back the sign: 4294967236
    // becomes -60.
    out.timezone = static_cast<short>(value(MPF_PLUGINS::kMetaDataTimestampTimeZone));
    out.dstflag = static_cast<short>(value(MPF_PLUGINS::kMetaDataTimestampDSTOffset));
    return out;
  }
  DynaTime now;
  now.SetToCurrent();
  now.Get(&out);
  // On the metadata path this field carries an offset, so a plain yes from the clock is replaced
  // by 60 to match.
  if (out.dstflag != 0) out.dstflag = 60;
  return out;
}

// The event tells of the failure at once, while m_errorFound keeps it for the completion event
// that StopExport sends.
void ExporterKVFMediaObject::WriteFailed() {
  m_errorFound = true;
  EXPORT_SHARED::Raise(*this, MPF::EVT_ID_EXPORT_WRITE_FAILED);
}

// Parses one video frame for its type, size and timing, updates the declaration and the I-frame
// table, and writes the frame straight into the export file. False means that nothing usable was
// written; exceptions do not leave this method.
bool ExporterKVFMediaObject::ExportFrame(MPF::IBuffer* buffer) {
  try {
    MPF_SDK::BufferGuard guard(buffer);
    guard.LockForReading();
    unsigned char* data = guard.Map();
    const unsigned length = guard.GetDataLength();
    if (m_file.IsOpen() == 0) return false;

    const std::string& format = m_header.videoFormat;
    if (format == "Mpeg-4") {
      MEDIA_PARSER::MPEG4Info info;
      MEDIA_PARSER::MPEG4MediaParser(data, length).Parse(info);
      m_isKeyFrame = info.GetFrameType() == MEDIA_PARSER::FRAME_TYPE_I_FRAME;
      m_width = static_cast<uint16_t>(info.GetFrameWidth());
      m_height = static_cast<uint16_t>(info.GetFrameHeight());
      m_fixedRate = info.IsFixedVOPRate();
      // The rate is kept as a fraction over 1001 ticks: 25 frames per second gives 25 * 1001 =
      // 25025 ticks per second.
      m_ticksPerFrame = 1001;
      m_ticksPerSecond = static_cast<uint16_t>(static_cast<int64_t>(info.GetFrameRate() * 1001));
    } else if (format == "H.264") {
      MEDIA_PARSER::H264Info info;
      MEDIA_PARSER::H264MediaParser(data, length, true).Parse(info);
      m_isKeyFrame = info.ContainsKeyFrame();
      m_width = static_cast<uint16_t>(info.GetFrameWidth());
      m_height = static_cast<uint16_t>(info.GetFrameHeight());
      m_fixedRate = true;
      // H.264 counts its timing in fields, two to a frame, hence the doubling: 1 tick per field at
      // 50 ticks per second becomes 2 at 50, which is 25 frames per second.
      m_ticksPerFrame = static_cast<uint16_t>(info.GetTicksPerFrame() * 2);
      m_ticksPerSecond = info.GetTicksPerSecond();
    } else {
      // Another format: classed as the other plug-ins class a unit, without timing.
      MEDIA_PARSER::MediaInfo info;
      MEDIA_PLUGIN::ParseFirstClaim(data, length, info);
      m_isKeyFrame = info.ContainsKeyFrame() || info.GetFrameType() == MEDIA_PARSER::FRAME_TYPE_I_FRAME;
      m_width = static_cast<uint16_t>(info.GetFrameWidth());
      m_height = static_cast<uint16_t>(info.GetFrameHeight());
      m_fixedRate = false;
      m_ticksPerFrame = 0;
      m_ticksPerSecond = 0;
    }
    if (m_isKeyFrame) m_keyFrameSeen = true;
    // Both numbers must be non-zero to give a rate; otherwise 30030 / 1001 = 30 frames per second
    // is declared as fixed.
    if (m_ticksPerSecond == 0 || m_ticksPerFrame == 0) {
      m_ticksPerSecond = 30030;
      m_ticksPerFrame = 1001;
      m_fixedRate = true;
    }

    m_vdat.Init();
    timeb time = FrameTime(buffer);
    if (m_vdclWaiting) {
      // Frames ahead of the first key frame are dropped before they are counted, so the file
      // begins with a key frame and that one is frame 1.
      if (!m_isKeyFrame || !m_keyFrameSeen) return false;
      if (m_vdcl != nullptr) {
        m_vdcl->SetStartTime(&time);
        m_vdcl->SetWidth(m_width);
        m_vdcl->SetHeight(m_height);
        if (m_fixedRate) {
          m_vdcl->SetTicksPerFrame(m_ticksPerFrame);
          m_vdcl->SetTicksPerSecond(m_ticksPerSecond);
        }
      }
      m_vdclWaiting = false;
    }
    // Counted before the table entry is added, so frame numbers start at 1.
    ++m_videoFrames;
    if (m_vdcl != nullptr) {
      if (length > m_vdcl->GetLargestFrame()) m_vdcl->SetLargestFrame(length);
      m_vdcl->SetEndTime(&time);
      m_vdcl->SetNumFrames(m_vdcl->GetNumFrames() + 1);
      if (m_isKeyFrame) {
        m_vdcl->SetNumIFrames(m_vdcl->GetNumIFrames() + 1);
        // The position must be taken before the record is written, as the entry has to point at
        // the record's start.
        m_ifof.AddOffset(m_file.Pos(), m_videoFrames);
      }
    }
    m_vdat.SetFrameData(data, length);
    int written = 0;
    try {
      written = m_vdat.Write(&m_file);
    } catch (...) {
      written = 0;
    }
    m_vdat.Init();
    if (written == 0) {
      WriteFailed();
      return false;
    }
    return true;
  } catch (...) {
    return false;
  }
}

// Writes one audio frame to the side file, because audio must end up as one block behind the
// video, whose length is not known until the stop. A failed write is reported through WriteFailed
// and not through the return value.
bool ExporterKVFMediaObject::ExportAudioFrame(MPF::IBuffer* buffer) {
  try {
    MPF_SDK::BufferGuard guard(buffer);
    guard.LockForReading();
    unsigned char* data = guard.Map();
    const unsigned length = guard.GetDataLength();
    if (m_adatFile.IsOpen() == 0) return false;
    m_adat.Init();
    timeb time = FrameTime(buffer);
    // Only the first frame sets the start time; the end time below moves along with each frame.
    if (m_adclWaiting && m_adclCurrent != nullptr) {
      m_adclCurrent->SetStartTime(&time);
      m_adclWaiting = false;
    }
    if (m_adclCurrent != nullptr) {
      if (length > m_adclCurrent->GetLargestFrame()) m_adclCurrent->SetLargestFrame(length);
      m_adclCurrent->SetEndTime(&time);
      m_adclCurrent->SetNumFrames(m_adclCurrent->GetNumFrames() + 1);
    }
    m_adat.SetFrameData(data, length);
    const bool written = WriteAdat(m_adat);
    m_adat.Init();
    if (!written) WriteFailed();
    return true;
  } catch (const RK_BASE::RkException&) {
    return false;
  }
}

bool ExporterKVFMediaObject::WriteAdat(CDataUnitAdat& record) {
  if (m_adatFile.IsOpen() == 0) return false;
  // n is the count before this record, so the first record has n = 0 and is entered in the table
  // as frame 1.
  const uint32_t n = m_audioFrames++;
  // The position is relative to the side file; it becomes a place in the export file once
  // AppendAdats sets the base for the table.
  m_afof.AddOffset(m_adatFile.Pos(), n + 1);
  return record.Write(&m_adatFile) != 0;
}

void ExporterKVFMediaObject::OpenAdatTempFile(const std::string& base) {
  // The name is kept because AppendAdats opens the file again for reading and RemoveAdatFile
  // deletes it by name.
  m_adatName = base + "_adat";
  m_adatFile.Open(m_adatName, "wb");
  m_audioFrames = 0;
}

void ExporterKVFMediaObject::CloseAdatTempFile() {
  if (m_adatFile.IsOpen() != 0) m_adatFile.Close();
}

void ExporterKVFMediaObject::RemoveAdatFile() {
  CloseAdatTempFile();
  // An empty name means that no audio side file was ever started, so there is nothing to delete.
  if (!m_adatName.empty()) std::remove(m_adatName.c_str());
}

// Called after a failed header, after the stop and from the destructor. The flag keeps the offset
// files from being removed a second time.
void ExporterKVFMediaObject::RemoveSideFiles() {
  RemoveAdatFile();
  if (!m_sideFilesOpen) return;
  m_afof.RemoveOffsetsFile();
  m_ifof.RemoveOffsetsFile();
  m_sideFilesOpen = false;
}

// Copies the audio side file to the present end of the export file and then deletes it. No audio
// frames counts as success; a failed open, allocation, read or write gives false.
bool ExporterKVFMediaObject::AppendAdats(CDynaFile& file) {
  // Closed before it is opened again for reading, so that data still buffered for writing reaches
  // the file first.
  CloseAdatTempFile();
  bool ok = true;
  if (m_audioFrames > 0) {
    // Must be taken before the first byte is copied. If the block starts at 5000, a record at 120
    // in the side file is found at 5120.
    m_afof.SetOffsetsOffset(file.Pos());
    CDynaFile source;
    if (source.Open(m_adatName, "rb") == 0) {
      ok = false;
    } else {
      std::unique_ptr<unsigned char[]> chunk(new (std::nothrow) unsigned char[kCopyChunk]);
      long long left = source.Length();
      if (!chunk) ok = false;
      while (ok && left > 0) {
        // A side file of 2500000 bytes is copied as 1048576, 1048576 and 402848 bytes.
        const int n = static_cast<int>(left < kCopyChunk ? left : kCopyChunk);
        if (source.ReadBytes(chunk.get(), n, 1) != n || file.WriteBytes(chunk.get(), n, 1) != n) ok = false;
        left -= n;
      }
      source.Close();
    }
  }
  RemoveAdatFile();
  return ok;
}

// Completes the file in a fixed order: audio block, header, tokens, declarations, offset tables
// and, last, the locator. It then removes the side files and sends the completion event, also when
// the file was never opened or a write failed.
void ExporterKVFMediaObject::StopExport() {
  // Set before any work, so a later stop marked as final does not run this again just because the
  // first attempt failed.
  m_finalised = true;
  if (m_file.IsOpen() != 0) {
    try {
      // Both tables stop recording before the trailer is put together, as no further frames will
      // be added.
      m_ifof.StopSavingOffsets();
      m_afof.StopSavingOffsets();
      CloseAdatTempFile();
      if (!AppendAdats(m_file)) WriteFailed();
      m_siof.SetVersion(3);
      // This position is where the header is about to be written, so it must be taken after the
      // audio block and before m_mnhd.Write. A reader gets from the locator to the header through
      // it.
      m_siof.SetOffset(m_file.Pos());

      timeb creation{};
      m_creationTime.Get(&creation);
      m_mnhd.SetCreationTime(&creation);
      // A declaration alone is not enough: a stream without frames has no start or end time to
      // offer.
      const bool haveVideo = !m_vdcls.empty() && m_videoFrames > 0;
      const bool haveAudio = !m_adcls.empty() && m_audioFrames > 0;
      timeb start{};
      timeb end{};
      if (haveVideo) {
        m_vdcls.front().GetStartTime(&start);
        m_vdcls.back().GetEndTime(&end);
      }
      if (haveAudio) {
        timeb audioStart{};
        timeb audioEnd{};
        m_adcls.front().GetStartTime(&audioStart);
        m_adcls.back().GetEndTime(&audioEnd);
        // The header covers both streams: video from 10.0 to 20.0 and audio from 9.5 to 19.0 give
        // 9.5 to 20.0.
        if (!haveVideo || Earlier(audioStart, start)) start = audioStart;
        if (!haveVideo || Earlier(end, audioEnd)) end = audioEnd;
      }
      // An export without frames still gets a valid time span, from its creation until now, but is
      // reported as an error.
      if (!haveVideo && !haveAudio) {
        start = creation;
        DynaTime now;
        now.SetToCurrent();
        now.Get(&end);
        m_errorFound = true;
      }
      m_mnhd.SetStartTime(&start);
      m_mnhd.SetEndTime(&end);

      bool ok = m_mnhd.Write(&m_file) != 0;
      // Write stands to the left of && so that it runs even when ok is already false; the other
      // way round, one failure would skip all later units. The tokens go out only for streams that
      // have frames.
      if (m_videoTokenSet && m_videoFrames > 0) ok = m_vtok.Write(&m_file) != 0 && ok;
      if (m_audioTokenSet && m_audioFrames > 0) ok = m_atok.Write(&m_file) != 0 && ok;
      if (m_videoFrames > 0)
        for (CDataUnitVdcl& vdcl : m_vdcls) ok = vdcl.Write(&m_file) != 0 && ok;
      if (m_audioFrames > 0)
        for (CDataUnitAdcl& adcl : m_adcls) ok = adcl.Write(&m_file) != 0 && ok;
      if (m_videoFrames > 0) ok = m_ifof.Write(&m_file) != 0 && ok;
      if (m_audioFrames > 0) ok = m_afof.Write(&m_file) != 0 && ok;
      // The locator has to be the last unit, since a reader looks for it at the end of the file.
      ok = m_siof.Write(&m_file) != 0 && ok;
      // The file's own close gives no result: the bytes on disk are checked against the
      // position instead, so a flush that failed at the close is noticed.
      const long long expected = m_file.Pos();
      // Position and name are both read while the file is still open, for the size check after the
      // close.
      const std::string name = m_file.GetFileName();
      m_file.Close();
      struct stat st {};
      if (stat(name.c_str(), &st) != 0 || static_cast<long long>(st.st_size) != expected) ok = false;
      if (!ok) WriteFailed();
    } catch (const RK_BASE::RkException&) {
      WriteFailed();
    }
  }
  // Still open only when an exception cut the block above short.
  if (m_file.IsOpen() != 0) m_file.Close();
  RemoveSideFiles();

  // The event data is allocated without throwing; if memory runs out, errno is set and no
  // completion event is sent.
  RkAutoRef<MPF_SDK::EventData> data(new (std::nothrow) MPF_SDK::EventData(kModuleId), 0);
  if (!data) {
    errno = ENOMEM;
    return;
  }
  // Gathers the whole export into one flag: a partial stop, an export without frames or any failed
  // write gives 1.
  data->SetVariant("error_found", RK_CORE::RkVariant(m_errorFound ? 1 : 0));
  Notify(MPF::MakeEvent(MPF::MakeEventCode(MPF::EVT_ID_COMPLETE)), data.RawPtr());
}

}  // namespace VARNO_EXPORTER_KVF_PLUGIN
