// PluginModelTest.cpp: counting, key names and parameter records of the plug-in model.
#include "System/ZtPlugin.h"

#include "GuiTesting/GuiTestHost.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace {

TEST(CRefCntTest, CountsAndClamps) {
  const struct {
    const char* what;
    int start;  // count reached by AddRef from 1
    bool release;
    int n;
    int expected;
  } kCases[] = {
      {"release on 0 stays 0", 0, true, -1, 0},
      {"release below 0 clamps to 0", 2, true, -5, 0},
      {"release by one", 3, true, -1, 2},
      {"AddRef(0) answers the count", 4, false, 0, 4},
      {"AddRef adds", 1, false, 2, 3},
      {"AddRef past the range saturates", 2, false, INT_MAX, INT_MAX},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    CRefCnt count;
    if (c.start == 0) {
      count.Release(-1);
    } else {
      count.AddRef(c.start - 1);
    }
    ASSERT_EQ(count.RefCnt(), c.start);
    EXPECT_EQ(c.release ? count.Release(c.n) : count.AddRef(c.n), c.expected);
    EXPECT_EQ(count.RefCnt(), c.expected);
  }
}

// A process-wide plug-in of the test host itself: no library, no factory row.
class HostPlugin : public ZtProcessWidePlugin<HostPlugin> {
 public:
  static int s_live;
  HostPlugin() { ++s_live; }
  ~HostPlugin() override { --s_live; }
  QString GetPluginName() override { return QStringLiteral("HostPlugin"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};
int HostPlugin::s_live = 0;

TEST(IZtPluginTest, ProcessWideLifeCycleWithoutLibrary) {
  HostPlugin* p = HostPlugin::Instance();
  EXPECT_EQ(HostPlugin::Instance(), p);
  EXPECT_EQ(HostPlugin::s_live, 1);
  // No key-name pointer: a null text, and setting it does nothing.
  EXPECT_TRUE(p->GetLibraryKeyName().isNull());
  p->SetLibraryKeyName(QStringLiteral("x"));
  EXPECT_TRUE(p->GetLibraryKeyName().isNull());

  IZtPlugin* again = p->Clone(nullptr);
  EXPECT_EQ(again, p);
  EXPECT_EQ(p->RefCnt(), 2);
  EXPECT_EQ(again->Release(-1), 1);
  EXPECT_EQ(HostPlugin::s_live, 1);
  // The last reference deletes it (forgotten by the factory; no library to unload).
  EXPECT_EQ(p->Release(-1), 0);
  EXPECT_EQ(HostPlugin::s_live, 0);
  HostPlugin* fresh = HostPlugin::Instance();
  EXPECT_EQ(HostPlugin::s_live, 1);
  fresh->Release(-1);
  EXPECT_EQ(HostPlugin::s_live, 0);
}

// An object of the class that is not the process-wide instance, released to 0, is left to its maker
// and the instance lives on; with no instance at all the same holds.
TEST(IZtPluginTest, ReleasingAnotherObjectOfTheClassTearsNothingDown) {
  HostPlugin* instance = HostPlugin::Instance();
  {
    HostPlugin own;
    EXPECT_EQ(HostPlugin::s_live, 2);
    EXPECT_EQ(own.Release(-1), 0);
    EXPECT_EQ(HostPlugin::s_live, 2) << "neither object was deleted";
    EXPECT_EQ(HostPlugin::Instance(), instance);
  }
  EXPECT_EQ(HostPlugin::s_live, 1);
  EXPECT_EQ(instance->Release(-1), 0);
  EXPECT_EQ(HostPlugin::s_live, 0);
  HostPlugin alone;
  EXPECT_EQ(alone.Release(-1), 0);
  EXPECT_EQ(HostPlugin::s_live, 1);
}

// The same class under each tear-down rule, to see which Release ends it.
template <ZtTearDown Rule>
class HostRulePlugin : public ZtProcessWidePlugin<HostRulePlugin<Rule>, IZtPlugin, Rule> {
 public:
  static inline int s_live = 0;
  HostRulePlugin() { ++s_live; }
  ~HostRulePlugin() override { --s_live; }
  QString GetPluginName() override { return QStringLiteral("HostRulePlugin"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

template <ZtTearDown Rule>
void CheckTearDownRule(bool releaseOnZeroEnds) {
  using P = HostRulePlugin<Rule>;
  // A count pushed to 0 past Release (AddRef takes any sign) leaves the instance living.
  P* p = P::Instance();
  p->AddRef(-1);
  ASSERT_EQ(p->RefCnt(), 0);
  EXPECT_EQ(p->Release(-1), 0);
  EXPECT_EQ(P::s_live, releaseOnZeroEnds ? 0 : 1);
  if (!releaseOnZeroEnds) {
    EXPECT_EQ(P::Instance(), p);
    p->AddRef(1);
  }
  // Under both rules: a release past 0 clamps there and ends the instance; the next is fresh.
  P* q = P::Instance();
  q->AddRef(1);
  EXPECT_EQ(q->Release(-5), 0);
  EXPECT_EQ(P::s_live, 0);
  P* fresh = P::Instance();
  EXPECT_EQ(fresh->RefCnt(), 1);
  EXPECT_EQ(P::s_live, 1);
  fresh->Release(-1);
  EXPECT_EQ(P::s_live, 0);
}

TEST(IZtPluginTest, TearDownRules) {
  {
    SCOPED_TRACE("on the step to 0 only");
    CheckTearDownRule<ZtTearDown::OnStepToZero>(false);
  }
  {
    SCOPED_TRACE("at every release that leaves 0");
    CheckTearDownRule<ZtTearDown::AtZero>(true);
  }
}

class HostPerRequest : public ZtPerRequestPlugin<HostPerRequest> {
 public:
  QString GetPluginName() override { return QStringLiteral("HostPerRequest"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

TEST(IZtPluginTest, PerRequestWithWidgetParentIsNotDeletedByRelease) {
  IZtPlugin* proto = HostPerRequest::NewEntryInstance();
  proto->SetLibraryKeyName(QStringLiteral("HostPerRequest"));
  QWidget* parent = reinterpret_cast<QWidget*>(&proto);  // only compared, never used
  GenericPluginParams params("HostPerRequest", parent);
  IZtPlugin* withParent = proto->Clone(&params);
  IZtPlugin* plain = proto->Clone(nullptr);
  ASSERT_NE(withParent, proto);
  auto* shared = static_cast<HostPerRequest*>(proto)->GetNonSingletonRefCntPtr();
  EXPECT_EQ(shared->RefCnt(), 3);
  EXPECT_EQ(plain->Release(-1), 0);  // deleted: the shared count drops
  EXPECT_EQ(shared->RefCnt(), 2);
  EXPECT_EQ(withParent->Release(-1), 0);  // its parent would delete it
  EXPECT_EQ(shared->RefCnt(), 2);
  withParent->SetWidgetParent(nullptr);
  delete static_cast<HostPerRequest*>(withParent);
  EXPECT_EQ(proto->GetLibraryKeyName(), QStringLiteral("HostPerRequest"));
  // The last instance clears the class's key name.
  proto->Release(-1);
  EXPECT_EQ(shared->RefCnt(), 0);
}

class HostQObjectPlugin : public ZtProcessWidePlugin<HostQObjectPlugin>, public QObject {
 public:
  QString GetPluginName() override { return QStringLiteral("HostQObjectPlugin"); }
  QString GetPluginType() override { return QStringLiteral("Service"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
};

TEST(IZtPluginTest, AQObjectPluginMadeOnAWorkerBelongsToTheGuiThread) {
  GUI_APP_OR_SKIP();
  HostQObjectPlugin* made = nullptr;
  std::thread worker([&] { made = HostQObjectPlugin::Instance(); });
  worker.join();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->thread(), QCoreApplication::instance()->thread());
  made->Release(-1);
}

TEST(GenericPluginParamsTest, AnswersItsOwnTypeByText) {
  GenericWidgetPluginParams params("LoginDialog", nullptr, "dlg", Qt::Dialog);
  EXPECT_STREQ(params.GetPluginName(), "LoginDialog");
  EXPECT_EQ(params.GetWidgetName(), "dlg");
  EXPECT_EQ(params.GetFlags(), Qt::WindowFlags(Qt::Dialog));

  char otherModulesCopy[32];
  std::strcpy(otherModulesCopy, "GenericPluginParams");
  void* out = nullptr;
  EXPECT_TRUE(params.GetParamsPtr(otherModulesCopy, &out));
  EXPECT_EQ(out, static_cast<void*>(static_cast<GenericPluginParams*>(&params)));

  void* untouched = &out;
  EXPECT_FALSE(params.GetParamsPtr("GenericWidgetParams", &untouched));
  EXPECT_EQ(untouched, static_cast<void*>(&out));
  EXPECT_FALSE(params.GetParamsPtr(nullptr, &untouched));
}

}  // namespace
