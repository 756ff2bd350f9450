// StreamMetadataBench.cpp: the metadata parser's block scan against a plain memchr scan, and its signature
// check against libgcrypt's own digest and verification of the same bytes.
//
// SetData runs over a 256 KiB frame without blocks; the baseline finds every
// "V" of the same bytes with memchr. VerifySignature checks a SHA-256 raw RSA
// signature (1024-bit key, made here with libgcrypt) over a 64 KiB MPEG-4
// frame; the baseline hashes the same bytes with libgcrypt and verifies on
// S-expressions built once. Each pair runs in this process, in turns (ours,
// baseline, ours, ...), five times each; the minimum, median and maximum of
// each throughput ratio are printed after the tables.
#include "StreamMetadata/MetaDataParser.h"
#include "StreamMetadata/VarnoSecurity.h"

#include "ApiCommon/Base64.h"
#include "RatioReporter.h"

#include <benchmark/benchmark.h>
#include <gcrypt.h>

#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::vector<unsigned char> Bytes;

Bytes g_plain;           // 256 KiB, no block
Bytes g_signed;          // 64 KiB MPEG-4 frame with a security block
size_t g_signedEnd = 0;  // bytes the signature covers, from the VOP on
std::string g_n64;
std::string g_e64;
gcry_sexp_t g_key = nullptr;
gcry_sexp_t g_sig = nullptr;

Bytes MpiBytes(gcry_mpi_t m) {
  unsigned char* buffer = nullptr;
  size_t length = 0;
  gcry_mpi_aprint(GCRYMPI_FMT_USG, &buffer, &length, m);
  Bytes out(buffer, buffer + length);
  gcry_free(buffer);
  return out;
}

std::string Base64(const Bytes& bytes) {
  unsigned char* out = nullptr;
  unsigned int length = 0;
  VarnoAPI::Base64::Encode(bytes.data(), static_cast<unsigned int>(bytes.size()), &out, length);
  std::string text(reinterpret_cast<char*>(out), length);
  delete[] out;
  return text;
}

gcry_mpi_t Part(gcry_sexp_t key, const char* name) {
  gcry_sexp_t list = gcry_sexp_find_token(key, name, 0);
  gcry_mpi_t m = gcry_sexp_nth_mpi(list, 1, GCRYMPI_FMT_USG);
  gcry_sexp_release(list);
  return m;
}

bool Setup() {
  VARNO_SECURITY::VarnoSecurity::GCryptInit();
  std::mt19937 random(11);  // NOLINT(cert-msc32-c,cert-msc51-cpp): the same bytes in every run
  g_plain.resize(256 * 1024);
  for (auto& b : g_plain) b = static_cast<unsigned char>(random());

  // A VOP of 64 KiB, then the user data that carries the security block.
  Bytes frame = {0x00, 0x00, 0x01, 0xB6};
  frame.resize(64 * 1024);
  for (size_t i = 4; i < frame.size(); ++i) frame[i] = static_cast<unsigned char>(random() | 1);
  g_signedEnd = frame.size();

  gcry_sexp_t params = nullptr;
  gcry_sexp_t pair = nullptr;
  if (gcry_sexp_build(&params, nullptr, "(genkey(rsa(nbits 4:1024)))") != 0) return false;
  if (gcry_pk_genkey(&pair, params) != 0) return false;
  gcry_sexp_release(params);
  gcry_mpi_t n = Part(pair, "n");
  gcry_mpi_t e = Part(pair, "e");
  gcry_mpi_t d = Part(pair, "d");
  gcry_sexp_release(pair);

  unsigned char digest[32];
  gcry_md_hash_buffer(GCRY_MD_SHA256, digest, frame.data(), frame.size());
  gcry_mpi_t h = nullptr;
  gcry_mpi_scan(&h, GCRYMPI_FMT_USG, digest, sizeof(digest), nullptr);
  gcry_mpi_t s = gcry_mpi_new(1024);
  gcry_mpi_powm(s, h, d, n);

  const std::string token = "{UUID=BENCH;HASH=SHA256;ENC=NONE;SIG=" + Base64(MpiBytes(s)) + ";}";
  // Escaped block by hand: section type 650 and the token's length (below 256).
  Bytes block = {'V',  'R',  'N',  'S',  0,
                 0,    0,    0,    0x00, 0x02,
                 0x02, 0x8A, 0x00, 0x03, static_cast<unsigned char>(token.size() + 1)};
  block.insert(block.end(), token.begin(), token.end());
  block.push_back(0x00);
  block.push_back(0x01);
  const size_t escaped = block.size() - 8;
  block[6] = static_cast<unsigned char>((512 + escaped) >> 8);
  block[7] = static_cast<unsigned char>(512 + escaped);
  const unsigned char userData[4] = {0x00, 0x00, 0x01, 0xB2};
  frame.insert(frame.end(), userData, userData + 4);
  frame.insert(frame.end(), block.begin(), block.end());
  g_signed = frame;

  g_n64 = Base64(MpiBytes(n));
  g_e64 = Base64(MpiBytes(e));
  gcry_sexp_build(&g_key, nullptr, "(public-key(rsa(n %m)(e %m)))", n, e);
  gcry_sexp_build(&g_sig, nullptr, "(sig-val(rsa(s %m)))", s);
  gcry_mpi_release(n);
  gcry_mpi_release(e);
  gcry_mpi_release(d);
  gcry_mpi_release(h);
  gcry_mpi_release(s);

  VarnoAPI::MetaDataParser parser;
  parser.SetData(g_signed.data(), static_cast<unsigned int>(g_signed.size()));
  return parser.VerifySignature(g_n64, g_e64);
}

void BM_SetData(benchmark::State& state) {
  VarnoAPI::MetaDataParser parser;
  for (auto _ : state) {
    benchmark::DoNotOptimize(parser.SetData(g_plain.data(), static_cast<unsigned int>(g_plain.size())));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_plain.size()));
}

void BM_MemchrScan(benchmark::State& state) {
  for (auto _ : state) {
    size_t count = 0;
    const unsigned char* p = g_plain.data();
    const unsigned char* end = p + g_plain.size();
    while (p < end) {
      const void* v = std::memchr(p, 'V', static_cast<size_t>(end - p));
      if (v == nullptr) break;
      ++count;
      p = static_cast<const unsigned char*>(v) + 1;
    }
    benchmark::DoNotOptimize(count);
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * g_plain.size()));
}

void BM_VerifySignature(benchmark::State& state) {
  VarnoAPI::MetaDataParser parser;
  parser.SetData(g_signed.data(), static_cast<unsigned int>(g_signed.size()));
  for (auto _ : state) benchmark::DoNotOptimize(parser.VerifySignature(g_n64, g_e64));
}

void BM_GcryptVerify(benchmark::State& state) {
  for (auto _ : state) {
    unsigned char digest[32];
    gcry_md_hash_buffer(GCRY_MD_SHA256, digest, g_signed.data(), g_signedEnd);
    gcry_mpi_t h = nullptr;
    gcry_mpi_scan(&h, GCRYMPI_FMT_USG, digest, sizeof(digest), nullptr);
    gcry_sexp_t data = nullptr;
    gcry_sexp_build(&data, nullptr, "(%m)", h);
    benchmark::DoNotOptimize(gcry_pk_verify(g_sig, data, g_key));
    gcry_sexp_release(data);
    gcry_mpi_release(h);
  }
}

BENCHMARK(BM_SetData)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemchrScan)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_VerifySignature)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_GcryptVerify)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (!Setup()) {
    std::printf("the signed frame did not verify: benchmark stopped\n");
    return 1;
  }
  RatioReporter reporter;
  const std::vector<double> scan =
      InterleavedRatios(reporter, "^BM_SetData(/|$)", "^BM_MemchrScan(/|$)", kRatioSamples,
                        [&](double* r) { return reporter.Ratio("BM_MemchrScan", "BM_SetData", r); });
  const std::vector<double> verify = InterleavedRatios(
      reporter, "^BM_VerifySignature(/|$)", "^BM_GcryptVerify(/|$)", kRatioSamples,
      [&](double* r) { return reporter.Ratio("BM_GcryptVerify", "BM_VerifySignature", r); });
  PrintRatioSpread("throughput: SetData / memchr scan", scan, " (target at least 0.33)");
  PrintRatioSpread("throughput: VerifySignature / libgcrypt", verify, " (target at least 0.8)");
  gcry_sexp_release(g_key);
  gcry_sexp_release(g_sig);
  benchmark::Shutdown();
  return 0;
}
