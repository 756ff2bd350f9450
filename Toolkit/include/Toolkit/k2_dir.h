// k2_dir.h: the names in a directory, optionally matching a wildcard, walked through the iteration interface.
#ifndef TOOLKIT_K2_DIR_H
#define TOOLKIT_K2_DIR_H

#include "Toolkit/k2_list.h"
#include "Toolkit/k2_string.h"
#include "ToolkitExport.h"

/// Lists the bare names of a directory's entries in the order the system
/// reads them, never those beginning with '.'. A path whose last component
/// is a wildcard pattern ("/var/log/*.log") lists the matching names only. A
/// directory that cannot be read lists nothing and is not an error.
class TOOLKIT_EXPORT k2_dir : public k2_base<k2_string> {
 public:
  explicit k2_dir(const char* path);
  k2_dir(const k2_dir& other);
  k2_dir& operator=(const k2_dir& other);
  ~k2_dir() override;

  k2_dir& copy(const k2_dir& other);
  /// A directory, or a directory and a pattern; -1 for no path, a regular
  /// file (list unchanged) or a pattern without any '/'.
  int open_dir(const char* path);
  /// The names in `dir` matching `pattern` (fnmatch, flags 0; all for null); -1 for no directory.
  int get_file_names(const char* dir, const char* pattern);
  static bool is_reg(const char* path);
  static bool is_dir(const char* path);

  int clear() override;
  int iter_begin() override { return names.iter_begin(); }
  int iter_end() override { return names.iter_end(); }
  int iter_next() override { return names.iter_next(); }
  int iter_prev() override { return names.iter_prev(); }
  k2_string* iter_data() override { return names.iter_data(); }
  bool iter_valid() override { return names.iter_valid(); }

 private:
  k2_list<k2_string> names;
};

#endif
