// ZentorrSecurityKeys.cpp: the key store of the message security: configuration, signing key, peers' keys,
// their look-up and file.
#include "System/ZentorrSecurity.h"

#include "Source/ClientSupport.h"
#include "Source/SecuritySupport.h"
#include "System/DmdKey.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/IDmDeviceRegistryServiceAgent.h"
#include "System/IKeyQuery.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/SecurityConfig.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrConfig.h"
#include "System/ZentorrControlPoint.h"
#include "System/ZentorrLoader.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include <cstdio>
#include <cstring>
#include <string>

using namespace ZtClientDetail;

namespace {

constexpr const char* kSrc = "Source/ZentorrSecurity";
// The key cache keeps at most this many entries, negative ones included.
constexpr RK_UINT32 kMaxCachedKeys = 256;
// Query flags of the registry's "GetKey".
constexpr unsigned int kGetKeyFlags = 12;
// The system login, as which key look-ups ask the registry.
constexpr const char* kSystemLoginId = "0";

// Logs why the signing key is refused and throws the key failure.
[[noreturn]] void RefuseSigningKey(const char* why, unsigned line) {
  ZtOS::ZtWriteLog(3, "The signing key is refused: %s; the key before stays in use", why);
  ThrowKeyFailure(line, kSrc);
}

// The number `name` of a key's S-expression, or null.
gcry_mpi_t KeyNumber(gcry_sexp_t key, const char* name) {
  SexpHolder element(gcry_sexp_find_token(key, name, 0));
  return element.sexp != nullptr ? gcry_sexp_nth_mpi(element.sexp, 1, GCRYMPI_FMT_USG) : nullptr;
}

// Refuses the pair unless `publicKey` is the public half of the signing key:
// the configuration's public key is the one published as this process's, and
// peers check its signatures with it.
void RequirePublicHalf(ExportedPublicKey* publicKey, const SigningContext& context) {
  SexpHolder key;
  bool same = publicKey != nullptr && publicKey->ToSExp(key.sexp) != 0 && key.sexp != nullptr;
  if (same) {
    MpiHolder n(KeyNumber(key.sexp, "n"));
    MpiHolder e(KeyNumber(key.sexp, "e"));
    same = n.mpi != nullptr && e.mpi != nullptr && gcry_mpi_cmp(n.mpi, context.n) == 0 &&
           gcry_mpi_cmp(e.mpi, context.e) == 0;
  }
  if (!same) RefuseSigningKey("its public key is not the public half of its private key", __LINE__);
}

// True when the public key holds a modulus (an absent key reads as empty).
bool HasModulus(ExportedPublicKey* key) {
  std::string n;
  std::string e;
  return key != nullptr && key->ToBase64(n, e) != 0 && !n.empty();
}

}  // namespace

// ---- signing key ------------------------------------------------------------------------------

std::shared_ptr<const ZentorrSecurity::SigningContext> ZentorrSecurity::MakeContext(gcry_sexp_t privateKey,
                                                                                    const std::string& uuid) {
  std::shared_ptr<SigningContext> context = std::make_shared<SigningContext>();
  context->uuid = uuid;
  SexpHolder rsa(gcry_sexp_find_token(privateKey, "rsa", 0));
  if (rsa.sexp == nullptr) RefuseSigningKey("it is no RSA key", __LINE__);
  // Every signature goes through the constant-time root, which needs the
  // factors, and is checked with the public exponent before it is sent: a
  // key without them can't be used at all.
  if (gcry_sexp_extract_param(rsa.sexp, nullptr, "nedpqu", &context->n, &context->e, &context->d, &context->p,
                              &context->q, &context->u, nullptr) != 0 ||
      !context->HasKey() || !context->HasFactors())
    RefuseSigningKey("it lacks one of n, e, d, p, q and u", __LINE__);
  if (gcry_mpi_cmp_ui(context->n, 3) < 0) RefuseSigningKey("its modulus is below 3", __LINE__);
  if (gcry_mpi_cmp_ui(context->p, 1) <= 0 || gcry_mpi_cmp_ui(context->q, 1) <= 0)
    RefuseSigningKey("a factor is not above 1", __LINE__);
  if (gcry_mpi_cmp(context->p, context->q) == 0) RefuseSigningKey("its two factors are equal", __LINE__);
  const char* why = "Nettle does not take it";
  context->PrepareRoot(&why);
  if (!context->root.Usable())
    RefuseSigningKey((std::string("its numbers do not agree: ") + why).c_str(), __LINE__);
  return context;
}

void ZentorrSecurity::SetSignPrivKey(gcry_sexp_t privateKey) {
  if (privateKey == nullptr) RkThrowInvalidArg("privKey", "ZentorrSecurity::SetSignPrivKey", __LINE__, kSrc);
  CZtMutexAutoLock lock(&m_configLock);
  const std::shared_ptr<const SigningContext> current = Context();
  StoreContext(MakeContext(privateKey, current ? current->uuid : std::string()));
}

void ZentorrSecurity::SetSignPrivKey(ExportedPrivateKey* privateKey) {
  if (privateKey == nullptr) RkThrowInvalidArg("pPrivKey", "ZentorrSecurity::SetSignPrivKey", __LINE__, kSrc);
  SexpHolder key;
  if (privateKey->ToSExp(key.sexp) == 0 || key.sexp == nullptr) ThrowKeyFailure(__LINE__, kSrc);
  SetSignPrivKey(key.sexp);
}

std::shared_ptr<const ZentorrSecurity::SigningContext> ZentorrSecurity::ConfigContext(
    SecurityConfig* config, const std::string& uuid) {
  ValueRef<ExportedPrivateKey> key(NewPrivateKey());
  if (config == nullptr || config->GetPrivateKey(key.Get()) == 0) ThrowKeyFailure(__LINE__, kSrc);
  SexpHolder sexp;
  if (key->ToSExp(sexp.sexp) == 0 || sexp.sexp == nullptr) ThrowKeyFailure(__LINE__, kSrc);
  std::shared_ptr<const SigningContext> context = MakeContext(sexp.sexp, uuid);
  ValueRef<ExportedPublicKey> publicKey(NewPublicKey());
  if (config->GetPublicKey(publicKey.Get()) == 0) ThrowKeyFailure(__LINE__, kSrc);
  RequirePublicHalf(publicKey.Get(), *context);
  return context;
}

void ZentorrSecurity::SetSignPrivKey() {
  CZtMutexAutoLock lock(&m_configLock);
  const std::shared_ptr<const SigningContext> current = Context();
  StoreContext(ConfigContext(m_config, current ? current->uuid : std::string()));
}

// ---- the configuration --------------------------------------------------------------------

void ZentorrSecurity::MirrorConfig() {
  if (m_config == nullptr) return;
  m_mode.store(m_config->GetMode() | m_requiredMode.load());
  int withKey = 0;
  if (m_config->IsRegistered() != 0 && !m_config->GetServerUdn().empty()) {
    try {
      ValueRef<ExportedPublicKey> key(NewPublicKey());
      withKey = m_config->GetServerPublicKey(key.Get()) != 0 && HasModulus(key.Get()) ? 1 : 0;
    } catch (...) {
      withKey = 0;
    }
  }
  m_autoValidate.store(withKey);
}

void ZentorrSecurity::SetUUID(const char* uuid) {
  if (uuid == nullptr || *uuid == '\0') RkThrowInvalidArg("uuid", "ZentorrSecurity::SetUUID", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    CZtMutexAutoLock lock(&m_configLock);
    if (m_config != nullptr) m_config->SetUuid(uuid);
    UpdateIdentity(uuid);
  });
}

std::string ZentorrSecurity::GetUUID() {
  CZtMutexAutoLock lock(&m_configLock);
  return m_config != nullptr ? m_config->GetUuid() : std::string();
}

void ZentorrSecurity::SetKeyServerUdn(const char* udn) {
  if (udn == nullptr || *udn == '\0')
    RkThrowInvalidArg("udn", "ZentorrSecurity::SetKeyServerUdn", __LINE__, kSrc);
  CZtMutexAutoLock lock(&m_configLock);
  if (m_config != nullptr) m_config->SetServerUdn(udn);
  MirrorConfig();
}

std::string ZentorrSecurity::GetKeyServerUdn() {
  CZtMutexAutoLock lock(&m_configLock);
  return m_config != nullptr ? m_config->GetServerUdn() : std::string();
}

void ZentorrSecurity::SetKeyServerPublicKey(ExportedPublicKey* key) {
  if (key == nullptr) RkThrowInvalidArg("keyPtr", "ZentorrSecurity::SetKeyServerPublicKey", __LINE__, kSrc);
  CZtMutexAutoLock lock(&m_configLock);
  if (m_config != nullptr) m_config->SetServerPublicKey(key);
  MirrorConfig();
}

void ZentorrSecurity::SetLocatorUdn(const char* udn) {
  if (udn == nullptr || *udn == '\0')
    RkThrowInvalidArg("udn", "ZentorrSecurity::SetLocatorUdn", __LINE__, kSrc);
  CZtMutexAutoLock lock(&m_configLock);
  if (m_config != nullptr) m_config->SetLocatorUdn(udn);
}

std::string ZentorrSecurity::GetLocatorUdn() {
  CZtMutexAutoLock lock(&m_configLock);
  return m_config != nullptr ? m_config->GetLocatorUdn() : std::string();
}

void ZentorrSecurity::SetLocatorPublicKey(ExportedPublicKey* key) {
  if (key == nullptr) RkThrowInvalidArg("keyPtr", "ZentorrSecurity::SetLocatorPublicKey", __LINE__, kSrc);
  CZtMutexAutoLock lock(&m_configLock);
  if (m_config != nullptr) m_config->SetLocatorPublicKey(key);
}

void ZentorrSecurity::SetRegistered(int registered) {
  CZtMutexAutoLock lock(&m_configLock);
  if (m_config != nullptr) m_config->SetRegistered(registered);
  MirrorConfig();
}

int ZentorrSecurity::IsRegistered() {
  CZtMutexAutoLock lock(&m_configLock);
  return m_config != nullptr ? m_config->IsRegistered() : 0;
}

SecurityConfig* ZentorrSecurity::GetConfig() {
  CZtMutexAutoLock lock(&m_configLock);
  if (m_config != nullptr) m_config->AddRef(1);
  return m_config;
}

int ZentorrSecurity::SetConfig(SecurityConfig* config) {
  if (config == nullptr) RkThrowInvalidArg("inConfig", "ZentorrSecurity::SetConfig", __LINE__, kSrc);
  CZtMutexAutoLock lock(&m_configLock);
  // The key pair is checked before anything is taken: a refused configuration
  // leaves the one in force whole, so that the public key published stays the
  // half of the key that signs.
  std::shared_ptr<const SigningContext> context = ConfigContext(config, config->GetUuid());
  config->AddRef(1);
  SecurityConfig* old = m_config;
  m_config = config;
  ReleaseValueObject(old);
  StoreContext(std::move(context));
  MirrorConfig();
  return 1;
}

void ZentorrSecurity::SetLocalKeyPair(ExportedPrivateKey* privateKey, ExportedPublicKey* publicKey) {
  if (privateKey == nullptr) RkThrowInvalidArg("privKey", "ZentorrSecurity::SetLocalKeyPair", __LINE__, kSrc);
  if (publicKey == nullptr) RkThrowInvalidArg("pubKey", "ZentorrSecurity::SetLocalKeyPair", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    CZtMutexAutoLock lock(&m_configLock);
    if (m_config == nullptr) ThrowKeyFailure(__LINE__, kSrc);
    // Checked before the configuration takes the pair: a refused key leaves
    // both the stored pair and the key in use as they were.
    SexpHolder key;
    if (privateKey->ToSExp(key.sexp) == 0 || key.sexp == nullptr) ThrowKeyFailure(__LINE__, kSrc);
    const std::shared_ptr<const SigningContext> current = Context();
    std::shared_ptr<const SigningContext> next =
        MakeContext(key.sexp, current ? current->uuid : std::string());
    RequirePublicHalf(publicKey, *next);
    m_config->SetPublicKey(publicKey);
    m_config->SetPrivateKey(privateKey);
    StoreContext(std::move(next));
  });
}

void ZentorrSecurity::SetLocalKeyPair(gcry_sexp_t privateKey, gcry_sexp_t publicKey) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    ValueRef<ExportedPublicKey> pub(NewPublicKey());
    ValueRef<ExportedPrivateKey> priv(NewPrivateKey());
    if (privateKey != nullptr && priv->FromSExp(privateKey) == 0) ThrowKeyFailure(__LINE__, kSrc);
    if (publicKey != nullptr && pub->FromSExp(publicKey) == 0) ThrowKeyFailure(__LINE__, kSrc);
    SetLocalKeyPair(privateKey != nullptr ? priv.Get() : nullptr, publicKey != nullptr ? pub.Get() : nullptr);
  });
}

int ZentorrSecurity::GetLocalKeyPair(ExportedPrivateKey* privateKey, ExportedPublicKey* publicKey) {
  try {
    CZtMutexAutoLock lock(&m_configLock);
    if (m_config == nullptr) return 0;
    if (privateKey != nullptr) {
      if (m_config->GetPrivateKey(privateKey) == 0) return 0;
      SexpHolder check;
      if (privateKey->ToSExp(check.sexp) == 0 || check.sexp == nullptr) return 0;
    }
    if (publicKey != nullptr) return m_config->GetPublicKey(publicKey) != 0 && HasModulus(publicKey) ? 1 : 0;
    return 1;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

int ZentorrSecurity::ToFile(const char* path, const char* section, int newKeys) {
  if (path == nullptr || *path == '\0' || section == nullptr || *section == '\0') return 0;
  try {
    CZtMutexAutoLock lock(&m_configLock);
    if (m_config == nullptr) return 0;
    if (newKeys != 0) {
      m_config->Clear();
      MirrorConfig();
      ValueRef<ExportedPrivateKey> priv(NewPrivateKey());
      ValueRef<ExportedPublicKey> pub(NewPublicKey());
      GenerateKeyPair(priv.Get(), pub.Get());
      SetLocalKeyPair(priv.Get(), pub.Get());
    }
    ValueRef<ZentorrConfig> file(
        CreateValueObject<ZentorrConfig>(TypesFactory(), SECURITY_SUPPORT::kZentorrConfigId));
    if (ZtOS::ZtFileExists(path) == 0 && file->ToFile(path) == 0) return 0;
    // The section holds the private key: the configuration file writes it
    // (and its ".wip" and ".bak") readable by the owner only.
    return file->SetConfiguration(section, m_config, path) != 0 ? 1 : 0;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

int ZentorrSecurity::FromFile(const char* path, const char* section) {
  if (path == nullptr || *path == '\0' || section == nullptr || *section == '\0') return 0;
  try {
    CZtMutexAutoLock lock(&m_configLock);
    // Read into a new configuration, so that a section that can't be used
    // leaves the one in force as it is. The identity is not saved in the
    // section: it carries over.
    ValueRef<SecurityConfig> fresh(
        CreateValueObject<SecurityConfig>(TypesFactory(), SECURITY_SUPPORT::kSecurityConfigId));
    const std::string uuid = m_config != nullptr ? m_config->GetUuid() : std::string();
    if (!uuid.empty()) fresh->SetUuid(uuid.c_str());
    ValueRef<ZentorrConfig> file(
        CreateValueObject<ZentorrConfig>(TypesFactory(), SECURITY_SUPPORT::kZentorrConfigId));
    if (file->GetConfiguration(section, fresh.Get(), path) == 0) return 0;
    std::shared_ptr<const SigningContext> context = ConfigContext(fresh.Get(), fresh->GetUuid());
    fresh->AddRef(1);
    SecurityConfig* old = m_config;
    m_config = fresh.Get();
    ReleaseValueObject(old);
    StoreContext(context);
    MirrorConfig();
    return 1;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

// ---- peers' keys -----------------------------------------------------------------------------

void ZentorrSecurity::ReleaseTable(MutexMap<std::string, gcry_sexp_t>& table) {
  for (auto it = table.First(); it != table.Last(); ++it) {
    if (it->second != nullptr) gcry_sexp_release(it->second);
    it->second = nullptr;
  }
  table.Clear();
}

void ZentorrSecurity::ClearCache(int all) {
  try {
    CZtMutexAutoLock lock(m_keyCache.GetLock());
    ReleaseTable(m_keyCache);
    if (all != 0) {
      CZtMutexAutoLock permanentLock(m_permanentKeys.GetLock());
      ReleaseTable(m_permanentKeys);
    }
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
}

void ZentorrSecurity::CacheInsert(const std::string& udn, gcry_sexp_t key) {
  gcry_sexp_t old = nullptr;
  if (m_keyCache.HasKey(udn, old)) {
    if (old == key) return;
    if (old != nullptr) gcry_sexp_release(old);
    m_keyCache.RemoveKey(udn);
  }
  // Full: the entry with the smallest UDN in byte order goes.
  if (m_keyCache.Size() >= kMaxCachedKeys) {
    auto first = m_keyCache.First();
    if (first->second != nullptr) gcry_sexp_release(first->second);
    const std::string victim = first->first;
    m_keyCache.RemoveKey(victim);
  }
  try {
    m_keyCache.SetKeyValue(udn, key);
  } catch (...) {
    if (key != nullptr) gcry_sexp_release(key);
    throw;
  }
}

void ZentorrSecurity::SetPublicKey(const char* udn, gcry_sexp_t key, int permanent) {
  if (udn == nullptr || *udn == '\0') {
    if (key != nullptr) gcry_sexp_release(key);
    RkThrowInvalidArg("uuid", "ZentorrSecurity::SetPublicKey", __LINE__, kSrc);
  }
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    if (permanent == 0) {
      CZtMutexAutoLock lock(m_keyCache.GetLock());
      CacheInsert(udn, key);
      return;
    }
    CZtMutexAutoLock lock(m_permanentKeys.GetLock());
    gcry_sexp_t old = nullptr;
    if (m_permanentKeys.HasKey(udn, old) && old != nullptr && old != key) gcry_sexp_release(old);
    m_permanentKeys.SetKeyValue(udn, key);
  });
}

void ZentorrSecurity::SetPublicKey(const char* udn, ExportedPublicKey* key, int permanent) {
  if (udn == nullptr || *udn == '\0')
    RkThrowInvalidArg("uuid", "ZentorrSecurity::SetPublicKey", __LINE__, kSrc);
  if (key == nullptr) RkThrowInvalidArg("pubKey", "ZentorrSecurity::SetPublicKey", __LINE__, kSrc);
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    gcry_sexp_t sexp = nullptr;
    if (key->ToSExp(sexp) == 0 || sexp == nullptr) ThrowKeyFailure(__LINE__, kSrc);
    SetPublicKey(udn, sexp, permanent);
  });
}

int ZentorrSecurity::ConfigKey(const std::string& udn, gcry_sexp_t* key) {
  CZtMutexAutoLock lock(&m_configLock);
  if (m_config == nullptr) return -1;
  ValueRef<ExportedPublicKey> found(NewPublicKey());
  int known = 0;
  if (udn == m_config->GetUuid()) {
    known = m_config->GetPublicKey(found.Get());
  } else if (udn == m_config->GetServerUdn()) {
    known = m_config->GetServerPublicKey(found.Get());
  } else if (udn == m_config->GetLocatorUdn()) {
    known = m_config->GetLocatorPublicKey(found.Get());
  } else {
    return -1;
  }
  if (known == 0 || !HasModulus(found.Get())) return 0;
  return found->ToSExp(*key) != 0 && *key != nullptr ? 1 : 0;
}

int ZentorrSecurity::DefaultGetPublicKey(const char* udn, gcry_sexp_t* key) {
  if (udn == nullptr || *udn == '\0' || key == nullptr) return 0;
  try {
    ServiceAgent* agent = nullptr;
    {
      CZtMutexAutoLock lock(m_keyCache.GetLock());
      gcry_sexp_t cached = nullptr;
      if (m_keyCache.HasKey(udn, cached)) return cached != nullptr ? CopyGCryptKey(cached, key) : 0;
      gcry_sexp_t found = nullptr;
      const int local = ConfigKey(udn, &found);
      if (local == 0) return 0;
      if (local == 1) {
        if (CopyGCryptKey(found, key) == 0) {
          gcry_sexp_release(found);
          return 0;
        }
        CacheInsert(udn, found);
        return 1;
      }
      {
        CZtMutexAutoLock permanentLock(m_permanentKeys.GetLock());
        gcry_sexp_t permanentKey = nullptr;
        if (m_permanentKeys.HasKey(udn, permanentKey) && permanentKey != nullptr)
          return CopyGCryptKey(permanentKey, key);
      }
      if (m_keyLookupAgent == nullptr || TypesFactory() == nullptr) return 0;
      agent = m_keyLookupAgent;
      agent->AddRef(1);
    }
    // The registry is asked without any lock held: a slow system manager
    // must not stall every other check.
    ValueRef<ServiceAgent> held(agent);
    void* face = nullptr;
    if (agent->QueryInterface(IDmDeviceRegistryServiceAgent::kInterfaceId, &face) != ZT_RESULT::kOk ||
        face == nullptr)
      return 0;
    ValueRef<CDmdKey> record(CreateValueObject<CDmdKey>(TypesFactory(), SECURITY_SUPPORT::kDmdKeyId));
    int found = 0;
    static_cast<IDmDeviceRegistryServiceAgent*>(face)->GetKeySync(kGetKeyFlags, udn, record.Get(), &found);
    gcry_sexp_t answer = nullptr;
    if (found != 0 && record->GetAcceptedState() == 1) {
      ExportedPublicKey* recordKey = record->GetPublicKey();
      if (recordKey == nullptr || !HasModulus(recordKey) || recordKey->ToSExp(answer) == 0 ||
          answer == nullptr)
        return 0;
    }
    CZtMutexAutoLock lock(m_keyCache.GetLock());
    if (answer == nullptr) {
      // Refused or unknown: remembered, so the registry is asked once.
      CacheInsert(udn, nullptr);
      return 0;
    }
    if (CopyGCryptKey(answer, key) == 0) {
      gcry_sexp_release(answer);
      return 0;
    }
    CacheInsert(udn, answer);
    return 1;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

int ZentorrSecurity::GetPublicKey(const char* udn, gcry_sexp_t* key) {
  if (udn == nullptr || *udn == '\0' || key == nullptr) return 0;
  try {
    CZtMutexAutoLock lock(m_keyCache.GetLock());
    if (m_keyQueryObject != nullptr) {
      void* face = nullptr;
      if (m_keyQueryObject->QueryInterface(IKeyQuery::kInterfaceId, &face) != ZT_RESULT::kOk ||
          face == nullptr)
        return 0;
      // A key query's answer goes out as it is and is not cached.
      return static_cast<IKeyQuery*>(face)->GetPublicKey(udn, key) != 0 && *key != nullptr ? 1 : 0;
    }
    if (m_keyQuery != nullptr) return m_keyQuery->GetPublicKey(udn, key) != 0 && *key != nullptr ? 1 : 0;
    lock.Unlock();
    // Copies from the cache go out; what is found is cached.
    return DefaultGetPublicKey(udn, key);
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

int ZentorrSecurity::GetPublicKey(const char* udn, ExportedPublicKey* key) {
  if (udn == nullptr || *udn == '\0' || key == nullptr) return 0;
  SexpHolder found;
  if (GetPublicKey(udn, &found.sexp) == 0 || found.sexp == nullptr) return 0;
  return key->FromSExp(found.sexp);
}

// ---- key query and key agent ----------------------------------------------------------------

IKeyQuery* ZentorrSecurity::SetKeyQuery(IKeyQuery* query) {
  if (query == nullptr) RkThrowInvalidArg("keyQuery", "ZentorrSecurity::SetKeyQuery", __LINE__, kSrc);
  CZtMutexAutoLock lock(m_keyCache.GetLock());
  m_keyQuery = query;
  return query;
}

int ZentorrSecurity::RegisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* object) {
  if (object == nullptr) return ZT_RESULT::kNullArgument;
  if (id != IKeyQuery::kInterfaceId) return ZT_RESULT::kInvalidArgument;
  try {
    void* face = nullptr;
    if (object->QueryInterface(IKeyQuery::kInterfaceId, &face) != ZT_RESULT::kOk || face == nullptr)
      return ZT_RESULT::kInvalidArgument;
    CZtMutexAutoLock lock(m_keyCache.GetLock());
    object->AddRef(1);
    if (m_keyQueryObject != nullptr) m_keyQueryObject->Release(-1);
    m_keyQueryObject = object;
    return ZT_RESULT::kOk;
  } catch (...) {
    return ZT_RESULT::kFailed;
  }
}

int ZentorrSecurity::RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* object) {
  if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
  if (object == nullptr) return ZT_RESULT::kNullArgument;
  if (!iid.IsEqual(IKeyQuery::Guid())) return ZT_RESULT::kInvalidArgument;
  try {
    void* face = nullptr;
    if (object->QueryInterface(iid, &face) != ZT_RESULT::kOk || face == nullptr) return 0;
  } catch (...) {
    return 0;
  }
  return RegisterInterface(IKeyQuery::kInterfaceId, object);
}

int ZentorrSecurity::UnregisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* object) {
  if (object == nullptr) return ZT_RESULT::kNullArgument;
  if (id != IKeyQuery::kInterfaceId) return ZT_RESULT::kInvalidArgument;
  try {
    void* face = nullptr;
    if (object->QueryInterface(IKeyQuery::kInterfaceId, &face) != ZT_RESULT::kOk || face == nullptr)
      return ZT_RESULT::kInvalidArgument;
    CZtMutexAutoLock lock(m_keyCache.GetLock());
    if (m_keyQueryObject != nullptr) m_keyQueryObject->Release(-1);
    m_keyQueryObject = nullptr;
    return ZT_RESULT::kOk;
  } catch (...) {
    return ZT_RESULT::kFailed;
  }
}

int ZentorrSecurity::UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* object) {
  if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
  if (object == nullptr) return ZT_RESULT::kNullArgument;
  if (!iid.IsEqual(IKeyQuery::Guid())) return ZT_RESULT::kInvalidArgument;
  try {
    void* face = nullptr;
    if (object->QueryInterface(iid, &face) != ZT_RESULT::kOk || face == nullptr) return 0;
  } catch (...) {
    return 0;
  }
  return UnregisterInterface(IKeyQuery::kInterfaceId, object);
}

void ZentorrSecurity::SetServiceAgent(ServiceAgent* agent) {
  if (agent == nullptr) RkThrowInvalidArg("agentPtr", "ZentorrSecurity::SetServiceAgent", __LINE__, kSrc);
  // Key look-ups ask as the system login through an agent of their own, so
  // the shared agent keeps the user its other callers set.
  ServiceAgent* own = nullptr;
  try {
    own = ZentorrLoader::LoadServiceAgent(nullptr, agent->GetURN().c_str());
    if (own != nullptr) {
      ZentorrControlPoint* cp = agent->GetControlPoint();
      own->SetControlPoint(cp);
      if (cp != nullptr) cp->Release(-1);
      own->SetDeviceUDN(agent->GetDeviceUDN().c_str());
      own->SetServiceID(agent->GetServiceID().c_str());
      own->SetControlURL(agent->GetControlURL().c_str());
      own->SetEventURL(agent->GetEventURL().c_str());
      own->SetUserID(kSystemLoginId);
    }
  } catch (const CRkException& e) {
    if (own != nullptr) own->Release(-1);
    own = nullptr;
    ZtOS::ZtWriteLog(3, e);
  }
  CZtMutexAutoLock lock(m_keyCache.GetLock());
  agent->AddRef(1);
  if (m_keyAgent != nullptr) m_keyAgent->Release(-1);
  m_keyAgent = agent;
  if (m_keyLookupAgent != nullptr) m_keyLookupAgent->Release(-1);
  m_keyLookupAgent = own;
}

// ---- pinning and names --------------------------------------------------------------------------

void ZentorrSecurity::SetPinnedKeyServerKey(ExportedPublicKey* key) {
  std::string n;
  std::string e;
  if (key != nullptr && key->ToBase64(n, e) == 0)
    RkThrowInvalidArg("keyPtr", "ZentorrSecurity::SetPinnedKeyServerKey", __LINE__, kSrc);
  CZtMutexAutoLock lock(&m_configLock);
  m_pinnedN = n;
  m_pinnedE = e;
}

int ZentorrSecurity::MatchesPinnedKeyServerKey(ExportedPublicKey* key) {
  CZtMutexAutoLock lock(&m_configLock);
  std::string pinnedN = m_pinnedN;
  std::string pinnedE = m_pinnedE;
  // Without a pin of its own, a key server's key that the configuration
  // already holds (provisioned, or from an earlier registration) is the pin.
  if (pinnedN.empty() && m_config != nullptr) {
    ValueRef<ExportedPublicKey> held(NewPublicKey());
    if (m_config->GetServerPublicKey(held.Get()) != 0 && HasModulus(held.Get()))
      held->ToBase64(pinnedN, pinnedE);
  }
  if (pinnedN.empty()) return 1;
  std::string n;
  std::string e;
  if (key == nullptr || key->ToBase64(n, e) == 0) return 0;
  return n == pinnedN && e == pinnedE ? 1 : 0;
}

std::string ZentorrSecurity::Fingerprint(ExportedPublicKey* key) {
  std::string n;
  std::string e;
  if (key == nullptr || key->ToBase64(n, e) == 0) return std::string();
  const std::string both = n + ":" + e;
  CZtMemRef<unsigned char, 0> digest =
      HashCalc(SECURITY::HAN_SHA1, reinterpret_cast<const unsigned char*>(both.data()),
               static_cast<unsigned int>(both.size()));
  std::string text = "SHA1:";
  char hex[3];
  for (unsigned i = 0; i < digest.Len(); ++i) {
    std::snprintf(hex, sizeof(hex), "%02x", digest.Ptr()[i]);
    text += hex;
  }
  return text;
}

int ZentorrSecurity::GetRuntimeDescriptionFileName(std::string udn, std::string& name) {
  try {
    CZtMemRef<unsigned char, 0> digest =
        HashCalc(SECURITY::HAN_SHA1, reinterpret_cast<const unsigned char*>(udn.data()),
                 static_cast<unsigned int>(udn.size()));
    if (digest.Len() < 4) return 0;
    const unsigned char* b = digest.Ptr();
    const unsigned long number = static_cast<unsigned long>(b[0]) | (static_cast<unsigned long>(b[1]) << 8) |
                                 (static_cast<unsigned long>(b[2]) << 16) |
                                 (static_cast<unsigned long>(b[3]) << 24);
    name = std::string(ZENTORR::RUNTIME_DDF_PREFIX) + std::to_string(number) + ".xml";
    return 1;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}
