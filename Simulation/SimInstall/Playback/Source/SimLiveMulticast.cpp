// SimLiveMulticast.cpp: a simulated camera's live pictures sent as RTP to its multicast group, for as
// long as the camera keeps the program's input open.
//
// The pictures are the ones the RTSP server's live mounts send: test pictures with the camera's label
// and the time of day, in H.264 (RFC 3984 payloads, the parameter sets before every key picture, a
// key picture every second), so that a viewer that joins the group at any time has its first picture
// within a second. The packets leave with a time-to-live of 1 on the interface the system routes the
// group to, and come back to the host's own members. The camera ends the program by closing its
// input; SIGTERM and SIGINT end it too.
#include "LiveEncoder.h"
#include "MulticastOptions.h"

#include <glib-unix.h>
#include <gst/gst.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

struct State {
  GMainLoop* loop = nullptr;
  bool failed = false;
  // The input's watch removes itself once the input has ended.
  bool inputEnded = false;
};

gboolean OnInput(gint fd, GIOCondition /*condition*/, gpointer data) {
  char chunk[64];
  if (read(fd, chunk, sizeof chunk) > 0) return G_SOURCE_CONTINUE;
  auto* state = static_cast<State*>(data);
  state->inputEnded = true;
  g_main_loop_quit(state->loop);
  return G_SOURCE_REMOVE;
}

gboolean Quit(gpointer data) {
  g_main_loop_quit(static_cast<State*>(data)->loop);
  return G_SOURCE_CONTINUE;
}

gboolean OnBus(GstBus* /*bus*/, GstMessage* message, gpointer data) {
  if (GST_MESSAGE_TYPE(message) != GST_MESSAGE_ERROR) return G_SOURCE_CONTINUE;
  GError* error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  std::fprintf(stderr, "SimLiveMulticast: %s\n", error != nullptr ? error->message : "pipeline error");
  if (error != nullptr) g_error_free(error);
  auto* state = static_cast<State*>(data);
  state->failed = true;
  g_main_loop_quit(state->loop);
  return G_SOURCE_CONTINUE;
}

}  // namespace

// The leak check reads its suppressions from the program itself.
extern "C" __attribute__((visibility("default"))) const char*
__lsan_default_suppressions() {  // NOLINT(bugprone-reserved-identifier)
  return simrtsp::PipelineLeakSuppressions();
}

int main(int argc, char** argv) {
  simplay::MulticastOptions options;
  std::string error;
  if (!simplay::ParseMulticastOptions(std::vector<std::string>(argv + 1, argv + argc), &options, &error)) {
    std::fprintf(stderr, "SimLiveMulticast: %s\n", error.c_str());
    return 2;
  }
  gst_init(nullptr, nullptr);
  // The group, the port and the label are set as properties, never written into the description.
  // The console's plain RTP receiver hands each access unit on whole: no delimiter may lead it.
  const std::string launch = simrtsp::LiveSourceLaunch() +
                             simrtsp::EncoderLaunch(simrtsp::Codec::H264, false) + " ! " +
                             simrtsp::PayloaderLaunch(simrtsp::Codec::H264) +
                             " ! udpsink name=out sync=false async=false auto-multicast=false";
  GError* failure = nullptr;
  GstElement* pipeline = gst_parse_launch(launch.c_str(), &failure);
  if (pipeline == nullptr || failure != nullptr) {
    std::fprintf(stderr, "SimLiveMulticast: %s\n", failure != nullptr ? failure->message : "no pipeline");
    if (failure != nullptr) g_error_free(failure);
    return 1;
  }
  GstElement* overlay = gst_bin_get_by_name(GST_BIN(pipeline), "overlay");
  GstElement* sink = gst_bin_get_by_name(GST_BIN(pipeline), "out");
  if (overlay == nullptr || sink == nullptr) {
    std::fprintf(stderr, "SimLiveMulticast: the pipeline lacks its overlay or its sink\n");
    return 1;
  }
  // The overlay reads its text as Pango markup: a label is shown as written.
  gchar* text = g_markup_escape_text(options.label.c_str(), -1);
  g_object_set(overlay, "text", text, nullptr);
  g_free(text);
  g_object_set(sink, "host", options.group.c_str(), "port", static_cast<gint>(options.port), "ttl-mc", 1,
               "loop", TRUE, nullptr);
  gst_object_unref(overlay);
  gst_object_unref(sink);

  State state;
  state.loop = g_main_loop_new(nullptr, FALSE);
  GstBus* bus = gst_element_get_bus(pipeline);
  const guint watch = gst_bus_add_watch(bus, OnBus, &state);
  gst_object_unref(bus);
  const guint input =
      g_unix_fd_add(0, static_cast<GIOCondition>(G_IO_IN | G_IO_HUP | G_IO_ERR), OnInput, &state);
  const guint term = g_unix_signal_add(SIGTERM, Quit, &state);
  const guint interrupt = g_unix_signal_add(SIGINT, Quit, &state);
  if (gst_element_set_state(pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
    std::fprintf(stderr, "SimLiveMulticast: the pipeline does not play\n");
    state.failed = true;
  } else {
    g_main_loop_run(state.loop);
  }
  gst_element_set_state(pipeline, GST_STATE_NULL);
  g_source_remove(term);
  g_source_remove(interrupt);
  if (!state.inputEnded) g_source_remove(input);
  g_source_remove(watch);
  gst_object_unref(pipeline);
  g_main_loop_unref(state.loop);
  return state.failed ? 1 : 0;
}
