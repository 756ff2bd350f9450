// GuiMessagesTest.cpp: every GUI message number has its text, with as many parameters as it announces.
#include "System/GuiMessages.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

TEST(GuiMessagesTest, TheCatalogueHoldsEveryNumberOnce) {
  QFile file(QStringLiteral(ZT_MESSAGES_DIR "/GUI/MsgGUIGen.en_us"));
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QDomDocument doc;
  ASSERT_TRUE(doc.setContent(file.readAll()));
  QHash<int, QString> texts;
  for (QDomElement m = doc.documentElement().firstChildElement(QStringLiteral("message")); !m.isNull();
       m = m.nextSiblingElement(QStringLiteral("message"))) {
    bool number = false;
    const int id = m.firstChildElement(QStringLiteral("identifier")).text().toInt(&number);
    // The reader refuses the whole catalogue for one identifier outside 24 bits, so a full
    // message number written in by mistake silences every text.
    EXPECT_TRUE(number && id >= 1 && id <= 0xFFFFFF) << id;
    EXPECT_FALSE(texts.contains(id)) << id;
    texts.insert(id, m.firstChildElement(QStringLiteral("text")).text());
  }
  static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
  QSet<RK_UINT32> seen;
  for (RK_UINT32 msg : kGuiMessages) {
    SCOPED_TRACE(msg);
    EXPECT_FALSE(seen.contains(msg));
    seen.insert(msg);
    const int id = static_cast<int>(msg & 0xFFFFFF);
    ASSERT_TRUE(texts.contains(id));
    int highest = 0;
    for (auto it = placeholder.globalMatch(texts[id]); it.hasNext();)
      highest = qMax(highest, it.next().captured(1).toInt());
    EXPECT_EQ(static_cast<RK_UINT32>(highest), msg >> 28);
  }
}

}  // namespace
