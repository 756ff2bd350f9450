// QueryHandlerTest.cpp: the search tab's reply sink: the interfaces it answers, its uncounted
// lifetime, and the one event it posts per answer or failure.
#include "QueryHandler.h"
#include "SearchViewTestHost.h"
#include "System/IControlAsync.h"
#include "System/IMediaAsync.h"
#include "System/IMediaOutputAsync.h"
#include "System/MediaEvents.h"
#include "System/RkGuid.h"
#include "System/SearchEvents.h"
#include "System/StreamCatalog.h"
#include "System/UpnpActionResponse.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

/// Keeps every event posted to it, in order.
class Client : public QObject {
 public:
  // Events from QEvent::User upwards are recorded and consumed here; lower types keep QObject's
  // handling. Qt deletes a posted event after delivery, so the strings of a failure are copied out
  // of it.
  bool event(QEvent* e) override {
    if (e->type() >= QEvent::User) {
      types.push_back(static_cast<int>(e->type()));
      if (e->type() == static_cast<QEvent::Type>(ZtGuiEvent::kSearchResults)) {
        auto* page = static_cast<CSearchResults*>(e);
        // The pointer is stored without a reference of its own; it stays valid on the reference
        // the page event brought, which the test has to release.
        catalogs.push_back(page->m_pCatalog);
      } else if (e->type() == static_cast<QEvent::Type>(ZtGuiEvent::kActionFailed)) {
        auto* failed = static_cast<CActionFailed*>(e);
        actions.push_back(failed->m_response.GetActionName());
        udns.push_back(failed->m_response.GetDeviceUDN());
      }
      return true;
    }
    return QObject::event(e);
  }
  std::vector<int> types;
  std::vector<StreamCatalog*> catalogs;
  std::vector<std::string> actions;
  std::vector<std::string> udns;
};

class QueryHandlerTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(searchtest::Start({})) << GuiTestHost::SkipReason().toStdString(); }
};

}  // namespace

// Each GUID must yield the matching base-class part of the one handler. The parts lie at different
// addresses, so callers depend on the cast and not just on a non-null pointer.
TEST_F(QueryHandlerTest, ItAnswersItsInterfacePartsAndTheFrameworksCodes) {
  CQueryHandler handler(nullptr);
  void* out = nullptr;
  EXPECT_EQ(handler.QueryInterface(CRkGuid("585EF90B-2458-4be4-BD93-148BE845A091"), &out), 1);
  EXPECT_EQ(out, static_cast<IControlAsync*>(&handler));
  // The first part does not start where the object does; handing out the object's own address
  // would give the caller the wrong function table.
  EXPECT_NE(out, static_cast<void*>(&handler));
  EXPECT_EQ(handler.QueryInterface(CRkGuid("948A24F0-35DC-49b5-BE7C-B17AE9DD2502"), &out), 1);
  EXPECT_EQ(out, static_cast<IMediaAsync*>(&handler));
  EXPECT_EQ(handler.QueryInterface(CRkGuid("573E9DC4-A6DA-4f5f-B190-FC64B4115EE7"), &out), 1);
  EXPECT_EQ(out, static_cast<IMediaOutputAsync*>(&handler));
  EXPECT_EQ(handler.QueryInterface(CRkGuid("88E61EE3-E113-40dc-BA2E-6D259EB5744D"), &out), 1);
  EXPECT_EQ(out, static_cast<IZentorr*>(&handler));
  // A null target is refused with -9 even though the GUID is a known one; an empty GUID gives -7
  // and an unknown one -2.
  EXPECT_EQ(handler.QueryInterface(CRkGuid("585EF90B-2458-4be4-BD93-148BE845A091"), nullptr), -9);
  EXPECT_EQ(handler.QueryInterface(CRkGuid(), &out), -7);
  EXPECT_EQ(handler.QueryInterface(CRkGuid("00000000-1111-2222-3333-444444444444"), &out), -2);
  // The unknown GUID must leave null behind, so that a caller who ignores the code does not use a
  // pointer from an earlier call.
  EXPECT_EQ(out, nullptr);
  // The numeric code 280 leads to the same part as the first GUID.
  EXPECT_EQ(handler.QueryInterface(280, &out), 1);
  EXPECT_EQ(out, static_cast<IControlAsync*>(&handler));
  // The handler lives on the stack here, so a release that deleted it would break the test; every
  // count reads 0.
  EXPECT_EQ(handler.AddRef(1), 0);
  EXPECT_EQ(handler.Release(-1), 0);
  EXPECT_EQ(handler.Release(-1), 0) << "never deleted by a release";
}

TEST_F(QueryHandlerTest, AnAnswerPostsOnePageWithItsOwnReferenceAFailureOneFailedEvent) {
  Client client;
  CQueryHandler handler(&client);
  auto* catalog = new StreamCatalog();
  handler.OnQueryAsync(catalog);
  // AddRef(0) reads the count without changing it: one for the test's `new`, one for the posted
  // page.
  EXPECT_EQ(catalog->AddRef(0), 2) << "the event's reference";
  UpnpActionResponse response;
  response.SetActionName("Query");
  response.SetDeviceUDN("uuid:r1");
  CRkException error;
  handler.OnActionError(response, error);
  // A null catalogue must post nothing, which the list of exactly two event types below confirms.
  handler.OnQueryAsync(nullptr);
  // Nothing has reached the client until now, as both events are posted and not sent; they arrive
  // in the order of the calls.
  GuiTestHost::RunPostedEvents();
  EXPECT_EQ(client.types, (std::vector<int>{ZtGuiEvent::kSearchResults, ZtGuiEvent::kActionFailed}));
  ASSERT_EQ(client.catalogs.size(), 1U);
  EXPECT_EQ(client.catalogs[0], catalog);
  EXPECT_EQ(client.actions, std::vector<std::string>{"Query"});
  EXPECT_EQ(client.udns, std::vector<std::string>{"uuid:r1"});
  // The receiver gives the event's reference back.
  catalog->Release(-1);
  // The second release gives up the test's own reference, and 0 shows that no other one was left
  // over.
  EXPECT_EQ(catalog->Release(-1), 0);
}
