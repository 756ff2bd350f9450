// LiveEncoder.cpp: the encoder launch text of the simulated cameras.
#include "LiveEncoder.h"

namespace simrtsp {

std::string LiveSourceLaunch() {
  // 4:2:0 for every encoder: the JPEG payload format carries no other sampling.
  return "videotestsrc is-live=true ! video/x-raw,width=640,height=480,framerate=25/1 ! "
         "clockoverlay name=overlay halignment=left valignment=top shaded-background=true "
         "time-format=\"%Y-%m-%d %H:%M:%S\" ! videoconvert ! video/x-raw,format=I420 ! ";
}

std::string EncoderLaunch(Codec codec, bool delimiters) {
  switch (codec) {
    case Codec::H264:
      // A key frame every second keeps a new viewer's wait for its first picture short. The
      // encoder cuts each picture into slices, one per thread, as cameras do; the parameter
      // sets go in once before each key picture.
      return std::string("x264enc tune=zerolatency bframes=0 key-int-max=25 speed-preset=superfast") +
             (delimiters ? "" : " aud=false") + " ! h264parse config-interval=-1";
    case Codec::Mpeg4:
      return "avenc_mpeg4 name=restamp bitrate=2000000 gop-size=25 max-bframes=0";
    case Codec::Jpeg:
      break;
  }
  return "jpegenc quality=85";
}

std::string PayloaderLaunch(Codec codec) {
  switch (codec) {
    case Codec::H264:
      // The parser put the parameter sets in; the payloader would put them before every slice
      // of a key picture, which begins a new access unit each time: no decoder could join them.
      return "rtph264pay name=pay0 pt=96 config-interval=0";
    case Codec::Mpeg4:
      return "rtpmp4vpay name=pay0 pt=96 config-interval=1";
    case Codec::Jpeg:
      break;
  }
  return "rtpjpegpay name=pay0 pt=26";
}

const char* PipelineLeakSuppressions() {
  return "leak:libglib-2.0.so\nleak:libgobject-2.0.so\nleak:libgstreamer-1.0.so\nleak:libgst\n"
         "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libpango\nleak:libharfbuzz.so\n";
}

}  // namespace simrtsp
