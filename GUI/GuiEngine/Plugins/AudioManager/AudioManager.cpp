// AudioManager.cpp: the audio manager plug-in: wave headers for the audio codecs' files.
#include "System/AudioManagerPlugin.h"

#include <QByteArray>
#include <QFile>
#include <QtEndian>

#include <algorithm>

namespace {

void PutTag(QByteArray& out, const char* tag) { out.append(tag, 4); }

template <class T>
void PutLittle(QByteArray& out, T value) {
  char bytes[sizeof(T)];
  qToLittleEndian(value, bytes);
  out.append(bytes, sizeof(T));
}

class AudioManager : public ZtProcessWidePlugin<AudioManager, CAudioManager> {
 public:
  QString GetPluginName() override { return QStringLiteral("AudioManager"); }
  QString GetPluginType() override { return QStringLiteral("Utility"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  bool WriteWaveHeader(QFile* file, const AM_WAVEFORMATEX& format) override {
    if (file == nullptr || !file->isOpen() || !file->isWritable()) return false;
    const qint64 position = file->pos();
    // The samples are what lies past the header; sizes beyond 32 bits are capped, as the format
    // cannot say more.
    const qint64 data =
        std::clamp<qint64>(file->size() - kWaveHeaderBytes, 0, 0xFFFFFFFFLL - (kWaveHeaderBytes - 8));
    QByteArray header;
    PutTag(header, "RIFF");
    PutLittle<quint32>(header, static_cast<quint32>(data + kWaveHeaderBytes - 8));
    PutTag(header, "WAVE");
    PutTag(header, "fmt ");
    PutLittle<quint32>(header, 18);
    PutLittle<qint16>(header, format.wFormatTag);
    PutLittle<qint16>(header, format.nChannels);
    PutLittle<qint32>(header, format.nSamplesPerSec);
    PutLittle<qint32>(header, format.nAvgBytesPerSec);
    PutLittle<qint16>(header, format.nBlockAlign);
    PutLittle<qint16>(header, format.wBitsPerSample);
    PutLittle<qint16>(header, format.cbSize);
    PutTag(header, "data");
    PutLittle<quint32>(header, static_cast<quint32>(data));
    if (!file->seek(0)) return false;
    const bool written = file->write(header) == header.size();
    // A file opened empty continues after the header; otherwise where it was.
    file->seek(std::max<qint64>(position, kWaveHeaderBytes));
    return written;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(AudioManager)
