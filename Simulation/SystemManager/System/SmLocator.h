// SmLocator.h: what the locator service answers: where key registration listens, and the system manager's
// key.
#ifndef ZT_SYSTEMMANAGER_SMLOCATOR_H
#define ZT_SYSTEMMANAGER_SMLOCATOR_H

#include "SmCoreExport.h"
#include "System/RkGuid.h"

#include <functional>
#include <string>

namespace sm {

/// The system manager's location: its address, its key-registration port
/// and its public key (Base64 modulus and exponent), given by the program.
class SMCORE_EXPORT SmLocator {
 public:
  /// The key, false while there is none yet.
  using KeySource = std::function<bool(std::string& n, std::string& e)>;

  SmLocator(std::string address, int port, KeySource key);

  /// 6d3c1a52-4e0b-4f1c-9a57-0c2e5b7d8f10
  static CRkGuid Guid() { return CRkGuid(0x6D3C1A52u, 0x4E0B, 0x4F1C, 0x9A570C2E5B7D8F10ull); }

  const std::string& Address() const { return m_address; }
  int Port() const { return m_port; }
  bool Key(std::string& n, std::string& e) const { return m_key && m_key(n, e); }

 private:
  std::string m_address;
  int m_port;
  KeySource m_key;
};

}  // namespace sm

#endif
