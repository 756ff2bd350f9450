// SecurityBench.cpp: the message security's raw RSA signing against libgcrypt's own signing of the same
// digest.
//
// Both sign the bare SHA-1 digest of a message with one 256-bit key: the
// security with the key's numbers taken out once (blinded CRT exponentiation,
// checked with the public exponent before it is given out), the
// baseline with gcry_pk_sign on the key's S-expression for every signature,
// as a parsed key is not kept by libgcrypt any more. Both run in this process,
// in turns (security, libgcrypt, security, ...), five times each; the minimum,
// median and maximum of the time ratio are printed after the tables.
#include "RatioReporter.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrSecurity.h"

#include <benchmark/benchmark.h>
#include <gcrypt.h>

#include <cstdio>
#include <string>

namespace {

struct Keys {
  Keys() {
    ZentorrSecurity& security = ZentorrControlPoint::security;
    security.GenerateKeyPair(priv, pub);
    security.SetSignPrivKey(priv);
    security.SetUUID("uuid:bench");
    const std::string message = "NOTIFY /event HTTP/1.1\r\nHOST: 127.0.0.1:49152\r\n\r\nbody";
    gcry_md_hash_buffer(GCRY_MD_SHA1, digest, message.data(), message.size());
  }
  ~Keys() {
    gcry_sexp_release(priv);
    gcry_sexp_release(pub);
  }
  Keys(const Keys&) = delete;
  Keys& operator=(const Keys&) = delete;
  gcry_sexp_t priv = nullptr;
  gcry_sexp_t pub = nullptr;
  unsigned char digest[20] = {};
};

Keys& TheKeys() {
  static Keys keys;
  return keys;
}

void BM_SecurityRawSign(benchmark::State& state) {
  Keys& keys = TheKeys();
  unsigned char signature[33];
  for (auto _ : state) {
    unsigned int length = sizeof signature;
    if (ZentorrControlPoint::security.RSASign(keys.digest, sizeof keys.digest, signature, &length) != 1) {
      state.SkipWithError("signing failed");
      break;
    }
    benchmark::DoNotOptimize(signature);
  }
}

void BM_GcryptPkSign(benchmark::State& state) {
  Keys& keys = TheKeys();
  for (auto _ : state) {
    gcry_mpi_t m = nullptr;
    gcry_mpi_scan(&m, GCRYMPI_FMT_USG, keys.digest, sizeof keys.digest, nullptr);
    gcry_sexp_t data = nullptr;
    gcry_sexp_build(&data, nullptr, "(%m)", m);
    gcry_sexp_t sig = nullptr;
    if (gcry_pk_sign(&sig, data, keys.priv) != 0) {
      state.SkipWithError("gcry_pk_sign failed");
      break;
    }
    gcry_sexp_t s = gcry_sexp_find_token(sig, "s", 0);
    unsigned char* bytes = nullptr;
    size_t count = 0;
    gcry_mpi_t value = gcry_sexp_nth_mpi(s, 1, GCRYMPI_FMT_USG);
    gcry_mpi_aprint(GCRYMPI_FMT_STD, &bytes, &count, value);
    benchmark::DoNotOptimize(bytes);
    gcry_free(bytes);
    gcry_mpi_release(value);
    gcry_sexp_release(s);
    gcry_sexp_release(sig);
    gcry_sexp_release(data);
    gcry_mpi_release(m);
  }
}

BENCHMARK(BM_SecurityRawSign);
BENCHMARK(BM_GcryptPkSign);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  PrintRatioSpread("raw RSA signing time: security / gcry_pk_sign",
                   InterleavedRatios(reporter, "^BM_SecurityRawSign(/|$)", "^BM_GcryptPkSign(/|$)",
                                     kRatioSamples, [&](double* r) {
                                       return reporter.Ratio("BM_SecurityRawSign", "BM_GcryptPkSign", r);
                                     }));
  benchmark::Shutdown();
  return 0;
}
