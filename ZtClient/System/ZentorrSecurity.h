// ZentorrSecurity.h: the process's one message-security object: signing and checking HTTP messages, and
// its key store.
#ifndef ZT_ZTCLIENT_ZENTORRSECURITY_H
#define ZT_ZTCLIENT_ZENTORRSECURITY_H

#include "System/MutexMap.h"
#include "System/RkGuid.h"
#include "System/ZtMemRef.h"
#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"
#include "System/ZtAutoRef.h"
#include "UpnpSdkBuffer.h"
#include "ZtClientExport.h"

#include <gcrypt.h>
#include <pthread.h>

#include <atomic>
#include <memory>
#include <set>
#include <string>

class ExportedPrivateKey;
class ExportedPublicKey;
class IKeyQuery;
class SecurityConfig;
class SecurityToken;
class ServiceAgent;

namespace ZtClientDetail {
/// The signing key in parsed form and the identity written into tokens.
struct SigningContext;
}  // namespace ZtClientDetail

namespace SECURITY {
/// Hash algorithms of security tokens; 0 is none.
enum HASH_ALG_ID : unsigned int {
  HAN_NONE = 0,
  HAN_CRC32 = 1,
  HAN_SHA1 = 2,
  HAN_RMD160 = 3,
  HAN_MD5 = 4,
  HAN_SHA256 = 5
};
/// The header line that carries a token.
inline constexpr const char* PRAGMA_FMT = "PRAGMA: %s\r\n";
/// The encoding name written into tokens.
inline constexpr const char* DEFAULT_ENCODE = "RSA";
}  // namespace SECURITY

namespace ZENTORR {
/// The configuration file and its section holding the security settings.
inline constexpr const char* CONFIG_FILE = "Private/Config.xml";
/// The older file that held the security settings alone.
inline constexpr const char* SECURITY_FILE = "Private/Security.xml";
/// Prefix of a device's runtime description file name.
inline constexpr const char* RUNTIME_DDF_PREFIX = "Rtm";
}  // namespace ZENTORR

/// The message security of a process: one object of static lifetime (the
/// control point's class-wide `security`), made while the control point
/// library loads. It installs the UPnP SDK's security hook then (or, in a
/// process started outside its device directory, at the first Enable once it
/// is in it), which inserts a
/// "PRAGMA: {UUID=..;HASH=..;ENC=RSA;SIG=..;}" line right after the start
/// line of every HTTP message sent, and checks that line in every message
/// received while validation is on (mode bit 1; bit 2 signs). The signature
/// is raw RSA (256-bit keys, no padding) over the bare digest, which is what
/// the installation's peers speak. It also keeps the keys: the security
/// configuration with the local key pair, the key server's and locator's
/// keys, a cache of peers' public keys and their look-up through the system
/// manager's registry, and their file.
///
/// The message path (insertion, validation, the hook, signing and checking)
/// answers 0 for a failure and never throws; operations that set something
/// up throw `CRkException`. Thread safety: the hook runs on many SDK threads
/// at once; the signing key and identity are one immutable context swapped
/// atomically, the mode is atomic, and the configuration is guarded by a
/// lock of its own. The key cache's lock is held across a look-up, a
/// registry request included (lock order: key cache, permanent keys,
/// configuration).
///
/// The order of the virtual operations is an interface between deliverables
/// (the device runtime calls through it): never reorder, insert or remove one.
class ZTCLIENT_EXPORT ZentorrSecurity : public Zentorr<StaticRef<MultiLock>> {
 public:
  static constexpr SECURITY::HASH_ALG_ID DEFAULT_HASH_ID = SECURITY::HAN_SHA1;
  static const char* const DEFAULT_HASH;
  static const char* const DEFAULT_ENCODE;

  ZentorrSecurity();
  ~ZentorrSecurity() override;
  /// With `servesSdk` false the object signs and checks only what its callers
  /// hand it and never becomes the SDK's process-wide hook: the SDK would
  /// otherwise call into a derived object from its own threads before that
  /// object's construction ends.
  explicit ZentorrSecurity(bool servesSdk);
  ZentorrSecurity(const ZentorrSecurity&) = delete;
  ZentorrSecurity& operator=(const ZentorrSecurity&) = delete;

  // ---- virtual operations, in their fixed order ---------------------------
  /// Stores `mode` with bit 2 and the locally required bits added. Installs
  /// the SDK's hook if that failed while the library loaded (the library map
  /// naming the token class is read from the working directory); throws -20
  /// and keeps the mode when validation is asked for and the hook can't be
  /// installed.
  virtual void Enable(unsigned int mode);
  /// Signing on, validation only where required locally.
  virtual void Disable();
  /// As Disable; also empties the key cache and releases the key agent.
  virtual void Reset();
  /// A new 256-bit key pair into the two objects; -7 for a null one.
  virtual void GenerateKeyPair(ExportedPrivateKey* privateKey, ExportedPublicKey* publicKey);
  /// A new 256-bit key pair; the caller owns both S-expressions.
  virtual void GenerateKeyPair(gcry_sexp_t& privateKey, gcry_sexp_t& publicKey);
  virtual void SetLocalKeyPair(ExportedPrivateKey* privateKey, ExportedPublicKey* publicKey);
  virtual void SetLocalKeyPair(gcry_sexp_t privateKey, gcry_sexp_t publicKey);
  /// Copies the requested keys out (either may be null); 0 when one is missing.
  virtual int GetLocalKeyPair(ExportedPrivateKey* privateKey, ExportedPublicKey* publicKey);
  virtual void SetUUID(const char* uuid);
  virtual std::string GetUUID();
  /// The mode; without the SDK's hook, never the validation bit.
  virtual unsigned int GetMode();
  virtual void SetKeyServerUdn(const char* udn);
  virtual std::string GetKeyServerUdn();
  virtual void SetKeyServerPublicKey(ExportedPublicKey* key);
  virtual void SetLocatorUdn(const char* udn);
  virtual std::string GetLocatorUdn();
  virtual void SetLocatorPublicKey(ExportedPublicKey* key);
  virtual void SetRegistered(int registered);
  virtual int IsRegistered();
  /// A new token for the data, one reference for the caller.
  virtual SecurityToken* GenerateSecurityToken(SECURITY::HASH_ALG_ID id, unsigned char* data,
                                               unsigned int length);
  virtual SecurityToken* GenerateSecurityToken(unsigned char* data, unsigned int length);
  /// Fills `token` for the data: HASH and SIG always, UUID and ENC when empty.
  virtual void GenerateSecurityToken(SECURITY::HASH_ALG_ID id, unsigned char* data, unsigned int length,
                                     SecurityToken* token);
  virtual void GenerateSecurityToken(unsigned char* data, unsigned int length, SecurityToken* token);
  /// The text form of the buffer forms below: 1 when signed or signing is
  /// off (a text without a start line stays as it is), 0 on failure.
  virtual int InsertSecurityPragma(SECURITY::HASH_ALG_ID id, std::string& message);
  virtual int InsertSecurityPragma(std::string& message);
  /// Inserts the header line after the start line: 1 done or signing off, 0 not.
  virtual int InsertSecurityPragma(SECURITY::HASH_ALG_ID id, membuffer* message);
  virtual int InsertSecurityPragma(membuffer* message);
  /// 1 when the message is accepted; with validation on its header is removed.
  virtual int ValidateSecurityPragma(membuffer* message);
  /// As the buffer form; the text is not changed.
  virtual int ValidateSecurityPragma(const char* message);
  virtual int GetPublicKey(const char* udn, ExportedPublicKey* key);
  virtual void SetPublicKey(const char* udn, ExportedPublicKey* key, int permanent);
  /// The value-types factory with one reference for the caller, or null.
  virtual ZentorrFactory* GetFactory();
  /// Sets the plain key query (not counted) and returns it; -7 for null.
  virtual IKeyQuery* SetKeyQuery(IKeyQuery* query);
  /// Registers the key-query object (id 770 or the IKeyQuery GUID), one
  /// reference held: 1, or -9 null, -7 other id or no interface (0 for an
  /// object without the GUID in the GUID form).
  virtual int RegisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* object);
  virtual int RegisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* object);
  virtual int UnregisterInterface(int id, Zentorr<DynamicRef<MultiLock>>* object);
  virtual int UnregisterInterface(const CRkGuid& iid, Zentorr<DynamicRef<MultiLock>>* object);
  /// The configuration with one reference for the caller.
  virtual SecurityConfig* GetConfig();
  /// Replaces the configuration and takes its private key as signing key.
  virtual int SetConfig(SecurityConfig* config);
  /// Empties the key cache, and the permanent keys too when `all` is set.
  virtual void ClearCache(int all);
  /// Saves the configuration as `section` of `path`, with a new key pair
  /// first when `newKeys` is set: 1, or 0.
  virtual int ToFile(const char* path, const char* section, int newKeys);
  /// Loads the configuration from `section` of `path`: 1, or 0.
  virtual int FromFile(const char* path, const char* section);
  /// 1 and a new S-expression owned by the caller, or 0.
  virtual int GetPublicKey(const char* udn, gcry_sexp_t* key);
  /// Takes over `key`: the permanent keys when `permanent` is set, else the cache.
  virtual void SetPublicKey(const char* udn, gcry_sexp_t key, int permanent);
  // ---- end of the virtual operations ----------------------------------------

  /// Maps ids 1 to 5 to libgcrypt's algorithms: 1, or 0.
  static int GetZtToGCryptHashAlgId(SECURITY::HASH_ALG_ID& id, gcry_md_algos& algo);
  /// "CRC32", "SHA1", "RMD160", "MD5", "SHA256"; "" for any other id.
  static std::string GetHashAlgName(SECURITY::HASH_ALG_ID id);
  /// The id of a name (whole and case-sensitive): 1, or 0.
  static int GetHashAlgId(const char* name, SECURITY::HASH_ALG_ID& id);
  /// The digest of the bytes; empty for an unknown id.
  static CZtMemRef<unsigned char, 0> HashCalc(SECURITY::HASH_ALG_ID id, const unsigned char* data,
                                              unsigned int length);
  /// An independent copy of an S-expression: 1, or 0.
  static int CopyGCryptKey(gcry_sexp_t key, gcry_sexp_t* copy);
  /// The hook installed in the UPnP SDK: types 15 (sign) and 16 (check).
  static int UpnpSecurityCallback(int type, void* message, void* cookie);
  /// What the last check of an incoming message on the calling thread found
  /// about its sender: `verified` when the signature checked out (with
  /// validation off nothing is verified), `uuid` the signer, and `systemKey`
  /// when the signer is this process, the key server or the locator, whose
  /// keys come from the configuration rather than from a look-up.
  struct VerifiedSender {
    int verified = 0;
    int systemKey = 0;
    std::string uuid;
  };
  /// The record the buffer form of ValidateSecurityPragma, and the hook for
  /// an incoming message, left on this thread; each such check replaces it,
  /// a failed or skipped one with an empty record. The UPnP SDK runs the
  /// incoming hook on the server thread that then calls the device's action
  /// callback (see UpnpSetSecurityCallback), so an action handler that reads
  /// this before it sends anything itself learns who signed its request.
  static VerifiedSender GetVerifiedSender();
  /// Empties this thread's record.
  static void ClearVerifiedSender();
  /// "Rtm" + the decimal of the first four SHA-1 bytes of `udn` read as a
  /// little-endian number + ".xml": 1, or 0.
  static int GetRuntimeDescriptionFileName(std::string udn, std::string& name);

  /// Removes the first "PRAGMA:" header line and reads its token: 1, or 0.
  /// A token with a field given twice is refused.
  int ParseSecurityPragma(membuffer* message, SecurityToken* token);
  /// The Base64 signature of the data's digest; throws on failure.
  void GenerateSignature(SECURITY::HASH_ALG_ID id, const unsigned char* data, unsigned int length,
                         std::string& text);
  void GenerateSignature(const unsigned char* data, unsigned int length, std::string& text);
  /// Raw RSA of the digest with the signing key: 1 with the value in
  /// standard form (at most 33 bytes), 0 when it does not fit or fails.
  int RSASign(unsigned char* digest, unsigned int digestLength, unsigned char* signature,
              unsigned int* signatureLength);
  /// 1 when the signature value lies in 2 .. n-1 and verifies for the digest.
  int RSAVerify(gcry_sexp_t publicKey, unsigned char* digest, unsigned int digestLength,
                unsigned char* signature, unsigned int signatureLength);
  int ValidateSignature(const unsigned char* data, unsigned int length, const char* hashName,
                        const char* signatureText, gcry_sexp_t publicKey);
  int ValidateSecurityToken(const unsigned char* data, unsigned int length, SecurityToken* token,
                            ExportedPublicKey* publicKey);
  void SetSignPrivKey(gcry_sexp_t privateKey);
  void SetSignPrivKey(ExportedPrivateKey* privateKey);
  void SetSignPrivKey();
  /// The system manager's device-registry agent, one reference held.
  void SetServiceAgent(ServiceAgent* agent);
  int DefaultGetPublicKey(const char* udn, gcry_sexp_t* key);

  // ---- local settings ---------------------------------------------------------
  /// Mode bits this process requires whatever the configuration or a key
  /// server says (bit 1: always validate). Starts from the environment
  /// variable "VARNO_SECURITY_REQUIRED_MODE" (decimal).
  void SetRequiredMode(unsigned int bits);
  unsigned int GetRequiredMode() const { return m_requiredMode.load(); }
  /// Whether, while validating, a message without a "PRAGMA:" line or signed
  /// by a key this process does not hold passes as coming from no verified
  /// sender (off unless set): a peer that answers such callers with what
  /// they may read. A token that fails against a key it holds, or does not
  /// parse, is refused either way.
  void SetAcceptUnverified(bool accept) { m_acceptUnverified.store(accept ? 1 : 0); }
  /// Whether tokens hashed with "CRC32" or "MD5" are accepted (off unless
  /// "VARNO_SECURITY_ALLOW_WEAK_HASH" is "1").
  void SetAllowWeakHashes(int allow) { m_allowWeakHashes.store(allow != 0 ? 1 : 0); }
  /// The key server's public key that a registration reply must carry; null
  /// pins nothing. A copy is kept. Without it, a key server's key that the
  /// configuration holds is the pin.
  void SetPinnedKeyServerKey(ExportedPublicKey* key);
  /// 1 when no key is pinned or `key` equals the pinned one.
  int MatchesPinnedKeyServerKey(ExportedPublicKey* key);
  /// Messages accepted without validation so far.
  unsigned long GetUnvalidatedCount() const { return m_unvalidated.load(); }
  /// "SHA1:" and the hexadecimal SHA-1 of the key's modulus and exponent.
  static std::string Fingerprint(ExportedPublicKey* key);

 private:
  typedef ZtClientDetail::SigningContext SigningContext;

  std::shared_ptr<const SigningContext> Context() const;
  void StoreContext(std::shared_ptr<const SigningContext> context);
  /// Rebuilds the context with `uuid` and the current key.
  void UpdateIdentity(const std::string& uuid);
  /// Stores the mode into the configuration and its mirror.
  void StoreMode(unsigned int mode);
  /// Validation as it applies now: the stored mode, the local requirement,
  /// and a registered key server whose key is held.
  bool ValidationOn();
  /// Counts an incoming message accepted without validation, logged once per sender.
  void NoteUnvalidated(membuffer* message);
  ExportedPublicKey* NewPublicKey();
  ExportedPrivateKey* NewPrivateKey();
  SecurityToken* NewToken();
  static void ReleaseTable(MutexMap<std::string, gcry_sexp_t>& table);
  /// Stores `key` (taken over) in the key cache, keeping it at 256 entries;
  /// with the cache's lock held.
  void CacheInsert(const std::string& udn, gcry_sexp_t key);
  /// Mirrors the configuration's mode, identity and registration; with the
  /// configuration lock held.
  void MirrorConfig();
  /// The key of `udn` from the configuration (own, key server, locator): 1
  /// with a new S-expression, 0 with none; -1 when `udn` is none of them.
  int ConfigKey(const std::string& udn, gcry_sexp_t* key);
  /// Loads the factories, makes the configuration and installs the SDK's
  /// hook, each unless done: true once the hook is installed. A failure is
  /// logged the first time only.
  bool SetUpHook();
  ZentorrFactory* TypesFactory();
  ZentorrFactory* CoreFactory();
  /// Makes the signing context from a private-key S-expression; throws.
  std::shared_ptr<const SigningContext> MakeContext(gcry_sexp_t privateKey, const std::string& uuid);
  /// Makes the signing context from `config`'s key pair, whose public key
  /// must be the private key's public half; throws.
  std::shared_ptr<const SigningContext> ConfigContext(SecurityConfig* config, const std::string& uuid);

  CZtAutoRef<ZentorrFactory> m_factory;
  CZtAutoRef<ZentorrFactory> m_coreFactory;
  std::string m_encoding;
  /// The configuration, one reference; guarded by m_configLock.
  SecurityConfig* m_config;
  /// The registry agent for key look-ups, one reference; guarded by the
  /// key cache's lock.
  ServiceAgent* m_keyAgent;
  /// The key look-ups' own agent of the same service, user id "0", so
  /// that the shared agent keeps its user; guarded by the key cache's lock.
  ServiceAgent* m_keyLookupAgent;
  MutexMap<std::string, gcry_sexp_t> m_keyCache;
  MutexMap<std::string, gcry_sexp_t> m_permanentKeys;
  /// The registered key-query object, one reference; guarded by the key
  /// cache's lock.
  Zentorr<DynamicRef<MultiLock>>* m_keyQueryObject;
  IKeyQuery* m_keyQuery;
  mutable pthread_mutex_t m_configLock;
  std::shared_ptr<const SigningContext> m_context;
  std::atomic<unsigned int> m_mode;
  std::atomic<unsigned int> m_requiredMode;
  std::atomic<int> m_allowWeakHashes;
  std::atomic<unsigned long> m_unvalidated;
  /// 1 while the configuration holds the registered flag and a key server's key.
  std::atomic<int> m_autoValidate{0};
  std::atomic<int> m_acceptUnverified{0};
  /// Senders already logged as unvalidated, bounded; guarded by m_configLock.
  std::set<std::string> m_unvalidatedSenders;
  /// The pinned key server's modulus and exponent (Base64); empty none.
  std::string m_pinnedN;
  std::string m_pinnedE;
  std::atomic<bool> m_hookInstalled;
  /// Whether this object is (or becomes) the SDK's hook; m_hookInstalled then
  /// says it is.
  const bool m_servesSdk;
  /// Whether the first failure of SetUpHook was logged; later ones are not.
  std::atomic<bool> m_setupFailureLogged{false};
};

#endif
