// SampleDeviceFiles.h: the copy of one of the sample device directory's files into the run's own
// directory, for the GUI benchmarks that load a form or labels from the current directory. The
// target defines ZT_SAMPLE_DEVICE_DIR.
#ifndef ZT_BENCH_SAMPLEDEVICEFILES_H
#define ZT_BENCH_SAMPLEDEVICEFILES_H

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

namespace bench {

/// Copies the sample file `relative` to the same path below the current directory, making its
/// folders; false when it could not be copied.
inline bool CopySampleDeviceFile(const QString& relative) {
  QDir().mkpath(QFileInfo(relative).path());
  return QFile::copy(QStringLiteral(ZT_SAMPLE_DEVICE_DIR "/") + relative, relative);
}

}  // namespace bench

#endif
