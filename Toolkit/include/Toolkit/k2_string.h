// k2_string.h: the utility library's heap-held text with value semantics.
#ifndef TOOLKIT_K2_STRING_H
#define TOOLKIT_K2_STRING_H

#include <cstdarg>
#include <cstdint>

#include "ToolkitExport.h"

template <typename T>
class k2_list;

/// A NUL-terminated byte string held in a buffer of the C allocator, with two
/// empty states: unset (no buffer, equal to a null pointer) and empty (a lone
/// NUL). Every lengthening operation allocates exactly the new size; failures
/// are -1 results, never exceptions. Numbers are read and written in the C
/// locale whatever the process locale is. One string is used by one thread at
/// a time.
class TOOLKIT_EXPORT k2_string {
 public:
  k2_string();
  k2_string(const char* text);
  k2_string(const k2_string& other);
  explicit k2_string(double v);
  /// As from_long / from_ulong; a base other than 10 or 16 leaves the string unset.
  k2_string(int32_t v, int base);
  k2_string(uint32_t v, int base);
  virtual ~k2_string();

  /// Replaces the text by a copy of `text` (null: unset).
  k2_string& copy(const char* text);
  k2_string& operator=(const char* text);
  k2_string& operator=(const k2_string& other);

  /// The buffer itself (writable), null when unset.
  char* c_str() const { return buffer; }
  int length() const { return size == 0 ? 0 : size - 1; }

  /// Both set and byte-equal, or both absent; unset equals a null pointer, not "".
  bool operator==(const char* text) const;
  bool operator==(const k2_string& other) const;
  bool operator!=(const char* text) const { return !(*this == text); }
  bool operator!=(const k2_string& other) const { return !(*this == other); }

  int find_first(const k2_string& needle) const;
  int find_last(const k2_string& needle) const;
  bool contains(const char* text) const;
  /// True only when `text` is strictly shorter than the string.
  bool begins_with(const char* text) const;
  bool ends_with(const char* text) const;

  int cond_chomp(char c);
  int cond_chomp(const k2_string& tail);
  /// Removes the first `n` characters; -1 and no change for `n` outside 0 to length().
  int munch(int n);
  int trim();
  int clip();
  int trim_and_clip();
  /// ASCII case mapping, as the C locale does it.
  int to_upper();
  int to_lower();
  /// Removes every `c`; a string left without characters becomes unset.
  int remove(char c);
  k2_string& operator--();

  /// The `count` bytes from `start`; an unset string when the range leaves the text.
  k2_string sub_string(int start, int count) const;
  k2_string operator+(const char* text) const;
  k2_string operator+(const k2_string& other) const;
  k2_string& operator+=(const char* text);
  k2_string& operator+=(const k2_string& other);

  /// Appends the non-empty pieces between separators to `out`; 0. An empty
  /// separator text is refused with -1.
  int split(char sep, k2_list<k2_string>& out) const;
  int split(const k2_string& sep, k2_list<k2_string>& out) const;

  int32_t to_long(int base) const;
  uint32_t to_ulong(int base) const;
  double to_double() const;
  int from_long(int32_t v, int base);
  int from_ulong(uint32_t v, int base);
  int from_double(double v);

  int format(const char* fmt, ...) __attribute__((format(printf, 2, 3)));
  int format(const char* fmt, va_list* args);

  static char encode_byte(unsigned char v);
  static unsigned char decode_char(char c);
  /// Base64 of `n` bytes; unset for no data.
  static k2_string to_base64(const unsigned char* data, int32_t n);
  /// Decodes into a new buffer (the caller frees it), always NUL-terminated;
  /// the number of bytes decoded, or -1.
  int from_base64(unsigned char** out) const;

 private:
  /// Takes ownership of a malloc'd text of `length` bytes.
  void adopt(char* text, int length);

  char* buffer;
  int size;
};

#endif
