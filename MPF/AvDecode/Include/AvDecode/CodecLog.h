// CodecLog.h: what libavcodec logs about the decoders' contexts, each line once per context.
#ifndef AVDECODE_CODECLOG_H
#define AVDECODE_CODECLOG_H

#include "AvDecodeExport.h"

#include <cstdarg>
#include <cstddef>

namespace AV_DECODE {
namespace codec_log {

/// Where a line that passes goes: libavutil's callback form.
using Sink = void (*)(void* context, int level, const char* format, va_list args);

/// Makes the filter libavutil's log callback; done when the library is loaded. A host or test that
/// sets a callback of its own afterwards replaces it.
AVDECODE_EXPORT void Install();
/// Where passed lines go: libavutil's default callback (standard error, at its log level) unless a
/// test gives another; null puts the default back.
AVDECODE_EXPORT void SetSink(Sink sink);
/// A codec context: from now on each whole line of one format is passed once for it, later ones are
/// dropped (a damaged stream makes libavcodec say the same for every picture). Lines of contexts
/// not watched pass unchanged.
AVDECODE_EXPORT void Watch(const void* context);
/// The context is about to be freed: what it said is forgotten, so that a context made later at the
/// same address is told its lines again.
AVDECODE_EXPORT void Forget(const void* context);
/// The number of contexts watched now.
AVDECODE_EXPORT size_t Watched();
/// The filter itself, as installed.
AVDECODE_EXPORT void Filter(void* context, int level, const char* format, va_list args);

}  // namespace codec_log
}  // namespace AV_DECODE

#endif
