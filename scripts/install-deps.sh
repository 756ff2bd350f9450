#!/usr/bin/env bash
# install-deps.sh: installs every Debian package the project builds, tests or
# runs with. Idempotent and quiet; run as root on a fresh machine.
set -euo pipefail

PACKAGES=(
  # toolchain and test tools
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev lld python3
  # the compiler cache the test command keeps outside the checkout
  ccache
  # the stream metadata tests' independent signer (keys by openssl, signatures by python3)
  openssl
  libgtest-dev libgmock-dev libbenchmark-dev
  # format and static checks
  clang-format clang-tidy
  # locale sources, for the de_DE.UTF-8 locale generated below
  locales
  # framework runtime (tzdata: the zone table and files its OS layer reads)
  libupnp-dev uuid-dev libtar-dev zlib1g-dev libgcrypt20-dev tzdata
  # the message security's signing root: Nettle (hogweed) on GMP
  nettle-dev
  # UPnP SDK layer and its real-peer tests
  libhttp-parser-dev iproute2 gupnp-tools util-linux
  # media side: ACE for the plug-in set, ffmpeg for the parser's real-peer
  # tests, libavcodec/libavformat for the parser benchmark
  libace-dev ffmpeg libavcodec-dev libavformat-dev
  # GStreamer core, which the pipeline benchmark sets beside the framework
  libgstreamer1.0-dev
  # RTSP/RTP layer: libavutil for MD5 and Base64; its real-peer tests run GStreamer's
  # RTSP server through Python (GObject introspection)
  libavutil-dev python3-gi gir1.2-gst-rtsp-server-1.0 gstreamer1.0-plugins-base
  gstreamer1.0-plugins-good gstreamer1.0-plugins-bad
  # the simulated installation's RTSP server: GStreamer's RTSP server library, x264enc, and
  # clockoverlay (its Pango plug-ins) for the camera's label and clock
  libgstrtspserver-1.0-dev gstreamer1.0-plugins-ugly gstreamer1.0-x
  # decoding library, file importer and the live-road tests (decodebin)
  libswscale-dev gstreamer1.0-tools gstreamer1.0-libav
  # the audio sink's tests through the OSS emulation (libaoss over an ALSA file PCM)
  alsa-oss
  # OpenGL renderer: GL, GLU, X, FTGL with FreeType, NV-CONTROL; its tests draw under Xvfb with Mesa's
  # software GL and the Vera font
  libgl1-mesa-dri libglu1-mesa-dev libx11-dev libftgl-dev libxnvctrl-dev xvfb ttf-bitstream-vera
  # the console's road tests press keys and click through the XTest extension
  libxtst-dev
  # the GUI engine asks the X screens for their resolutions and switches them with xrandr
  x11-xserver-utils
  # overlay mixer: Qt 6 draws text and pictures offscreen, in the DejaVu fonts
  qt6-base-dev fonts-dejavu-core
  # front-panel tools: libudev finds the hidraw panels; paneltest's terminal test runs under tmux
  libudev-dev tmux
  # hotplug: the keyboard device's tests run a private bus daemon; the disk device's mount test
  # formats a FAT image
  dbus-daemon dosfstools
  # SOAP client proxies: gSOAP 2.8 (wsdl2h and soapcpp2 generate at build time, libgsoap++ runs them);
  # xmllint checks the proxies' requests against the service schemas
  gsoap libgsoap-dev libxml2-utils
  # SOAP client proxies over https: the SSL build of gSOAP's runtime links OpenSSL (and zlib); the tests
  # make their test CA with the openssl tool
  libssl-dev zlib1g-dev openssl
  # GUI engine and plug-ins: forms at run time (QtUiTools) and the translation compiler (lrelease)
  qt6-tools-dev qt6-l10n-tools
  # agents' bench: the scripted decoder also fetches the published configuration with an outside client
  curl
  # GUI engine: QtUiTools' CMake package needs Qt's OpenGL one
  libqt6opengl6-dev
  # system manager stand-in: its store
  libsqlite3-dev
  # alarm mail: the real SMTP server of its tests
  python3-aiosmtpd
)

missing=()
for p in "${PACKAGES[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
if [ ${#missing[@]} -ne 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
fi

# A locale whose decimal separator is a comma: the utility library's and the
# diagnostics' tests check that numbers never follow the process locale (the
# console applies the environment's at start-up). Its sources come with the
# locales package.
if ! locale -a 2>/dev/null | grep -qix 'de_DE.utf8'; then
  $SUDO localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
