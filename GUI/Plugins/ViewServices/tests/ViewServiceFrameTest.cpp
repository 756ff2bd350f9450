// ViewServiceFrameTest.cpp: the life of every small view service built, through the factory and the
// plug-in model only: one object per request, Clone's reference, the tear-down's order and a fresh
// object afterwards.
#include "System/DUIInformationBar.h"
#include "System/DUIMessageBox.h"
#include "ViewServiceTestHost.h"

#include <QObject>
#include <QPointer>

namespace {

struct Identity {
  const char* name;
  const char* type;
  const char* subtype;
  const char* library;
};
// The view services of this build, as the console's callers name them.
const Identity kBuilt[] = {
    {"CDUIMessageBox", "ViewService", "", "libMessageBoxView.so"},
    {"VSrvDUIInformationBarPlugin", "ViewService", "", "libInfoBarView.so"},
};

bool Registered(const char* name) {
  for (const QString& line : CFactory::Instance()->Registry()) {
    if (line.section(QLatin1Char(' '), 0, 0) == QLatin1String(name)) return true;
  }
  return false;
}

using ViewServiceFrameTest = ViewServiceTest;

TEST_F(ViewServiceFrameTest, EachIsOneObjectTornDownInOrderAndMadeAfresh) {
  for (const Identity& id : kBuilt) {
    SCOPED_TRACE(id.name);
    auto* vs = Get<IZtViewService>(id.name);
    ASSERT_NE(vs, nullptr);
    EXPECT_EQ(vs->GetPluginName(), QString::fromLatin1(id.name));
    EXPECT_EQ(vs->GetPluginType(), QString::fromLatin1(id.type));
    EXPECT_EQ(vs->GetPluginSubType(), QString::fromLatin1(id.subtype));
    EXPECT_TRUE(vs->GetPluginSubType().isEmpty());
    // The factory's reference and the caller's.
    EXPECT_EQ(vs->RefCnt(), 2);
    auto* again = Get<IZtViewService>(id.name);
    EXPECT_EQ(again, vs);
    IZtPlugin* clone = vs->Clone(nullptr);
    EXPECT_EQ(clone, vs);
    EXPECT_EQ(vs->RefCnt(), 4);
    EXPECT_EQ(clone->Release(-1), 3);
    EXPECT_EQ(again->Release(-1), 2);

    // The tear-down, seen from outside: the name is forgotten before the object dies, Qt's deferred
    // deletions run before it, and the library goes only once the call has returned.
    auto* probe = new QObject();  // NOLINT(cppcoreguidelines-owning-memory): deleted by the tear-down's flush
    QPointer<QObject> probeAlive(probe);
    bool probeGoneRegistered = true;
    QObject::connect(probe, &QObject::destroyed, [&] { probeGoneRegistered = Registered(id.name); });
    probe->deleteLater();
    QPointer<QObject> alive(static_cast<QObject*>(vs));
    bool forgottenFirst = false;
    bool flushedFirst = false;
    bool mappedWhileDying = false;
    QObject::connect(static_cast<QObject*>(vs), &QObject::destroyed, [&] {
      forgottenFirst = !Registered(id.name);
      flushedFirst = probeAlive.isNull();
      mappedWhileDying = GuiTestHost::IsMapped(id.library);
    });
    EXPECT_EQ(vs->Release(-1), 1);
    EXPECT_FALSE(alive.isNull());
    // The factory's own reference given up too: past 0 the count stays at 0.
    EXPECT_EQ(vs->Release(-5), 0);
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(probeGoneRegistered);
    EXPECT_TRUE(forgottenFirst);
    EXPECT_TRUE(flushedFirst);
    EXPECT_TRUE(mappedWhileDying);
    EXPECT_TRUE(GuiTestHost::WaitFor([&] { return !GuiTestHost::IsMapped(id.library); }, 10));

    auto* fresh = Get<IZtViewService>(id.name);
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->RefCnt(), 2);
    EXPECT_TRUE(Registered(id.name));
    fresh->Release(-1);
  }
}

TEST_F(ViewServiceFrameTest, AReleaseOnACountAlreadyZeroEndsALivingInstance) {
  for (const Identity& id : kBuilt) {
    SCOPED_TRACE(id.name);
    auto* vs = Get<IZtViewService>(id.name);
    ASSERT_NE(vs, nullptr);
    QPointer<QObject> alive(static_cast<QObject*>(vs));
    // AddRef takes any sign: the count reaches 0 without a tear-down.
    EXPECT_EQ(vs->AddRef(-2), 0);
    EXPECT_FALSE(alive.isNull());
    EXPECT_EQ(vs->Release(-1), 0);
    EXPECT_TRUE(alive.isNull());
    EXPECT_FALSE(Registered(id.name));
    GuiTestHost::RunPostedEvents();
  }
}

}  // namespace
