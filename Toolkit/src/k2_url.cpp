// k2_url.cpp: parsing and building request-style URLs.
#include "Toolkit/k2_url.h"

#include <string>

namespace {
/// The first and second non-empty pieces of `text` split at `sep`; the number of pieces.
template <typename Sep>
int FirstTwo(const k2_string& text, const Sep& sep, k2_string* first, k2_string* second) {
  k2_list<k2_string> pieces;
  text.split(sep, pieces);
  if (pieces.iter_begin() == 0) *first = *pieces.iter_data();
  pieces.iter_next();
  if (pieces.iter_valid()) *second = *pieces.iter_data();
  return pieces.get_count();
}
}  // namespace

k2_url::k2_url() = default;

k2_url::~k2_url() = default;

int k2_url::set_url(const k2_string& url) {
  k2_string rest;
  const int parts = FirstTwo(url, k2_string("://"), &protocol, &rest);
  if (parts < 2) return -1;
  k2_string query;
  if (FirstTwo(rest, '?', &function, &query) < 2) return -1;
  args.clear();
  k2_list<k2_string> pairs;
  query.split('&', pairs);
  for (pairs.iter_begin(); pairs.iter_valid(); pairs.iter_next()) {
    k2_string key;
    k2_string value;
    if (FirstTwo(*pairs.iter_data(), '=', &key, &value) == 0) return -1;
    args.add(key, value);
  }
  return 0;
}

k2_string k2_url::get_url() {
  std::string text = protocol.c_str() != nullptr ? protocol.c_str() : "";
  text += "://";
  if (function.c_str() != nullptr) text += function.c_str();
  if (args.iter_begin() == 0) {
    text += '?';
    for (bool first = true; args.iter_valid(); args.iter_next(), first = false) {
      if (!first) text += '&';
      text += args.iter_key()->c_str();
      text += '=';
      const k2_string* value = args.iter_data();
      if (value != nullptr && value->c_str() != nullptr) text += value->c_str();
    }
  }
  return k2_string(text.c_str());
}

int k2_url::set_protocol(const k2_string& p) {
  protocol = p;
  return 0;
}

int k2_url::set_function(const k2_string& f) {
  function = f;
  return 0;
}

k2_string k2_url::get_arg(const k2_string& key) const {
  const k2_string* value = args.get(key);
  return value != nullptr ? *value : k2_string();
}

int k2_url::set_arg_hash(k2_hash<k2_string>& h) {
  args.clear();
  for (h.iter_begin(); h.iter_valid(); h.iter_next()) args.add(*h.iter_key(), *h.iter_data());
  return 0;
}
