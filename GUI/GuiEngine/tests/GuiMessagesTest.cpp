// GuiMessagesTest.cpp: every GUI message number has its text, with as many parameters as it announces.
#include "System/GuiMessages.h"

#include <gtest/gtest.h>

#include <QDomDocument>
#include <QFile>
#include <QRegularExpression>
#include <QSet>

namespace {

// The texts of a catalogue by identifier, each identifier checked to be read at all and once.
QHash<int, QString> Catalogue(const QString& path) {
  QHash<int, QString> texts;
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  QDomDocument doc;
  EXPECT_TRUE(doc.setContent(file.readAll())) << path.toStdString();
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
  return texts;
}

// Every message has its text, with as many parameters as its number announces.
template <class Messages>
void ExpectTexts(const QHash<int, QString>& texts, const Messages& messages) {
  static const QRegularExpression placeholder(QStringLiteral("%(\\d)"));
  QSet<RK_UINT32> seen;
  for (RK_UINT32 msg : messages) {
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

TEST(GuiMessagesTest, TheCatalogueHoldsEveryNumberOnce) {
  ExpectTexts(Catalogue(QStringLiteral(ZT_MESSAGES_DIR "/GUI/MsgGUIGen.en_us")), kGuiMessages);
}

// The device runtime's alarm messages, which the system log page shows again.
TEST(GuiMessagesTest, TheAlarmCatalogueHoldsTheRuntimesAlarmMessages) {
  const RK_UINT32 alarms[] = {0x02004E20u, 0x02004E21u, 0x02004E22u, 0x02004E23u,
                              0x12004E24u, 0x12004E25u, 0x12004E26u, 0x12004E27u};
  ExpectTexts(Catalogue(QStringLiteral(ZT_MESSAGES_DIR "/System/MsgZtAlarm.en_us")), alarms);
}

}  // namespace
