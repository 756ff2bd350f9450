// ZtDataStreamTest.cpp: the byte form of the stored blobs, against bytes written by hand.
#include "System/ZtDataStream.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QString>

namespace {

QByteArray Hex(const char* hex) { return QByteArray::fromHex(hex); }

template <class F>
QByteArray Written(F write) {
  QByteArray bytes;
  ZtDataStream out(&bytes, QIODevice::WriteOnly);
  write(out);
  return bytes;
}

TEST(ZtDataStreamTest, GoldenBytes) {
  QMap<QString, qint32> map;
  map.insert(QStringLiteral("a"), 1);
  map.insert(QStringLiteral("b"), 2);
  const struct {
    const char* what;
    QByteArray bytes;
    const char* hex;
  } kCases[] = {
      {"text: byte length, then UTF-16 big-endian",
       Written([](QDataStream& s) { s << QStringLiteral("Ab"); }), "0000000400410062"},
      {"null text", Written([](QDataStream& s) { s << QString(); }), "ffffffff"},
      {"map: count, then the largest key first", Written([&](QDataStream& s) { ZtWriteMap(s, map); }),
       "00000002"
       "000000020062"
       "00000002"
       "000000020061"
       "00000001"},
      // Qt 4.6: Julian day, milliseconds of the day, then Qt 4's own zone number (2 = UTC, not
      // Qt::UTC), nothing more.
      {"date-time",
       Written([](QDataStream& s) { s << QDateTime(QDate(2000, 1, 1), QTime(0, 0, 1), Qt::UTC); }),
       "00256859000003e802"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(c.bytes.toHex(), Hex(c.hex).toHex());
  }
}

TEST(ZtDataStreamTest, MapRoundTripAndDamage) {
  QMap<QString, qint32> map;
  for (int i = 0; i < 5; ++i) map.insert(QString::number(i), i * 10);
  QByteArray bytes = Written([&](QDataStream& s) { ZtWriteMap(s, map); });

  ZtDataStream in(bytes);
  QMap<QString, qint32> back;
  EXPECT_TRUE(ZtReadMap(in, back));
  EXPECT_EQ(back, map);

  // A blob cut short, or announcing more entries than it holds, reads as nothing.
  for (const QByteArray& damaged : {bytes.left(bytes.size() - 1), Hex("7fffffff")}) {
    ZtDataStream cut(damaged);
    QMap<QString, qint32> none;
    none.insert(QStringLiteral("stale"), 1);
    EXPECT_FALSE(ZtReadMap(cut, none));
    EXPECT_TRUE(none.isEmpty());
  }
}

}  // namespace
