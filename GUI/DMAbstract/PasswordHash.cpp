// PasswordHash.cpp: salted PBKDF2 hashes of local passwords (libgcrypt) and the legacy Base64 form.
#include "PasswordHash.h"

#include "System/Base64.h"

#include <QByteArray>
#include <QStringList>

#include <gcrypt.h>

#include <memory>

namespace {
constexpr int kSaltBytes = 16;
constexpr int kHashBytes = 32;

void EnsureGcrypt() {
  // Whoever is first in the process initialises the library; the control point does the same.
  if (gcry_control(GCRYCTL_INITIALIZATION_FINISHED_P) == 0) {
    gcry_check_version(nullptr);
    gcry_control(GCRYCTL_DISABLE_SECMEM, 0);
    gcry_control(GCRYCTL_INITIALIZATION_FINISHED, 0);
  }
}

bool Derive(const QByteArray& password, const QByteArray& salt, int iterations, QByteArray* out) {
  EnsureGcrypt();
  QByteArray key(kHashBytes, '\0');
  const gcry_error_t err =
      gcry_kdf_derive(password.constData(), static_cast<size_t>(password.size()), GCRY_KDF_PBKDF2,
                      GCRY_MD_SHA256, salt.constData(), static_cast<size_t>(salt.size()),
                      static_cast<unsigned long>(iterations), static_cast<size_t>(key.size()), key.data());
  if (err != 0) return false;
  *out = key;
  return true;
}

// Equal length and bytes, in time that depends on the length only.
bool SameBytes(const QByteArray& a, const QByteArray& b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (qsizetype i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}
}  // namespace

namespace PasswordHash {

QString Make(const QString& password) {
  EnsureGcrypt();
  QByteArray salt(kSaltBytes, '\0');
  gcry_randomize(salt.data(), static_cast<size_t>(salt.size()), GCRY_STRONG_RANDOM);
  QByteArray key;
  if (!Derive(password.toUtf8(), salt, kIterations, &key)) return QString();
  return QLatin1String(kPrefix) + QString::number(kIterations) + QLatin1Char('$') +
         QString::fromLatin1(salt.toBase64()) + QLatin1Char('$') + QString::fromLatin1(key.toBase64());
}

bool Check(const QString& stored, const QString& entered, bool* legacy) {
  if (legacy != nullptr) *legacy = false;
  if (!stored.startsWith(QLatin1String(kPrefix))) {
    if (stored.isEmpty()) return false;
    const bool ok = SameBytes(stored.toLatin1(), LegacyEncode(entered).toLatin1());
    if (legacy != nullptr) *legacy = ok;
    return ok;
  }
  const QStringList parts = stored.mid(static_cast<qsizetype>(qstrlen(kPrefix))).split(QLatin1Char('$'));
  if (parts.size() != 3) return false;
  bool numeric = false;
  const int iterations = parts[0].toInt(&numeric);
  const QByteArray salt = QByteArray::fromBase64(parts[1].toLatin1());
  const QByteArray expected = QByteArray::fromBase64(parts[2].toLatin1());
  if (!numeric || iterations < 1 || salt.isEmpty() || expected.size() != kHashBytes) return false;
  QByteArray key;
  if (!Derive(entered.toUtf8(), salt, iterations, &key)) return false;
  return SameBytes(key, expected);
}

QString LegacyEncode(const QString& text) {
  const QByteArray bytes = text.toLatin1();
  char* out = nullptr;
  if (Base64::Encode(reinterpret_cast<const unsigned char*>(bytes.constData()),
                     static_cast<unsigned>(bytes.size()), &out, nullptr) != 1 ||
      out == nullptr) {
    return QString();
  }
  std::unique_ptr<char[]> owned(out);
  return QString::fromLatin1(owned.get());
}

QString LegacyDecode(const QString& text) {
  if (text.isEmpty()) return QString();
  const QByteArray bytes = text.toLatin1();
  unsigned char* out = nullptr;
  int length = 0;
  if (Base64::Decode(bytes.constData(), static_cast<unsigned>(bytes.size()), &out, &length) != 1 ||
      out == nullptr)
    return QStringLiteral("");
  std::unique_ptr<unsigned char[]> owned(out);
  QString decoded = QStringLiteral("");
  for (int i = 0; i < length; ++i) {
    if (owned[i] != 0) decoded += QChar(static_cast<ushort>(owned[i]));
  }
  return decoded;
}

}  // namespace PasswordHash
