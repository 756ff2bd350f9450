// AudioDevice.cpp: the OSS sound device of the audio sink: PCM output, the master volume and the ownership
// token.
#include "AudioDevice.h"

#include "AudioMediaObject.h"
#include "SinkDspIds.h"

#include "MPF/Framework/MediaFlow.h"
#include "MPF/SDK/FSXml.h"
#include "MPF/SDK/Log.h"
#include "MPF/SDK/MPFErrors.h"
#include "MPF/SDK/ObjectInfo.h"
#include "MPF/SDK/ObjectTypes.h"
#include "MPF/SDK/PluginKeys.h"
#include "MPF/SDK/RkThrow.h"
#include "RkCore/RkUuid.h"

#include <ace/Guard_T.h>

#include <fcntl.h>
#include <sys/soundcard.h>
#include <time.h>

#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <new>

namespace VARNO_SINK_DSP {

namespace {

using Guard = ACE_Guard<ACE_Recursive_Thread_Mutex>;

// Plays PCM through an OSS device shared by media objects, of which only the holder of the current
// token may play or change parameters. CommitParams merely stores a new format and marks it as
// pending; the next PlayBuffer opens the node if needed, sends the format to the driver, writes
// the data and sleeps off what exceeds the compensation window. These steps run under the device's
// recursive mutex, so they can call each other while holding it. The master volume goes through a
// separate mixer node that is opened for each call.
constexpr char kSource[] = "Source/AudioDevice";
// At most 4 fragments of 2^10 bytes: a small device buffer, so that pacing keeps latency low.
constexpr int kFragments = 0x4000A;
constexpr auto kOpenRetry = std::chrono::seconds(1);

const OBJECT_INFORMATION& Row() {
  static const OBJECT_INFORMATION objectInformationTable[] = {
      {{MPF::OBJCLS_MEDIA, MPF::OBJSUBCLS_OUTPUT_TARGET, kClsIdAudioMediaObject},
       "VarnoSinkDSP: SinkDSPMediaObject: Class=OBJCLS_MEDIA, Subclass=OBJSUBCLS_OUTPUT_TARGET"}};
  return objectInformationTable[0];
}

// The mixer is opened for one call only and always closed again.
class Mixer {
 public:
  // Takes over the descriptor. A negative one from a failed open is accepted, so the caller can
  // test Fd() afterwards, and is not closed.
  Mixer(OssPort& port, int fd) : m_port(port), m_fd(fd) {}
  ~Mixer() {
    if (m_fd >= 0) m_port.Close(m_fd);
  }
  // A copy would close the same descriptor a second time.
  Mixer(const Mixer&) = delete;
  Mixer& operator=(const Mixer&) = delete;
  int Fd() const { return m_fd; }

 private:
  OssPort& m_port;
  int m_fd;
};

}  // namespace

AudioDevice::AudioDevice(MPF::IPlugin* plugin, unsigned instanceId, std::string moduleId,
                         RkAutoRef<MPF::IMemoryAllocator> allocator)
    : BaseDevice(MPF::DEVCLS_AUDIO_RENDER, MPF::DEVSUBCLS_NONE, kClsIdAudioDevice, "AudioDSPDevice", plugin,
                 instanceId, std::move(moduleId), std::move(allocator)),
      m_port(&OssPort::System()) {}

AudioDevice::~AudioDevice() {
  try {
    // In a destructor the call resolves to this class's own ShutDown, not to an override in a
    // derived class. An exception that left the destructor would end the process.
    ShutDown();
  } catch (const RK_BASE::RkException&) {  // NOLINT(bugprone-empty-catch): closing raises nothing
  }
}

// Text beyond 511 characters is cut off. The finished message is passed on through "%s", so a
// percent sign in a device path is not read as a format again. Callers are written as if this
// never returns.
void AudioDevice::Raise(int line, int errorId, const char* format, ...) {
  char message[512];
  va_list args;
  va_start(args, format);
  std::vsnprintf(message, sizeof message, format, args);
  va_end(args);
  ::MPF_SDK::ThrowError(kSource, line, kModuleId, errorId, "%s", message);
}

void AudioDevice::StartUp() {
  Guard guard(GetDeviceMutex());
  if (!m_started) _OpenAudioDevice();
}

void AudioDevice::ShutDown() {
  Guard guard(GetDeviceMutex());
  if (m_started) {
    m_started = false;
    _CloseAudioDevice();
  }
}

unsigned AudioDevice::GetObjectCount() { return 1; }

MPF::IObjectInfo* AudioDevice::GetObjectInfoByIndex(unsigned index) {
  // Past the single row the answer is null, not an exception.
  if (index != 0) return nullptr;
  return MPF_SDK::ObjectInfoUtils::New(Row().type, Row().name);
}

int AudioDevice::CanCreateObject(const _RK_UUID& type) {
  Guard guard(GetDeviceMutex());
  return RK_CORE::RkUuid(type) == RK_CORE::RkUuid(Row().type.ClassId) ? 1 : 0;
}

RK_BASE::IRkUnknown* AudioDevice::CreateObject(const _RK_UUID& type) {
  Guard guard(GetDeviceMutex());
  // CanCreateObject takes the same mutex again, which works only because it is recursive.
  if (!CanCreateObject(type)) return nullptr;
  RK_BASE::RkException* error = nullptr;
  RkAutoRef<MPF::IFramework> framework(GetFramework(nullptr, &error), 0);
  if (error != nullptr) {
    // Copied to the stack first, because the original may be gone once it is released.
    RK_BASE::RkException failure(*error);
    error->Release();
    throw failure;  // NOLINT(cert-err60-cpp): the media side's one exception type
  }
  RkAutoRef<MPF::IFactory> factory;
  // Without a framework the factory stays null and the object is built with that.
  if (framework) factory.Query(framework.RawPtr());
  RkAutoRef<AudioMediaObject> object(
      new (std::nothrow) AudioMediaObject(factory.RawPtr(), GetMemoryAllocator(), this, m_objectCount), 0);
  if (!object) {
    errno = ENOMEM;
    Raise(__LINE__, MPF::F_MEM_ALLOCATION, "Failed to allocate memory for media object.");
  }
  // Counted only after the allocation succeeded, so a failed attempt uses up no number.
  ++m_objectCount;
  RkAutoRef<MPF::IObjectInfo> info(MPF_SDK::ObjectInfoUtils::New(Row().type, Row().name), 0);
  object->Initialize(info.RawPtr());
  void* out = nullptr;
  // This gives the caller a reference of its own; the one held by the local variable ends with the
  // function.
  object->QueryInterface(RK_BASE::IRkUnknown::Uuid(), &out);
  return static_cast<RK_BASE::IRkUnknown*>(out);
}

void AudioDevice::SetCurrentToken(int token) {
  Guard guard(GetDeviceMutex());
  m_currentToken = token;
}

void AudioDevice::InvalidateToken(int token) {
  Guard guard(GetDeviceMutex());
  // Only the present owner's token is cleared. With token 2 current, a late call for 1 changes
  // nothing, so a former owner cannot silence its successor.
  if (m_currentToken == token) m_currentToken = -1;
}

int AudioDevice::GetCurrentToken() {
  Guard guard(GetDeviceMutex());
  return m_currentToken;
}

void AudioDevice::_OpenAudioDevice() {
  Guard guard(GetDeviceMutex());
  // PlayBuffer also comes here to reopen a device that is still open; without this the old
  // descriptor would be lost.
  _CloseAudioDevice();
  m_dsp = m_port->Open(m_dspPath.c_str(), O_RDWR);
  if (m_dsp < 0) {
    m_openFailed = true;
    // Starts the pause during which PlayBuffer drops buffers without trying the node again.
    m_lastOpenFailure = std::chrono::steady_clock::now();
    Raise(__LINE__, MPF::F_NULL_POINTER, "AudioDevice:OpenAudioDevice - unable to open DSP device - %s.",
          m_dspPath.c_str());
  }
  m_openFailed = false;
  // The ioctl takes a pointer and may write to it, hence a copy of the constant. OSS wants the
  // fragment size set right after opening, before the format and the first write.
  int fragments = kFragments;
  if (m_port->Ioctl(m_dsp, SNDCTL_DSP_SETFRAGMENT, &fragments) < 0) {
    Raise(__LINE__, MPF::F_NULL_POINTER,
          "AudioDevice:OpenAudioDevice - Unable to configure %s with SNDCTL_DSP_SETFRAGMENT.",
          m_dspPath.c_str());
  }
  // From here on a write may take only part of the data, which WriteAll makes up for by polling.
  if (m_port->Ioctl(m_dsp, SNDCTL_DSP_NONBLOCK, nullptr) < 0) {
    Raise(__LINE__, MPF::F_NULL_POINTER,
          "AudioDevice:OpenAudioDevice - Unable to configure %s in SNDCTL_DSP_NONBLOCK mode.",
          m_dspPath.c_str());
  }
  // A newly opened device knows nothing of the stored format, so it must be sent even if no field
  // has changed.
  m_reconfigure = true;
  m_started = true;
}

void AudioDevice::_CloseAudioDevice() {
  Guard guard(GetDeviceMutex());
  // Descriptor 0 is a real one when standard input was closed.
  if (m_dsp >= 0) {
    m_port->Close(m_dsp);
    // Marks the device as closed, so a second call does nothing and PlayBuffer knows to open it.
    m_dsp = -1;
  }
}

void AudioDevice::_ConfigureAudioDevice() {
  Guard guard(GetDeviceMutex());
  if (!m_reconfigure || m_dsp < 0) return;
  // Lets the driver play out what is queued, since those bytes are still in the old format.
  if (m_port->Ioctl(m_dsp, SNDCTL_DSP_SYNC, nullptr) < 0) {
    Raise(__LINE__, MPF::F_INVALID_ARGUMENT, "AudioMediaObject:_DetectAudioChange() SOUND_PCM_SYNC failed");
  }
  // Each request answers with what the driver chose, which replaces the field.
  if (m_port->Ioctl(m_dsp, SNDCTL_DSP_SETFMT, &m_bitsPerSample) < 0) {
    Raise(__LINE__, MPF::F_INVALID_ARGUMENT,
          "AudioMediaObject:_DetectAudioChange() SOUND_PCM_WRITE_BITS ioctl failed");
  }
  // Sample format, then channels, then rate is the order OSS prescribes, as a later setting can
  // depend on the earlier ones.
  if (m_port->Ioctl(m_dsp, SOUND_PCM_WRITE_CHANNELS, &m_channels) < 0) {
    Raise(__LINE__, MPF::F_INVALID_ARGUMENT,
          "AudioMediaObject:_DetectAudioChange() SOUND_PCM_WRITE_CHANNELS ioctl failed");
  }
  if (m_port->Ioctl(m_dsp, SOUND_PCM_WRITE_RATE, &m_samplesPerSecond) < 0) {
    Raise(__LINE__, MPF::F_INVALID_ARGUMENT,
          "AudioMediaObject:_DetectAudioChange() SOUND_PCM_WRITE_RATE ioctl failed");
  }
  // Cleared only after every request went through; a throw on the way leaves it set, and the next
  // attempt sends the whole format again.
  m_reconfigure = false;
}

// Writes one buffer and then holds the caller back until the queue has shrunk to about the
// compensation window. That sleep is what paces the stream, as the device itself does not block.
void AudioDevice::PlayBuffer(int token, unsigned char* data, unsigned length) {
  // Held through the pacing sleep: another object's buffer, a token change or a commit
  // waits until the owner's sleep has ended.
  Guard guard(GetDeviceMutex());
  // A buffer from an object that has lost the device is dropped with a warning, whereas
  // CommitParams throws in the same case.
  if (token != m_currentToken) {
    MPF_SDK::Log::Write(
        MPF_SDK::LOGLEVEL_WARNING,
        "[WARNING] AudioDevice:PlayBuffer - CurrentToken(%d) is different from passed in token(%d)",
        m_currentToken, token);
    return;
  }
  if (m_dsp < 0) {
    // A missing node is asked for again at most once a second; buffers in between go quietly.
    if (m_openFailed && std::chrono::steady_clock::now() - m_lastOpenFailure < kOpenRetry) return;
    _OpenAudioDevice();
  }
  try {
    _ConfigureAudioDevice();
  } catch (const RK_BASE::RkException&) {
    // One fresh start for a device that refuses the format: reopening marks the format as pending
    // again, so all of it is resent. A second failure goes to the caller.
    _OpenAudioDevice();
    _ConfigureAudioDevice();
  }
  if (m_dsp < 0) return;

  int queued = 0;
  // Read before the write, so the new buffer's length has to be added to it below.
  if (m_port->Ioctl(m_dsp, SNDCTL_DSP_GETODELAY, &queued) < 0) {
    Raise(__LINE__, MPF::F_INVALID_ARGUMENT, "AudioDevice::PlayBuffer() ioctl SNDCTL_DSP_GETODELAY failed");
  }
  // Uses the values the driver settled on, not those asked for. Two channels at 48000 Hz and 16
  // bits give 2 * 48000 * 2 = 192000 bytes per second.
  const uint32_t byteRate = static_cast<uint32_t>(m_channels) * static_cast<uint32_t>(m_samplesPerSecond) *
                            static_cast<uint32_t>(m_bitsPerSample / 8);
  // At 192000 bytes per second a window of 0.1 s is 19200 bytes. With 15000 queued, a buffer of
  // 8192 gives an excess of 3992, about 21 ms of sleep. With 4096 and an empty queue the unsigned
  // difference wraps, and the signed cast turns it into -15104, so there is no sleep.
  const auto windowBytes = static_cast<uint32_t>(byteRate * m_compensationWindow);
  const auto excess = static_cast<int32_t>(length + static_cast<uint32_t>(queued) - windowBytes);
  WriteAll(data, length, byteRate);
  // A rate of 0 (a driver's odd answer) has no play time to wait for.
  if (excess > 0 && byteRate > 0) {
    const double wait = static_cast<double>(excess) / byteRate;
    timespec sleep;
    sleep.tv_sec = static_cast<time_t>(wait);
    // Cut to whole microseconds and then scaled, which keeps the value below the 10^9 that
    // nanosleep requires.
    sleep.tv_nsec = static_cast<long>((wait - static_cast<double>(sleep.tv_sec)) * 1000000.0) * 1000L;
    // An interrupted nanosleep stores the remaining time in the same struct, so the loop sleeps
    // only the rest.
    while (nanosleep(&sleep, &sleep) != 0 && errno == EINTR) {
    }
  }
}

void AudioDevice::WriteAll(unsigned char* data, unsigned length, unsigned byteRate) {
  unsigned done = 0;
  ssize_t written = m_port->Write(m_dsp, data, length);
  if (written > 0) done = static_cast<unsigned>(written);
  // EAGAIN means a full device and EINTR a signal; both are worth another try, other errors are
  // not.
  bool failed = written < 0 && errno != EAGAIN && errno != EINTR;
  if (!failed && done < length) {
    // The non-blocking device took part of it: wait for room, at most the play time of the
    // rest plus the window, and write the rest.
    const double seconds =
        (byteRate > 0 ? static_cast<double>(length - done) / byteRate : 0.0) + m_compensationWindow;
    const auto deadline = std::chrono::steady_clock::now() +
                          std::chrono::microseconds(static_cast<long long>(seconds * 1000000.0) + 1000);
    while (done < length) {
      const auto left =
          std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
      // Less than a millisecond left rounds to 0 and ends the wait. It also keeps negative values
      // from poll, which would take them as no time limit.
      if (left.count() <= 0) break;
      pollfd ready = {m_dsp, POLLOUT, 0};
      const int polled = m_port->Poll(&ready, 1, static_cast<int>(left.count()));
      if (polled < 0 && errno != EINTR) break;
      // A timeout or a signal goes back to the deadline check, which ends the loop in time.
      if (polled <= 0) continue;
      written = m_port->Write(m_dsp, data + done, length - done);
      if (written > 0) {
        done += static_cast<unsigned>(written);
      } else if (written < 0 && errno != EAGAIN && errno != EINTR) {
        break;
      }
    }
  }
  // Lost data is logged and not thrown, so PlayBuffer still does its pacing sleep afterwards.
  if (done < length) {
    MPF_SDK::Log::Write(
        MPF_SDK::LOGLEVEL_WARNING,
        "[WARNING] AudioDevice:PlayBuffer - %u of %u bytes were not taken by %s and are dropped",
        length - done, length, m_dspPath.c_str());
  }
}

void AudioDevice::SetMasterVolume(int volume) {
  Mixer mixer(*m_port, m_port->Open(m_mixerPath.c_str(), O_RDONLY));
  if (mixer.Fd() < 0) {
    Raise(__LINE__, MPF::F_NO_DEVICE_AVAILABLE,
          "AudioMediaObject:_SetMasterVolume() Failed to open device - %s", m_mixerPath.c_str());
  }
  // The level goes to both channels: left in the low byte, right in the next.
  const int word = (volume & 0xFF) | ((volume & 0xFF) << 8);
  // The driver overwrites the variable with its answer, hence the copy. A volume of 75 is 0x4B and
  // makes the word 0x4B4B.
  int answer = word;
  if (m_port->Ioctl(mixer.Fd(), SOUND_MIXER_WRITE_VOLUME, &answer) < 0) {
    Raise(__LINE__, MPF::F_INVALID_ARGUMENT,
          "AudioMediaObject:_SetMasterVolume() MIXER ioctl to write master volume failed");
  }
  // The PCM level gets the word asked for, not the driver's answer to the volume request.
  int pcm = word;
  if (m_port->Ioctl(mixer.Fd(), SOUND_MIXER_WRITE_PCM, &pcm) < 0) {
    Raise(__LINE__, MPF::F_INVALID_ARGUMENT,
          "AudioMediaObject:_SetMasterVolume() MIXER ioctl to write PCM level failed");
  }
}

int AudioDevice::GetMasterVolume() {
  Mixer mixer(*m_port, m_port->Open(m_mixerPath.c_str(), O_RDONLY));
  if (mixer.Fd() < 0) {
    Raise(__LINE__, MPF::F_NO_DEVICE_AVAILABLE,
          "AudioMediaObject:_GetMasterVolume() Failed to open mixer device - %s", m_mixerPath.c_str());
  }
  int word = 0;
  if (m_port->Ioctl(mixer.Fd(), SOUND_MIXER_READ_VOLUME, &word) < 0) {
    Raise(__LINE__, MPF::F_INVALID_ARGUMENT,
          "AudioMediaObject:_GetMasterVolume() MIXER ioctl to read master volume failed");
  }
  // The raw mixer word with both channels, not a single level: 0x4B4B stands for 75 left and 75
  // right.
  return word;
}

// Entries take effect one at a time in the map's key order, so one that throws leaves those before
// it applied.
void AudioDevice::CommitParams(int token, std::map<std::string, std::string>& params) {
  Guard guard(GetDeviceMutex());
  if (token != m_currentToken) {
    Raise(__LINE__, MPF::F_NULL_POINTER,
          "AudioDevice:CommitParams - CurrentToken(%d) is different from passed in token(%d)", m_currentToken,
          token);
  }
  const auto format = [this](int& field, unsigned long value) {
    // Zero keeps the present value, and an equal value does not mark the format as pending, which
    // spares the device a needless drain.
    if (value != 0 && static_cast<long>(value) != field) {
      field = static_cast<int>(value);
      m_reconfigure = true;
    }
  };
  for (const auto& entry : params) {
    const std::string& key = entry.first;
    const std::string& text = entry.second;
    if (key == MPF_PLUGINS::kParamAudioBitsPerSample) {
      const unsigned long bits = stl_str_to_uint(text, 10);
      // OSS reads the value as a format code; only these two mean 8 and 16 bits.
      if (bits != 0 && bits != 8 && bits != 16) {
        Raise(__LINE__, MPF::F_INVALID_ARGUMENT,
              "AudioDevice Specified bits per sample (%lu) is not 8 or 16.", bits);
      }
      format(m_bitsPerSample, bits);
    } else if (key == MPF_PLUGINS::kParamAudioNumChannels) {
      format(m_channels, stl_str_to_uint(text, 10));
    } else if (key == MPF_PLUGINS::kParamAudioSamplesPerSecond) {
      format(m_samplesPerSecond, stl_str_to_uint(text, 10));
    } else if (key == MPF_PLUGINS::kParamSoundDeviceCompensationWindow) {
      // The parameter is in milliseconds and the field in seconds: 250 becomes 0.25. The next
      // PlayBuffer uses it without reconfiguring the device.
      m_compensationWindow = static_cast<double>(stl_str_to_uint(text, 10)) / 1000.0;
    } else if (key == MPF_PLUGINS::kParamSoundDeviceDsp) {
      if (text.empty())
        Raise(__LINE__, MPF::F_INVALID_ARGUMENT, "AudioDevice Specified DSP device is empty.");
      if (text != m_dspPath) {
        m_dspPath = text;
        // The retry pause belonged to the old path and must not hold back the new one.
        m_openFailed = false;
        // Through the virtual table, so that the new node opens at once.
        ShutDown();
        StartUp();
      }
    } else if (key == MPF_PLUGINS::kParamSoundDeviceMixer) {
      if (text.empty())
        Raise(__LINE__, MPF::F_INVALID_ARGUMENT, "AudioDevice Specified Mixer device is empty.");
      // Storing it is enough, since each volume call opens the mixer by this path.
      m_mixerPath = text;
    }
  }
}

}  // namespace VARNO_SINK_DSP
