// ZentorrSecurity.cpp: the process's message security: hashes, raw RSA signatures, security tokens, the
// "PRAGMA:" header line and the UPnP SDK's hook.
#include "System/ZentorrSecurity.h"

#include "Source/ClientSupport.h"
#include "Source/SecuritySupport.h"
#include "System/Base64.h"
#include "System/ExportedPrivateKey.h"
#include "System/ExportedPublicKey.h"
#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/SecurityConfig.h"
#include "System/SecurityToken.h"
#include "System/ServiceAgent.h"
#include "System/ZentorrLoader.h"
#include "System/ZtMutex.h"
#include "System/ZtOS.h"

#include "UpnpSdk.h"

#include <cctype>
#include <climits>
#include <cstring>
#include <string>

using namespace ZtClientDetail;

namespace {

constexpr const char* kSrc = "Source/ZentorrSecurity";
constexpr unsigned int kValidate = 1;
constexpr unsigned int kSign = 2;
// Work areas of the message path.
constexpr unsigned int kHeaderArea = 512;
// A signature under the 256-bit keys made here has at most 32 bytes, and libgcrypt's signed format
// puts a zero byte in front when the top bit is set: 32 + 1 = 33.
constexpr unsigned int kSignatureArea = 33;
constexpr unsigned int kEncodedArea = 512;
constexpr unsigned int kDecodedArea = 256;
// Counts both braces of the token text, as ParseSecurityPragma measures it.
constexpr size_t kMaxTokenText = 511;
// Senders remembered for the once-per-sender notice of unvalidated messages.
constexpr size_t kMaxUnvalidatedSenders = 256;

constexpr const char* kEnvRequiredMode = "VARNO_SECURITY_REQUIRED_MODE";
constexpr const char* kEnvAllowWeakHash = "VARNO_SECURITY_ALLOW_WEAK_HASH";

// The SDK's hook type; the class's own form keeps the SDK's header out of
// its users.
int SdkHook(Upnp_EventType type, void* message, void* cookie) {
  // The cookie is the ZentorrSecurity object that SetUpHook registered together with this
  // function.
  return ZentorrSecurity::UpnpSecurityCallback(static_cast<int>(type), message, cookie);
}

// Reads leading decimal digits and stops at the first other character: "3abc" gives 3 and "abc"
// gives 0. A value above 65535 gives 0 rather than a clipped number, and the test inside the loop
// ends it long before the sum could overflow.
unsigned int EnvUnsigned(const char* name) {
  const std::string text = ZtOS::GetEnvVariable(name, nullptr);
  unsigned long value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') break;
    value = value * 10 + static_cast<unsigned long>(c - '0');
    if (value > 0xFFFFu) return 0;
  }
  return static_cast<unsigned int>(value);
}

// A text from a peer made fit for one log line: printable, bounded.
std::string Printable(const std::string& text) {
  // Stops at 80 characters. The cast to unsigned char is needed because isprint is undefined for
  // negative values, which a plain char can hold for bytes above 127.
  std::string out;
  for (const char c : text) {
    if (out.size() >= 80) break;
    out += std::isprint(static_cast<unsigned char>(c)) != 0 ? c : '?';
  }
  return out;
}

// The field names of a token, each of which must appear exactly once at a
// field boundary (right after "{" or ";").
bool FieldsOnce(const std::string& token) {
  // "{UUID=a;HASH=SHA1;ENC=b;SIG=c}" passes. A second ";SIG=" makes that count 2 and fails, a
  // missing field leaves 0 and fails, and "XSIG=" is not counted because no boundary precedes it.
  static const char* const names[] = {"UUID=", "HASH=", "ENC=", "SIG="};
  for (const char* name : names) {
    const size_t n = std::strlen(name);
    int count = 0;
    // Written as a sum because token.size() - n would wrap around for a token shorter than the
    // name.
    for (size_t i = 0; i + n <= token.size(); ++i) {
      if ((i == 0 || (token[i - 1] != '{' && token[i - 1] != ';'))) continue;
      if (token.compare(i, n, name) == 0) ++count;
    }
    if (count != 1) return false;
  }
  return true;
}

}  // namespace

// ---- the signing context ------------------------------------------------------

const char* const ZentorrSecurity::DEFAULT_HASH = "SHA1";
const char* const ZentorrSecurity::DEFAULT_ENCODE = SECURITY::DEFAULT_ENCODE;

// The returned pointer holds a reference, so a caller keeps one consistent key and identity to the
// end of its work even if StoreContext swaps in another context meanwhile.
std::shared_ptr<const ZentorrSecurity::SigningContext> ZentorrSecurity::Context() const {
  return std::atomic_load(&m_context);
}

// A published context is const and read without a lock. A change therefore means filling a new
// object and storing it here, not editing the current one.
void ZentorrSecurity::StoreContext(std::shared_ptr<const SigningContext> context) {
  std::atomic_store(&m_context, std::move(context));
}

// The lock makes reading the current context, copying its key and storing the new one a single
// step. Without it, two writers could start from the same context and the later store would drop
// the other's change.
void ZentorrSecurity::UpdateIdentity(const std::string& uuid) {
  CZtMutexAutoLock lock(&m_configLock);
  std::shared_ptr<SigningContext> next = std::make_shared<SigningContext>();
  const std::shared_ptr<const SigningContext> current = Context();
  if (current) next->CopyKeyFrom(*current);
  next->uuid = uuid;
  StoreContext(next);
}

// ---- construction ---------------------------------------------------------------

ZentorrSecurity::ZentorrSecurity() : ZentorrSecurity(true) {}

// With servesSdk false the factories and the configuration are still loaded and m_hookInstalled is
// still set, but no callback is registered with the SDK, and the destructor removes none.
ZentorrSecurity::ZentorrSecurity(bool servesSdk)
    : m_encoding(SECURITY::DEFAULT_ENCODE),
      m_config(nullptr),
      m_keyAgent(nullptr),
      m_keyLookupAgent(nullptr),
      m_keyQueryObject(nullptr),
      m_keyQuery(nullptr),
      m_context(std::make_shared<SigningContext>()),
      m_mode(kSign),
      m_requiredMode(0),
      m_allowWeakHashes(0),
      m_unvalidated(0),
      m_hookInstalled(false),
      m_servesSdk(servesSdk) {
  // Has to come before SetUpHook, which takes this lock.
  ZtMutex::InitRecursive(m_configLock);
  // Runs while the control point library is being loaded: failures are
  // logged, never thrown, and the steps after a failure stay undone.
  try {
    // This object initialises libgcrypt for the process, unless someone
    // (a test) did so before.
    if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) == 0) {
      // libgcrypt wants the version call before its other set-up calls and the "finished" control
      // last, so the options stand between the two. For the random option only the presence of the
      // variable counts, not its text.
      gcry_check_version("1.1.42");
      gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
      int urandom = 0;
      ZtOS::GetEnvVariable(kEnvGcryptUseUrandom, &urandom);
      if (urandom != 0) gcry_control(GCRYCTL_ENABLE_QUICK_RANDOM, 0);
      gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
    }
    // The mask keeps the two known bits: 3 requires validating and signing, 7 is cut to 3, and 4
    // leaves nothing required.
    m_requiredMode.store(EnvUnsigned(kEnvRequiredMode) & (kValidate | kSign));
    m_allowWeakHashes.store(ZtOS::GetEnvVariable(kEnvAllowWeakHash, nullptr) == "1" ? 1 : 0);
    // Signing is on from the start, and required bits are added to it: a required mode of 1 gives
    // 1 | 2 = 3.
    m_mode.store(kSign | m_requiredMode.load());
    SetUpHook();
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "ZentorrSecurity: unable to set up the message security");
  }
}

// The flag is tested once without the lock, for the usual case that all is set up, and again under
// it, because another thread may have finished the work while this one waited. Failures are logged
// and reported as false, not thrown.
bool ZentorrSecurity::SetUpHook() {
  if (m_hookInstalled.load()) return true;
  CZtMutexAutoLock lock(&m_configLock);
  if (m_hookInstalled.load()) return true;
  try {
    // The token class's library is named by the library map, which is read
    // relative to the working directory: a process started elsewhere gets
    // it only once it is in its device directory, so a failure here is
    // tried again by the next Enable.
    if (TypesFactory() == nullptr)
      __atomic_store_n(&m_factory.Raw(), ZentorrLoader::LoadFactory(ZENTORR::TYPES_LIB, 1), __ATOMIC_RELEASE);
    // Each step is skipped when its result is already there, so a retry after a failure carries on
    // where the last attempt stopped. The configuration is made by the types factory, so that one
    // has to be loaded first.
    if (m_config == nullptr)
      m_config = CreateValueObject<SecurityConfig>(TypesFactory(), SECURITY_SUPPORT::kSecurityConfigId);
    // The release stores pair with the acquire loads in TypesFactory and CoreFactory, so a thread
    // that sees the pointer without the lock also sees the factory behind it fully built.
    if (CoreFactory() == nullptr) {
      const std::string coreLib = ZentorrLoader::GetLibraryName(SecurityToken::Guid(), 0);
      // An empty name would open the program itself.
      if (coreLib.empty())
        RkThrow<0x13007543>(ZT_RESULT::kUnavailable, kMsgGen, __LINE__, kSrc,
                            "Finding the security token's library in the library map");
      __atomic_store_n(&m_coreFactory.Raw(), ZentorrLoader::LoadFactory(coreLib.c_str(), 1),
                       __ATOMIC_RELEASE);
    }
    if (m_servesSdk) UpnpSetSecurityCallback(&SdkHook, this);
    // Set last, since the tests at the top take it to mean that both factories and the
    // configuration exist.
    m_hookInstalled.store(true);
    return true;
  } catch (const CRkException& e) {
    // exchange returns the old value, so only the first failed attempt is logged, however often
    // Enable tries again.
    if (!m_setupFailureLogged.exchange(true)) {
      const std::string text = ZtOS::ZtGetMsg(e);
      ZtOS::ZtWriteLog(3, "ZentorrSecurity: no message is signed or checked until the security is set up: %s",
                       text.c_str());
    }
  } catch (...) {
    if (!m_setupFailureLogged.exchange(true))
      ZtOS::ZtWriteLog(3, "ZentorrSecurity: no message is signed or checked until the security is set up");
  }
  return false;
}

ZentorrSecurity::~ZentorrSecurity() {
  try {
    // The callback goes first because the SDK hands this object to it as the cookie, and a message
    // arriving later would reach members already released.
    if (m_hookInstalled.load() && m_servesSdk) UpnpSetSecurityCallback(nullptr, this);
    {
      // The key agents are released and cleared under the key cache's lock, the same lock Reset
      // holds when it drops them.
      CZtMutexAutoLock lock(m_keyCache.GetLock());
      if (m_keyAgent != nullptr) m_keyAgent->Release(-1);
      if (m_keyLookupAgent != nullptr) m_keyLookupAgent->Release(-1);
      m_keyAgent = nullptr;
      m_keyLookupAgent = nullptr;
      if (m_keyQueryObject != nullptr) m_keyQueryObject->Release(-1);
      m_keyQueryObject = nullptr;
    }
    ClearCache(1);
    StoreContext(nullptr);
    // libgcrypt's modules and internal locking have no shutdown of their
    // own any more: nothing else is given back to it.
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  CZtMutexAutoLock lock(&m_configLock);
  if (m_config != nullptr) ReleaseValueObject(m_config);
  m_config = nullptr;
  // Destroying a locked mutex is undefined, so the guard has to let go before the next line.
  lock.Unlock();
  pthread_mutex_destroy(&m_configLock);
}

// Adds a reference for the caller, who has to release it. Returns null as long as the types
// library has not been loaded.
ZentorrFactory* ZentorrSecurity::GetFactory() {
  ZentorrFactory* factory = TypesFactory();
  if (factory == nullptr) return nullptr;
  factory->AddRef(1);
  return factory;
}

// Written once, under the configuration lock, and read without it.
ZentorrFactory* ZentorrSecurity::TypesFactory() {
  return __atomic_load_n(&m_factory.Raw(), __ATOMIC_ACQUIRE);
}

ZentorrFactory* ZentorrSecurity::CoreFactory() {
  return __atomic_load_n(&m_coreFactory.Raw(), __ATOMIC_ACQUIRE);
}

ExportedPublicKey* ZentorrSecurity::NewPublicKey() {
  return CreateValueObject<ExportedPublicKey>(TypesFactory(), SECURITY_SUPPORT::kPublicKeyId);
}

ExportedPrivateKey* ZentorrSecurity::NewPrivateKey() {
  return CreateValueObject<ExportedPrivateKey>(TypesFactory(), SECURITY_SUPPORT::kPrivateKeyId);
}

// Tokens come from the core factory, unlike the key objects above, which come from the types
// factory. The caller owns the result and gives it back with ReleaseValueObject.
SecurityToken* ZentorrSecurity::NewToken() {
  return CreateValueObject<SecurityToken>(CoreFactory(), SECURITY_SUPPORT::kSecurityTokenId);
}

// ---- mode ---------------------------------------------------------------------------

void ZentorrSecurity::StoreMode(unsigned int mode) {
  // The lock keeps the configuration object and the atomic in step when two threads change the
  // mode. The configuration may still be null if SetUpHook has not got that far.
  CZtMutexAutoLock lock(&m_configLock);
  if (m_config != nullptr) m_config->SetMode(mode);
  m_mode.store(mode);
}

void ZentorrSecurity::Enable(unsigned int mode) {
  // Signing and the required bits can't be left out by the caller: Enable(0) stores 2 when nothing
  // is required, and Enable(1) stores 3. If the hook is missing and validation is asked for, the
  // throw below comes before StoreMode, so the old mode stays in force.
  const unsigned int next = mode | kSign | m_requiredMode.load();
  // Without the hook no message the SDK carries is checked: validation
  // that can't be set up is refused rather than stored as if it were on.
  if (!SetUpHook() && (next & kValidate) != 0)
    RkThrow<0x13007543>(ZT_RESULT::kUnavailable, kMsgGen, __LINE__, kSrc,
                        "Enabling message validation without the message security hook");
  StoreMode(next);
}

// Takes back only what Enable added. Signing stays on, and with validation required the stored
// mode is still 3.
void ZentorrSecurity::Disable() { StoreMode(kSign | m_requiredMode.load()); }

void ZentorrSecurity::Reset() {
  // Back to the mode Disable sets. ZentorrControlPoint::Stop calls this as its last step.
  StoreMode(kSign | m_requiredMode.load());
  {
    // The block ends before ClearCache so that the configuration lock is not held while the key
    // cache's lock is taken.
    CZtMutexAutoLock lock(&m_configLock);
    if (m_config != nullptr) m_config->ResetUuid();
  }
  ClearCache(0);
  CZtMutexAutoLock lock(m_keyCache.GetLock());
  if (m_keyAgent != nullptr) m_keyAgent->Release(-1);
  if (m_keyLookupAgent != nullptr) m_keyLookupAgent->Release(-1);
  m_keyAgent = nullptr;
  m_keyLookupAgent = nullptr;
}

unsigned int ZentorrSecurity::GetMode() {
  // Validation still applies to the checks called directly (which refuse
  // every message without the token factory), but none of the SDK's
  // messages is checked without the hook: the mode does not claim it.
  const unsigned int mode = m_mode.load();
  // Without the hook a stored 3 is reported as 2.
  return m_hookInstalled.load() ? mode : mode & ~kValidate;
}

void ZentorrSecurity::SetRequiredMode(unsigned int bits) {
  m_requiredMode.store(bits & (kValidate | kSign));
  // A raised requirement applies at once; a lowered one at the next change.
  m_mode.fetch_or(m_requiredMode.load());
}

bool ZentorrSecurity::ValidationOn() {
  // Reads the stored bits, not GetMode, so a check that is called directly still validates when
  // the hook is missing. Validation is also on when m_autoValidate is set, whatever the mode says.
  if (((m_mode.load() | m_requiredMode.load()) & kValidate) != 0) return true;
  return m_autoValidate.load() != 0;
}

void ZentorrSecurity::NoteUnvalidated(membuffer* message) {
  // Counts each message, while the log gets one line per sender. Messages without a readable
  // "UUID=" share the name "an unsigned peer".
  m_unvalidated.fetch_add(1);
  std::string sender = "an unsigned peer";
  if (message != nullptr && message->buf != nullptr) {
    // The claimed identity only names the sender in the notice.
    const int pragma = membuffer_strindex(message, "PRAGMA:", 0);
    const int uuid = pragma >= 0 ? membuffer_strindex(message, "UUID=", static_cast<size_t>(pragma)) : -1;
    if (uuid >= 0) {
      // Skips the five characters of "UUID=". The scan then ends at ";", at a carriage return, at
      // the end of the message or after 80 characters, whichever comes first.
      const size_t start = static_cast<size_t>(uuid) + 5;
      size_t end = start;
      while (end < message->length && message->buf[end] != ';' && message->buf[end] != '\r' &&
             end - start < 80)
        ++end;
      sender = std::string(message->buf + start, end - start);
    }
  }
  sender = Printable(sender);
  CZtMutexAutoLock lock(&m_configLock);
  // Once 256 names are held, new senders are still counted but neither stored nor logged, which
  // bounds the set however many names peers claim.
  if (m_unvalidatedSenders.size() >= kMaxUnvalidatedSenders) return;
  if (!m_unvalidatedSenders.insert(sender).second) return;
  lock.Unlock();
  ZtOS::ZtWriteLog(4, "ZentorrSecurity: accepting messages from %s without validating them", sender.c_str());
}

// ---- hashes ---------------------------------------------------------------------------

int ZentorrSecurity::GetZtToGCryptHashAlgId(SECURITY::HASH_ALG_ID& id, gcry_md_algos& algo) {
  // Returns 0 and leaves algo untouched for an id outside the list, HAN_NONE included.
  switch (id) {
    case SECURITY::HAN_CRC32:
      algo = GCRY_MD_CRC32;
      return 1;
    case SECURITY::HAN_SHA1:
      algo = GCRY_MD_SHA1;
      return 1;
    case SECURITY::HAN_RMD160:
      algo = GCRY_MD_RMD160;
      return 1;
    case SECURITY::HAN_MD5:
      algo = GCRY_MD_MD5;
      return 1;
    case SECURITY::HAN_SHA256:
      algo = GCRY_MD_SHA256;
      return 1;
    default:
      return 0;
  }
}

// The names must match the table in GetHashAlgId: the sender writes this text into HASH= and the
// receiver looks it up there. An unknown id gives an empty string, which GenerateSecurityToken
// turns into an exception.
std::string ZentorrSecurity::GetHashAlgName(SECURITY::HASH_ALG_ID id) {
  switch (id) {
    case SECURITY::HAN_CRC32:
      return "CRC32";
    case SECURITY::HAN_SHA1:
      return "SHA1";
    case SECURITY::HAN_RMD160:
      return "RMD160";
    case SECURITY::HAN_MD5:
      return "MD5";
    case SECURITY::HAN_SHA256:
      return "SHA256";
    default:
      return std::string();
  }
}

int ZentorrSecurity::GetHashAlgId(const char* name, SECURITY::HASH_ALG_ID& id) {
  if (name == nullptr || *name == '\0') return 0;
  static const struct {
    const char* name;
    SECURITY::HASH_ALG_ID id;
  } names[] = {{"CRC32", SECURITY::HAN_CRC32},
               {"SHA1", SECURITY::HAN_SHA1},
               {"MD5", SECURITY::HAN_MD5},
               {"RMD160", SECURITY::HAN_RMD160},
               {"SHA256", SECURITY::HAN_SHA256}};
  // The match is exact and case-sensitive: "SHA1" is found, "sha1" is not. On a miss id keeps its
  // old value.
  for (const auto& entry : names) {
    if (std::strcmp(name, entry.name) == 0) {
      id = entry.id;
      return 1;
    }
  }
  return 0;
}

CZtMemRef<unsigned char, 0> ZentorrSecurity::HashCalc(SECURITY::HASH_ALG_ID id, const unsigned char* data,
                                                      unsigned int length) {
  // Failure is reported as an empty digest, so callers test Len() for 0. Empty input is no
  // failure: it yields the algorithm's digest of zero bytes.
  CZtMemRef<unsigned char, 0> digest;
  gcry_md_algos algo = GCRY_MD_NONE;
  if (GetZtToGCryptHashAlgId(id, algo) == 0) return digest;
  const unsigned int size = gcry_md_get_algo_dlen(algo);
  if (size == 0) return digest;
  if (digest.Alloc(static_cast<RK_UINT16>(size)) == nullptr) return digest;
  // Gives libgcrypt a valid address when data is null. The length passed with it is then 0,
  // whatever the caller gave.
  static const unsigned char nothing = 0;
  gcry_md_hash_buffer(algo, digest.Ptr(), data != nullptr ? data : &nothing, data != nullptr ? length : 0);
  return digest;
}

// Makes an independent key by printing the S-expression in canonical form and parsing it again.
// The caller owns the copy, and *copy is written only on success.
int ZentorrSecurity::CopyGCryptKey(gcry_sexp_t key, gcry_sexp_t* copy) {
  if (key == nullptr || copy == nullptr) return 0;
  // With a null buffer libgcrypt returns the size it needs, and the second call fills a buffer of
  // that size.
  const size_t size = gcry_sexp_sprint(key, GCRYSEXP_FMT_CANON, nullptr, 0);
  if (size == 0) return 0;
  std::string text(size, '\0');
  const size_t written = gcry_sexp_sprint(key, GCRYSEXP_FMT_CANON, &text[0], size);
  gcry_sexp_t made = nullptr;
  const bool ok = written != 0 && gcry_sexp_new(&made, text.data(), written, 1) == 0 && made != nullptr;
  // The text may spell out a private key, so it is wiped before its memory is freed.
  // explicit_bzero is used because a plain memset on a dying buffer may be optimised away.
  if (!text.empty()) explicit_bzero(&text[0], text.size());
  if (!ok) return 0;
  *copy = made;
  return 1;
}

// ---- key pairs ----------------------------------------------------------------------------

void ZentorrSecurity::GenerateKeyPair(gcry_sexp_t& privateKey, gcry_sexp_t& publicKey) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    // The two out parameters are set only when both halves were found. The caller then owns both
    // and has to release them.
    gcry_sexp_t parameters = nullptr;
    if (gcry_sexp_build(&parameters, nullptr, "(genkey(rsa(nbits %d)))", 256) != 0 || parameters == nullptr)
      ThrowKeyFailure(__LINE__, kSrc);
    gcry_sexp_t whole = nullptr;
    const gcry_error_t error = gcry_pk_genkey(&whole, parameters);
    gcry_sexp_release(parameters);
    if (error != 0 || whole == nullptr) ThrowKeyFailure(__LINE__, kSrc);
    gcry_sexp_t pub = gcry_sexp_find_token(whole, "public-key", 0);
    gcry_sexp_t priv = gcry_sexp_find_token(whole, "private-key", 0);
    // gcry_sexp_find_token returns new objects, so the whole pair can be released while the halves
    // live on. On failure below, the half that was found has to be released separately.
    gcry_sexp_release(whole);
    if (pub == nullptr || priv == nullptr) {
      if (pub != nullptr) gcry_sexp_release(pub);
      if (priv != nullptr) gcry_sexp_release(priv);
      ThrowKeyFailure(__LINE__, kSrc);
    }
    privateKey = priv;
    publicKey = pub;
  });
}

void ZentorrSecurity::GenerateKeyPair(ExportedPrivateKey* privateKey, ExportedPublicKey* publicKey) {
  ZtOS::ZtWriteLog(6, "Starting call to ZentorrSecurity::GenerateKeyPair");
  if (privateKey == nullptr) RkThrowInvalidArg("privKey", "ZentorrSecurity::GenerateKeyPair", __LINE__, kSrc);
  if (publicKey == nullptr) RkThrowInvalidArg("pubKey", "ZentorrSecurity::GenerateKeyPair", __LINE__, kSrc);
  gcry_sexp_t priv = nullptr;
  gcry_sexp_t pub = nullptr;
  GenerateKeyPair(priv, pub);
  // The holders take the halves over before the conversions, so that they are released on success
  // and on a throw alike.
  SexpHolder privHeld(priv);
  SexpHolder pubHeld(pub);
  if (privateKey->FromSExp(priv) == 0 || publicKey->FromSExp(pub) == 0) ThrowKeyFailure(__LINE__, kSrc);
  ZtOS::ZtWriteLog(6, "Finishing call to ZentorrSecurity::GenerateKeyPair");
}

// ---- signatures ------------------------------------------------------------------------------

int ZentorrSecurity::RSASign(unsigned char* digest, unsigned int digestLength, unsigned char* signature,
                             unsigned int* signatureLength) {
  // signatureLength gives the buffer's capacity on entry and the bytes written on return. It
  // changes only on success, and failures are reported as 0 instead of thrown.
  try {
    if (digest == nullptr || signature == nullptr || signatureLength == nullptr || digestLength == 0)
      return 0;
    // Holding the pointer keeps the key alive through the whole signing, even if another context
    // is stored meanwhile.
    const std::shared_ptr<const SigningContext> context = Context();
    if (!context || !context->HasKey()) return 0;
    MpiHolder m;
    // The digest is read as a big-endian unsigned number. The 20 bytes of SHA1 are always below a
    // 256-bit modulus, while the 32 bytes of SHA256 may exceed it, in which case the test below
    // refuses them.
    if (gcry_mpi_scan(&m.mpi, GCRYMPI_FMT_USG, digest, digestLength, nullptr) != 0) return 0;
    // Raw RSA is defined only below the modulus; a larger digest can't be
    // signed (peers could not check it either).
    if (gcry_mpi_cmp(m.mpi, context->n) >= 0) return 0;
    MpiHolder s(gcry_mpi_new(0));
    // Only Nettle's constant-time root signs; a key it can't take is refused
    // when it is loaded. A root that does not verify is right modulo one
    // factor at most: sent, it would give away the key.
    const RsaRoot::Outcome outcome = context->root.Root(s.mpi, digest, digestLength);
    if (outcome == RsaRoot::Outcome::kUnverified)
      ZtOS::ZtWriteLog(3, "A signature did not verify with the signing key's public half and is not sent");
    if (outcome != RsaRoot::Outcome::kSigned) return 0;
    unsigned char* bytes = nullptr;
    size_t count = 0;
    // The signed format adds a zero byte when the top bit is set, so a 32-byte signature can
    // become 33. RSAVerify reads its input as unsigned, where a leading zero changes nothing.
    if (gcry_mpi_aprint(GCRYMPI_FMT_STD, &bytes, &count, s.mpi) != 0 || bytes == nullptr) return 0;
    const bool fits = count <= *signatureLength;
    if (fits) {
      std::memcpy(signature, bytes, count);
      *signatureLength = static_cast<unsigned int>(count);
    }
    // gcry_mpi_aprint allocates the bytes, so they are freed with gcry_free whether they fitted or
    // not.
    gcry_free(bytes);
    return fits ? 1 : 0;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

int ZentorrSecurity::RSAVerify(gcry_sexp_t publicKey, unsigned char* digest, unsigned int digestLength,
                               unsigned char* signature, unsigned int signatureLength) {
  try {
    if (publicKey == nullptr || digest == nullptr || signature == nullptr || digestLength == 0 ||
        signatureLength == 0)
      return 0;
    MpiHolder m;
    MpiHolder s;
    if (gcry_mpi_scan(&m.mpi, GCRYMPI_FMT_USG, digest, digestLength, nullptr) != 0) return 0;
    if (gcry_mpi_scan(&s.mpi, GCRYMPI_FMT_USG, signature, signatureLength, nullptr) != 0) return 0;
    // 0 and 1 sign every digest that equals them, and a value at or above
    // the modulus is another name of a smaller one: neither is a signature.
    SexpHolder nList(gcry_sexp_find_token(publicKey, "n", 0));
    if (nList.sexp == nullptr) return 0;
    // Element 0 of the list is the name "n" and element 1 its value. The exponent is fetched the
    // same way below.
    MpiHolder n(gcry_sexp_nth_mpi(nList.sexp, 1, GCRYMPI_FMT_USG));
    if (n.mpi == nullptr) return 0;
    if (gcry_mpi_cmp_ui(s.mpi, 1) <= 0 || gcry_mpi_cmp(s.mpi, n.mpi) >= 0) return 0;
    // Raw RSA: s^e mod n must be the digest itself, which is what
    // libgcrypt's check of a bare value compares; its parse of the key and
    // of two S-expressions costs more than the arithmetic at these sizes,
    // and nothing of the public exponent is secret.
    SexpHolder eList(gcry_sexp_find_token(publicKey, "e", 0));
    if (eList.sexp == nullptr) return 0;
    MpiHolder e(gcry_sexp_nth_mpi(eList.sexp, 1, GCRYMPI_FMT_USG));
    if (e.mpi == nullptr) return 0;
    MpiHolder r(gcry_mpi_new(0));
    gcry_mpi_powm(r.mpi, s.mpi, e.mpi, n.mpi);
    // Compares numbers, not bytes, so leading zeros of the digest play no part. A digest at or
    // above the modulus can't match, because r is always smaller than n.
    return gcry_mpi_cmp(r.mpi, m.mpi) == 0 ? 1 : 0;
  } catch (...) {
  }
  return 0;
}

void ZentorrSecurity::GenerateSignature(SECURITY::HASH_ALG_ID id, const unsigned char* data,
                                        unsigned int length, std::string& text) {
  RkGuardForeign(kSrc, __LINE__, __LINE__, [&] {
    const std::string idText = std::to_string(static_cast<unsigned int>(id));
    // Hash, sign, encode: each step that fails throws with its own code, so text is assigned only
    // after all three have succeeded.
    CZtMemRef<unsigned char, 0> digest = HashCalc(id, data, length);
    if (digest.Len() == 0) {
      const std::string lengthText = std::to_string(length);
      RkThrow<0x230075C6>(ZT_RESULT::kFailed, kMsgGen, __LINE__, kSrc, lengthText.c_str(), idText.c_str());
    }
    unsigned char signature[kSignatureArea];
    unsigned int signatureLength = sizeof(signature);
    if (RSASign(digest.Ptr(), digest.Len(), signature, &signatureLength) == 0) {
      const std::string lengthText = std::to_string(digest.Len());
      RkThrow<0x230075C8>(ZT_RESULT::kFailed, kMsgGen, __LINE__, kSrc, lengthText.c_str(), idText.c_str());
    }
    char encoded[kEncodedArea];
    char* out = encoded;
    // The buffer's size on entry, the number of characters on return: 33 signature bytes become 33
    // / 3 * 4 = 44 in Base64.
    int encodedLength = static_cast<int>(sizeof(encoded));
    const int result = Base64::Encode(signature, signatureLength, &out, &encodedLength);
    if (result < 0) {
      const std::string code = std::to_string(result);
      RkThrow<0x2300753D>(ZT_RESULT::kUnexpected, kMsgGen, __LINE__, kSrc, "Base64::Encode", code.c_str());
    }
    text.assign(encoded, static_cast<size_t>(encodedLength));
  });
}

void ZentorrSecurity::GenerateSignature(const unsigned char* data, unsigned int length, std::string& text) {
  GenerateSignature(DEFAULT_HASH_ID, data, length, text);
}

void ZentorrSecurity::GenerateSecurityToken(SECURITY::HASH_ALG_ID id, unsigned char* data,
                                            unsigned int length, SecurityToken* token) {
  if (data == nullptr) RkThrowInvalidArg("data", "ZentorrSecurity::GenerateSecurityToken", __LINE__, kSrc);
  if (token == nullptr)
    RkThrowInvalidArg("tokenPtr", "ZentorrSecurity::GenerateSecurityToken", __LINE__, kSrc);
  const std::string name = GetHashAlgName(id);
  if (name.empty()) {
    const std::string idText = std::to_string(static_cast<unsigned int>(id));
    RkThrow<0x130075C7>(ZT_RESULT::kFailed, kMsgGen, __LINE__, kSrc, idText.c_str());
  }
  std::string signature;
  // Signing may throw, so it is done before the first change to the token, which stays as it was
  // in that case.
  GenerateSignature(id, data, length, signature);
  token->SetHASH(name.c_str());
  // A UUID or ENC that the caller has already set is kept, while HASH and SIG are always
  // overwritten, since they have to describe the signature just made.
  if (token->GetUUID().empty()) {
    const std::shared_ptr<const SigningContext> context = Context();
    const std::string uuid = context ? context->uuid : std::string();
    token->SetUUID(uuid.c_str());
  }
  if (token->GetENC().empty()) token->SetENC(m_encoding.c_str());
  token->SetSIG(signature.c_str());
}

void ZentorrSecurity::GenerateSecurityToken(unsigned char* data, unsigned int length, SecurityToken* token) {
  GenerateSecurityToken(DEFAULT_HASH_ID, data, length, token);
}

SecurityToken* ZentorrSecurity::GenerateSecurityToken(SECURITY::HASH_ALG_ID id, unsigned char* data,
                                                      unsigned int length) {
  if (data == nullptr) RkThrowInvalidArg("data", "ZentorrSecurity::GenerateSecurityToken", __LINE__, kSrc);
  SecurityToken* token = NewToken();
  // The new token belongs to this function until it is returned, so an exception has to release it
  // on the way out. After a normal return the caller owns it.
  try {
    GenerateSecurityToken(id, data, length, token);
  } catch (...) {
    ReleaseValueObject(token);
    throw;
  }
  return token;
}

SecurityToken* ZentorrSecurity::GenerateSecurityToken(unsigned char* data, unsigned int length) {
  return GenerateSecurityToken(DEFAULT_HASH_ID, data, length);
}

// ---- the header line ------------------------------------------------------------------------

int ZentorrSecurity::InsertSecurityPragma(SECURITY::HASH_ALG_ID id, membuffer* message) {
  if (message == nullptr) return 0;
  // With signing off this counts as success and the message stays as it is. A result of 0 means
  // that signing was wanted and failed.
  if ((m_mode.load() & kSign) == 0) return 1;
  SecurityToken* token = nullptr;
  int result = 0;
  try {
    // The signing calls take the length as unsigned int, so a longer message is refused rather
    // than signed over a shortened length.
    if (message->buf == nullptr || message->length > UINT_MAX) return 0;
    // Right after the start line, request or status line alike.
    const int http = membuffer_strindex(message, "HTTP/", 0);
    if (http < 0) return 0;
    // In "NOTIFY / HTTP/1.1\r\n" the search finds "HTTP/" at 9 and the line end at 17, so the
    // header goes in at 17 + 2 = 19, the start of the next line.
    const int crlf = membuffer_strindex(message, "\r\n", static_cast<size_t>(http));
    if (crlf < 0) return 0;
    token = NewToken();
    // The signature covers the message as it stands, before the insertion.
    GenerateSecurityToken(id, reinterpret_cast<unsigned char*>(message->buf),
                          static_cast<unsigned int>(message->length), token);
    std::string text;
    if (token->ToStr(text) != 0) {
      char line[kHeaderArea];
      // snprintf returns the length it would have needed, so a value of 512 or more shows that the
      // line was cut, and a negative one that formatting failed.
      const int n = std::snprintf(line, sizeof(line), SECURITY::PRAGMA_FMT, text.c_str());
      // A token that does not fit the header area is refused, never cut.
      if (n > 0 && static_cast<size_t>(n) < sizeof(line) &&
          membuffer_insert(message, line, static_cast<size_t>(n), static_cast<size_t>(crlf) + 2) == 0)
        result = 1;
    }
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  // Reached after success and after a caught exception. The returns inside the try block all come
  // before the token is made.
  if (token != nullptr) ReleaseValueObject(token);
  return result;
}

int ZentorrSecurity::InsertSecurityPragma(membuffer* message) {
  return InsertSecurityPragma(DEFAULT_HASH_ID, message);
}

int ZentorrSecurity::InsertSecurityPragma(SECURITY::HASH_ALG_ID id, std::string& message) {
  if ((m_mode.load() & kSign) == 0) return 1;
  try {
    // A text without a start line has nothing to sign and stays as it is.
    if (message.find("HTTP/") == std::string::npos) return 1;
    // The work is done on a copy, so the caller's text changes only once the header line is in
    // place.
    BufferHolder buffer;
    if (membuffer_assign(&buffer.m, message.data(), message.size()) != 0) return 0;
    if (InsertSecurityPragma(id, &buffer.m) == 0) return 0;
    message.assign(buffer.m.buf, buffer.m.length);
    return 1;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

int ZentorrSecurity::InsertSecurityPragma(std::string& message) {
  return InsertSecurityPragma(DEFAULT_HASH_ID, message);
}

// Undoes what InsertSecurityPragma did: reads the token and takes its line out of the message. A
// failure before the deletion leaves the message whole; after it, the line is gone even when the
// result is 0.
int ZentorrSecurity::ParseSecurityPragma(membuffer* message, SecurityToken* token) {
  if (message == nullptr || token == nullptr) return 0;
  try {
    if (message->buf == nullptr) return 0;
    const int pragma = membuffer_strindex(message, "PRAGMA:", 0);
    if (pragma < 0) return 0;
    const int open = membuffer_strindex(message, "{", static_cast<size_t>(pragma));
    if (open < 0) return 0;
    const int close = membuffer_strindex(message, "}", static_cast<size_t>(open));
    if (close < 0) return 0;
    const size_t length = static_cast<size_t>(close - open) + 1;
    if (length > kMaxTokenText) return 0;
    // Copied out first, because the deletion below moves the rest of the message over these bytes.
    const std::string text(message->buf + open, length);
    // The header line with the CR LF that ends it.
    membuffer_delete(message, static_cast<size_t>(pragma), static_cast<size_t>(close - pragma) + 1 + 2);
    // The token reader takes the first of repeated fields; a token that
    // names a field twice could show one value and be read with another.
    if (!FieldsOnce(text)) return 0;
    return token->FromStr(text.c_str()) != 0 ? 1 : 0;
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

int ZentorrSecurity::ValidateSignature(const unsigned char* data, unsigned int length, const char* hashName,
                                       const char* signatureText, gcry_sexp_t publicKey) {
  try {
    if (data == nullptr || length == 0 || hashName == nullptr || *hashName == '\0' ||
        signatureText == nullptr || *signatureText == '\0')
      return 0;
    SECURITY::HASH_ALG_ID id = SECURITY::HAN_NONE;
    // An unknown or differently written name fails here, before anything is hashed or decoded.
    if (GetHashAlgId(hashName, id) == 0) return 0;
    // A 32-bit checksum and MD5 let a forger pick a message with a known
    // digest; peers that still use them are allowed only by setting.
    if ((id == SECURITY::HAN_CRC32 || id == SECURITY::HAN_MD5) && m_allowWeakHashes.load() == 0) return 0;
    CZtMemRef<unsigned char, 0> digest = HashCalc(id, data, length);
    if (digest.Len() == 0) return 0;
    unsigned char decoded[kDecodedArea];
    unsigned char* out = decoded;
    // Holds the capacity on entry and the decoded size on return. A negative result from Decode
    // and an empty output both count as an invalid signature.
    int decodedLength = static_cast<int>(sizeof(decoded));
    if (Base64::Decode(signatureText, static_cast<unsigned int>(std::strlen(signatureText)), &out,
                       &decodedLength) < 0)
      return 0;
    if (decodedLength <= 0) return 0;
    return RSAVerify(publicKey, digest.Ptr(), digest.Len(), decoded,
                     static_cast<unsigned int>(decodedLength));
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

int ZentorrSecurity::ValidateSecurityToken(const unsigned char* data, unsigned int length,
                                           SecurityToken* token, ExportedPublicKey* publicKey) {
  if (data == nullptr || token == nullptr) return 0;
  try {
    SexpHolder key;
    // A key given by the caller takes precedence, and the token's UUID is then not looked up.
    // Otherwise the UUID selects the key through GetPublicKey.
    if (publicKey != nullptr) {
      if (publicKey->ToSExp(key.sexp) == 0 || key.sexp == nullptr) return 0;
    } else {
      const std::string uuid = token->GetUUID();
      if (GetPublicKey(uuid.c_str(), &key.sexp) == 0 || key.sexp == nullptr) return 0;
    }
    const std::string hash = token->GetHASH();
    const std::string sig = token->GetSIG();
    return ValidateSignature(data, length, hash.c_str(), sig.c_str(), key.sexp);
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

namespace {
// One record per thread: the result of a check can be read only on the thread that ran it, and
// only until that thread's next check or clear.
thread_local ZentorrSecurity::VerifiedSender t_verifiedSender;
}  // namespace

ZentorrSecurity::VerifiedSender ZentorrSecurity::GetVerifiedSender() { return t_verifiedSender; }

void ZentorrSecurity::ClearVerifiedSender() { t_verifiedSender = VerifiedSender(); }

int ZentorrSecurity::ValidateSecurityPragma(membuffer* message) {
  // Comes before every return, so that a message that is refused or let through unchecked can't
  // appear under the previous message's sender.
  ClearVerifiedSender();
  if (message == nullptr) return 0;
  if (!ValidationOn()) {
    NoteUnvalidated(message);
    return 1;
  }
  // Read once, so that a change of the setting during the check can't apply to one of the
  // decisions below and not to the other.
  const bool acceptUnverified = m_acceptUnverified.load() != 0;
  // This setting lets a message without a token through, with no verified sender recorded. Without
  // the setting the parse below finds no token and the result stays 0.
  if (acceptUnverified && membuffer_strindex(message, "PRAGMA:", 0) < 0) return 1;
  SecurityToken* token = nullptr;
  int result = 0;
  try {
    token = NewToken();
    if (ParseSecurityPragma(message, token) != 0) {
      // The message is back in the form its sender signed.
      const std::string uuid = token->GetUUID();
      SexpHolder key;
      const bool held = GetPublicKey(uuid.c_str(), &key.sexp) != 0 && key.sexp != nullptr;
      // With a key at hand the signature decides alone, so a bad one gives 0 even when unverified
      // messages are accepted. A message too long for the unsigned length also keeps 0.
      if (held && message->length <= UINT_MAX) {
        const std::string hash = token->GetHASH();
        const std::string sig = token->GetSIG();
        result = ValidateSignature(reinterpret_cast<const unsigned char*>(message->buf),
                                   static_cast<unsigned int>(message->length), hash.c_str(), sig.c_str(),
                                   key.sexp);
      } else if (!held && acceptUnverified) {
        // A key not held here (a device before its key is accepted) proves nothing: unverified.
        result = 1;
      }
      // Being accepted is not enough: result is also 1 for a sender whose key is not held, and
      // that one must not be recorded as verified.
      if (held && result != 0 && !uuid.empty()) {
        VerifiedSender sender;
        sender.verified = 1;
        sender.uuid = uuid;
        // Marks a sender that carries this process's own identity, the key server's or the
        // locator's. Empty names are excluded above, so they can't match an identity that is
        // itself empty.
        sender.systemKey = uuid == GetUUID() || uuid == GetKeyServerUdn() || uuid == GetLocatorUdn() ? 1 : 0;
        t_verifiedSender = sender;
      }
    }
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  if (token != nullptr) ReleaseValueObject(token);
  return result;
}

int ZentorrSecurity::ValidateSecurityPragma(const char* message) {
  if (message == nullptr) return 0;
  try {
    // The token's line is removed from this copy only, and the caller's text stays complete.
    BufferHolder buffer;
    if (membuffer_assign_str(&buffer.m, message) != 0) return 0;
    return ValidateSecurityPragma(&buffer.m);
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
  }
  return 0;
}

int ZentorrSecurity::UpnpSecurityCallback(int type, void* message, void* cookie) {
  if (cookie == nullptr) return UPNP_E_INVALID_PARAM;
  ZentorrSecurity* self = static_cast<ZentorrSecurity*>(cookie);
  membuffer* buffer = static_cast<membuffer*>(message);
  // The SDK reads 0 as "go on" and an error code as a refusal, the reverse of the 1 and 0 used by
  // the methods called here.
  if (type == UPNP_SECURITY_OUTGOING_MESSAGE) {
    if ((self->m_mode.load() & kSign) == 0) return 0;
    return self->InsertSecurityPragma(buffer) != 0 ? 0 : UPNP_E_BAD_HTTPMSG;
  }
  if (type == UPNP_SECURITY_INCOMING_MESSAGE) {
    ClearVerifiedSender();
    // Returning here keeps the count right: ValidateSecurityPragma notes an unvalidated message
    // itself, and going on to it would count this one twice.
    if (!self->ValidationOn()) {
      self->NoteUnvalidated(buffer);
      return 0;
    }
    return self->ValidateSecurityPragma(buffer) != 0 ? 0 : UPNP_E_BAD_HTTPMSG;
  }
  return UPNP_E_INVALID_PARAM;
}
