// CatalogueFixture.h: a temporary directory of small message catalogue files for the catalogue tests.
#ifndef ZT_TESTS_CATALOGUEFIXTURE_H
#define ZT_TESTS_CATALOGUEFIXTURE_H

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

/// Creates a fresh directory under /tmp and removes it with everything in
/// it when destroyed.
class TempDir {
 public:
  TempDir() {
    char pattern[] = "/tmp/zt-catalogue-XXXXXX";
    const char* made = mkdtemp(pattern);
    m_path = made ? made : "";
  }
  ~TempDir() {
    if (!m_path.empty()) {
      std::string command = "rm -rf '" + m_path + "'";
      (void)std::system(command.c_str());
    }
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_path; }

  /// Writes `content` to `relative` below the directory, creating the
  /// directories on the way.
  std::string Write(const std::string& relative, const std::string& content) const {
    std::string full = m_path + "/" + relative;
    for (std::string::size_type p = full.find('/', m_path.size() + 1); p != std::string::npos;
         p = full.find('/', p + 1))
      mkdir(full.substr(0, p).c_str(), 0755);
    std::ofstream out(full, std::ios::binary | std::ios::trunc);
    out << content;
    return full;
  }

 private:
  std::string m_path;
};

/// The XML of a catalogue with the given (identifier, text) messages.
inline std::string CatalogueXml(const std::vector<std::pair<std::string, std::string>>& messages) {
  std::string xml = "<?xml version=\"1.0\"?>\n<messages>\n";
  for (const auto& m : messages)
    xml += "<message><identifier>" + m.first + "</identifier><text>" + m.second + "</text></message>\n";
  xml += "</messages>\n";
  return xml;
}

#endif
