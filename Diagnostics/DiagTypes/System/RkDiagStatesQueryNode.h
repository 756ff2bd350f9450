// RkDiagStatesQueryNode.h: one context's entry of a diagnostic states query.
#ifndef DIAGTYPES_SYSTEM_RKDIAGSTATESQUERYNODE_H
#define DIAGTYPES_SYSTEM_RKDIAGSTATESQUERYNODE_H

#include "DiagTypesExport.h"
#include "System/RkGuid.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"

#include <string>
#include <vector>

/// The diagnostics a query selects in one context: class GUIDs and
/// diagnostic object ids, each list sorted and without duplicates, the id
/// list holding only ids of the object id table. An entry whose lists are
/// both empty selects every diagnostic of its context. A GUID is never
/// looked up among the ids, nor an id among the GUIDs.
///
/// An id outside the table is refused with CRkException -7 (0x23007530 of
/// "System/MsgSystemGen"); a list that cannot grow throws -21 (0x1300753F
/// of "System/MsgRkDiagnostics"). The XML forms answer 0 instead.
class DIAGTYPES_EXPORT CRkDiagStatesQueryNode : public Zentorr<DynamicRef<MultiLock>>,
                                                public IXMLSerializable {
 public:
  CRkDiagStatesQueryNode();
  /// Copies context and lists; throws -1 (0x0300753D) when it cannot.
  CRkDiagStatesQueryNode(const CRkDiagStatesQueryNode& other);
  ~CRkDiagStatesQueryNode() override;

  /// `Clear`, then `FromXmlAux`; 0 for any exception.
  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  const std::string& GetContext() const;
  /// A null context is the empty one.
  void SetContext(const char* context);
  /// The empty GUID empties both lists (every diagnostic of the context).
  void Add(const CRkGuid& guid);
  /// 0 empties both lists; an id outside the table is refused.
  void Add(int id);
  /// The empty GUID does nothing.
  void Del(const CRkGuid& guid);
  /// 0 does nothing.
  void Del(int id);
  int Exists(const CRkGuid& guid) const;
  int Exists(int id) const;
  /// 1 for an entry with empty lists, otherwise `Exists`.
  int Matched(const CRkGuid& guid) const;
  int Matched(int id) const;
  /// Empties both lists; the context stays.
  void Clear();
  /// Equal contexts, GUID lists and id lists.
  int operator==(const CRkDiagStatesQueryNode& other) const;
  int operator!=(const CRkDiagStatesQueryNode& other) const;
  /// By context, as std::string orders.
  bool operator<(const CRkDiagStatesQueryNode& other) const;
  CRkDiagStatesQueryNode& operator=(const CRkDiagStatesQueryNode& other);

  /// An empty entry with one reference for the caller; -5 (0x23007533 of
  /// "System/MsgSystemGen") without memory.
  static CRkDiagStatesQueryNode* Alloc();
  /// An equal entry with one reference for the caller.
  CRkDiagStatesQueryNode* Clone() const;
  /// "diags" with one "diagGuid" per GUID, then one "diag" per id; nothing
  /// for an entry with empty lists.
  int ToXmlAux(XMLElement& entry);
  /// Reads the first "diags"; none leaves the lists empty.
  int FromXmlAux(XMLElement& entry);
  /// Adds each "diagGuid" and "diag" in order. An unparsable GUID fails the
  /// read; an unreadable id reads as 0, which empties the lists.
  int FromXmlDiags(XMLElement& diags);

 private:
  std::string m_context;
  std::vector<CRkGuid> m_guids;
  std::vector<int> m_ids;
};

#endif
