// MotionTestHost.h: what the motion service's test programs tell their fixture plug-ins.
#ifndef ZT_SERVICES_MOTIONTESTHOST_H
#define ZT_SERVICES_MOTIONTESTHOST_H

#include <QImage>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>

/// Exported by the test program under this name: `MotionTestHost* MotionTestHostOf()`.
inline constexpr const char* kMotionTestHost = "MotionTestHostOf";

struct MotionTestHost {
  /// Per login id ("7" any user, "8" the user "limited"): "token" or "token udn".
  QMap<QString, QSet<QString>> rights;
  /// "udn name=value" per attribute written, in order.
  QStringList writes;
  /// "udn name" of writes that fail.
  QSet<QString> refusedWrites;
  /// The still the source hands out (none while null) and how often it was asked.
  QImage still;
  int stillsTaken = 0;
  /// The on-screen keypad's operations called, as "keypad" or "keyboard <field's object name>".
  QStringList keypadCalls;
};

#endif
