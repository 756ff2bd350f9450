// k2_xml.cpp: the document, its tokens and trees, the node accessors and the searches.
#include "Toolkit/k2_xml.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

/// The `index`-th non-empty piece of `text` between `sep` characters, unset when there is none.
k2_string Piece(const k2_string& text, char sep, int index) {
  k2_list<k2_string> pieces;
  text.split(sep, pieces);
  if (pieces.iter_begin() != 0) return k2_string();
  for (int i = 0; i < index; ++i) pieces.iter_next();
  return pieces.iter_valid() ? *pieces.iter_data() : k2_string();
}

bool IsEndTag(const k2_string& token) { return token.length() >= 2 && token.c_str()[1] == '/'; }

const char* OrEmpty(const k2_string& s) { return s.c_str() != nullptr ? s.c_str() : ""; }

}  // namespace

// ---- k2_xml_node ----

k2_xml_node::k2_xml_node() : parent(nullptr) {}

k2_xml_node::k2_xml_node(const k2_xml_node& other) : k2_xml_node() { copy(other); }

k2_xml_node& k2_xml_node::operator=(const k2_xml_node& other) {
  if (&other == this) return *this;
  return copy(other);
}

k2_xml_node::~k2_xml_node() = default;

k2_xml_node& k2_xml_node::copy(const k2_xml_node& other) {
  if (&other == this) return *this;
  text = other.text;
  parent = other.parent;
  children.copy(other.children);
  return *this;
}

int k2_xml_node::append_child(k2_xml_node* child) { return children.append(child); }

k2_list<k2_xml_node*> k2_xml_node::get_children() const { return children; }

k2_list<k2_xml_node*> k2_xml_node::get_matching_tags(const k2_string& name) const {
  k2_list<k2_xml_node*> matching;
  children.for_each([&](k2_xml_node* child) {
    if (child->get_tag_name() == name) matching.append(child);
  });
  return matching;
}

int k2_xml_node::set_tag_name(const k2_string& name) { return text.format("<%s>", OrEmpty(name)); }

k2_string k2_xml_node::get_tag_name() const {
  const char* t = text.c_str();
  if (t == nullptr) return k2_string();
  while (*t == '<' || *t == ' ') ++t;
  const char* end = t;
  while (*end != '\0' && *end != ' ' && *end != '>') ++end;
  return text.sub_string(static_cast<int>(t - text.c_str()), static_cast<int>(end - t));
}

k2_string k2_xml_node::get_data() const { return Piece(text, '>', 1); }

int k2_xml_node::set_data(const k2_string& data) {
  if (text.c_str() == nullptr) return -1;
  k2_string tag = Piece(text, '>', 0);
  return text.format("%s>%s", OrEmpty(tag), OrEmpty(data));
}

k2_string k2_xml_node::get_meta_data(const k2_string& name) const {
  const int n = name.length();
  if (n == 0 || text.c_str() == nullptr) return k2_string();
  const char* t = text.c_str();
  for (const char* p = std::strstr(t + 1, name.c_str()); p != nullptr; p = std::strstr(p + 1, name.c_str())) {
    const char before = p[-1];
    if (p[n] != '=' || (before != ' ' && before != ',' && before != '"')) continue;
    const char* open = std::strchr(p, '"');
    const char* close = open != nullptr ? std::strchr(open + 1, '"') : nullptr;
    if (close == nullptr) return k2_string();
    return text.sub_string(static_cast<int>(open + 1 - t), static_cast<int>(close - open - 1));
  }
  return k2_string();
}

int k2_xml_node::add_meta_data(const k2_string& name, const k2_string& value) {
  k2_list<k2_string> pieces;
  text.split('>', pieces);
  if (pieces.iter_begin() != 0) return -1;
  k2_string first = *pieces.iter_data();
  pieces.iter_next();
  k2_string second = pieces.iter_valid() ? *pieces.iter_data() : k2_string();
  k2_string fresh;
  fresh.format("%s %s=\"%s\">%s", first.c_str(), OrEmpty(name), OrEmpty(value), OrEmpty(second));
  text = fresh;
  return 0;
}

k2_hash<k2_string> k2_xml_node::get_meta_data_set() const {
  k2_hash<k2_string> set;
  const k2_string tag = Piece(text, '>', 0);
  k2_list<k2_string> words;
  tag.split(' ', words);
  words.for_each([&](const k2_string& word) {
    k2_list<k2_string> parts;
    word.split('=', parts);
    if (parts.get_count() != 2) return;
    parts.iter_begin();
    const k2_string name = *parts.iter_data();
    parts.iter_next();
    k2_string value = *parts.iter_data();
    value.remove('"');
    value.remove('>');
    value.remove('<');
    set.add(name, value);
  });
  return set;
}

// ---- k2_xml ----

k2_xml::k2_xml() : document(nullptr), document_length(0) {}

k2_xml::k2_xml(const k2_string& text) : k2_xml() { set_document(text.c_str()); }

k2_xml::~k2_xml() {
  std::free(document);
  nodes.for_each([](k2_xml_node* node) { delete node; });
}

int k2_xml::set_document(const char* text) {
  if (text == nullptr || *text == '\0') return -1;
  std::free(document);
  document = strdup(text);
  document_length = document != nullptr ? static_cast<int>(std::strlen(document)) : 0;
  return document != nullptr ? 0 : -1;
}

int k2_xml::OpenAndSetDocument(const k2_string& path) {
  if (path.c_str() == nullptr) return -1;
  FILE* file = std::fopen(path.c_str(), "r");
  if (file == nullptr) return -1;
  // Lines of any length; each is joined to the last without its line feed.
  std::vector<char> text;
  char* line = nullptr;
  size_t capacity = 0;
  ssize_t n = 0;
  while ((n = getline(&line, &capacity, file)) > 0) {
    if (line[n - 1] == '\n') --n;
    text.insert(text.end(), line, line + n);
  }
  std::free(line);
  std::fclose(file);
  text.push_back('\0');
  return set_document(text.data());
}

int k2_xml::create_tags() {
  tags.clear();
  if (document == nullptr) return -1;
  const char* end = document + document_length;
  const char* p = std::strchr(document, '<');
  while (p != nullptr) {
    const char* next = std::strchr(p + 1, '<');
    const char* stop = next != nullptr ? next : end;
    k2_string token;
    auto* text = static_cast<char*>(std::malloc(static_cast<size_t>(stop - p) + 1));
    if (text == nullptr) return -1;
    std::memcpy(text, p, static_cast<size_t>(stop - p));
    text[stop - p] = '\0';
    token = text;
    std::free(text);
    tags.append(token);
    p = next;
  }
  return 0;
}

k2_xml_node* k2_xml::build_tree(k2_xml_node* parent) {
  if (!tags.iter_valid() || IsEndTag(*tags.iter_data())) return nullptr;
  auto make = [&](k2_xml_node* up) {
    auto* node = new k2_xml_node;
    node->text = *tags.iter_data();
    node->parent = up;
    nodes.prepend(node);
    return node;
  };
  k2_xml_node* root = make(parent);
  // The open nodes, innermost last: a deep document needs no deep call stack.
  std::vector<k2_xml_node*> open{root};
  while (!open.empty()) {
    tags.iter_next();
    if (!tags.iter_valid()) break;
    if (IsEndTag(*tags.iter_data())) {
      open.pop_back();  // closes the innermost node; the name is not compared
      continue;
    }
    k2_xml_node* child = make(open.back());
    open.back()->children.append(child);
    open.push_back(child);
  }
  return root;
}

k2_xml_node* k2_xml::parse() {
  if (create_tags() != 0) return nullptr;
  tags.iter_begin();
  return build_tree(nullptr);
}

template <typename F>
void k2_xml::walk(k2_xml_node* node, F visit) {
  // An explicit stack: a deep document needs no deep call stack.
  std::vector<k2_xml_node*> pending{node};
  std::vector<k2_xml_node*> kids;
  while (!pending.empty()) {
    k2_xml_node* n = pending.back();
    pending.pop_back();
    if (!visit(n)) return;
    kids.clear();
    n->children.for_each([&](k2_xml_node* c) { kids.push_back(c); });
    pending.insert(pending.end(), kids.rbegin(), kids.rend());
  }
}

k2_xml_node* k2_xml::search_for_first(const k2_string& name, k2_xml_node* node) {
  if (node == nullptr || name.length() == 0) return nullptr;
  k2_xml_node* found = nullptr;
  walk(node, [&](k2_xml_node* n) {
    if (n->get_tag_name() == name) found = n;
    return found == nullptr;
  });
  return found;
}

void k2_xml::search_tree(const k2_string& name, k2_xml_node* node) {
  if (node == nullptr) return;
  walk(node, [&](k2_xml_node* n) {
    if (n->get_tag_name() == name) results.append(n);
    return true;
  });
}

k2_list<k2_xml_node*> k2_xml::search_for_all(const k2_string& name, k2_xml_node* node) {
  if (name == "") return results;
  results.clear();
  if (node != nullptr) search_tree(name, node);
  return results;
}

k2_xml_node* k2_xml::query_search_for_first(const k2_string& name, k2_xml_node* node,
                                            const k2_string& attribute, const k2_string& value) {
  k2_xml_node* found = nullptr;
  search_for_all(name, node).for_each([&](k2_xml_node* n) {
    if (found == nullptr && n->get_meta_data(attribute) == value) found = n;
  });
  return found;
}

k2_list<k2_xml_node*> k2_xml::query_search_for_all(const k2_string& name, k2_xml_node* node,
                                                   const k2_string& attribute, const k2_string& value) {
  k2_list<k2_xml_node*> found;
  search_for_all(name, node).for_each([&](k2_xml_node* n) {
    if (n->get_meta_data(attribute) == value) found.append(n);
  });
  return found;
}

k2_xml_node* k2_xml::seek(const k2_string& path, k2_xml_node* node) {
  if (node == nullptr) return nullptr;
  k2_list<k2_string> names;
  path.split(',', names);
  if (names.iter_begin() != 0 || node->get_tag_name() != *names.iter_data()) return nullptr;
  k2_xml_node* current = node;
  for (names.iter_next(); names.iter_valid() && current != nullptr; names.iter_next()) {
    k2_xml_node* next = nullptr;
    const k2_string& name = *names.iter_data();
    current->children.for_each([&](k2_xml_node* c) {
      if (next == nullptr && c->get_tag_name() == name) next = c;
    });
    current = next;
  }
  return current;
}

namespace {
/// Calls `f` with the tag name each 's' of `names` takes from `args`; other letters take none.
template <typename F>
void ForEachName(const char* names, va_list* args, F f) {
  for (const char* letter = names; *letter != '\0'; ++letter) {
    if (*letter == 's') f(k2_string(va_arg(*args, const char*)));
  }
}
}  // namespace

k2_hash<k2_list<k2_xml_node*>> k2_xml::search_for_any(k2_xml_node* node, const char* names, ...) {
  k2_hash<k2_list<k2_xml_node*>> found;
  if (node == nullptr || names == nullptr) return found;
  va_list args;
  va_start(args, names);
  ForEachName(names, &args, [&](const k2_string& name) { found.add(name, search_for_all(name, node)); });
  va_end(args);
  return found;
}

k2_hash<k2_xml_node*> k2_xml::search_for_first_of_any(k2_xml_node* node, const char* names, ...) {
  k2_hash<k2_xml_node*> found;
  if (node == nullptr || names == nullptr) return found;
  va_list args;
  va_start(args, names);
  ForEachName(names, &args, [&](const k2_string& name) {
    k2_xml_node* first = search_for_first(name, node);
    if (first != nullptr) found.add(name, first);
  });
  va_end(args);
  return found;
}

bool k2_xml::is_comment_tag(const k2_string& /*text*/) { return false; }
