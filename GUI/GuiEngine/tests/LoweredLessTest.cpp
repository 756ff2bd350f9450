// LoweredLessTest.cpp: the rows' case-blind order against Qt's lower-casing of both texts.
#include "System/LoweredLess.h"

#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

namespace {

bool QtsOrder(const QString& a, const QString& b) { return a.toLower() < b.toLower(); }

TEST(LoweredLessTest, EveryPairOfLatin1CharactersSortsAsTheirLowerCasedTexts) {
  // Alone, after a shared prefix and before a tail: each capital that lowers, and each character
  // that does not (the multiplication sign between two ranges of capitals, the sharp s, y-umlaut).
  for (char16_t x = 0; x < 0x100; ++x) {
    for (char16_t y = 0; y < 0x100; ++y) {
      const QString a(QChar{x});
      const QString b(QChar{y});
      ASSERT_EQ(LoweredLess(a, b), QtsOrder(a, b)) << int{x} << " " << int{y};
      const QString pa = QStringLiteral("Cam") + a + QStringLiteral("z");
      const QString pb = QStringLiteral("cAM") + b;
      ASSERT_EQ(LoweredLess(pa, pb), QtsOrder(pa, pb)) << int{x} << " " << int{y};
      ASSERT_EQ(LoweredLess(pb, pa), QtsOrder(pb, pa)) << int{x} << " " << int{y};
    }
  }
}

TEST(LoweredLessTest, TextsBeyondLatin1AndOfUnequalLengthsSortAsQtLowersThem) {
  const QStringList texts = {
      QString(),
      QStringLiteral("a"),
      QStringLiteral("A"),
      QStringLiteral("ab"),
      QStringLiteral("AB "),
      QStringLiteral("Site (3)"),
      QStringLiteral("site (12)"),
      QString::fromUtf8("Z\xC3\xBCrich"),
      QString::fromUtf8("Z\xC3\x9CRICH 2"),
      QString::fromUtf8("\xC4\xB0stanbul"),  // I with dot: two units lowered
      QString::fromUtf8("istanbul"),
      QString::fromUtf8("\xCE\xA3\xCE\xBF\xCF\x86\xCE\xAF\xCE\xB1"),  // Greek
      QString::fromUtf8("\xCF\x83\xCE\xBF\xCF\x86"),
      QString::fromUtf8("\xE1\xBA\x9E"),  // capital sharp s
      QString::fromUtf8("\xC3\x9F"),
      QString::fromUtf8("Cam \xF0\x9F\x93\xB7"),  // a surrogate pair
      QString::fromUtf8("cam \xEF\xBF\xBD"),
      QString::fromUtf8("Cam \xC3\xA9"),
      QStringLiteral("cam \u0100"),
      QStringLiteral("CAM \u0101"),
  };
  for (const QString& a : texts) {
    for (const QString& b : texts) {
      SCOPED_TRACE((a + QStringLiteral(" | ") + b).toStdString());
      EXPECT_EQ(LoweredLess(a, b), QtsOrder(a, b));
    }
  }
}

}  // namespace
