// TempDir.cpp: private directories of tests, removed with their contents.
#include "ZtTesting/TempDir.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

namespace zttest {

TempDir::TempDir(const std::string& prefix) {
  const std::string pattern = "/tmp/" + prefix + "XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (mkdtemp(name.data()) != nullptr) m_path = name.data();
}

TempDir::~TempDir() { Remove(); }

std::string TempDir::Path(const std::string& relative) const { return m_path + "/" + relative; }

std::string TempDir::Write(const std::string& relative, const std::string& content) const {
  std::string full = Path(relative);
  std::error_code ignored;
  std::filesystem::create_directories(std::filesystem::path(full).parent_path(), ignored);
  std::ofstream(full, std::ios::binary | std::ios::trunc) << content;
  return full;
}

bool TempDir::Remove() {
  if (m_path.empty()) return true;
  std::error_code error;
  std::filesystem::remove_all(m_path, error);
  if (error) return false;
  m_path.clear();
  return true;
}

}  // namespace zttest
