// Bandwidth.cpp: the bandwidth share's arithmetic and the shared list's update.
#include "Bandwidth.h"

#include <QStringList>

namespace ztbandwidth {

namespace {
constexpr int kT1 = 1544;
// Text that is not a number as a whole gives 0, so "512k" reads as 0 and not as 512.
int Number(const QString& text) {
  bool ok = false;
  const int value = text.toInt(&ok, 10);
  return ok ? value : 0;
}
}  // namespace

int LimitValue(const QString& text) {
  if (text.toUpper() == QLatin1String("LAN")) return 0;
  if (text == QLatin1String("T1")) return kT1;
  return Number(text);
}

int CapValue(const QString& text) {
  if (text.compare(QLatin1String("LOCAL"), Qt::CaseInsensitive) == 0) return 0;
  if (text == QLatin1String("T1")) return kT1;
  return Number(text);
}

// Example: a limit of 4000 over 5 sessions is a share of 800, which reaches step 768; a cap of 512
// then lowers it to 512.
int ShareValue(int limit, int sessions, int cap) {
  if (limit != 0 && sessions != 0) {
    const int share = limit / sessions;
    // Stays the result for any share below 256, however small.
    int value = 128;
    for (const int step : {kT1, 768, 512, 384, 256}) {
      if (share >= step) {
        value = step;
        break;
      }
    }
    return cap != 0 && cap < value ? cap : value;
  }
  // Without a limit or sessions to divide it by, the cap is returned unrounded.
  return cap;
}

QString ResultText(int value) {
  if (value == 0) return QStringLiteral("LOCAL");
  if (value == kT1) return QStringLiteral("T1");
  return QString::number(value);
}

QString MergeEntry(const QString& list, const QString& ip, int value) {
  QStringList entries = list.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const QString own = ip + QLatin1Char(':') + QString::number(value);
  bool found = false;
  // The loop runs on after a match, so duplicate entries of one address all get the new value.
  for (QString& entry : entries) {
    if (entry.section(QLatin1Char(':'), 0, 0) == ip) {
      entry = own;
      found = true;
    }
  }
  if (!found) entries << own;
  return entries.join(QLatin1Char('/'));
}

}  // namespace ztbandwidth
