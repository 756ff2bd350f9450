// ClipSearch.cpp: turning a recorder's catalog into the clips of one export request, in start order and
// without overlaps.
#include "ApiCommon/TimeUtil.h"
#include "ApiCommon/Trace.h"
#include "OstrelExporterPrivate.h"
#include "RecorderCall.h"
#include "StreamControl.h"
#include "SystemManager/SystemManagerWrapper.h"
#include "VideoOutputProxy.h"

#include <algorithm>
#include <climits>

using VarnoAPI::ExportInfo;
using VarnoAPI::Trace;

namespace {

// Seconds of a time text; 0 when it cannot be read.
long Seconds(const std::string& text) {
  long seconds = 0;
  return VarnoAPI::TimeUtil::StringToTime(text, seconds) ? seconds : 0;
}

const char* OrEmpty(const char* text) { return text ? text : ""; }

std::string TextOf(const std::string* text) { return text ? *text : std::string(); }

}  // namespace

// Frees a clip built by AddExportInfo, which gave it an overlay array of its own from new[]; the
// array goes first, while the clip still holds its pointer. Null is accepted.
void StreamControl::DeleteExportInfo(ExportInfo* clip) {
  if (!clip) return;
  delete[] clip->overlayInfo;
  delete clip;
}

// Builds a clip and settles it among the entries from index k on, the part of the list that
// belongs to the current request; entries before k are not touched. The clip ends up in the list,
// is merged into an entry or is deleted. startTime must be the seconds of start, as the two are
// used side by side.
void StreamControl::AddExportInfo(const char* camera, const char* nvr, const char* audioDevice,
                                  const char* audioNvr, const char* start, const char* end, long startTime,
                                  bool videoOnly, VarnoAPI::VideoCodecType codec, int overlayCount,
                                  VarnoAPI::OverlayInfo* overlays, unsigned k,
                                  std::vector<ExportInfo*>& clips) {
  auto* clip = new ExportInfo();
  clip->sDeviceID = OrEmpty(camera);
  // An empty audio device falls back to the camera; an empty audio recorder falls back to the
  // video recorder, or stays empty for a video-only clip.
  clip->sAudioDeviceID = audioDevice && *audioDevice ? audioDevice : OrEmpty(camera);
  clip->sNvrID = OrEmpty(nvr);
  clip->sAudioNvrID = audioNvr && *audioNvr ? audioNvr : (videoOnly ? "" : OrEmpty(nvr));
  clip->sStartTime = OrEmpty(start);
  clip->sEndTime = OrEmpty(end);
  clip->bVideoOnly = videoOnly;
  clip->codec = codec;
  clip->overlayNum = overlayCount;
  clip->overlayInfo = nullptr;
  if (overlayCount > 0 && overlays) {
    // A copy, because DeleteExportInfo frees the array with the clip while the caller keeps its
    // own overlays.
    clip->overlayInfo = new VarnoAPI::OverlayInfo[overlayCount];
    std::copy(overlays, overlays + overlayCount, clip->overlayInfo);
  }
  const long newStart = startTime;
  const long newEnd = Seconds(clip->sEndTime);

  const size_t first = std::min<size_t>(k, clips.size());
  for (size_t i = first; i < clips.size(); ++i) {
    ExportInfo* entry = clips[i];
    const long s = Seconds(entry->sStartTime);
    // Passes over entries that start at or before the new clip, so i stops at the first later one.
    // If there is none, the clip is settled against the last entry below the loop.
    if (s <= newStart) continue;
    const long e = Seconds(entry->sEndTime);
    if (newEnd <= s) {
      // Touching is no overlap: 10-20 before an entry 20-30 goes in with both unchanged.
      clips.insert(clips.begin() + static_cast<long>(i), clip);
    } else if (newEnd < e) {
      // The new clip keeps the shared part: 10-25 against an entry 20-30 leaves 10-25 followed by
      // 25-30. Inserting at i keeps the start order.
      entry->sStartTime = clip->sEndTime;
      clips.insert(clips.begin() + static_cast<long>(i), clip);
    } else {
      // The new clip covers the entry: the entry goes, and the clip is placed again among the rest.
      clips.erase(clips.begin() + static_cast<long>(i));
      DeleteExportInfo(entry);
      DeleteExportInfo(clip);
      // For example 10-40 over an entry 20-30. The arguments are the caller's texts, not the
      // deleted clip's, so they are still valid. Every round removes one entry, so the recursion
      // ends.
      AddExportInfo(camera, nvr, audioDevice, audioNvr, start, end, startTime, videoOnly, codec, overlayCount,
                    overlays, k, clips);
    }
    return;
  }
  // Only a clip of this request is compared: the last entry of an earlier request (another camera, or
  // another window) says nothing about this one.
  if (clips.size() <= first) {
    clips.push_back(clip);
    return;
  }
  ExportInfo* last = clips.back();
  const long s = Seconds(last->sStartTime);
  const long e = Seconds(last->sEndTime);
  if (newEnd <= e) {
    // The clip lies inside the last entry: 15-25 adds nothing to 10-30.
    DeleteExportInfo(clip);
  } else if (newStart == s) {
    // Same start but a later end: 10-30 after 10-20 stretches the entry to 10-30. The entry keeps
    // its own recorder and codec.
    last->sEndTime = clip->sEndTime;
    DeleteExportInfo(clip);
  } else {
    // The clip begins where the last entry ends: 15-30 after 10-20 becomes 20-30, so the shared
    // seconds appear once.
    clip->sStartTime = last->sEndTime;
    clips.push_back(clip);
  }
}

// Cuts the recordings to the requested window and adds the parts as clips. True means the
// recordings reach from the window's start to its end, and QueryVideo then asks no further
// recorder. On false the clips already added stay, so that another recorder's clips can be placed
// among them.
bool StreamControl::AddCatalogClips(const std::vector<CatalogEntry>& entries, const std::string& nvr,
                                    const std::string& audioNvr, const char* camera, const char* audioDevice,
                                    const char* start, const char* end, bool videoOnly, int overlayCount,
                                    VarnoAPI::OverlayInfo* overlays, std::vector<ExportInfo*>& clips,
                                    VarnoAPI::VideoCodecType& inputCodec, size_t requestStart) {
  const long tStart = Seconds(OrEmpty(start));
  const long tEnd = Seconds(OrEmpty(end));
  const unsigned k = static_cast<unsigned>(std::min(requestStart, clips.size()));
  // With no usable entry minStart stays at INT_MAX and fails the test after the loop, so such a
  // catalog returns false.
  long minStart = INT_MAX;
  long maxEnd = 0;
  bool notCovered = true;
  for (const CatalogEntry& entry : entries) {
    if (entry.eventType == "MarkRecord") continue;
    // This is the caller's variable, rewritten for every entry that is not skipped: afterwards it
    // holds the codec of the last one examined, or CODEC_ID_NONE if that format was unknown.
    inputCodec = VarnoAPI::CODEC_ID_NONE;
    if (entry.format == "Mpeg-4" || entry.format == "MPEG4") {
      inputCodec = VarnoAPI::CODEC_ID_MPEG4;
    } else if (entry.format == "H.264" || entry.format == "H264") {
      inputCodec = VarnoAPI::CODEC_ID_H264;
    } else {
      Trace::Write(Trace::ERROR, __FILE__, __LINE__, "Invalid codec format\n");
      return false;
    }
    const long rStart = Seconds(entry.startTime);
    const long rEnd = Seconds(entry.endTime);
    minStart = std::min(minStart, rStart);
    maxEnd = std::max(maxEnd, rEnd);
    const char* nvrText = nvr.c_str();
    const char* audioNvrText = audioNvr.c_str();
    // A recording inside the window, from its start or later, goes in whole.
    if (rStart >= tStart && rEnd < tEnd) {
      // For a window of 100-200, a recording 120-150 is added as it is.
      AddExportInfo(camera, nvrText, audioDevice, audioNvrText, entry.startTime.c_str(),
                    entry.endTime.c_str(), rStart, videoOnly, inputCodec, overlayCount, overlays, k, clips);
    } else if (rStart > tStart && rEnd >= tEnd && rStart < tEnd) {
      // The recording runs to the window's end or past it: 150-250 is cut to 150-200. One that
      // starts at 200 or later is left out.
      AddExportInfo(camera, nvrText, audioDevice, audioNvrText, entry.startTime.c_str(), end, rStart,
                    videoOnly, inputCodec, overlayCount, overlays, k, clips);
    } else if (rStart <= tStart && rEnd >= tEnd) {
      // The recording spans the window: 50-250 gives 100-200. One that starts exactly at 100 and
      // reaches 200 also lands here, because the case above asks for a later start.
      AddExportInfo(camera, nvrText, audioDevice, audioNvrText, start, end, tStart, videoOnly, inputCodec,
                    overlayCount, overlays, k, clips);
      notCovered = false;
      // An exact match ends the loop early; minStart and maxEnd already include it, so the test
      // below passes.
      if (rStart == tStart && rEnd == tEnd) break;
    } else if (rStart < tStart && tStart <= rEnd && rEnd < tEnd) {
      // The recording begins before the window: 50-150 is cut to 100-150.
      AddExportInfo(camera, nvrText, audioDevice, audioNvrText, start, entry.endTime.c_str(), tStart,
                    videoOnly, inputCodec, overlayCount, overlays, k, clips);
    }
  }
  // Compares the outermost times only. For the window 100-200, recordings 90-140 and 160-210 pass,
  // and the gap between them is merely logged.
  if (minStart <= tStart && maxEnd >= tEnd) {
    if (notCovered) {
      Trace::Write(Trace::INFO, __FILE__, __LINE__,
                   "Start time: %s or end time: %s doesn't match recorders on the NVR, or gap(s) are founded "
                   "between the start time and end time.\n",
                   OrEmpty(start), OrEmpty(end));
    }
    m_videoNvrUuid = nvr;
    return true;
  }
  return false;
}

void StreamControl::QueryVideo(ExportInfo* requests, int count, std::vector<ExportInfo*>& clips) {
  for (int i = 0; requests && i < count; ++i) {
    const ExportInfo& request = requests[i];
    const size_t before = clips.size();
    QueryVideo(request.sDeviceID.c_str(), request.sAudioDeviceID.c_str(), request.sStartTime.c_str(),
               request.sEndTime.c_str(), request.bVideoOnly, request.overlayNum, request.overlayInfo, clips,
               false);
    // A request's clips are added behind the earlier ones, which are not removed, so an unchanged
    // size means that it gave none.
    if (clips.size() == before)
      Trace::Write(Trace::ERROR, __FILE__, __LINE__, "No video found for export info %d\n", i + 1);
  }
}

// Searches one window: the camera's associated recorder first, then the others in list order until
// one reports that it reaches across the window. Clips from recorders that report false are kept
// too.
void StreamControl::QueryVideo(const char* camera, const char* audioDevice, const char* start,
                               const char* end, bool videoOnly, int overlayCount,
                               VarnoAPI::OverlayInfo* overlays, std::vector<ExportInfo*>& clips,
                               bool unused) {
  if (std::string(OrEmpty(start)) == "NOW") return;
  if (!m_pSystemManager) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__,
                 "StreamControl::QueryVideo() Unable to load the system manager wrapper\n");
    return;
  }
  const std::string nvr = Attribute(m_nLoginId, OrEmpty(camera), "SYS_NvrAssoc");
  const std::string audioNvr =
      audioDevice && *audioDevice ? Attribute(m_nLoginId, audioDevice, "SYS_NvrAssoc") : std::string();
  // AddCatalogClips fills this in again for the recorder that reaches across the window; otherwise
  // it stays empty.
  m_videoNvrUuid.clear();
  // Every recorder's clips of this request are placed among the clips the others gave it.
  struct RequestScope {
    StreamControl& control;
    // Runs on every way out, exceptions included. AddCatalogClips clamps SIZE_MAX to the list's
    // size, so no existing entry then counts as part of a request.
    ~RequestScope() { control.m_requestFirstClip = SIZE_MAX; }
  } scope{*this};
  m_requestFirstClip = clips.size();
  if (!nvr.empty() && QueryVideoOnNvr(nvr, audioNvr, camera, audioDevice, start, end, videoOnly, overlayCount,
                                      overlays, clips, unused)) {
    return;
  }
  for (const std::string& other : m_nvrUuids) {
    if (!nvr.empty() && other == nvr) continue;
    if (QueryVideoOnNvr(other, audioNvr, camera, audioDevice, start, end, videoOnly, overlayCount, overlays,
                        clips, unused)) {
      return;
    }
  }
}

// Asks one recorder for its catalog and passes it to AddCatalogClips. False covers a failed call
// as well as an incomplete catalog; in both cases QueryVideo goes on to the next recorder.
bool StreamControl::QueryVideoOnNvr(const std::string& nvr, const std::string& audioNvr, const char* camera,
                                    const char* audioDevice, const char* start, const char* end,
                                    bool videoOnly, int overlayCount, VarnoAPI::OverlayInfo* overlays,
                                    std::vector<ExportInfo*>& clips, bool) {
  const std::string description = Attribute(m_nLoginId, nvr, "SYS_UpnpDevDescUrl");
  if (description.empty()) {
    Trace::Write(Trace::ERROR, __FILE__, __LINE__,
                 "StreamControl::QueryVideoOnNvr(): Invalid End point URL returned\n");
    return false;
  }
  const std::string source = StreamSource(OrEmpty(camera), true);
  RecorderCall<VideoOutputProxy> call(*this, BaseUrl(description) + ControlPath(nvr, true));
  _VideoOutput__Query query;
  _VideoOutput__QueryResponse answer;
  // The request parts are allocated in the proxy's soap context, so they are not deleted here and
  // must not be used after that context is cleaned up.
  query.streamQuery = soap_new_VideoOutput__StreamQuery(&call.proxy);
  query.streamQuery->sourceURI = Selectable(&call.proxy, source);
  query.streamQuery->eventURN = Selectable(&call.proxy, "AllRecord");
  query.streamQuery->startTime = Selectable(&call.proxy, OrEmpty(start));
  query.streamQuery->endTime = Selectable(&call.proxy, OrEmpty(end));
  query.asyncId = NewInt(&call.proxy, 1);
  // Each pointer is tested before the next one is followed. A successful answer without streams
  // counts as a failure.
  if (call.proxy.Query(&query, &answer) != SOAP_OK || !answer.streamCatalog ||
      !answer.streamCatalog->entries || answer.streamCatalog->entries->streamParameters.empty()) {
    return false;
  }
  std::vector<CatalogEntry> entries;
  // Copies the answer into plain entries. An absent part leaves its texts empty, and an empty
  // format makes AddCatalogClips give up the catalog unless the entry is a MarkRecord.
  for (const VideoOutput__StreamParameters* stream : answer.streamCatalog->entries->streamParameters) {
    if (!stream) continue;
    CatalogEntry entry;
    entry.eventType = TextOf(stream->eventType);
    if (stream->videoQuality) entry.format = TextOf(stream->videoQuality->format);
    if (stream->streamSession) {
      entry.startTime = TextOf(stream->streamSession->startTime);
      entry.endTime = TextOf(stream->streamSession->endTime);
    }
    entries.push_back(entry);
  }
  VarnoAPI::VideoCodecType localCodec = VarnoAPI::CODEC_ID_NONE;
  // A reference, so the codec found is written straight into the owner; without an owner it goes
  // to the local and is dropped.
  VarnoAPI::VideoCodecType& inputCodec = m_pOwner ? m_pOwner->m_inputCodec : localCodec;
  return AddCatalogClips(entries, nvr, audioNvr, camera, audioDevice, start, end, videoOnly, overlayCount,
                         overlays, clips, inputCodec, m_requestFirstClip);
}
