// k2_variant.h: one value of one of five kinds, with typed setters and getters that never convert.
#ifndef TOOLKIT_K2_VARIANT_H
#define TOOLKIT_K2_VARIANT_H

#include <cstdint>

#include "Toolkit/k2_string.h"
#include "ToolkitExport.h"

/// Nothing (0), a signed (1) or unsigned (2) 32-bit integer, a double (3), a
/// byte block (4) or a text (5). A getter of another kind answers -1 and
/// leaves its output alone. Copies are deep.
class TOOLKIT_EXPORT k2_variant {
 public:
  k2_variant();
  k2_variant(const k2_variant& other);
  k2_variant& operator=(const k2_variant& other);
  virtual ~k2_variant();

  k2_variant& copy(const k2_variant& other);
  /// Kind 0, no block, the text empty (not unset).
  int clear();
  int set_signed_integer(int32_t v);
  int set_unsigned_integer(uint32_t v);
  int set_floating_point(double v);
  /// A copy of `n` bytes; -1 (kind 0) when it cannot be made or `p` is null with bytes to copy.
  int set_bytes(const unsigned char* p, uint32_t n);
  int set_string(const k2_string& s);
  int get_type() const { return type; }
  int get_signed_integer(int32_t& out) const;
  int get_unsigned_integer(uint32_t& out) const;
  int get_floating_point(double& out) const;
  /// The variant's own block, valid until the next change of the variant.
  int get_bytes(unsigned char** out, uint32_t& n) const;
  int get_string(k2_string& out) const;

 private:
  int type;
  union {
    int32_t l;
    uint32_t ul;
    double d;
  } number;
  unsigned char* bytes;
  uint32_t byte_count;
  k2_string text;
};

#endif
