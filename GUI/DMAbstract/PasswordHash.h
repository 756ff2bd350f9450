// PasswordHash.h: the stored form of local passwords and the one check of an entered password.
#ifndef ZT_DMABSTRACT_PASSWORDHASH_H
#define ZT_DMABSTRACT_PASSWORDHASH_H

#include <QString>

namespace PasswordHash {
/// Start of the stored hash form: "$pbkdf2-sha256$<iterations>$<salt>$<hash>" (Base64 parts).
inline constexpr const char* kPrefix = "$pbkdf2-sha256$";
/// Iterations of a new hash.
inline constexpr int kIterations = 100000;

/// The stored form of `password`: PBKDF2 over SHA-256 with a new random salt. Empty when libgcrypt
/// fails (the caller then stores nothing).
QString Make(const QString& password);
/// Whether `entered` matches `stored`, compared in constant time. `stored` is the hash form or
/// the legacy form (the framework's Base64 of the Latin-1 bytes, extra "=" included); `legacy`
/// tells which matched, so that a legacy password can be replaced after a successful check.
bool Check(const QString& stored, const QString& entered, bool* legacy);
/// The framework's Base64 of the Latin-1 bytes of `text` (the legacy stored form).
QString LegacyEncode(const QString& text);
/// The Latin-1 text of the framework's Base64 `text`; zero bytes are dropped; a null text for an
/// empty one and an empty text for one the decoder refuses.
QString LegacyDecode(const QString& text);
}  // namespace PasswordHash

#endif
