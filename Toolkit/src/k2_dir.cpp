// k2_dir.cpp: directory listings with wildcard patterns.
#include "Toolkit/k2_dir.h"

#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

k2_dir::k2_dir(const char* path) { open_dir(path); }

k2_dir::k2_dir(const k2_dir& other) : k2_base<k2_string>() { copy(other); }

k2_dir& k2_dir::operator=(const k2_dir& other) { return copy(other); }

k2_dir::~k2_dir() = default;

k2_dir& k2_dir::copy(const k2_dir& other) {
  names.copy(other.names);  // leaves `other`'s cursor where it is
  return *this;
}

int k2_dir::clear() { return names.clear(); }

bool k2_dir::is_reg(const char* path) {
  struct stat st {};
  return path != nullptr && stat(path, &st) == 0 && S_ISREG(st.st_mode);
}

bool k2_dir::is_dir(const char* path) {
  struct stat st {};
  return path != nullptr && stat(path, &st) == 0 && S_ISDIR(st.st_mode);
}

int k2_dir::get_file_names(const char* dir, const char* pattern) {
  names.clear();
  if (dir == nullptr) return -1;
  DIR* d = opendir(dir);
  if (d == nullptr) return 0;  // unreadable looks like empty
  for (dirent* entry = readdir(d); entry != nullptr; entry = readdir(d)) {
    if (entry->d_name[0] == '.') continue;
    if (pattern == nullptr || fnmatch(pattern, entry->d_name, 0) == 0) names.append(k2_string(entry->d_name));
  }
  closedir(d);
  return 0;
}

int k2_dir::open_dir(const char* path) {
  if (path == nullptr || is_reg(path)) return -1;
  if (is_dir(path)) return get_file_names(path, nullptr);
  const k2_string text(path);
  const int slash = text.find_last(k2_string("/"));
  if (slash < 0) return get_file_names(nullptr, nullptr);
  const k2_string directory = text.sub_string(0, slash);
  const k2_string pattern = text.sub_string(slash + 1, text.length() - slash - 1);
  return get_file_names(directory.c_str(), pattern.length() > 0 ? pattern.c_str() : nullptr);
}
