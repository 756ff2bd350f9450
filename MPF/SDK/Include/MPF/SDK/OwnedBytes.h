// OwnedBytes.h: a byte array allocated with array new and the one owner that frees it.
#ifndef MPF_SDK_OWNEDBYTES_H
#define MPF_SDK_OWNEDBYTES_H

namespace MPF_SDK {

/// Owns `data` (from new[]) and knows its length; moving hands the array over.
class OwnedBytes {
 public:
  OwnedBytes() = default;
  OwnedBytes(unsigned char* data, unsigned length) : m_data(data), m_length(length) {}
  OwnedBytes(OwnedBytes&& other) noexcept : m_data(other.m_data), m_length(other.m_length) {
    other.m_data = nullptr;
    other.m_length = 0;
  }
  OwnedBytes& operator=(OwnedBytes&& other) noexcept {
    if (this != &other) {
      delete[] m_data;
      m_data = other.m_data;
      m_length = other.m_length;
      other.m_data = nullptr;
      other.m_length = 0;
    }
    return *this;
  }
  OwnedBytes(const OwnedBytes&) = delete;
  OwnedBytes& operator=(const OwnedBytes&) = delete;
  ~OwnedBytes() { delete[] m_data; }

  const unsigned char* Data() const { return m_data; }
  unsigned Length() const { return m_length; }

 private:
  unsigned char* m_data = nullptr;
  unsigned m_length = 0;
};

}  // namespace MPF_SDK

#endif
