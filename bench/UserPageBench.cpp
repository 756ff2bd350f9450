// UserPageBench.cpp: reading a 10,000-user reply page into its objects, against a bare ixml parse of the
// same text.
//
// The page side does what the user-and-role agent does with a listing's
// reply: parse the text, make a new page and read it (every user through the
// list's one allocator, the page response through a fresh one). The raw side
// parses the same text with ixml and frees it; a second baseline parses it as
// the page side does, without making the objects. Each pair runs in turns
// (page, baseline, page, ...), five times each; the minimum, median and
// maximum of each time ratio are printed after the tables.
#include "System/DmdUser.h"
#include "System/XML.h"
#include "System/ZentorrLoader.h"
#include "System/ZtObjListPage.h"
#include "System/ZtObjListPageResp.h"
#include "RatioReporter.h"

#include "ixml.h"

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace {

typedef CZtObjListPage<CDmdUser, ZT_OBJ_LIST::COlLoadClassAlloc<CDmdUser>,
                       ZT_OBJ_LIST::COlLoadClassAlloc<CZtObjListPageResp>>
    UserPage;

constexpr int kUsers = 10000;

const std::string& PageText() {
  static const std::string text = [] {
    std::string t = "<page>";
    for (int i = 1; i <= kUsers; ++i) {
      t += "<item><dbId>" + std::to_string(i) + "</dbId><name>operator-" + std::to_string(i) +
           "</name><maxLogins>3</maxLogins></item>";
    }
    t += "<pageResp><next>10000</next><total>25000</total><queryId>q-7</queryId></pageResp></page>";
    return t;
  }();
  return text;
}

void BM_UserPageFromXml(benchmark::State& state) {
  const std::string& text = PageText();
  size_t items = 0;
  for (auto _ : state) {
    XMLDocument doc;
    doc.CreateFromString(text.c_str());
    XMLElement root;
    doc.GetFirstElement(root);
    UserPage* page = new UserPage();
    page->FromXML(root);
    items = page->Size();
    benchmark::DoNotOptimize(page->GetPageResp());
    page->Release(-1);
  }
  if (items != static_cast<size_t>(kUsers)) state.SkipWithError("the page lost users");
}

void BM_UserPageRawIxml(benchmark::State& state) {
  const std::string& text = PageText();
  for (auto _ : state) {
    IXML_Document* doc = ixmlParseBuffer(text.c_str());
    benchmark::DoNotOptimize(doc);
    ixmlDocument_free(doc);
  }
}

// The framework's own parse of the same text (the SDK's bounded reader into
// an ixml document), without the objects: what the objects alone cost.
void BM_UserPageParseOnly(benchmark::State& state) {
  const std::string& text = PageText();
  for (auto _ : state) {
    XMLDocument doc;
    doc.CreateFromString(text.c_str());
    XMLElement root;
    benchmark::DoNotOptimize(doc.GetFirstElement(root));
  }
}

BENCHMARK(BM_UserPageFromXml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserPageRawIxml)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserPageParseOnly)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  // The users and the page response come through the library map of the
  // types' device directory.
  if (chdir(ZT_TYPES_DEVICE_DIR) != 0) {
    std::fprintf(stderr, "no device directory %s\n", ZT_TYPES_DEVICE_DIR);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const std::vector<double> ratios = InterleavedRatios(
      reporter, "^BM_UserPageFromXml$", "^BM_UserPageRawIxml$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_UserPageFromXml", "BM_UserPageRawIxml", r); });
  const std::vector<double> objects = InterleavedRatios(
      reporter, "^BM_UserPageFromXml$", "^BM_UserPageParseOnly$", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_UserPageFromXml", "BM_UserPageParseOnly", r); });
  PrintRatioSpread("10,000-user page: FromXML / raw ixml parse", ratios, " (target at most 4)");
  PrintRatioSpread("10,000-user page: FromXML / the framework's parse alone", objects);
  benchmark::Shutdown();
  return 0;
}
