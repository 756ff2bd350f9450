// Signer.h: an RSA key made by openssl and signatures made by python3, apart from the library under test.
#ifndef STREAMMETADATA_TESTS_SIGNER_H
#define STREAMMETADATA_TESTS_SIGNER_H

#include "TestFrames.h"
#include "ZtTesting/TempDir.h"

#include <string>

/// Makes a 1024-bit key with "openssl genrsa" and reads n, e and d from
/// "openssl rsa -text". Signatures are raw RSA, pow(h, d, n), computed by
/// python3 over a digest that python's hashlib takes of the bytes given.
/// Ready() is false when a tool is missing.
class Signer {
 public:
  Signer();
  bool Ready() const { return m_ready; }
  const std::string& ModulusBase64() const { return m_n64; }
  const std::string& ExponentBase64() const { return m_e64; }
  /// Base64 of the signature of the bytes; algorithm is a hashlib name
  /// ("sha256", "md5", ...); addModulus adds n to the signature.
  std::string Sign(const std::string& algorithm, const testframes::Bytes& covered, bool addModulus = false);
  /// Base64 of a plain integer.
  std::string Integer(const std::string& decimal);
  /// Four bytes that, appended to data, make its CRC-32 equal target.
  testframes::Bytes ForgeCrc(const testframes::Bytes& data, uint32_t target);

 private:
  std::string Python(const std::string& args, bool* ok);

  zttest::TempDir m_dir;
  bool m_ready;
  std::string m_nHex;
  std::string m_dHex;
  std::string m_n64;
  std::string m_e64;
};

#endif
