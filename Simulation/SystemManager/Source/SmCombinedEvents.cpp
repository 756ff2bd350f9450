// SmCombinedEvents.cpp: the combined-event catalog over the store.
#include "System/SmCombinedEvents.h"

#include "System/SmStore.h"

namespace sm {

SmCombinedEvents::SmCombinedEvents(std::shared_ptr<SmStore> store) : m_store(std::move(store)) {}

void SmCombinedEvents::Put(const std::string& uri, const std::string& entryXml) {
  m_store->Write([&](SmConnection& db) {
    SmStatement(db,
                "INSERT INTO combined_events(uri, entry) VALUES(?1, ?2) ON CONFLICT(uri) DO UPDATE SET "
                "entry = excluded.entry;")
        .Bind(1, uri)
        .Bind(2, entryXml)
        .Run();
  });
}

bool SmCombinedEvents::Delete(const std::string& uri) {
  return m_store->Write([&](SmConnection& db) {
    return SmStatement(db, "DELETE FROM combined_events WHERE uri = ?1;").Bind(1, uri).Run() > 0;
  });
}

int SmCombinedEvents::DeleteAll() {
  return m_store->Write(
      [&](SmConnection& db) { return SmStatement(db, "DELETE FROM combined_events;").Run(); });
}

std::vector<std::pair<std::string, std::string>> SmCombinedEvents::Page(std::uint32_t next,
                                                                        std::uint32_t count,
                                                                        std::uint32_t& total) {
  if (count == 0 || count > kPageSize) count = kPageSize;
  return m_store->Read([&](SmConnection& db) {
    SmStatement size(db, "SELECT COUNT(*) FROM combined_events;");
    total = size.Step() ? static_cast<std::uint32_t>(size.Int(0)) : 0;
    SmStatement s(db, "SELECT uri, entry FROM combined_events ORDER BY id LIMIT ?1 OFFSET ?2;");
    s.Bind(1, static_cast<std::int64_t>(count)).Bind(2, static_cast<std::int64_t>(next));
    std::vector<std::pair<std::string, std::string>> page;
    while (s.Step()) page.emplace_back(s.Text(0), s.Text(1));
    return page;
  });
}

}  // namespace sm
