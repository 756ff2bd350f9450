// ToolsTestSupport.h: running the tools in-process with captured output, and firmware images on disk.
#ifndef ZT_TOOLS_TOOLSTESTSUPPORT_H
#define ZT_TOOLS_TOOLSTESTSUPPORT_H

#include "Tools.h"

#include <gtest/gtest.h>

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <string>
#include <vector>

namespace toolstest {

/// Everything a run printed, split into lines.
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

/// Runs hidflash with `args` (program name not included) on `sys`; its standard
/// output into *out.
inline int Hidflash(HidSys& sys, std::vector<std::string> args, std::string* out) {
  args.insert(args.begin(), "hidflash");
  std::vector<char*> argv;
  for (std::string& arg : args) argv.push_back(&arg[0]);
  argv.push_back(nullptr);
  char* buffer = nullptr;
  size_t size = 0;
  FILE* stream = open_memstream(&buffer, &size);
  const int status = RunHidflash(static_cast<int>(args.size()), argv.data(), sys, stream);
  std::fclose(stream);
  *out = std::string(buffer, size);
  free(buffer);
  return status;
}

/// A temporary folder, removed with what it holds.
class TempFolder {
 public:
  TempFolder() {
    char pattern[] = "/tmp/zt-tools-XXXXXX";
    const char* made = mkdtemp(pattern);
    if (made != nullptr) m_path = made;
  }
  ~TempFolder() {
    for (const std::string& file : m_files) unlink(file.c_str());
    rmdir(m_path.c_str());
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  std::string Write(const std::string& name, const std::vector<unsigned char>& data) {
    std::string path = m_path + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    if (file != nullptr) {
      if (!data.empty()) std::fwrite(data.data(), 1, data.size(), file);
      std::fclose(file);
    }
    m_files.push_back(path);
    return path;
  }
  const std::string& Path() const { return m_path; }

 private:
  std::string m_path;
  std::vector<std::string> m_files;
};

/// A firmware image of `size` bytes for `product`, version major.minor; the other
/// bytes count up so that misplaced bytes show.
inline std::vector<unsigned char> Image(unsigned product, int major, int minor, size_t size) {
  std::vector<unsigned char> image(size);
  for (size_t i = 0; i < size; ++i) image[i] = static_cast<unsigned char>(i * 7 + 1);
  image[8] = static_cast<unsigned char>(product & 0xFF);
  image[9] = static_cast<unsigned char>(product >> 8);
  image[10] = static_cast<unsigned char>(major);
  image[11] = static_cast<unsigned char>(minor);
  return image;
}

}  // namespace toolstest

#endif
