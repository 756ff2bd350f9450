// SimRtspServer.cpp: the simulated installation's RTSP server: live test pictures per camera mount, and one
// file.
//
// Every mount shares one live pipeline among its clients, as a camera's encoder would. The
// texts that come from outside (labels, the file's path) are set as element properties once
// the pipeline is built, never written into its description, so that no label can add
// elements or change the pipeline.
#include "LiveEncoder.h"
#include "RtspServerOptions.h"

#include <glib-unix.h>
#include <gst/gst.h>
#include <gst/rtsp-server/rtsp-server.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace {

using simrtsp::Codec;
using simrtsp::Options;

// Every live mount starts from the cameras' live pictures.
std::string LivePipeline(Codec codec) {
  return "( " + simrtsp::LiveSourceLaunch() + simrtsp::EncoderLaunch(codec) + " ! " +
         simrtsp::PayloaderLaunch(codec) + " )";
}

struct Element {
  const char* name;
  const char* package;
};

std::vector<Element> ElementsFor(Codec codec) {
  std::vector<Element> elements{{"videotestsrc", "gstreamer1.0-plugins-base"},
                                {"videoconvert", "gstreamer1.0-plugins-base"},
                                {"clockoverlay", "gstreamer1.0-x"}};
  switch (codec) {
    case Codec::H264:
      elements.push_back({"x264enc", "gstreamer1.0-plugins-ugly"});
      elements.push_back({"h264parse", "gstreamer1.0-plugins-bad"});
      elements.push_back({"rtph264pay", "gstreamer1.0-plugins-good"});
      break;
    case Codec::Mpeg4:
      elements.push_back({"avenc_mpeg4", "gstreamer1.0-libav"});
      elements.push_back({"rtpmp4vpay", "gstreamer1.0-plugins-good"});
      break;
    case Codec::Jpeg:
      elements.push_back({"jpegenc", "gstreamer1.0-plugins-good"});
      elements.push_back({"rtpjpegpay", "gstreamer1.0-plugins-good"});
      break;
  }
  return elements;
}

// Names the first element of `elements` this GStreamer lacks on stderr; false then.
bool HaveElements(const std::vector<Element>& elements) {
  for (const Element& e : elements) {
    GstElementFactory* factory = gst_element_factory_find(e.name);
    if (factory == nullptr) {
      std::fprintf(stderr, "SimRtspServer: the GStreamer element %s is missing (%s)\n", e.name, e.package);
      return false;
    }
    gst_object_unref(factory);
  }
  return true;
}

// What one factory sets on every pipeline it builds: `value` into property `property` of
// the element named `element`; `live` marks the media of a camera mount.
struct PropertySetting {
  std::string element;
  std::string property;
  std::string value;
  bool live;
};

constexpr char kLiveMedia[] = "sim-live-media";

// The libav encoders of GStreamer 1.22 over FFmpeg 5.1 stamp every output buffer with the
// same invalid time, in a segment moved by 1000 hours: the RTP clock would stand still and
// a synchronised sink would wait for ever. Without B-frames each picture comes out in the
// order it went in, so the encoder's output takes back the times of its input, in turn,
// and the input's segment.
class Restamp {
 public:
  static void Attach(GstElement* encoder) {
    auto restamp = std::make_shared<Restamp>();
    GstPad* sink = gst_element_get_static_pad(encoder, "sink");
    GstPad* source = gst_element_get_static_pad(encoder, "src");
    if (sink != nullptr && source != nullptr) {
      const auto mask =
          static_cast<GstPadProbeType>(GST_PAD_PROBE_TYPE_BUFFER | GST_PAD_PROBE_TYPE_EVENT_DOWNSTREAM);
      gst_pad_add_probe(sink, mask, OnInput, new std::shared_ptr<Restamp>(restamp), Free);
      gst_pad_add_probe(source, mask, OnOutput, new std::shared_ptr<Restamp>(restamp), Free);
    }
    if (sink != nullptr) gst_object_unref(sink);
    if (source != nullptr) gst_object_unref(source);
  }

 private:
  // Pictures an encoder holds at most before its output; past it the oldest time goes.
  static constexpr size_t kMaxPending = 64;

  static void Free(gpointer data) { delete static_cast<std::shared_ptr<Restamp>*>(data); }

  static GstPadProbeReturn OnInput(GstPad* /*pad*/, GstPadProbeInfo* info, gpointer data) {
    Restamp& self = **static_cast<std::shared_ptr<Restamp>*>(data);
    std::lock_guard<std::mutex> guard(self.m_lock);
    if ((info->type & GST_PAD_PROBE_TYPE_BUFFER) != 0) {
      if (self.m_times.size() >= kMaxPending) self.m_times.pop_front();
      self.m_times.push_back(GST_BUFFER_PTS(GST_PAD_PROBE_INFO_BUFFER(info)));
    } else if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_FLUSH_STOP) {
      self.m_times.clear();
    } else if (GST_EVENT_TYPE(GST_PAD_PROBE_INFO_EVENT(info)) == GST_EVENT_SEGMENT) {
      const GstSegment* segment = nullptr;
      gst_event_parse_segment(GST_PAD_PROBE_INFO_EVENT(info), &segment);
      gst_segment_copy_into(segment, &self.m_segment);
      self.m_haveSegment = true;
    }
    return GST_PAD_PROBE_OK;
  }

  static GstPadProbeReturn OnOutput(GstPad* /*pad*/, GstPadProbeInfo* info, gpointer data) {
    Restamp& self = **static_cast<std::shared_ptr<Restamp>*>(data);
    if ((info->type & GST_PAD_PROBE_TYPE_BUFFER) == 0) {
      GstEvent* event = GST_PAD_PROBE_INFO_EVENT(info);
      if (GST_EVENT_TYPE(event) != GST_EVENT_SEGMENT) return GST_PAD_PROBE_OK;
      std::lock_guard<std::mutex> guard(self.m_lock);
      if (!self.m_haveSegment) return GST_PAD_PROBE_OK;
      GstEvent* input = gst_event_new_segment(&self.m_segment);
      gst_event_set_seqnum(input, gst_event_get_seqnum(event));
      gst_event_unref(event);
      GST_PAD_PROBE_INFO_DATA(info) = input;
      return GST_PAD_PROBE_OK;
    }
    GstClockTime time = GST_CLOCK_TIME_NONE;
    {
      std::lock_guard<std::mutex> guard(self.m_lock);
      if (self.m_times.empty()) return GST_PAD_PROBE_OK;
      time = self.m_times.front();
      self.m_times.pop_front();
    }
    GstBuffer* buffer = gst_buffer_make_writable(GST_PAD_PROBE_INFO_BUFFER(info));
    GST_BUFFER_PTS(buffer) = time;
    GST_BUFFER_DTS(buffer) = time;
    GST_PAD_PROBE_INFO_DATA(info) = buffer;
    return GST_PAD_PROBE_OK;
  }

  std::mutex m_lock;
  std::deque<GstClockTime> m_times;
  GstSegment m_segment{};
  bool m_haveSegment = false;
};

void OnMediaConfigure(GstRTSPMediaFactory* /*factory*/, GstRTSPMedia* media, gpointer data) {
  const auto* setting = static_cast<const PropertySetting*>(data);
  GstElement* top = gst_rtsp_media_get_element(media);
  if (top == nullptr) return;
  GstElement* target = gst_bin_get_by_name(GST_BIN(top), setting->element.c_str());
  if (target != nullptr) {
    g_object_set(target, setting->property.c_str(), setting->value.c_str(), nullptr);
    gst_object_unref(target);
  }
  GstElement* encoder = gst_bin_get_by_name(GST_BIN(top), "restamp");
  if (encoder != nullptr) {
    Restamp::Attach(encoder);
    gst_object_unref(encoder);
  }
  gst_object_unref(top);
  if (setting->live) g_object_set_data(G_OBJECT(media), kLiveMedia, GINT_TO_POINTER(1));
}

void FreeSetting(gpointer data, GClosure* /*closure*/) { delete static_cast<PropertySetting*>(data); }

GstRTSPMediaFactory* NewFactory(const std::string& launch, bool shared, PropertySetting* setting) {
  GstRTSPMediaFactory* factory = gst_rtsp_media_factory_new();
  gst_rtsp_media_factory_set_launch(factory, launch.c_str());
  gst_rtsp_media_factory_set_shared(factory, shared ? TRUE : FALSE);
  g_signal_connect_data(factory, "media-configure", G_CALLBACK(OnMediaConfigure), setting, FreeSetting,
                        static_cast<GConnectFlags>(0));
  return factory;
}

void Say(const std::string& line) {
  std::fputs((line + "\n").c_str(), stdout);
  std::fflush(stdout);
}

// The file mode tells its tests every request it serves, as the sessions' steps.
void OnRequest(GstRTSPClient* /*client*/, GstRTSPContext* /*context*/, gpointer method) {
  Say(std::string("REQ ") + static_cast<const char*>(method));
}

// A camera cannot seek. The server would answer a PLAY's Range with a flushing seek of the
// shared pipeline, which restarts its time stamps under every other viewer and stops the
// MPEG-4 encoder (it refuses time going back); a live mount therefore plays from now.
GstRTSPStatusCode OnPrePlay(GstRTSPClient* /*client*/, GstRTSPContext* context, gpointer /*data*/) {
  GstRTSPMedia* media =
      context->sessmedia != nullptr ? gst_rtsp_session_media_get_media(context->sessmedia) : context->media;
  if (media != nullptr && g_object_get_data(G_OBJECT(media), kLiveMedia) != nullptr &&
      context->request != nullptr)
    gst_rtsp_message_remove_header(context->request, GST_RTSP_HDR_RANGE, -1);
  return GST_RTSP_STS_OK;
}

void OnNewSession(GstRTSPClient* /*client*/, GstRTSPSession* session, gpointer timeout) {
  const int seconds = GPOINTER_TO_INT(timeout);
  if (seconds > 0) gst_rtsp_session_set_timeout(session, static_cast<guint>(seconds));
}

struct ClientHooks {
  bool requests;
  int sessionTimeout;
};

void OnClientConnected(GstRTSPServer* /*server*/, GstRTSPClient* client, gpointer data) {
  const auto* hooks = static_cast<const ClientHooks*>(data);
  if (hooks->requests) {
    static const char* const kSignals[][2] = {{"describe-request", "DESCRIBE"},
                                              {"setup-request", "SETUP"},
                                              {"play-request", "PLAY"},
                                              {"pause-request", "PAUSE"},
                                              {"teardown-request", "TEARDOWN"},
                                              {"options-request", "OPTIONS"},
                                              {"get-parameter-request", "GET_PARAMETER"}};
    for (const auto& s : kSignals)
      g_signal_connect(client, s[0], G_CALLBACK(OnRequest), const_cast<char*>(s[1]));
  }
  g_signal_connect(client, "new-session", G_CALLBACK(OnNewSession), GINT_TO_POINTER(hooks->sessionTimeout));
  g_signal_connect(client, "pre-play-request", G_CALLBACK(OnPrePlay), nullptr);
}

// Sessions whose clients went away without a TEARDOWN are only dropped by a sweep.
gboolean SweepSessions(gpointer server) {
  GstRTSPSessionPool* pool = gst_rtsp_server_get_session_pool(static_cast<GstRTSPServer*>(server));
  gst_rtsp_session_pool_cleanup(pool);
  g_object_unref(pool);
  return G_SOURCE_CONTINUE;
}

gboolean Quit(gpointer loop) {
  g_main_loop_quit(static_cast<GMainLoop*>(loop));
  // Removed with the others once the loop has ended.
  return G_SOURCE_CONTINUE;
}

GstRTSPFilterResult CloseClient(GstRTSPServer* /*server*/, GstRTSPClient* /*client*/, gpointer /*data*/) {
  return GST_RTSP_FILTER_REMOVE;
}

void SetAuthentication(GstRTSPServer* server, GstRTSPMediaFactory* factory, const Options& options) {
  GstRTSPAuth* auth = gst_rtsp_auth_new();
  GstRTSPToken* token =
      gst_rtsp_token_new(GST_RTSP_TOKEN_MEDIA_FACTORY_ROLE, G_TYPE_STRING, "viewer", nullptr);
  if (options.auth == simrtsp::Auth::Basic) {
    gchar* basic = gst_rtsp_auth_make_basic(options.user.c_str(), options.password.c_str());
    gst_rtsp_auth_add_basic(auth, basic, token);
    // The encoded credential is as good as the password.
    std::memset(basic, 0, std::strlen(basic));
    g_free(basic);
    gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_BASIC);
  } else {
    gst_rtsp_auth_add_digest(auth, options.user.c_str(), options.password.c_str(), token);
    gst_rtsp_auth_set_supported_methods(auth, GST_RTSP_AUTH_DIGEST);
  }
  gst_rtsp_token_unref(token);
  gst_rtsp_server_set_auth(server, auth);
  g_object_unref(auth);
  GstRTSPPermissions* permissions = gst_rtsp_permissions_new();
  gst_rtsp_permissions_add_role(permissions, "viewer", GST_RTSP_PERM_MEDIA_FACTORY_ACCESS, G_TYPE_BOOLEAN,
                                TRUE, GST_RTSP_PERM_MEDIA_FACTORY_CONSTRUCT, G_TYPE_BOOLEAN, TRUE, nullptr);
  gst_rtsp_media_factory_set_permissions(factory, permissions);
  gst_rtsp_permissions_unref(permissions);
}

void WriteReady(int fd, const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n <= 0) break;
    done += static_cast<size_t>(n);
  }
  // The standard streams stay open; a descriptor of its own is closed, so that its reader sees the end.
  if (fd > 2) close(fd);
}

}  // namespace

// The leak check reads its suppressions from the program itself.
extern "C" __attribute__((visibility("default"))) const char*
__lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return simrtsp::PipelineLeakSuppressions();
}

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The password stays out of what ps and /proc show of the command line.
  for (int i = 1; i + 1 < argc; ++i) {
    if (std::strcmp(argv[i], "--password") == 0) std::memset(argv[i + 1], 0, std::strlen(argv[i + 1]));
  }
  Options options;
  std::string error;
  const bool parsed = simrtsp::ParseOptions(args, &options, &error);
  for (std::string& a : args) std::fill(a.begin(), a.end(), '\0');
  if (!parsed) {
    std::fprintf(stderr, "SimRtspServer: %s\n%s", error.c_str(), simrtsp::Usage());
    return 2;
  }
  if (!options.file.empty() && access(options.file.c_str(), R_OK) != 0) {
    std::fprintf(stderr, "SimRtspServer: cannot read %s\n", options.file.c_str());
    return 2;
  }
  // A reader of the ready line may go away; its write must not end the server.
  std::signal(SIGPIPE, SIG_IGN);

  gst_init(nullptr, nullptr);
  for (const simrtsp::Mount& m : options.mounts) {
    if (!HaveElements(ElementsFor(m.codec))) return 1;
  }
  if (!options.file.empty() && !HaveElements({{"filesrc", "gstreamer1.0 core"},
                                              {"h264parse", "gstreamer1.0-plugins-bad"},
                                              {"rtph264pay", "gstreamer1.0-plugins-good"}}))
    return 1;

  GstRTSPServer* server = gst_rtsp_server_new();
  gst_rtsp_server_set_address(server, options.address.c_str());
  gst_rtsp_server_set_service(server, std::to_string(options.port).c_str());
  GstRTSPMountPoints* mounts = gst_rtsp_server_get_mount_points(server);
  for (const simrtsp::Mount& m : options.mounts) {
    // The overlay reads its text as Pango markup: a label is shown as written, "&" and "<" too.
    gchar* text = g_markup_escape_text(m.label.c_str(), -1);
    GstRTSPMediaFactory* factory =
        NewFactory(LivePipeline(m.codec), true, new PropertySetting{"overlay", "text", text, true});
    g_free(text);
    gst_rtsp_mount_points_add_factory(mounts, ("/" + m.name).c_str(), factory);
  }
  if (!options.file.empty()) {
    GstRTSPMediaFactory* factory =
        NewFactory("( filesrc name=source ! h264parse ! rtph264pay name=pay0 pt=96 config-interval=-1 )",
                   false, new PropertySetting{"source", "location", options.file, false});
    if (options.auth != simrtsp::Auth::None) SetAuthentication(server, factory, options);
    gst_rtsp_mount_points_add_factory(mounts, "/stream", factory);
  }
  g_object_unref(mounts);
  std::fill(options.password.begin(), options.password.end(), '\0');

  ClientHooks hooks{!options.file.empty(), options.sessionTimeout};
  g_signal_connect(server, "client-connected", G_CALLBACK(OnClientConnected), &hooks);

  GMainLoop* loop = g_main_loop_new(nullptr, FALSE);
  const guint source = gst_rtsp_server_attach(server, nullptr);
  if (source == 0) {
    std::fprintf(stderr, "SimRtspServer: cannot listen on %s port %d\n", options.address.c_str(),
                 options.port);
    g_object_unref(server);
    g_main_loop_unref(loop);
    return 1;
  }
  const guint sweep = g_timeout_add_seconds(1, SweepSessions, server);
  const guint term = g_unix_signal_add(SIGTERM, Quit, loop);
  const guint interrupt = g_unix_signal_add(SIGINT, Quit, loop);

  const std::string ready = "PORT " + std::to_string(gst_rtsp_server_get_bound_port(server));
  Say(ready);
  if (options.readyFd >= 0) WriteReady(options.readyFd, ready);

  g_main_loop_run(loop);

  g_source_remove(term);
  g_source_remove(interrupt);
  g_source_remove(sweep);
  g_source_remove(source);
  // Clients hold their sessions and media: closing them first lets the pipelines stop.
  gst_rtsp_server_client_filter(server, CloseClient, nullptr);
  g_object_unref(server);
  g_main_loop_unref(loop);
  return 0;
}
