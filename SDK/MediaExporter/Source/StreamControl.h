// StreamControl.h: the exporter's client of the recorders: which recorder sends a clip, the RTP ports
// of this host it goes to, and the recorder sessions of its video and audio.
#ifndef MEDIAEXPORTER_SOURCE_STREAMCONTROL_H
#define MEDIAEXPORTER_SOURCE_STREAMCONTROL_H

#include "ApiCommon/PagedRead.h"
#include "MediaExporter/OstrelExporter.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

enum VideoOutput__RESOLUTIONS : int;
class StreamParameters;
class VideoOutput__StreamParameters;
class AudioOutput__StreamParameters;
class VideoOutputProxy;
class AudioOutputProxy;
template <class Proxy>
class RecorderCall;

namespace VarnoAPI {
class OstrelExporterPrivate;
class SystemManagerWrapper;
}  // namespace VarnoAPI

/// Called from one thread at a time (a public start, or the exporter's worker); the flags that other
/// threads of the exporter read without a lock are atomic.
///
/// The port search takes each candidate pair (the RTP port and the RTCP port above it) by binding
/// both and keeps the two sockets from then on: no other program can take the pair between its
/// choice and the clip's receiver, which reads copies of the held sockets (DuplicatePair) instead of
/// binding the port. A clip's pairs are kept until the next clip's search is over, which takes them
/// again (they are free to it), and the rest are closed then; all go with the object.
class StreamControl {
 public:
  explicit StreamControl(VarnoAPI::OstrelExporterPrivate* owner);
  ~StreamControl();
  StreamControl(const StreamControl&) = delete;
  StreamControl& operator=(const StreamControl&) = delete;

  /// Stores the addresses and ports and reads the recorder list again.
  void Setup(const std::string& smAddress, const std::string& localIp, int firstPort, int lastPort);
  /// Appends the UDNs of the installation's recorders, page by page; a failed page is asked again at
  /// most three times before the list is given up.
  void GetNvrUUids(std::vector<std::string>& udns);

  /// The endpoints of a clip's recorders and the stream source URIs; false without a video recorder.
  bool SetIPs(const std::string& camera, const std::string& audioDevice, const std::string& videoNvr,
              const std::string& audioNvr, std::string& videoSource, std::string& audioSource,
              bool videoOnly);
  bool SetVideoIPsWithNvrUuid(const std::string& nvr, const std::string& camera, std::string& source);
  bool SetAudioIPsWithNvrUuid(const std::string& nvr, const std::string& audioDevice, std::string& source);

  /// Connects the clip that `params` describes: live when its video start is "NOW", recorded otherwise.
  bool StartExport(const std::string& camera, const std::string& audioDevice, StreamParameters* params,
                   VarnoAPI::VideoCodecType codec, bool videoOnly, const std::string& videoNvr,
                   const std::string& audioNvr);
  /// A recorded clip: video from its recorder or, failing that, from any other; audio when wanted, its
  /// failure never failing the clip.
  bool StreamPlayback(const std::string& camera, const std::string& audioDevice, bool videoOnly,
                      const std::string& videoNvr, const std::string& audioNvr);
  /// A live clip: no fall-back to other recorders.
  bool StreamLive(const std::string& camera, const std::string& audioDevice, bool videoOnly,
                  const std::string& videoNvr, const std::string& audioNvr);
  bool TryOtherVideoNvrs(const std::string& failedNvr, const std::string& camera);
  bool TryOtherAudioNvrs(const std::string& failedNvr, const std::string& audioDevice);

  /// The device's display name, or its UDN.
  std::string GetCameraName(const std::string& udn);
  void GetNames(const std::string& udn, std::string& name, std::string& nvrName, bool video);
  /// Sets the record's GDA3100 flag from the camera's model for an H.264 export, clears it otherwise.
  void CheckCameraType(const std::string& camera, bool isH264);
  /// "<publicKey>...</publicKey>" of the device as the set-up system manager's registry answers it;
  /// empty (and traced) when it has none or the element is not closed.
  std::string GetSecurityToken(const std::string& deviceUdn);

  /// The first free RTP port pair from m_nNextPort, in steps of 2 with each candidate tried three
  /// times a second apart, held from then on (a pair this object holds already is free to it); -1
  /// past the last port or 65535. Moves m_nNextPort 80 on (2 near the last port).
  int FindAvailablePort();
  /// Whether an IPv4 UDP socket cannot be bound to the port on every local address.
  bool PortInUse(int port);
  /// New close-on-exec descriptors of the RTP and RTCP sockets held on `port`, for the receiver of
  /// the clip; the caller closes them. False, nothing written, when no pair is held there.
  bool DuplicatePair(int port, int* rtp, int* rtcp) const;
  /// A new clip's search begins (StartExport): the pairs held for the last clip, whose receiver may
  /// still hold them, are this search's to take again.
  void BeginPortSearch();
  /// Closes the pairs the current clip's search did not take (StartExport, once it is over).
  void ReleaseUnusedPairs();

  /// The picture size of a resolution name, compared exactly; false for an unknown name, outputs kept.
  static bool GetResolution(const std::string& name, int& width, int& height, bool ntsc);
  static std::string ConvertResolutionToString(VideoOutput__RESOLUTIONS resolution);

  // The texts cut from recorder URLs.
  /// A description URL up to, not including, its last "/".
  static std::string BaseUrl(const std::string& descriptionUrl);
  /// The base URL's text between its first "//" and its last ":"; empty unless an IPv4 dotted address.
  static std::string HostOf(const std::string& baseUrl);
  /// The endpoint up to its last "/control" and 9 characters on, then the service id from its first
  /// "StreamControl"; empty for an endpoint without "/control".
  static std::string StreamControlEndpoint(const std::string& endpoint, const std::string& serviceId);
  // The recorder sessions of a clip.
  /// One Play request: video with m_nRequestSize bytes, audio (when connected) with 32768.
  bool StreamControlPlay(bool video);
  bool StreamControlSeek(const std::string& time, bool video);
  /// Refreshes the video session and, when audio is connected and not stopped, the audio session.
  bool StreamControlRefresh();
  /// Sets the stream's stopped flag before sending Disconnect, so it holds even when the recorder is gone.
  bool StreamDisconnect(bool video);
  bool StopExport(bool video);
  /// Queries the recorded video of the record's window from m_videoEndpoint, connects the first entry
  /// to a free local port and seeks it to the window's start (a failed seek is only traced).
  bool QueryAndConnectToVideo(std::string& source);
  /// The same for audio; the window is narrowed to the first entry's times.
  bool QueryAndConnectToAudio(std::string& source);

  // The recorded clip search.
  /// The clips of each request in turn.
  void QueryVideo(VarnoAPI::ExportInfo* requests, int count, std::vector<VarnoAPI::ExportInfo*>& clips);
  /// The clips of one request: from the camera's recorder and, while it does not cover the window, from
  /// the other recorders in turn. Nothing for a live ("NOW") start.
  void QueryVideo(const char* camera, const char* audioDevice, const char* start, const char* end,
                  bool videoOnly, int overlayCount, VarnoAPI::OverlayInfo* overlays,
                  std::vector<VarnoAPI::ExportInfo*>& clips, bool unused);
  /// Asks one recorder for the camera's recordings in the window; true when they cover it.
  bool QueryVideoOnNvr(const std::string& nvr, const std::string& audioNvr, const char* camera,
                       const char* audioDevice, const char* start, const char* end, bool videoOnly,
                       int overlayCount, VarnoAPI::OverlayInfo* overlays,
                       std::vector<VarnoAPI::ExportInfo*>& clips, bool unused);
  /// One entry of a recorder's catalog, as far as the search reads it.
  struct CatalogEntry {
    std::string eventType;
    std::string format;
    std::string startTime;
    std::string endTime;
  };
  /// Adds the parts of the entries that lie in the window [start, end] to `clips` (this request's clips
  /// from position `requestStart` on, or from clips.size() when it is past the end) and sets `inputCodec` to
  /// the codec of the last entry read. True when the entries reach from the window's start to its end (gaps
  /// between them count as covered); false otherwise or at an entry of unknown format, which ends the
  /// reading.
  bool AddCatalogClips(const std::vector<CatalogEntry>& entries, const std::string& nvr,
                       const std::string& audioNvr, const char* camera, const char* audioDevice,
                       const char* start, const char* end, bool videoOnly, int overlayCount,
                       VarnoAPI::OverlayInfo* overlays, std::vector<VarnoAPI::ExportInfo*>& clips,
                       VarnoAPI::VideoCodecType& inputCodec, size_t requestStart = SIZE_MAX);
  /// Inserts one clip among the request's clips (from position k on), in start order without overlaps.
  void AddExportInfo(const char* camera, const char* nvr, const char* audioDevice, const char* audioNvr,
                     const char* start, const char* end, long startTime, bool videoOnly,
                     VarnoAPI::VideoCodecType codec, int overlayCount, VarnoAPI::OverlayInfo* overlays,
                     unsigned k, std::vector<VarnoAPI::ExportInfo*>& clips);
  /// Frees a clip the search made, with its overlay array.
  static void DeleteExportInfo(VarnoAPI::ExportInfo* clip);

  /// The id of the recorder's service of this type; the fallback when the look-up fails.
  std::string ServiceId(const std::string& udn, const char* type, const char* fallback);

  /// "<device>/<service id>" of the device's video or audio output: what a query names as its source.
  std::string StreamSource(const std::string& device, bool video);
  /// The control path of the recorder's video or audio output service, or the usual one when the
  /// registry does not say.
  std::string ControlPath(const std::string& nvr, bool video);
  /// The registry of the set-up system manager.
  std::string RegistryEndpoint() const;
  /// A device attribute or a service attribute from the registry; empty when the look-up fails.
  std::string Attribute(int loginId, const std::string& udn, const char* name);
  std::string ServiceAttribute(const std::string& udn, const std::string& serviceId, const char* name);
  /// What a connect answered: session, RTP address and port, picture and quality, refresh time.
  void TakeVideoAnswer(const VideoOutput__StreamParameters& stream);
  void TakeAudioAnswer(const AudioOutput__StreamParameters& stream);
  /// Gives a catalog entry the transport URL of a free RTP port of this host, connects it on the call's
  /// proxy and takes the answer; false, with the caller's trace, when no port is free or the connect
  /// fails.
  bool ConnectVideoEntry(RecorderCall<VideoOutputProxy>& call, VideoOutput__StreamParameters& entry,
                         const char* noPortTrace, const char* failedTrace);
  bool ConnectAudioEntry(RecorderCall<AudioOutputProxy>& call, AudioOutput__StreamParameters& entry,
                         const char* noPortTrace, const char* failedTrace);
  bool ConnectLiveVideo(const std::string& source);
  bool ConnectLiveAudio(const std::string& source);

  /// "rtp://<local address>:<port>".
  std::string TransportUrl(int port) const;
  /// Address and port of an answered transport URL; false unless the address is IPv4 dotted.
  static bool SplitTransportUrl(const std::string& url, std::string& address, std::string& port);

  std::string m_smAddress;
  std::string m_localIp;
  int m_nFirstPort = 8000;
  int m_nLastPort = -1;
  int m_nNextPort = 8000;
  int m_nRequestSize = 524288;
  int m_nLoginId = 0;
  std::string m_userId = "0";
  VarnoAPI::SystemManagerWrapper* m_pSystemManager = nullptr;
  StreamParameters* m_pStreamParams = nullptr;
  std::string m_videoSessionId;
  std::string m_audioSessionId;
  std::vector<std::string> m_nvrUuids;
  bool m_bTryAudio = true;
  std::atomic<bool> m_bAudioConnected{false};
  std::atomic<bool> m_bVideoStopped{true};
  std::atomic<bool> m_bAudioStopped{true};
  std::string m_videoEndpoint;
  std::string m_audioEndpoint;
  std::string m_videoNvrUuid;
  std::string m_audioNvrUuid;
  VarnoAPI::OstrelExporterPrivate* m_pOwner;

  /// Where the clips of the request being searched begin: a clip is compared with that request's clips
  /// from every recorder asked, never with an earlier request's. SIZE_MAX outside a search.
  size_t m_requestFirstClip = SIZE_MAX;

  // Time-outs of every SOAP context, in seconds: no peer can hold a call without end.
  int m_connectTimeout = 10;
  int m_sendTimeout = 30;
  int m_receiveTimeout = 30;
  /// The longest one call's whole answer may take to come, each receive in time or not.
  int m_callSeconds = 60;
  /// The bounds of the recorder listing.
  VarnoAPI::PageLimits m_pageLimits;

 private:
  struct HeldPair {
    int rtp = -1;
    int rtcp = -1;
    bool taken = false;  // by the current clip's search
  };
  /// Takes `port` and the port above it: a pair held already, or one bound now (the failing bind
  /// traced); false when either port is in use.
  bool TakePair(int port);
  std::map<int, HeldPair> m_heldPairs;
};

#endif
