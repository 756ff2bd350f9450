// ToolkitBench.cpp: the utility library's hash, string-hash text form, XML parser and server stop,
// each against an outside baseline run beside it.
//
// Each pair runs as interleaved samples (A B A B ...), every sample a
// benchmark of its own with a fixed iteration count, so that both sides see
// the same machine state; the ratios per sample pair are printed as
// min/median/max after the table.
#include <benchmark/benchmark.h>
#include <ixml.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "RatioReporter.h"
#include "Toolkit/k2_list.h"
#include "Toolkit/k2_socket.h"
#include "Toolkit/k2_xml.h"

namespace {

// Compares a hash, a hash's text form and an XML parser with outside baselines, and times how long
// a server takes to stop. The benchmark functions build their inputs from shared, lazily made
// static data, so both sides of a pair work on the same content. main registers every sample under
// its own numbered name, runs them all, then looks the results up again by those names. Medians
// are held against limits, and one median over its limit makes the exit code 1.
constexpr int kSamples = 7;

// ---- k2_hash against std::unordered_map: add and get of 100,000 short keys ----

const std::vector<std::string>& Keys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    // The multiplier only spreads the numbers: each key is distinct, and the largest product,
    // 99,999 * 7919 = 791,892,081, still fits an int.
    for (int i = 0; i < 100000; ++i) k.push_back("key" + std::to_string(i * 7919));
    return k;
  }();
  return keys;
}

void HashK2(benchmark::State& state) {
  std::vector<k2_string> keys;
  // The keys are converted before the timed loop, so the cost of building k2_string objects from
  // them is not counted.
  for (const std::string& k : Keys()) keys.emplace_back(k.c_str());
  const k2_string value("value");
  for (auto _ : state) {
    k2_hash<k2_string> hash;
    for (const k2_string& k : keys) hash.add(k, value);
    size_t found = 0;
    // Every key is looked up after all are added. The count goes to DoNotOptimize so that the
    // compiler cannot drop the lookups as unused.
    for (const k2_string& k : keys) found += hash.get(k) != nullptr ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}

void HashStd(benchmark::State& state) {
  const std::string value("value");
  for (auto _ : state) {
    std::unordered_map<std::string, std::string> hash;
    for (const std::string& k : Keys()) hash.emplace(k, value);
    size_t found = 0;
    for (const std::string& k : Keys()) found += hash.find(k) != hash.end() ? 1 : 0;
    benchmark::DoNotOptimize(found);
  }
}

// ---- k2_string_hash text form against a plain Base64 encoder and decoder ----

const k2_string_hash& Pairs() {
  static const k2_string_hash pairs = [] {
    k2_string_hash h;
    for (int i = 0; i < 10000; ++i) {
      h.add(k2_string(("name" + std::to_string(i)).c_str()),
            k2_string(("some value " + std::to_string(i)).c_str()));
    }
    return h;
  }();
  return pairs;
}

void TextFormK2(benchmark::State& state) {
  for (auto _ : state) {
    const k2_string text = Pairs().to_string();
    k2_string_hash back;
    k2_string_hash::from_string(back, text);
    benchmark::DoNotOptimize(back.get_entry_count());
  }
}

// Turns each three bytes into four characters of six bits, and fills a short last group with '='.
// The single byte 65 gives 65 >> 2 = 16 and (65 & 3) << 4 = 16, so the text is "QQ==".
std::string Encode(const std::string& bytes) {
  static const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  // Rounds up to whole groups: 6 bytes need (6 + 2) / 3 * 4 = 8 characters, and 7 bytes need 12.
  out.reserve((bytes.size() + 2) / 3 * 4);
  for (size_t i = 0; i < bytes.size(); i += 3) {
    const unsigned b0 = static_cast<unsigned char>(bytes[i]);
    const unsigned b1 = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    const unsigned b2 = i + 2 < bytes.size() ? static_cast<unsigned char>(bytes[i + 2]) : 0;
    out += kAlphabet[b0 >> 2];
    out += kAlphabet[((b0 & 3U) << 4) | (b1 >> 4)];
    out += i + 1 < bytes.size() ? kAlphabet[((b1 & 15U) << 2) | (b2 >> 6)] : '=';
    out += i + 2 < bytes.size() ? kAlphabet[b2 & 63U] : '=';
  }
  return out;
}

// Reverses Encode group by group. For "QQ==" both first values are 16, and (16 << 2) | (16 >> 4) =
// 65 restores the byte; the two '=' add nothing.
std::string Decode(const std::string& text) {
  std::string out;
  out.reserve(text.size() / 4 * 3);
  auto value = [](char c) -> unsigned {
    if (c >= 'A' && c <= 'Z') return static_cast<unsigned>(c - 'A');
    if (c >= 'a' && c <= 'z') return static_cast<unsigned>(c - 'a' + 26);
    if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0' + 52);
    // Characters outside the other ranges, '=' included, come out as 63. For padding this is
    // harmless, because the checks on '=' below skip the bytes that would use it.
    return c == '+' ? 62U : 63U;
  };
  // Only whole groups of four are read; one to three characters left at the end are ignored.
  for (size_t i = 0; i + 3 < text.size(); i += 4) {
    const unsigned d0 = value(text[i]), d1 = value(text[i + 1]), d2 = value(text[i + 2]),
                   d3 = value(text[i + 3]);
    out += static_cast<char>((d0 << 2) | (d1 >> 4));
    // The mask drops the high bits that d1 << 4 carries, which already went into the previous
    // byte.
    if (text[i + 2] != '=') out += static_cast<char>(((d1 << 4) | (d2 >> 2)) & 0xFFU);
    if (text[i + 3] != '=') out += static_cast<char>(((d2 << 6) | d3) & 0xFFU);
  }
  return out;
}

void TextFormBase64(benchmark::State& state) {
  // The same bytes: every key and value with its NUL, each encoded on its own.
  std::vector<std::string> pieces;
  Pairs().for_each([&](const k2_string& k, const k2_string& v) {
    // The added 1 takes in the terminating NUL, so "name0" is encoded as 6 bytes.
    pieces.emplace_back(k.c_str(), static_cast<size_t>(k.length()) + 1);
    pieces.emplace_back(v.c_str(), static_cast<size_t>(v.length()) + 1);
  });
  for (auto _ : state) {
    std::string text;
    // '%' is not in the Base64 alphabet, so it can separate the pieces without being mistaken for
    // data.
    for (const std::string& p : pieces) text += Encode(p) + '%';
    size_t decoded = 0;
    // Each piece ends with '%', so the last one is found as well, and the search after it returns
    // npos and ends the loop.
    for (size_t start = 0, end = 0; (end = text.find('%', start)) != std::string::npos; start = end + 1) {
      decoded += Decode(text.substr(start, end - start)).size();
    }
    benchmark::DoNotOptimize(decoded);
  }
}

// ---- the XML parser and one search against ixml's parse of a 1 MB document ----

const std::string& Document() {
  static const std::string doc = [] {
    std::string d = "<?xml version=\"1.0\"?><root>";
    // Whole items are added until the text reaches 1,048,576 bytes, so the document ends slightly
    // above 1 MB and no item is cut off.
    for (int i = 0; d.size() < (1U << 20); ++i) {
      d += "<item id=\"" + std::to_string(i) + "\" kind=\"camera\"><name>Camera " + std::to_string(i) +
           "</name><address>10.0.0." + std::to_string(i % 250) + "</address><enabled>1</enabled></item>";
    }
    return d + "</root>";
  }();
  return doc;
}

void XmlK2(benchmark::State& state) {
  for (auto _ : state) {
    k2_xml xml(k2_string(Document().c_str()));
    k2_xml_node* root = xml.parse();
    // The search runs inside the timed loop, so this side is charged for parsing and searching
    // while the ixml side only parses.
    benchmark::DoNotOptimize(xml.search_for_all(k2_string("name"), root).get_count());
  }
}

void XmlIxml(benchmark::State& state) {
  for (auto _ : state) {
    IXML_Document* doc = nullptr;
    if (ixmlParseBufferEx(Document().c_str(), &doc) != IXML_SUCCESS) state.SkipWithError("ixml parse failed");
    // ixml hands the parsed tree to the caller, so it is freed in each iteration, and the time of
    // freeing counts too.
    ixmlDocument_free(doc);
  }
}

// ---- server stop() to the return of start() ----

class Idle : public k2_connection_base {
 public:
  // Gives a new Idle, so that a connection need not share the prototype, which lives on the
  // benchmark's stack.
  k2_connection_base* clone() override { return new Idle; }
  void run() override {
    char byte = 0;
    // Nothing is ever sent by the client below, so this call waits until the connection ends,
    // which keeps the connection idle but open.
    socket.recv(&byte, 1);
  }
};

// Runs start() on a second thread, since it returns only after the server stops, and measures from
// just before stop() to the moment start() returns.
void ServerStop(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    k2_server_socket server;
    Idle proto;
    // Port 0 lets the system pick a free port, so runs do not collide; the number picked is read
    // back below.
    server.set_port(0);
    server.set_bind_address(k2_string("127.0.0.1"));
    server.attach_connection_prototype(&proto);
    std::atomic<bool> returned{false};
    std::chrono::steady_clock::time_point end;
    std::thread loop([&] {
      server.start();
      end = std::chrono::steady_clock::now();
      returned = true;
    });
    int port = 0;
    // Polls for the server's socket and its port, at most 500 times with a sleep of 1 ms between
    // tries.
    for (int i = 0; i < 500 && (server.get_sok_id() <= 0 || server.get_used_port(&port) != 0); ++i) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    k2_socket client;  // one idle connection that the stop has to end
    client.create();
    client.connect(k2_string("127.0.0.1"), port);
    // Gives the server time to take up the connection, so that stop() meets a running one and not
    // one still waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    server.stop();
    // The join must come before end is read: it makes the other thread's write visible here, and
    // the thread uses locals of this iteration.
    loop.join();
    // Reports end - start, in seconds, as the iteration's time, so the join's own cost after
    // start() returned is left out.
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
  }
}

// One comparison: over and under are the name stems of the ratio's two sides, run by a and b, and
// limit is the highest median ratio that passes.
struct Pair {
  const char* name;
  const char* over;
  const char* under;
  void (*a)(benchmark::State&);
  void (*b)(benchmark::State&);
  int iterations;
  double limit;
};

const Pair kPairs[] = {
    {"k2_hash add+get of 100,000 keys vs std::unordered_map", "Hash/k2", "Hash/std", HashK2, HashStd, 3, 3.0},
    {"k2_string_hash to_string+from_string of 10,000 pairs vs Base64", "TextForm/k2", "TextForm/base64",
     TextFormK2, TextFormBase64, 3, 5.0},
    {"k2_xml parse+search_for_all of 1 MB vs ixml parse", "Xml/k2", "Xml/ixml", XmlK2, XmlIxml, 2, 5.0},
};

// Registration and lookup both build names here, so they must agree: "Hash/k2" and 0 give
// "Hash/k2/0".
std::string Sample(const char* name, int s) { return std::string(name) + "/" + std::to_string(s); }

}  // namespace

int main(int argc, char** argv) {
  for (const Pair& p : kPairs) {
    for (int s = 0; s < kSamples; ++s) {
      benchmark::RegisterBenchmark(Sample(p.over, s).c_str(), p.a)
          ->Iterations(p.iterations)
          ->Unit(benchmark::kMillisecond);
      // Registered right after its counterpart, within the same pass of the loop, which is what
      // makes the two sides alternate.
      benchmark::RegisterBenchmark(Sample(p.under, s).c_str(), p.b)
          ->Iterations(p.iterations)
          ->Unit(benchmark::kMillisecond);
    }
  }
  for (int s = 0; s < kSamples; ++s) {
    // UseManualTime makes the library report the value given to SetIterationTime. With one
    // iteration, each sample is a single stop.
    benchmark::RegisterBenchmark(Sample("ServerStop", s).c_str(), ServerStop)
        ->Iterations(1)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
  }
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  int failures = 0;
  for (const Pair& p : kPairs) {
    std::vector<double> ratios;
    for (int s = 0; s < kSamples; ++s) {
      double r = 0;
      if (reporter.Ratio(Sample(p.over, s), Sample(p.under, s), &r)) ratios.push_back(r);
    }
    // A pair with no results, for example when a command-line filter left it out, is passed over
    // and does not count as a failure.
    if (ratios.empty()) continue;
    std::sort(ratios.begin(), ratios.end());
    // With all 7 samples this is index 3, the fourth of the sorted values, so a single outlier
    // cannot decide the result.
    const double median = ratios[ratios.size() / 2];
    std::printf("%s: ratio min %.2f median %.2f max %.2f (limit %.1f)%s\n", p.name, ratios.front(), median,
                ratios.back(), p.limit, median <= p.limit ? "" : "  OVER");
    failures += median <= p.limit ? 0 : 1;
  }
  std::vector<double> stops;
  for (int s = 0; s < kSamples; ++s) {
    double t = 0;
    if (reporter.Time(Sample("ServerStop", s), &t)) stops.push_back(t);
  }
  if (!stops.empty()) {
    std::sort(stops.begin(), stops.end());
    const double median = stops[stops.size() / 2];
    std::printf(
        "k2_server_socket stop() to the return of start(): min %.1f median %.1f max %.1f ms (limit 150)%s\n",
        stops.front(), median, stops.back(), median <= 150 ? "" : "  OVER");
    failures += median <= 150 ? 0 : 1;
  }
  return failures == 0 ? 0 : 1;
}
