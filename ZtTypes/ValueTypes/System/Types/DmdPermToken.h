// DmdPermToken.h: permission tokens and the grammar of their names.
#ifndef ZT_VALUETYPES_TYPES_DMDPERMTOKEN_H
#define ZT_VALUETYPES_TYPES_DMDPERMTOKEN_H

#include "System/DmdBase.h"
#include "System/DmdPermTokenUtil.h"
#include "ZtValueTypesExport.h"

#include <cstdarg>
#include <cstdint>
#include <string>

/// A permission token: database id and name. A name is "urn:" and 2 to 11
/// parts separated by "#". `SetName(std::string)` and the XML reader store a
/// name unchanged; only composing from parts checks it.
///
/// The variadic lists of `SetName` and `GetName` end with a typed null
/// pointer (`(const char*)nullptr`, `(std::string*)nullptr`). In a `GetName`
/// list, SkipMarker() passes a part over without touching its place.
/// Failures throw CRkException ("System/MsgDmdTypes").
class ZTVALUETYPES_EXPORT CDmdPermToken : public CDmdBase {
 public:
  using CDmdBase::operator=;
  using CDmdBase::Clone;

  CDmdPermToken();
  CDmdPermToken(const CDmdPermToken& other);
  ~CDmdPermToken() override;

  /// C3E756F9-FCD4-4aff-B0CF-C8B795E4D74D
  static CRkGuid Guid() { return CRkGuid(0xC3E756F9u, 0xFCD4, 0x4AFF, 0xB0CFC8B795E4D74Dull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  void Clear() override;
  RK_BOOL ToXmlAux(XMLElement& element) override;
  RK_BOOL FromXmlAux(XMLElement& element) override;

  virtual CDmdPermToken& operator=(const CDmdPermToken& other);
  /// As operator=, but the name only up to its first NUL.
  virtual CDmdPermToken& Clone(const CDmdPermToken& other);
  virtual void SetDbId(int id);
  virtual int GetDbId() const;
  /// Stores `name` whole, without any check.
  virtual void SetName(const std::string& name);
  /// Composes "urn:part1#part2#..." from 2 to 11 parts; the further parts are
  /// `const char*` and the list ends with a null. Throws -7 for a null, empty
  /// or "#"-holding part, -1 for a twelfth part; the name is then unchanged.
  virtual void SetName(const char* part1, const char* part2, ...);
  /// Splits the name after its first ":" at each "#" into the places (each a
  /// `std::string*` or SkipMarker(), the list ending with a null); places
  /// beyond the last part are emptied. 0 when the name holds no ":". Throws
  /// -1 when more than 10 places would have to be emptied.
  virtual int GetName(std::string* place1, ...);
  virtual const std::string& GetName() const;

  void ClearThis();
  /// Throws unless `part` may stand at the 1-based `position` of a name.
  void SetNameCheckTokenField(const char* part, unsigned int position);
  /// Empties the places from `cursor` up to the terminating null, counting
  /// them in `count`; `cursor` is the argument list of the remaining places.
  void GetNameClearBuffs(va_list& cursor, unsigned int& count);

  /// The place that `GetName` passes over.
  static std::string* SkipMarker() { return reinterpret_cast<std::string*>(intptr_t(-1)); }

 private:
  int m_dbId;
  std::string m_name;
};

#endif
