// TestFrames.cpp: byte builders of metadata blocks and frames for the tests, written apart from the library.
#include "TestFrames.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace testframes {

Bytes Hex(const std::string& text) {
  Bytes out;
  std::string digits;
  for (const char c : text) {
    if (std::isxdigit(static_cast<unsigned char>(c))) digits += c;
  }
  for (size_t i = 0; i + 1 < digits.size(); i += 2) {
    out.push_back(static_cast<unsigned char>(std::strtoul(digits.substr(i, 2).c_str(), nullptr, 16)));
  }
  return out;
}

Bytes Text(const std::string& text) { return Bytes(text.begin(), text.end()); }

void Append(Bytes& to, const Bytes& more) { to.insert(to.end(), more.begin(), more.end()); }

void Be32(Bytes& to, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) to.push_back(static_cast<unsigned char>(value >> shift));
}

void Be16(Bytes& to, uint16_t value) {
  to.push_back(static_cast<unsigned char>(value >> 8));
  to.push_back(static_cast<unsigned char>(value));
}

Bytes Section(uint32_t type, const Bytes& data) {
  Bytes out;
  Be32(out, type);
  Be32(out, static_cast<uint32_t>(data.size()));
  Append(out, data);
  return out;
}

Bytes TimestampData(uint32_t seconds, uint32_t micro, int16_t zone, int16_t dst) {
  Bytes out;
  Be32(out, seconds);
  Be32(out, micro);
  Be16(out, static_cast<uint16_t>(zone));
  Be16(out, static_cast<uint16_t>(dst));
  return out;
}

Bytes Escape(const Bytes& raw) {
  Bytes out;
  size_t i = 0;
  while (i < raw.size()) {
    if (raw[i] != 0) {
      out.push_back(raw[i++]);
      continue;
    }
    size_t run = 0;
    while (i < raw.size() && raw[i] == 0 && run < 255) {
      ++run;
      ++i;
    }
    out.push_back(0);
    out.push_back(static_cast<unsigned char>(run));
  }
  return out;
}

Bytes Block(const char* magic, const Bytes& rawPayload) {
  const Bytes escaped = Escape(rawPayload);
  Bytes out(magic, magic + 4);
  Be32(out, static_cast<uint32_t>(512 + escaped.size()));
  Append(out, escaped);
  return out;
}

Bytes SecurityBlock(const std::string& token) {
  Bytes data = Text(token);
  data.push_back(0);
  return Block("VRNS", Section(650, data));
}

Frame::Frame(const Bytes& bytes) : m_data(new unsigned char[std::max<size_t>(bytes.size(), 1)]), m_size(0) {
  std::copy(bytes.begin(), bytes.end(), m_data.get());
  m_size = static_cast<unsigned int>(bytes.size());
}

}  // namespace testframes
