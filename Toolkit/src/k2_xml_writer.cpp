// k2_xml_writer.cpp: writing a tree back as XML text, and printing it for inspection.
#include <cstdio>
#include <string>
#include <vector>

#include "Toolkit/k2_xml.h"

namespace {

const char kDeclaration[] = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>";

void AppendText(std::string& out, const k2_string& text) {
  if (text.c_str() != nullptr) out.append(text.c_str(), static_cast<size_t>(text.length()));
}

}  // namespace

int k2_xml::get_document(k2_string& out, k2_xml_node* root, bool pretty) {
  out += kDeclaration;
  if (pretty) out += "\n";
  return build_document(out, root, pretty ? 2 : 0);
}

int k2_xml::build_document(k2_string& out, k2_xml_node* node, int indent) {
  if (node == nullptr) return -1;
  // Built in one growing buffer and appended once: a k2_string would copy the
  // whole text at every line. The explicit stack keeps deep trees off the call stack.
  struct Step {
    k2_xml_node* node;
    int indent;
    bool closing;
  };
  std::string text;
  std::vector<Step> steps{{node, indent, false}};
  std::vector<k2_xml_node*> kids;
  while (!steps.empty()) {
    const Step step = steps.back();
    steps.pop_back();
    const std::string blanks(static_cast<size_t>(step.indent > 0 ? step.indent : 0), ' ');
    const k2_string name = step.node->get_tag_name();
    if (step.closing) {
      text += blanks + "</";
      AppendText(text, name);
      text += step.indent > 0 ? ">\n" : ">";
      continue;
    }
    text += blanks + "<";
    AppendText(text, name);
    step.node->get_meta_data_set().for_each([&](const k2_string& key, const k2_string& value) {
      text += ' ';
      AppendText(text, key);
      text += "=\"";
      AppendText(text, value);
      text += '"';
    });
    text += '>';
    AppendText(text, step.node->get_data());
    if (step.indent > 0) text += '\n';
    steps.push_back({step.node, step.indent, true});
    kids.clear();
    step.node->children.for_each([&](k2_xml_node* c) { kids.push_back(c); });
    const int child_indent = step.indent > 0 ? step.indent + 2 : 0;
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) steps.push_back({*k, child_indent, false});
  }
  out += text.c_str();
  return 0;
}

void k2_xml::print_tree(k2_xml_node* node, int indent) {
  if (node == nullptr) return;
  std::vector<std::pair<k2_xml_node*, int>> pending{{node, indent}};
  std::vector<k2_xml_node*> kids;
  while (!pending.empty()) {
    const auto [n, level] = pending.back();
    pending.pop_back();
    // A node without text prints as an empty line at its indentation.
    std::printf("%*s%s\n", level > 0 ? level : 0, "", n->text.c_str() != nullptr ? n->text.c_str() : "");
    kids.clear();
    n->children.for_each([&](k2_xml_node* c) { kids.push_back(c); });
    for (auto k = kids.rbegin(); k != kids.rend(); ++k) pending.emplace_back(*k, level + 5);
  }
}

k2_string k2_xml::create_xml_document(k2_xml_node* /*node*/) { return k2_string(); }
