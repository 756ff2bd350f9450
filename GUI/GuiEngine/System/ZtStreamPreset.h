// ZtStreamPreset.h: one stream preset of a camera with stream configuration, as the stream
// configuration agent lists it: per stream its settings, each value already in text form, so that
// the console does not depend on the generated service types.
#ifndef ZT_GUIENGINE_ZTSTREAMPRESET_H
#define ZT_GUIENGINE_ZTSTREAMPRESET_H

#include <QList>
#include <QString>

#include <string>

class CZtStreamPreset {
 public:
  /// The value kinds the service knows.
  enum ValueKind { kDecimal = 1, kString = 2, kResolution = 3, kInteger = 4, kBoolean = 5 };
  /// One named setting: `text` is the value as the service gave it (an integer in decimal, a
  /// boolean "1" or "0"); a resolution carries its width and height instead.
  struct Setting {
    QString name;
    ValueKind kind = kString;
    QString text;
    int width = 0;
    int height = 0;
  };
  /// One stream: id 0 is the first stream, any other the second.
  struct StreamSettings {
    QString type;
    int id = 0;
    QList<Setting> settings;
  };

  CZtStreamPreset() = default;
  CZtStreamPreset(const CZtStreamPreset&) = default;
  CZtStreamPreset& operator=(const CZtStreamPreset&) = default;
  virtual ~CZtStreamPreset() = default;

  std::string streamType;
  QList<StreamSettings> streamSettingsList;
};

#endif
