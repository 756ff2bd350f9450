// FSXmlFuzzer.cpp: libFuzzer target of the template reader: loading, tokenizing, tree building and
// every node query, on documents read from a file as in use.
#include "MPF/SDK/FSXml.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <set>
#include <string>
#include <vector>

namespace {

// One in-memory file for all runs, opened by path each time as a template file is.
const std::string& DocumentPath() {
  static const int fd = memfd_create("fsxml-fuzz", 0);
  static const std::string path = fd < 0 ? std::string() : "/proc/self/fd/" + std::to_string(fd);
  return path;
}

bool WriteDocument(const uint8_t* data, size_t size) {
  const std::string& path = DocumentPath();
  if (path.empty()) return false;
  const int fd = std::stoi(path.substr(path.rfind('/') + 1));
  if (ftruncate(fd, 0) != 0) return false;
  return pwrite(fd, data, size, 0) == static_cast<ssize_t>(size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (!WriteDocument(data, size)) return 0;
  FSXml xml;
  if (xml.OpenAndSetDocument(DocumentPath()) != 0) return 0;
  FSXmlNode* root = xml.Parse();
  if (!root) return 0;

  // Every node, without recursion, as the reader's users walk the tree.
  std::set<std::string> tags;
  std::vector<FSXmlNode*> pending{root};
  while (!pending.empty()) {
    FSXmlNode* node = pending.back();
    pending.pop_back();
    const std::string tag = node->GetTagName();
    if (tags.size() < 8) tags.insert(tag);
    const std::string text = node->GetData();
    node->GetMetaData("name");
    node->GetMetaData(tag);
    node->GetMetaData("");
    stl_str_to_int(text, 10);
    stl_str_to_uint(text, 16);
    stl_str_to_double(text);
    stl_sub_string(text, static_cast<int>(tag.size()), static_cast<int>(text.size()));
    if (node != root && node->GetParent() == nullptr) __builtin_trap();
    const std::list<FSXmlNode*> children = node->GetChildren();
    for (FSXmlNode* child : children) {
      if (child->GetParent() != node) __builtin_trap();
      pending.push_back(child);
    }
  }
  for (const std::string& tag : tags) {
    for (FSXmlNode* found : xml.SearchForAll(tag, root)) {
      if (found->GetTagName() != tag) __builtin_trap();
    }
  }
  return 0;
}
