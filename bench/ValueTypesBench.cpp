// ValueTypesBench.cpp: XML round trips of the value types through the wrappers, against raw ixml.
//
// Each wrapper case writes an object into a new document (ToXML), prints
// it, parses the text back and reads a second object from it (FromXML). The
// raw case parses and prints the same text with ixml alone. Each pair runs
// in this process, in turns (wrappers, raw, wrappers, ...), five times each;
// the minimum, median and maximum of each time ratio are printed after the
// tables.
#include "System/DmdQueryStr.h"
#include "System/PageHeader.h"
#include "System/XML.h"
#include "RatioReporter.h"

#include "ixml.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

template <class T>
std::string RoundTrip(T& from, T& to, const char* root) {
  XMLDocument doc;
  doc.Create();
  XMLElement element;
  element.Create(doc, root, nullptr);
  doc.AppendElement(element);
  from.ToXML(element);
  std::string text;
  text << doc;
  XMLDocument parsed;
  parsed.CreateFromString(text.c_str());
  XMLElement back;
  parsed.GetFirstElement(back);
  to.FromXML(back);
  return text;
}

void FillRecord(CDmdQueryStr& q) {
  q.SetFlags(5, 0);
  q.SetValue("urn:schemas-varno-com:device:Camera:1");
  q.SetIsRegExpr(1);
  q.SetNotMatch(1);
}

void FillHeader(PageHeader& h) {
  h.SetQueryId("c6f1c1a2-2d31-4b5e-9f61-1b2d3c4d5e6f", 300);
  h.SetNextEntry(11);
  h.SetTotalEntries(5000);
  h.SetMaxEntries(10);
  h.SetResultURI("http://127.0.0.1:49152/pages/abc.psf");
  h.SetTruncated(1);
}

void RawIxml(benchmark::State& state, const std::string& text) {
  for (auto _ : state) {
    IXML_Document* doc = ixmlParseBuffer(text.c_str());
    DOMString printed = ixmlPrintNode(reinterpret_cast<IXML_Node*>(doc));
    benchmark::DoNotOptimize(printed);
    ixmlFreeDOMString(printed);
    ixmlDocument_free(doc);
  }
}

std::string RecordText() {
  CDmdQueryStr a;
  CDmdQueryStr b;
  FillRecord(a);
  return RoundTrip(a, b, "name");
}

std::string HeaderText() {
  PageHeader a;
  PageHeader b;
  FillHeader(a);
  return RoundTrip(a, b, "pageHeader");
}

void BM_RecordWrappers(benchmark::State& state) {
  CDmdQueryStr a;
  CDmdQueryStr b;
  FillRecord(a);
  for (auto _ : state) benchmark::DoNotOptimize(RoundTrip(a, b, "name"));
}

void BM_RecordRawIxml(benchmark::State& state) { RawIxml(state, RecordText()); }

void BM_PageHeaderWrappers(benchmark::State& state) {
  PageHeader a;
  PageHeader b;
  FillHeader(a);
  for (auto _ : state) benchmark::DoNotOptimize(RoundTrip(a, b, "pageHeader"));
}

void BM_PageHeaderRawIxml(benchmark::State& state) { RawIxml(state, HeaderText()); }

BENCHMARK(BM_RecordWrappers);
BENCHMARK(BM_RecordRawIxml);
BENCHMARK(BM_PageHeaderWrappers);
BENCHMARK(BM_PageHeaderRawIxml);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  const struct {
    const char* what;
    const char* wrappers;
    const char* raw;
  } kPairs[] = {{"record", "BM_RecordWrappers", "BM_RecordRawIxml"},
                {"page header", "BM_PageHeaderWrappers", "BM_PageHeaderRawIxml"}};
  std::vector<std::vector<double>> spreads;
  for (const auto& p : kPairs) {
    spreads.push_back(InterleavedRatios(reporter, std::string("^") + p.wrappers + "(/|$)",
                                        std::string("^") + p.raw + "(/|$)", kRatioSamples,
                                        [&](double* r) { return reporter.Ratio(p.wrappers, p.raw, r); }));
  }
  for (size_t i = 0; i < spreads.size(); ++i)
    PrintRatioSpread(std::string(kPairs[i].what) + ": wrappers / raw ixml", spreads[i]);
  benchmark::Shutdown();
  return 0;
}
