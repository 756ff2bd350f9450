// k2_url.h: request-style URLs split into protocol, function and arguments, and built back.
#ifndef TOOLKIT_K2_URL_H
#define TOOLKIT_K2_URL_H

#include "Toolkit/k2_list.h"
#include "Toolkit/k2_string.h"
#include "ToolkitExport.h"

/// A URL of the form "protocol://function?key=value&key=value": the function
/// is everything between "://" and "?". Nothing is percent-decoded. Arguments
/// keep the first value of a repeated key and come out newest first.
class TOOLKIT_EXPORT k2_url {
 public:
  k2_url();
  virtual ~k2_url();
  k2_url(const k2_url&) = delete;
  k2_url& operator=(const k2_url&) = delete;

  /// 0 when a query was parsed completely; -1 otherwise, keeping what was parsed up to there.
  int set_url(const k2_string& url);
  k2_string get_url();
  k2_string get_protocol() const { return protocol; }
  k2_string get_function() const { return function; }
  int set_protocol(const k2_string& p);
  int set_function(const k2_string& f);
  /// The value of `key`; unset when absent.
  k2_string get_arg(const k2_string& key) const;
  k2_hash<k2_string>* get_arg_hash() { return &args; }
  /// Replaces the arguments by those of `h`, walking `h` with its own cursor.
  int set_arg_hash(k2_hash<k2_string>& h);

 private:
  k2_string protocol;
  k2_string function;
  k2_hash<k2_string> args;
};

#endif
