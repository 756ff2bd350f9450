// UuidLiteral.h: interface and class ids written in their text form and turned into records at compile time.
#ifndef MPF_SDK_UUIDLITERAL_H
#define MPF_SDK_UUIDLITERAL_H

#include "RkFoundation/RkUuid.h"

#include <cstddef>

namespace MPF_SDK {

namespace UuidLiteralDetail {

constexpr unsigned char HexValue(char c) {
  return c >= '0' && c <= '9'   ? static_cast<unsigned char>(c - '0')
         : c >= 'A' && c <= 'F' ? static_cast<unsigned char>(c - 'A' + 10)
         : c >= 'a' && c <= 'f' ? static_cast<unsigned char>(c - 'a' + 10)
                                : throw "not a hexadecimal digit";  // a compile error in constant evaluation
}

}  // namespace UuidLiteralDetail

/// The record of an id written as "XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX": the bytes in
/// the order of the text, as RkUuidToString writes them. A malformed literal does not
/// compile where the result initialises a constexpr variable.
template <std::size_t N>
constexpr _RK_UUID MakeUuid(const char (&text)[N]) {
  static_assert(N == RK_UUID_STRING_LENGTH + 1, "an id literal has 36 characters");
  _RK_UUID id{};
  std::size_t at = 0;
  for (int i = 0; i < 16; ++i) {
    if (text[at] == '-') ++at;
    id.uc[i] = static_cast<unsigned char>(UuidLiteralDetail::HexValue(text[at]) << 4 |
                                          UuidLiteralDetail::HexValue(text[at + 1]));
    at += 2;
  }
  return id;
}

}  // namespace MPF_SDK

#endif
