// k2_xml.h: the utility library's small XML document, tree nodes, searches and writer.
#ifndef TOOLKIT_K2_XML_H
#define TOOLKIT_K2_XML_H

#include "Toolkit/k2_list.h"
#include "Toolkit/k2_string.h"
#include "ToolkitExport.h"

/// One element of a parsed tree, kept as its raw text: the tag from '<' to
/// '>' followed by the character data up to the next '<'. The accessors read
/// the name, data and attributes out of that text on every call; the setters
/// rewrite it. A node never deletes its children or its parent; copies share
/// the children.
class TOOLKIT_EXPORT k2_xml_node {
 public:
  k2_xml_node();
  k2_xml_node(const k2_xml_node& other);
  k2_xml_node& operator=(const k2_xml_node& other);
  ~k2_xml_node();

  k2_xml_node& copy(const k2_xml_node& other);
  k2_xml_node* get_parent() const { return parent; }
  void set_parent(k2_xml_node* p) { parent = p; }
  /// Appends the pointer; the child's parent is not set.
  int append_child(k2_xml_node* child);
  k2_list<k2_xml_node*> get_children() const;
  k2_list<k2_xml_node*> get_matching_tags(const k2_string& name) const;

  /// Replaces the whole text by "<name>": attributes and data are dropped.
  int set_tag_name(const k2_string& name);
  /// The name after leading '<' and blanks, up to the next blank or '>'.
  k2_string get_tag_name() const;
  /// The second piece of the text split at '>'; unset when there is none.
  k2_string get_data() const;
  /// The tag without its '>', then '>' and `data`; -1 for a node without text.
  int set_data(const k2_string& data);
  /// The value between the double quotes after the first `name=` that follows
  /// a blank, a comma or a double quote; unset when not found.
  k2_string get_meta_data(const k2_string& name) const;
  /// Appends name="value" to the tag (an existing one is not replaced); -1 for
  /// a node without text.
  int add_meta_data(const k2_string& name, const k2_string& value);
  /// The attributes by name, iterating in the reverse of their order in the
  /// tag; values lose double quotes and angle brackets and end at a blank.
  k2_hash<k2_string> get_meta_data_set() const;
  const k2_string& get_text() const { return text; }

 private:
  friend class k2_xml;
  k2_string text;
  k2_xml_node* parent;
  k2_list<k2_xml_node*> children;
};

/// A document as text, cut into tokens at every '<' and built into trees from
/// the order of start and end tags alone: an end tag closes the innermost
/// open node whatever its name, and nothing is validated or unescaped. The
/// document owns every node of every parse; nodes the caller makes stay the
/// caller's. Deep nesting uses no recursion. One thread at a time.
class TOOLKIT_EXPORT k2_xml {
 public:
  k2_xml();
  explicit k2_xml(const k2_string& text);
  virtual ~k2_xml();
  k2_xml(const k2_xml&) = delete;
  k2_xml& operator=(const k2_xml&) = delete;

  /// -1 for a null or empty text (the old document stays); does not parse.
  int set_document(const char* text);
  /// Reads the file with its lines joined without separator; -1 when it
  /// cannot be opened or is empty.
  int OpenAndSetDocument(const k2_string& path);
  int create_tags();
  k2_xml_node* build_tree(k2_xml_node* parent);
  /// The root of a new tree of the current document; null without one.
  k2_xml_node* parse();

  k2_xml_node* search_for_first(const k2_string& name, k2_xml_node* node);
  void search_tree(const k2_string& name, k2_xml_node* node);
  /// Every node of the name below `node`, in document order; the empty name
  /// gives the previous search's nodes again.
  k2_list<k2_xml_node*> search_for_all(const k2_string& name, k2_xml_node* node);
  k2_xml_node* query_search_for_first(const k2_string& name, k2_xml_node* node, const k2_string& attribute,
                                      const k2_string& value);
  k2_list<k2_xml_node*> query_search_for_all(const k2_string& name, k2_xml_node* node,
                                             const k2_string& attribute, const k2_string& value);
  /// Follows a comma-separated path of names from `node`, whose own name is the first.
  k2_xml_node* seek(const k2_string& path, k2_xml_node* node);
  /// `names` is a list of letters: each 's' takes a char* tag name from the
  /// arguments, other letters take none.
  k2_hash<k2_list<k2_xml_node*>> search_for_any(k2_xml_node* node, const char* names, ...);
  k2_hash<k2_xml_node*> search_for_first_of_any(k2_xml_node* node, const char* names, ...);
  static bool is_comment_tag(const k2_string& text);

  /// Appends the XML declaration (and a line feed when pretty) and the tree of
  /// `root`; -1 for a null root, the declaration written all the same.
  static int get_document(k2_string& out, k2_xml_node* root, bool pretty);
  /// Appends the element of `node` with its subtree, rebuilding each start tag
  /// from the name and attribute set; `indent` 0 writes one line. Nothing is
  /// escaped. -1 for a null node.
  static int build_document(k2_string& out, k2_xml_node* node, int indent);
  /// Prints the raw texts of the subtree to standard output, five blanks a level.
  void print_tree(k2_xml_node* node, int indent);
  /// Produces no document: always an unset string.
  static k2_string create_xml_document(k2_xml_node* node);

 private:
  /// Calls `visit` on the subtree of `node` in document order until it returns false.
  template <typename F>
  static void walk(k2_xml_node* node, F visit);

  char* document;
  int document_length;
  k2_list<k2_string> tags;
  k2_list<k2_xml_node*> nodes;
  k2_list<k2_xml_node*> results;
};

#endif
