// ZtLogicExpr.h: logic expressions over framework values: sorted terms, operators by index, and their XML
// form.
#ifndef ZT_SYSTEM_ZTLOGICEXPR_H
#define ZT_SYSTEM_ZTLOGICEXPR_H

#include "System/RkException.h"
#include "System/RkThrow.h"
#include "System/RkTypes.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/XMLSerializable.h"
#include "System/Zentorr.h"
#include "System/ZentorrFactory.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtQueryInterface.h"
#include "System/ZtTypesLibAlloc.h"
#include "ZtRuntimeExport.h"

#include <cerrno>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

namespace ZT_LOGIC_EXPR {

/// Tri-state result of a term or an operator.
typedef RK_INT32 LE_RESULT;
enum : LE_RESULT { LER_FALSE = 0, LER_TRUE = 1, LER_UNDEF = -1 };

/// Names an operand: n > 0 the term numbered n (terms count from 1), a
/// negative value the operator at position ~value (-1 the first), 0 nothing.
typedef RK_INT32 LE_TERM_INDEX;
typedef std::vector<LE_TERM_INDEX> LE_TERM_MAP;

/// Flags of CZtLogicExpr::Clear.
enum : RK_UINT32 { CLR_LEAVE_TERMS = 1, CLR_LEAVE_TERM_RESULTS = 2, CLR_RESULTS_ONLY = 4 };

inline constexpr const char* XML_TAG_TYPE = "type";
inline constexpr const char* XML_TAG_TERMS = "terms";
inline constexpr const char* XML_TAG_TERM = "term";
inline constexpr const char* XML_TAG_TP_TERM = "tpTerm";
inline constexpr const char* XML_TAG_RESULT = "result";
inline constexpr const char* XML_TAG_OPS = "ops";
inline constexpr const char* XML_TAG_OP = "op";

/// 1 for 0 and 1; for -1 (undetermined) `allowUndef` as given; else 0.
ZTRUNTIME_EXPORT RK_BOOL LeIsValidResult(int result, int allowUndef);

/// Reads a term's "result" text: the whole text a base-10 number (an empty
/// text is 0) that LeIsValidResult accepts with undetermined allowed.
/// 1 and the value, or 0.
ZTRUNTIME_EXPORT RK_BOOL LeParseResultText(const std::string& text, LE_RESULT& result);

/// One operator of an expression: its type, its operands (term or operator
/// indices, in order) and its result. A plain value held by value in the
/// expression's operator table. The reader answers 0 on any failure (what it
/// read before the failure stays); the writer lets exceptions through.
class ZTRUNTIME_EXPORT CZtLogicExprOp : public IXMLSerializable {
 public:
  enum OP_TYPE : RK_INT32 { OT_AND = 0, OT_OR = 1, OT_XOR = 2, OT_NOT = 3, OT_INVALID = 4 };

  CZtLogicExprOp();
  CZtLogicExprOp(const CZtLogicExprOp& other);
  ~CZtLogicExprOp() override;
  CZtLogicExprOp& operator=(const CZtLogicExprOp& other);
  CZtLogicExprOp& Clone(const CZtLogicExprOp& other);

  RK_BOOL ToXML(XMLElement& element) override;
  RK_BOOL FromXML(XMLElement& element) override;

  /// 1 for 0 to 3; for OT_INVALID `allowInvalid` as given; else 0.
  static RK_BOOL IsValidOpType(int type, int allowInvalid);

  void SetType(OP_TYPE type) { m_type = type; }
  OP_TYPE GetType() const { return m_type; }
  unsigned int GetTermCount() const { return static_cast<unsigned int>(m_termIndices.size()); }
  /// Operand `i` (from 0), or 0 past the last one.
  LE_TERM_INDEX GetTermIndex(unsigned int i) const;
  const LE_TERM_MAP& GetTermIndices() const { return m_termIndices; }
  /// Stores `r`, or LER_UNDEF when `r` is no valid result.
  void SetResult(int r);
  LE_RESULT GetResult() const { return m_result; }
  /// A term was inserted at number `index`: every operand >= `index` grows by
  /// one (operator references, being negative, stay).
  void AdjustTermsMap(int index);
  /// Replaces the operands with the top min(n, stack size) entries of the
  /// stack, deepest first, and pops them; 0 (no operands) for n 0 or an
  /// empty stack.
  RK_BOOL AddTerms(unsigned int n, LE_TERM_MAP& stack);
  /// Rewrites every positive operand through `map` (old number - 1 gives the
  /// new number); operands outside the map stay.
  void RemapTerms(const LE_TERM_MAP& map);

  RK_BOOL ToXMLAux(XMLElement& element);
  RK_BOOL FromXMLAux(XMLElement& element);
  RK_BOOL FromXMLTerms(XMLElement& element);

 private:
  OP_TYPE m_type;
  LE_TERM_MAP m_termIndices;
  LE_RESULT m_result;
};

namespace Detail {
inline constexpr const char* kThrowFile = "System/ZtLogicExpr";

/// Appends a child `name` holding the decimal `value` to `parent`.
ZTRUNTIME_EXPORT void AppendNumber(XMLDocument& doc, XMLElement& parent, const char* name, long value);

/// Appends to `element` a child `group` holding one child `item` per entry
/// of `entries` (nothing at all when there is none), each filled by
/// `write(entry, child)`; 0 when any of them answered 0 (its child stays).
template <class Entries, class Write>
RK_BOOL WriteGroup(XMLElement& element, const char* group, const char* item, Entries& entries, Write write) {
  if (entries.empty()) return 1;
  XMLDocument doc;
  element.GetDocument(doc);
  XMLElement holder;
  holder.Create(doc, group, nullptr);
  RK_BOOL ok = 1;
  for (auto& entry : entries) {
    XMLElement child;
    child.Create(doc, item, nullptr);
    if (write(entry, child) == 0) ok = 0;
    holder.AppendElement(child);
  }
  element.AppendElement(holder);
  return ok;
}

/// Hands each direct child of `element` to `read` in document order: 0 at
/// the first child it answers 0 for (what was read before stays), else 1,
/// also when there is no child.
template <class Read>
RK_BOOL ReadChildren(XMLElement& element, Read read) {
  XMLElement child;
  if (element.GetFirstElement(child) == 0) return 1;
  for (;;) {
    if (read(child) == 0) return 0;
    XMLElement next;
    if (element.GetNextElement(child, next) == 0) return 1;
    child = next;
  }
}
}  // namespace Detail

/// Allocator of term values: creates `T` by object id `id` through the value
/// types library ("libZtValueTypes.so"), whose factory it loads on the first
/// call and keeps. Failures: CRkException -5 (0x23007533) with the loader's or
/// factory's exception as cause.
template <int id, class T>
class CLeTypesLibAlloc : public CZtTypesLibAlloc<id, T> {
 public:
  T* New() {
    try {
      return this->Create();
    } catch (const CRkException& e) {
      RkThrowAllocFailed(e, sizeof(T), "CLeTypesLibAlloc<TpTerm>::New()", __LINE__, Detail::kThrowFile);
    } catch (...) {
      RkThrowAllocFailed(sizeof(T), "CLeTypesLibAlloc<TpTerm>::New()", __LINE__, Detail::kThrowFile);
    }
  }
  void Delete(T* p) {
    if (p != nullptr) p->Release(-1);
  }
};

/// One term of an expression: a value (one reference, given back through the
/// allocator) and its tri-state result.
template <class T, class Alloc, class Less>
class CZtLogicExprTerm : public IXMLSerializable {
 public:
  explicit CZtLogicExprTerm(Alloc& alloc) : m_pTpTerm(alloc.New()), m_result(LER_UNDEF) {}
  CZtLogicExprTerm(Alloc& alloc, const T& value) : m_pTpTerm(alloc.New()), m_result(LER_UNDEF) {
    if (m_pTpTerm != nullptr) {
      try {
        *m_pTpTerm = value;
      } catch (...) {
        alloc.Delete(m_pTpTerm);
        throw;
      }
    }
  }
  ~CZtLogicExprTerm() override {
    if (m_pTpTerm != nullptr) m_pTpTerm->Release(-1);
  }

  T* GetTpTerm() { return m_pTpTerm; }
  const T* GetTpTerm() const { return m_pTpTerm; }
  void SetResult(int r) { m_result = LeIsValidResult(r, 1) ? r : LER_UNDEF; }
  LE_RESULT GetResult() const { return m_result; }

  /// Gives the value back through `alloc` and forgets it.
  void Destruct(Alloc& alloc) {
    m_result = LER_UNDEF;
    T* value = m_pTpTerm;
    m_pTpTerm = nullptr;
    alloc.Delete(value);
  }

  RK_BOOL ToXML(XMLElement& element) override {
    return XmlAnswer([&] { return ToXMLAux(element); });
  }
  RK_BOOL FromXML(XMLElement& element) override {
    return XmlAnswer([&] { return FromXMLAux(element); });
  }

  RK_BOOL ToXMLAux(XMLElement& element) {
    XMLDocument doc;
    element.GetDocument(doc);
    if (m_result != LER_UNDEF) Detail::AppendNumber(doc, element, XML_TAG_RESULT, m_result);
    XMLElement tp;
    tp.Create(doc, XML_TAG_TP_TERM, nullptr);
    const RK_BOOL ok = m_pTpTerm != nullptr && m_pTpTerm->ToXML(tp) != 0 ? 1 : 0;
    element.AppendElement(tp);
    return ok;
  }
  /// 0 unless a value ("tpTerm") was read, so also for an element without children.
  RK_BOOL FromXMLAux(XMLElement& element) {
    m_result = LER_UNDEF;
    RK_BOOL haveValue = 0;
    const RK_BOOL read = Detail::ReadChildren(element, [&](XMLElement& child) -> RK_BOOL {
      const std::string name = child.GetLocalName();
      if (name == XML_TAG_RESULT) {
        LE_RESULT r = LER_UNDEF;
        if (LeParseResultText(child.GetElementValue(), r) == 0) return 0;
        m_result = r;
      } else if (name == XML_TAG_TP_TERM) {
        if (m_pTpTerm == nullptr || m_pTpTerm->FromXML(child) == 0) return 0;
        haveValue = 1;
      }
      return 1;
    });
    return read == 1 ? haveValue : 0;
  }

 private:
  CZtLogicExprTerm(const CZtLogicExprTerm&) = delete;
  CZtLogicExprTerm& operator=(const CZtLogicExprTerm&) = delete;

  T* m_pTpTerm;
  LE_RESULT m_result;
};

}  // namespace ZT_LOGIC_EXPR

/// A boolean condition over values of `T`: a table of distinct terms kept in
/// ascending `T::LeIsLessThan` order (numbered from 1) and a table of
/// operators that name their operands by index. Expressions are read from XML,
/// copied, inspected and written back; building and evaluating in code is
/// offered for completeness.
///
/// A document's term order is kept as read (no sorting, no index checks).
/// Copies (`operator=`, `Clone`) store the terms again, which sorts and merges
/// them, and rewrite every operand and stack entry through the resulting
/// renumbering, so that a copy of an unsorted expression keeps its meaning.
/// Copies start with every term result undetermined.
///
/// Failures of term creation are CRkException -5 (0x23007533); `ToXML` and
/// `FromXML` answer 0 instead of throwing. Not guarded: one thread at a time.
template <class T, class Alloc, class Less = std::less<T>>
class CZtLogicExpr : public Zentorr<DynamicRef<MultiLock>>, public IXMLSerializable {
 public:
  typedef ZT_LOGIC_EXPR::CZtLogicExprTerm<T, Alloc, Less> Term;
  typedef ZT_LOGIC_EXPR::CZtLogicExprOp Op;
  typedef ZT_LOGIC_EXPR::LE_TERM_INDEX LE_TERM_INDEX;
  typedef ZT_LOGIC_EXPR::LE_TERM_MAP LE_TERM_MAP;
  typedef ZT_LOGIC_EXPR::LE_RESULT LE_RESULT;

  /// Passed where an operation is to take every term.
  static constexpr RK_UINT32 ALL_TERMS = 0xFFFFFFFFu;

  CZtLogicExpr() : m_curOp(0), m_curTerm(0) {}
  CZtLogicExpr(const CZtLogicExpr& other)
      : Zentorr<DynamicRef<MultiLock>>(), IXMLSerializable(), m_curOp(0), m_curTerm(0) {
    operator=(other);
  }
  ~CZtLogicExpr() override { DeleteTerms(); }

  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override {
    return ZENTORR::QueryXmlInterface(*this, iid, out);
  }

  /// Clears this expression, then copies the operators (with their results)
  /// and stores a copy of every term value; term results start undetermined.
  virtual CZtLogicExpr& operator=(const CZtLogicExpr& other) {
    if (this == &other) return *this;
    Clear(0);
    for (const Term* term : other.m_terms) TermStore(*term->GetTpTerm());
    CopyStructure(other);
    return *this;
  }
  /// As operator=, with the values copied by `T::Clone` through a scratch
  /// value of a second allocator of its own.
  virtual CZtLogicExpr& Clone(const CZtLogicExpr& other) {
    if (this == &other) return *this;
    Clear(0);
    if (!other.m_terms.empty()) {
      Alloc second;
      T* scratch = second.New();
      try {
        for (const Term* term : other.m_terms) {
          scratch->Clone(*term->GetTpTerm());
          TermStore(*scratch);
        }
      } catch (...) {
        second.Delete(scratch);
        throw;
      }
      second.Delete(scratch);
    }
    CopyStructure(other);
    return *this;
  }
  /// 1 when there is no term (operators are not looked at).
  virtual RK_BOOL IsEmpty() const { return m_terms.empty() ? 1 : 0; }

  /// Writes "terms" (when there are terms), then "ops" (when there are
  /// operators); 1 when every term and operator wrote itself.
  RK_BOOL ToXML(XMLElement& element) override {
    return XmlAnswer([&] {
      const RK_BOOL terms = ToXMLTerms(element);
      const RK_BOOL ops = ToXMLOps(element);
      return terms == 1 && ops == 1 ? 1 : 0;
    });
  }
  /// Clears, then reads "terms" and "ops" in any order, as many as given.
  /// On failure what was read before it stays.
  RK_BOOL FromXML(XMLElement& element) override {
    Clear(0);
    return XmlAnswer([&] { return FromXMLAux(element); });
  }

  /// CLR_RESULTS_ONLY (whatever else is set): only the results become
  /// undetermined. Otherwise the terms go (or stay, see the flags), and the
  /// operators, the stack and the cursors are emptied.
  void Clear(RK_UINT32 flags) {
    using namespace ZT_LOGIC_EXPR;
    if ((flags & CLR_RESULTS_ONLY) != 0) {
      for (Op& op : m_ops) op.SetResult(LER_UNDEF);
      for (Term* term : m_terms) term->SetResult(LER_UNDEF);
      return;
    }
    if ((flags & (CLR_LEAVE_TERMS | CLR_LEAVE_TERM_RESULTS)) == 0) {
      DeleteTerms();
    } else if ((flags & CLR_LEAVE_TERM_RESULTS) == 0) {
      for (Term* term : m_terms) term->SetResult(LER_UNDEF);
    }
    m_ops.clear();
    m_termStack.clear();
    m_curOp = 0;
    m_curTerm = 0;
  }

  /// Stores a copy of `value` at its sorted place, or finds the equal term
  /// already stored; answers the term's number. An insertion renumbers every
  /// operand and stack entry at or after the new number.
  LE_TERM_INDEX TermStore(const T& value) {
    Term* term = TermAlloc(&value);
    const size_t lo = LowerBound(term);
    if (lo < m_terms.size() && !TermLessThan(term, m_terms[lo])) {
      TermDel(term);
      return static_cast<LE_TERM_INDEX>(lo + 1);
    }
    try {
      m_terms.insert(m_terms.begin() + lo, term);
    } catch (...) {
      TermDel(term);
      throw;
    }
    const LE_TERM_INDEX n = static_cast<LE_TERM_INDEX>(lo + 1);
    if (lo + 1 < m_terms.size()) {
      for (Op& op : m_ops) op.AdjustTermsMap(n);
      for (LE_TERM_INDEX& entry : m_termStack) {
        if (entry >= n) ++entry;
      }
    }
    return n;
  }

  /// A new term (not stored) whose value is a copy of `*value`, or fresh
  /// for null. Any failure: CRkException -5 (0x23007533) without cause.
  Term* TermAlloc(const T* value) {
    Term* term = nullptr;
    try {
      term = value != nullptr ? new Term(m_termAllocator, *value) : new Term(m_termAllocator);
      if (term->GetTpTerm() == nullptr) {
        delete term;
        term = nullptr;
      }
    } catch (...) {
      term = nullptr;
    }
    if (term == nullptr) {
      RkThrowAllocFailed(sizeof(Term), "ZT_LOGIC_EXPR_TYPE::TermAlloc()", __LINE__,
                         ZT_LOGIC_EXPR::Detail::kThrowFile);
    }
    return term;
  }
  /// Releases the term's value and deletes the term; null is ignored.
  void TermDel(Term* term) {
    if (term == nullptr) return;
    term->Destruct(m_termAllocator);
    delete term;
  }
  static bool TermLessThan(const Term* a, const Term* b) {
    return a->GetTpTerm()->LeIsLessThan(*b->GetTpTerm()) != 0;
  }

  // --- building in code: operands come from the term stack -------------------
  /// Stores `value` (see TermStore) and pushes its number on the stack.
  LE_TERM_INDEX Push(const T& value) {
    const LE_TERM_INDEX n = TermStore(value);
    m_termStack.push_back(n);
    return n;
  }
  /// Appends an operator of `type` over the top `n` stack entries (fewer
  /// when the stack holds fewer) and pushes the operator in their place.
  /// Answers the operator's index, or 0 (nothing appended) when the stack
  /// is empty or `n` is 0.
  LE_TERM_INDEX OpStore(Op::OP_TYPE type, unsigned int n) {
    Op op;
    op.SetType(type);
    if (op.AddTerms(n, m_termStack) == 0) return 0;
    m_ops.push_back(op);
    const LE_TERM_INDEX index = IndexToTermIndexOp(static_cast<unsigned int>(m_ops.size() - 1));
    m_termStack.push_back(index);
    return index;
  }
  LE_TERM_INDEX And(const T& a, const T& b) { return Binary(Op::OT_AND, &a, &b); }
  LE_TERM_INDEX And(const T& a) { return Binary(Op::OT_AND, &a, nullptr); }
  LE_TERM_INDEX And(unsigned int n) { return OpStore(Op::OT_AND, n); }
  LE_TERM_INDEX Or(const T& a, const T& b) { return Binary(Op::OT_OR, &a, &b); }
  LE_TERM_INDEX Or(const T& a) { return Binary(Op::OT_OR, &a, nullptr); }
  LE_TERM_INDEX Or(unsigned int n) { return OpStore(Op::OT_OR, n); }
  LE_TERM_INDEX Xor(const T& a, const T& b) { return Binary(Op::OT_XOR, &a, &b); }
  LE_TERM_INDEX Xor(const T& a) { return Binary(Op::OT_XOR, &a, nullptr); }
  LE_TERM_INDEX Xor(unsigned int n) { return OpStore(Op::OT_XOR, n); }
  /// NOT of `value`, or of the top stack entry.
  LE_TERM_INDEX Not(const T& value) {
    Push(value);
    return OpStore(Op::OT_NOT, 1);
  }
  LE_TERM_INDEX Not() { return OpStore(Op::OT_NOT, 1); }

  // --- evaluation ---------------------------------------------------------------
  /// Sets the result of the term equal to `value`; 0 when there is none.
  RK_BOOL AssignTermValues(const T& value, LE_RESULT result) {
    for (Term* term : m_terms) {
      if (!term->GetTpTerm()->LeIsLessThan(value) && !value.LeIsLessThan(*term->GetTpTerm())) {
        term->SetResult(result);
        return 1;
      }
    }
    return 0;
  }
  /// Evaluates every operator in table order from the term results and
  /// answers the result of the last operator (of the only term when there
  /// is no operator). An operand that names nothing, or an operator not yet
  /// evaluated, counts as undetermined.
  LE_RESULT EvalResult() {
    using namespace ZT_LOGIC_EXPR;
    if (m_ops.empty()) return m_terms.size() == 1 ? m_terms[0]->GetResult() : LER_UNDEF;
    for (Op& op : m_ops) op.SetResult(LER_UNDEF);
    for (size_t i = 0; i < m_ops.size(); ++i) m_ops[i].SetResult(EvalOp(static_cast<unsigned int>(i)));
    return m_ops.back().GetResult();
  }
  /// The result of operator `i` over the current operand results.
  LE_RESULT EvalOp(unsigned int i) const {
    using namespace ZT_LOGIC_EXPR;
    const Op* op = GetOp(i);
    if (op == nullptr || op->GetTermCount() == 0) return LER_UNDEF;
    int trues = 0;
    int falses = 0;
    int undefs = 0;
    for (unsigned int k = 0; k < op->GetTermCount(); ++k) {
      const LE_RESULT r = OperandResult(op->GetTermIndex(k));
      if (r == LER_TRUE) {
        ++trues;
      } else if (r == LER_FALSE) {
        ++falses;
      } else {
        ++undefs;
      }
    }
    switch (op->GetType()) {
      case Op::OT_AND:
        return falses != 0 ? LER_FALSE : (undefs != 0 ? LER_UNDEF : LER_TRUE);
      case Op::OT_OR:
        return trues != 0 ? LER_TRUE : (undefs != 0 ? LER_UNDEF : LER_FALSE);
      case Op::OT_XOR:
        return undefs != 0 ? LER_UNDEF : ((trues % 2) != 0 ? LER_TRUE : LER_FALSE);
      case Op::OT_NOT:
        if (op->GetTermCount() != 1 || undefs != 0) return LER_UNDEF;
        return trues != 0 ? LER_FALSE : LER_TRUE;
      default:
        return LER_UNDEF;
    }
  }

  // --- inspection: an index that names nothing gives null / 0 ---------------
  unsigned int GetTermCount() const { return static_cast<unsigned int>(m_terms.size()); }
  unsigned int GetOpCount() const { return static_cast<unsigned int>(m_ops.size()); }
  /// Operator at position `i` (from 0), or null.
  const Op* GetOp(unsigned int i) const { return i < m_ops.size() ? &m_ops[i] : nullptr; }
  Op* GetOp(unsigned int i) { return i < m_ops.size() ? &m_ops[i] : nullptr; }
  /// Term at position `i` (from 0), or null.
  const Term* GetTerm(unsigned int i) const { return i < m_terms.size() ? m_terms[i] : nullptr; }
  Term* GetTerm(unsigned int i) { return i < m_terms.size() ? m_terms[i] : nullptr; }
  static RK_BOOL TermIndexIsOp(LE_TERM_INDEX index) { return index < 0 ? 1 : 0; }
  /// The operator an index names, or null.
  const Op* TermIndexGetOp(LE_TERM_INDEX index) const {
    return index < 0 ? GetOp(static_cast<unsigned int>(~index)) : nullptr;
  }
  /// The term an index names, or null.
  const Term* TermIndexGetTerm(LE_TERM_INDEX index) const {
    return index > 0 ? GetTerm(static_cast<unsigned int>(index - 1)) : nullptr;
  }
  /// Position in its table of what an index names (from 0); -1 for 0.
  static RK_INT32 TermIndexToIndex(LE_TERM_INDEX index) {
    if (index > 0) return index - 1;
    if (index < 0) return ~index;
    return -1;
  }
  static LE_TERM_INDEX IndexToTermIndexOp(unsigned int position) {
    return ~static_cast<LE_TERM_INDEX>(position);
  }
  static LE_TERM_INDEX IndexToTermIndexTerm(unsigned int position) {
    return static_cast<LE_TERM_INDEX>(position + 1);
  }
  Alloc& GetTermAllocator() { return m_termAllocator; }
  const LE_TERM_MAP& GetTermStack() const { return m_termStack; }

  // --- XML parts ------------------------------------------------------------
  RK_BOOL ToXMLTerms(XMLElement& element) {
    using namespace ZT_LOGIC_EXPR;
    return Detail::WriteGroup(element, XML_TAG_TERMS, XML_TAG_TERM, m_terms,
                              [](Term* term, XMLElement& child) { return term->ToXML(child); });
  }
  RK_BOOL ToXMLOps(XMLElement& element) {
    using namespace ZT_LOGIC_EXPR;
    return Detail::WriteGroup(element, XML_TAG_OPS, XML_TAG_OP, m_ops,
                              [](Op& op, XMLElement& child) { return op.ToXML(child); });
  }
  RK_BOOL FromXMLAux(XMLElement& element) {
    using namespace ZT_LOGIC_EXPR;
    return Detail::ReadChildren(element, [&](XMLElement& child) -> RK_BOOL {
      const std::string name = child.GetLocalName();
      if (name == XML_TAG_OPS) return FromXMLOps(child);
      if (name == XML_TAG_TERMS) return FromXMLTerms(child);
      return 1;
    });
  }
  RK_BOOL FromXMLOps(XMLElement& element) {
    return ZT_LOGIC_EXPR::Detail::ReadChildren(element, [&](XMLElement& child) -> RK_BOOL {
      if (child.GetLocalName() != ZT_LOGIC_EXPR::XML_TAG_OP) return 1;
      Op op;
      if (op.FromXML(child) == 0) return 0;
      m_ops.push_back(op);
      return 1;
    });
  }
  RK_BOOL FromXMLTerms(XMLElement& element) {
    return ZT_LOGIC_EXPR::Detail::ReadChildren(element, [&](XMLElement& child) -> RK_BOOL {
      if (child.GetLocalName() != ZT_LOGIC_EXPR::XML_TAG_TERM) return 1;
      Term* term = TermAlloc(nullptr);
      if (term->FromXML(child) == 0) {
        TermDel(term);
        return 0;
      }
      try {
        m_terms.push_back(term);
      } catch (...) {
        TermDel(term);
        throw;
      }
      return 1;
    });
  }

 protected:
  /// Copies operators, stack and cursors of `other` once its terms are
  /// stored here. Storing sorts and merges, so a term of an unsorted source
  /// may have another number here: every term reference is rewritten to the
  /// number of the stored term equal to the one it named (a merged duplicate
  /// maps to the surviving term). A sorted source maps onto itself.
  void CopyStructure(const CZtLogicExpr& other) {
    LE_TERM_MAP renumber;
    renumber.reserve(other.m_terms.size());
    for (const Term* term : other.m_terms) renumber.push_back(FindTerm(term));
    m_ops = other.m_ops;
    for (Op& op : m_ops) op.RemapTerms(renumber);
    m_termStack = other.m_termStack;
    for (LE_TERM_INDEX& entry : m_termStack) {
      if (entry > 0 && static_cast<size_t>(entry) <= renumber.size()) entry = renumber[entry - 1];
    }
    m_curOp = other.m_curOp;
    m_curTerm = other.m_curTerm;
  }
  LE_TERM_INDEX Binary(Op::OP_TYPE type, const T* a, const T* b) {
    Push(*a);
    if (b != nullptr) Push(*b);
    return OpStore(type, 2);
  }
  LE_RESULT OperandResult(LE_TERM_INDEX index) const {
    if (const Term* term = TermIndexGetTerm(index)) return term->GetResult();
    if (const Op* op = TermIndexGetOp(index)) return op->GetResult();
    return ZT_LOGIC_EXPR::LER_UNDEF;
  }
  /// Position of the first stored term whose value is not less than
  /// `probe`'s (the number of terms when there is none).
  size_t LowerBound(const Term* probe) const {
    size_t lo = 0;
    size_t hi = m_terms.size();
    while (lo < hi) {
      const size_t mid = lo + (hi - lo) / 2;
      if (TermLessThan(m_terms[mid], probe)) {
        lo = mid + 1;
      } else {
        hi = mid;
      }
    }
    return lo;
  }
  /// Number of the stored term equal to `probe`'s value, or 0.
  LE_TERM_INDEX FindTerm(const Term* probe) const {
    const size_t lo = LowerBound(probe);
    if (lo < m_terms.size() && !TermLessThan(probe, m_terms[lo])) {
      return static_cast<LE_TERM_INDEX>(lo + 1);
    }
    return 0;
  }
  /// Deletes every term, the last first.
  void DeleteTerms() {
    while (!m_terms.empty()) {
      Term* term = m_terms.back();
      m_terms.pop_back();
      TermDel(term);
    }
  }

  Alloc m_termAllocator;
  std::vector<Op> m_ops;
  std::vector<Term*> m_terms;
  LE_TERM_MAP m_termStack;
  RK_INT32 m_curOp;
  RK_INT32 m_curTerm;
};

#endif
