// ClipSearch.cpp: turning a recorder's catalog into the clips of one export request, in start order and
// without overlaps.
#include "ApiCommon/TimeUtil.h"
#include "ApiCommon/Trace.h"
#include "StreamControl.h"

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

}  // namespace

void StreamControl::DeleteExportInfo(ExportInfo* clip) {
  if (!clip) return;
  delete[] clip->overlayInfo;
  delete clip;
}

void StreamControl::AddExportInfo(const char* camera, const char* nvr, const char* audioDevice,
                                  const char* audioNvr, const char* start, const char* end, long startTime,
                                  bool videoOnly, VarnoAPI::VideoCodecType codec, int overlayCount,
                                  VarnoAPI::OverlayInfo* overlays, unsigned k,
                                  std::vector<ExportInfo*>& clips) {
  auto* clip = new ExportInfo();
  clip->sDeviceID = OrEmpty(camera);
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
    clip->overlayInfo = new VarnoAPI::OverlayInfo[overlayCount];
    std::copy(overlays, overlays + overlayCount, clip->overlayInfo);
  }
  const long newStart = startTime;
  const long newEnd = Seconds(clip->sEndTime);

  const size_t first = std::min<size_t>(k, clips.size());
  for (size_t i = first; i < clips.size(); ++i) {
    ExportInfo* entry = clips[i];
    const long s = Seconds(entry->sStartTime);
    if (s <= newStart) continue;
    const long e = Seconds(entry->sEndTime);
    if (newEnd <= s) {
      clips.insert(clips.begin() + static_cast<long>(i), clip);
    } else if (newEnd < e) {
      entry->sStartTime = clip->sEndTime;
      clips.insert(clips.begin() + static_cast<long>(i), clip);
    } else {
      // The new clip covers the entry: the entry goes, and the clip is placed again among the rest.
      clips.erase(clips.begin() + static_cast<long>(i));
      DeleteExportInfo(entry);
      DeleteExportInfo(clip);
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
    DeleteExportInfo(clip);
  } else if (newStart == s) {
    last->sEndTime = clip->sEndTime;
    DeleteExportInfo(clip);
  } else {
    clip->sStartTime = last->sEndTime;
    clips.push_back(clip);
  }
}

bool StreamControl::AddCatalogClips(const std::vector<CatalogEntry>& entries, const std::string& nvr,
                                    const std::string& audioNvr, const char* camera, const char* audioDevice,
                                    const char* start, const char* end, bool videoOnly, int overlayCount,
                                    VarnoAPI::OverlayInfo* overlays, std::vector<ExportInfo*>& clips,
                                    VarnoAPI::VideoCodecType& inputCodec) {
  const long tStart = Seconds(OrEmpty(start));
  const long tEnd = Seconds(OrEmpty(end));
  const unsigned k = static_cast<unsigned>(clips.size());
  long minStart = INT_MAX;
  long maxEnd = 0;
  bool notCovered = true;
  for (const CatalogEntry& entry : entries) {
    if (entry.eventType == "MarkRecord") continue;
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
      AddExportInfo(camera, nvrText, audioDevice, audioNvrText, entry.startTime.c_str(),
                    entry.endTime.c_str(), rStart, videoOnly, inputCodec, overlayCount, overlays, k, clips);
    } else if (rStart > tStart && rEnd >= tEnd && rStart < tEnd) {
      AddExportInfo(camera, nvrText, audioDevice, audioNvrText, entry.startTime.c_str(), end, rStart,
                    videoOnly, inputCodec, overlayCount, overlays, k, clips);
    } else if (rStart <= tStart && rEnd >= tEnd) {
      AddExportInfo(camera, nvrText, audioDevice, audioNvrText, start, end, tStart, videoOnly, inputCodec,
                    overlayCount, overlays, k, clips);
      notCovered = false;
      if (rStart == tStart && rEnd == tEnd) break;
    } else if (rStart < tStart && tStart <= rEnd && rEnd < tEnd) {
      AddExportInfo(camera, nvrText, audioDevice, audioNvrText, start, entry.endTime.c_str(), tStart,
                    videoOnly, inputCodec, overlayCount, overlays, k, clips);
    }
  }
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
