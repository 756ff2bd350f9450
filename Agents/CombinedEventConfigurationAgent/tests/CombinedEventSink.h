// CombinedEventSink.h: a recording sink of the combined event configuration agent's callbacks.
#ifndef ZT_AGENTS_COMBINEDEVENTCONFIGURATIONAGENT_TESTS_COMBINEDEVENTSINK_H
#define ZT_AGENTS_COMBINEDEVENTCONFIGURATIONAGENT_TESTS_COMBINEDEVENTSINK_H

#include "AgentBench/AgentBench.h"
#include "System/CombinedEventCatalog.h"
#include "System/ICombinedEventConfigurationAsync.h"
#include "System/UpnpActionResponse.h"

#include <string>

/// Lines "OnQueryCatalogAsync <entries> <next entry> <url>",
/// "OnAddEventEntryAsync <uri> <url>", "OnDeleteEventEntryAsync <url>",
/// "OnDeleteAllEntriesAsync <url>"; an empty URL shows as "-".
class CombinedEventSink : public agenttest::RecordingSink, public ICombinedEventConfigurationAsync {
 public:
  void OnQueryCatalogAsync(CombinedEventCatalog* catalog, std::string controlURL) override {
    Hear("OnQueryCatalogAsync " + std::to_string(catalog->GetNumberOfEntries()) + " " +
         std::to_string(catalog->GetNextEntry()) + " " + Shown(controlURL));
  }
  void OnAddEventEntryAsync(std::string eventURI, std::string controlURL) override {
    Hear("OnAddEventEntryAsync " + Shown(eventURI) + " " + Shown(controlURL));
  }
  void OnDeleteEventEntryAsync(std::string controlURL) override {
    Hear("OnDeleteEventEntryAsync " + Shown(controlURL));
  }
  void OnDeleteAllEntriesAsync(std::string controlURL) override {
    Hear("OnDeleteAllEntriesAsync " + Shown(controlURL));
  }

 protected:
  const CRkGuid& SinkGuid() const override {
    static const CRkGuid guid = ICombinedEventConfigurationAsync::Guid();
    return guid;
  }
  void* SinkView() override { return static_cast<ICombinedEventConfigurationAsync*>(this); }

 private:
  static std::string Shown(const std::string& text) { return text.empty() ? "-" : text; }
};

#endif
