// Membuffer.cpp: the SDK's growable byte buffer.
#include "UpnpSdkBuffer.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int kOutOfMemory = -104;
constexpr int kOutOfBounds = -506;
constexpr size_t kDefaultIncrement = 5;

// Grows the allocation so that `wanted` bytes and the trailing NUL fit.
int Reserve(membuffer* m, size_t wanted) {
  if (wanted < m->capacity && m->buf) return 0;
  size_t inc = m->size_inc ? m->size_inc : kDefaultIncrement;
  size_t cap = wanted + inc;
  if (cap < m->capacity * 2) cap = m->capacity * 2;
  if (cap <= wanted) return kOutOfMemory;  // overflow
  char* p = static_cast<char*>(std::realloc(m->buf, cap + 1));
  if (!p) return kOutOfMemory;
  m->buf = p;
  m->capacity = cap;
  return 0;
}

}  // namespace

extern "C" void membuffer_init(membuffer* m) {
  if (!m) return;
  m->buf = nullptr;
  m->length = 0;
  m->capacity = 0;
  m->size_inc = kDefaultIncrement;
}

extern "C" void membuffer_destroy(membuffer* m) {
  if (!m) return;
  std::free(m->buf);
  size_t inc = m->size_inc;
  membuffer_init(m);
  m->size_inc = inc ? inc : kDefaultIncrement;
}

extern "C" int membuffer_set_size(membuffer* m, size_t new_length) {
  if (!m) return kOutOfBounds;
  if (int r = Reserve(m, new_length)) return r;
  if (new_length > m->length) std::memset(m->buf + m->length, 0, new_length - m->length);
  m->length = new_length;
  m->buf[m->length] = 0;
  return 0;
}

extern "C" int membuffer_assign(membuffer* m, const void* buf, size_t buf_len) {
  if (!m) return kOutOfBounds;
  if (!buf) {
    membuffer_destroy(m);
    return 0;
  }
  if (int r = Reserve(m, buf_len)) return r;
  std::memmove(m->buf, buf, buf_len);
  m->length = buf_len;
  m->buf[buf_len] = 0;
  return 0;
}

extern "C" int membuffer_assign_str(membuffer* m, const char* c_str) {
  return membuffer_assign(m, c_str, c_str ? std::strlen(c_str) : 0);
}

extern "C" int membuffer_append(membuffer* m, const void* buf, size_t buf_len) {
  if (!m) return kOutOfBounds;
  return membuffer_insert(m, buf, buf_len, m->length);
}

extern "C" int membuffer_append_str(membuffer* m, const char* c_str) {
  return membuffer_append(m, c_str, c_str ? std::strlen(c_str) : 0);
}

extern "C" int membuffer_insert(membuffer* m, const void* buf, size_t buf_len, size_t index) {
  if (!m || index > m->length) return kOutOfBounds;
  if (!buf || buf_len == 0) return 0;
  if (m->length + buf_len < m->length) return kOutOfMemory;
  // The source may lie inside our own buffer; copy it before realloc moves it.
  char* copy = nullptr;
  if (m->buf && static_cast<const char*>(buf) >= m->buf &&
      static_cast<const char*>(buf) < m->buf + m->capacity + 1) {
    copy = static_cast<char*>(std::malloc(buf_len));
    if (!copy) return kOutOfMemory;
    std::memcpy(copy, buf, buf_len);
    buf = copy;
  }
  int r = Reserve(m, m->length + buf_len);
  if (r == 0) {
    std::memmove(m->buf + index + buf_len, m->buf + index, m->length - index);
    std::memcpy(m->buf + index, buf, buf_len);
    m->length += buf_len;
    m->buf[m->length] = 0;
  }
  std::free(copy);
  return r;
}

extern "C" void membuffer_delete(membuffer* m, size_t index, size_t num_bytes) {
  if (!m || !m->buf || index >= m->length || num_bytes == 0) return;
  if (num_bytes > m->length - index) num_bytes = m->length - index;
  std::memmove(m->buf + index, m->buf + index + num_bytes, m->length - index - num_bytes);
  m->length -= num_bytes;
  m->buf[m->length] = 0;
}

extern "C" char* membuffer_detach(membuffer* m) {
  if (!m) return nullptr;
  char* p = m->buf;
  if (!p) p = static_cast<char*>(std::calloc(1, 1));
  size_t inc = m->size_inc;
  membuffer_init(m);
  m->size_inc = inc ? inc : kDefaultIncrement;
  return p;
}

extern "C" void membuffer_attach(membuffer* m, char* new_buf, size_t buf_len) {
  if (!m) return;
  std::free(m->buf);
  m->buf = new_buf;
  m->length = new_buf ? buf_len : 0;
  m->capacity = new_buf ? buf_len : 0;
  if (new_buf) new_buf[buf_len] = 0;
}

extern "C" int membuffer_strindex(const membuffer* m, const char* text, size_t start) {
  if (!m || !m->buf || !text || start > m->length) return -1;
  size_t n = std::strlen(text);
  if (n == 0) return static_cast<int>(start);
  if (n > m->length - start) return -1;
  for (size_t i = start; i + n <= m->length; ++i) {
    if (m->buf[i] == text[0] && std::memcmp(m->buf + i, text, n) == 0) return static_cast<int>(i);
  }
  return -1;
}
