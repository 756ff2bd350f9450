// RkDiagStatesQuery.h: which diagnostic states a client asks a device for.
#ifndef DIAGTYPES_SYSTEM_RKDIAGSTATESQUERY_H
#define DIAGTYPES_SYSTEM_RKDIAGSTATESQUERY_H

#include "DiagTypesExport.h"
#include "System/RkDiagStatesQueryNode.h"
#include "System/RkGuid.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZtAutoRef.h"

#include <map>
#include <string>

/// A query document (no diagnostic): for each context the diagnostic
/// classes wanted, by class GUID or by object id, or all of them. A query
/// without entries selects every state; one with entries selects nothing in
/// the contexts it does not name. A null context is the empty one.
///
/// Adding fails with CRkException -1 (0x03007541 of
/// "System/MsgRkDiagnostics") caused by the entry's refusal, and changes
/// nothing then. The XML forms answer 0 and leave a query that failed to
/// read empty. Used by one thread at a time.
class DIAGTYPES_EXPORT CRkDiagStatesQuery : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  CRkDiagStatesQuery();
  /// Applies `operator=`, whose exception ends the construction.
  CRkDiagStatesQuery(const CRkDiagStatesQuery& other);
  ~CRkDiagStatesQuery() override;

  /// 1c3192e5-7913-41a8-96f2-32dd29790bf4; the object id stays 0, though
  /// the id 20030 leads to the class.
  static CRkGuid Guid() { return CRkGuid(0x1C3192E5u, 0x7913, 0x41A8, 0x96F232DD29790BF4ull); }
  CRkGuid ObjGuid() const override { return Guid(); }

  /// A copy of every entry; on failure the query ends empty and -1
  /// (0x03007540) is thrown.
  virtual CRkDiagStatesQuery& operator=(const CRkDiagStatesQuery& other);
  /// The context's entry (no reference added), with the key added.
  virtual CRkDiagStatesQueryNode* Add(const CRkGuid& guid, const char* context);
  virtual CRkDiagStatesQueryNode* Add(int id, const char* context);
  /// The empty GUID (id 0) removes the context's entry; another key is
  /// removed from it, the entry staying even with empty lists.
  virtual void Del(const CRkGuid& guid, const char* context);
  virtual void Del(int id, const char* context);
  /// 0 without an entry for the context; 1 for the empty GUID (id 0);
  /// otherwise whether the entry names the key.
  virtual int Exists(const CRkGuid& guid, const char* context) const;
  virtual int Exists(int id, const char* context) const;
  /// 1 for a query without entries; 0 when the context has no entry;
  /// otherwise the entry's `Matched`.
  virtual int Matched(const CRkGuid& guid, const char* context) const;
  virtual int Matched(int id, const char* context) const;
  RK_BOOL ToXML(XMLElement& element) override;
  /// `Clear`, then `FromXmlAux`; 0 for any exception, the query left empty.
  RK_BOOL FromXML(XMLElement& element) override;
  virtual void Clear();
  /// `Add` without its wrapping of failures.
  virtual CRkDiagStatesQueryNode* AddAux(const CRkGuid& guid, const char* context);
  virtual CRkDiagStatesQueryNode* AddAux(int id, const char* context);
  /// "entries" with one "entry" (attribute "context") per entry, contexts
  /// ascending; nothing without entries. An entry's failure clears the
  /// query and gives 0.
  virtual int ToXmlAux(XMLElement& element);
  /// Reads the first "entries"; a failure clears the query and gives 0.
  virtual int FromXmlAux(XMLElement& element);

  /// Each "entry" needs a "context" attribute; a repeated context replaces
  /// the lists read before. 0 for "entries" without child elements.
  int FromXmlEntries(XMLElement& entries);

 private:
  struct ByContext {
    typedef void is_transparent;
    bool operator()(const CRkDiagStatesQueryNode* a, const CRkDiagStatesQueryNode* b) const;
    bool operator()(const CRkDiagStatesQueryNode* a, const std::string& b) const;
    bool operator()(const std::string& a, const CRkDiagStatesQueryNode* b) const;
  };
  typedef std::map<CRkDiagStatesQueryNode*, CZtAutoRef<CRkDiagStatesQueryNode>, ByContext> Entries;

  CRkDiagStatesQueryNode* Find(const char* context) const;
  template <typename Key>
  CRkDiagStatesQueryNode* AddKey(const Key& key, const char* context);
  template <typename Key>
  CRkDiagStatesQueryNode* AddWrapped(const Key& key, const char* context, unsigned line);

  Entries m_entries;
};

#endif
