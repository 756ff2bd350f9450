// k2_variant.cpp: the variant's setters, getters and deep copy.
#include "Toolkit/k2_variant.h"

#include <cstdlib>
#include <cstring>

k2_variant::k2_variant() : type(0), number{}, bytes(nullptr), byte_count(0) {}

k2_variant::k2_variant(const k2_variant& other) : k2_variant() { copy(other); }

k2_variant& k2_variant::operator=(const k2_variant& other) {
  if (&other == this) return *this;
  return copy(other);
}

k2_variant::~k2_variant() { std::free(bytes); }

k2_variant& k2_variant::copy(const k2_variant& other) {
  if (&other == this) return *this;
  clear();
  type = other.type;
  number = other.number;
  if (other.bytes != nullptr) {
    bytes = static_cast<unsigned char*>(std::malloc(other.byte_count > 0 ? other.byte_count : 1));
    if (bytes != nullptr) {
      if (other.byte_count > 0) std::memcpy(bytes, other.bytes, other.byte_count);
      byte_count = other.byte_count;
    }
  }
  text = other.text;
  return *this;
}

int k2_variant::clear() {
  type = 0;
  number = {};
  std::free(bytes);
  bytes = nullptr;
  byte_count = 0;
  text = "";
  return 0;
}

int k2_variant::set_signed_integer(int32_t v) {
  clear();
  type = 1;
  number.l = v;
  return 0;
}

int k2_variant::set_unsigned_integer(uint32_t v) {
  clear();
  type = 2;
  number.ul = v;
  return 0;
}

int k2_variant::set_floating_point(double v) {
  clear();
  type = 3;
  number.d = v;
  return 0;
}

int k2_variant::set_bytes(const unsigned char* p, uint32_t n) {
  clear();
  if (p == nullptr && n > 0) return -1;
  bytes = static_cast<unsigned char*>(std::malloc(n));
  if (bytes == nullptr) return -1;
  if (n > 0) std::memcpy(bytes, p, n);
  byte_count = n;
  type = 4;
  return 0;
}

int k2_variant::set_string(const k2_string& s) {
  clear();
  type = 5;
  text = s;
  return 0;
}

int k2_variant::get_signed_integer(int32_t& out) const {
  if (type != 1) return -1;
  out = number.l;
  return 0;
}

int k2_variant::get_unsigned_integer(uint32_t& out) const {
  if (type != 2) return -1;
  out = number.ul;
  return 0;
}

int k2_variant::get_floating_point(double& out) const {
  if (type != 3) return -1;
  out = number.d;
  return 0;
}

int k2_variant::get_bytes(unsigned char** out, uint32_t& n) const {
  if (type != 4 || out == nullptr) return -1;
  *out = bytes;
  n = byte_count;
  return 0;
}

int k2_variant::get_string(k2_string& out) const {
  if (type != 5) return -1;
  out = text;
  return 0;
}
