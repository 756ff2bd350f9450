// XMLObject.h: shared handles on nodes of an ixml DOM tree and their node holder.
#ifndef ZT_SYSTEM_XMLOBJECT_H
#define ZT_SYSTEM_XMLOBJECT_H

#include "System/RkTypes.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <atomic>
#include <string>

// The ixml types are only named here; ixml.h defines macros (TRUE, IN, OUT,
// DOMString) that must not leak into every user of the XML handles.
struct _IXML_Node;
struct _IXML_NodeList;
typedef struct _IXML_Node IXML_Node;
typedef struct _IXML_NodeList IXML_NodeList;

/// Reference-counted holder of one DOM node, shared by every handle bound to
/// it. When the last reference goes, an owned node is freed with its subtree;
/// a borrowed node (one that belongs to a tree) is left alone.
class ZTRUNTIME_EXPORT XMLReference : public Zentorr<DynamicRef<MultiLock>> {
 public:
  XMLReference();
  ~XMLReference() override;

  /// Frees an owned node, then the holder itself.
  void Delete() override;

  IXML_Node* GetDOMObject() const;
  /// Throws CRkException -9 for a null node.
  void SetDOMObject(IXML_Node* node);
  void SetAllocated(int allocated);
  int IsAllocated() const;

 private:
  XMLReference(const XMLReference&) = delete;
  XMLReference& operator=(const XMLReference&) = delete;

  int m_allocated;
  IXML_Node* m_node;
};

/// Handle on one DOM node of any type. Copies share one XMLReference; the node
/// is freed with the last handle when it is owned (created, parsed or removed
/// from its tree). Handles on borrowed nodes are valid only while the tree's
/// owner keeps the tree. Every failure throws CRkException.
///
/// Most handles are never copied, so a handle alone on its node keeps the
/// node and its owned flag itself; the shared XMLReference is made by the
/// first copy, which is the only step that allocates.
class ZTRUNTIME_EXPORT XMLObject : public Zentorr<StaticRef<MultiLock>> {
 public:
  /// Kinds of handle; the values are the DOM node types of those nodes.
  enum { KIND_OBJECT = 0, KIND_ELEMENT = 1, KIND_ATTRIBUTE = 2, KIND_DOCUMENT = 9 };

  XMLObject();
  /// Shares the other's node; a handle of another kind, or a holder that
  /// cannot be made, gives an empty handle and no exception.
  XMLObject(const XMLObject& other);
  ~XMLObject() override;

  /// Shares the other's node. A handle of another kind is refused with -7,
  /// a holder that cannot be made with -5; this handle then keeps its node.
  XMLObject& operator=(const XMLObject& other);

  /// Marks the shared node owned; nothing for an empty handle.
  virtual void Create();
  /// Drops this handle's reference; the handle is empty afterwards.
  virtual void Free();
  virtual int IsEmpty() const;

  int GetType() const;
  IXML_Node* GetDOMObject();
  /// Binds to `node` (borrowed), alone: no holder is shared until the
  /// handle is copied. Null gives -9; after any failure the handle is empty.
  void SetDOMObject(IXML_Node* node);
  void SetAllocated(int allocated);
  int SameAs(XMLObject& other);
  unsigned GetStrLen();

  int GetObjectType();
  std::string GetObjectValue();
  void SetObjectValue(const char* value);
  std::string GetNamespaceURI();
  /// The qualified node name, prefix included.
  std::string GetLocalName();

  /// Navigation binds `out` (borrowed) and returns 1, or returns 0 and
  /// leaves `out` unchanged.
  int GetFirstChild(XMLObject& out);
  int GetLastChild(XMLObject& out);
  int GetNextChild(XMLObject& ref, XMLObject& out);
  int GetPreviousChild(XMLObject& ref, XMLObject& out);

  /// The child operations change the owned/borrowed flag of the children
  /// only after the DOM accepted the change.
  void AppendChild(XMLObject& child);
  void InsertChild(XMLObject& existingChild, XMLObject& newChild);
  void RemoveChild(XMLObject& child);
  void ReplaceChild(XMLObject& oldChild, XMLObject& newChild);

  /// Framework result code of an ixml result code.
  static int MapDOMResult(int domResult);

 protected:
  explicit XMLObject(RK_UINT32 kind);
  XMLObject(RK_UINT32 kind, const XMLObject& other);

 private:
  void Share(const XMLObject& other);
  /// The holder that copies of this handle share, made on first use (the
  /// source of a copy is const, and two threads may copy it at once).
  XMLReference* SharedHolder() const;

  // A holder once one is shared; null for an empty handle and for a handle
  // alone on its node, whose flag is then m_allocated.
  mutable std::atomic<XMLReference*> m_ref;
  // The bound node, null for an empty handle (with a holder, its node).
  IXML_Node* m_node;
  RK_UINT32 m_kind;
  int m_allocated;
};

/// Replaces `text` with the printed form of the handle's node; empty for an
/// empty handle or a failed print.
ZTRUNTIME_EXPORT std::string& operator<<(std::string& text, XMLObject& object);

/// Estimated length in bytes of the printed form of an ixml node, counted by a
/// walk over the tree without printing it (0 for null). Line ends count one
/// byte, so the real print (with "\r\n") can be longer: keep headroom where a
/// hard byte limit matters.
ZTRUNTIME_EXPORT unsigned ZtXmlGetStrLen(void* node);

#endif
