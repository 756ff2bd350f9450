// RkTextEvaluator.h: turns message texts into words against a catalogue cache.
#ifndef ZT_SYSTEM_RKTEXTEVALUATOR_H
#define ZT_SYSTEM_RKTEXTEVALUATOR_H

#include "System/RkText.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <string>
#include <vector>

class CRkMsgCache;

/// The evaluator that texts call back from their Eval. Bound to the
/// process-wide catalogue cache unless MfCfg binds another one (which it
/// then holds a reference on). Every Eval operation answers 1 with the words
/// in `out`, or 0 with `out` empty; EvalMfText passes negative cache
/// results through. Usually made on the stack for one evaluation.
class ZTRUNTIME_EXPORT CRkTextEvaluator : public Zentorr<DynamicRef<MultiLock>>, public IRkTextEvaluator {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  CRkTextEvaluator();
  ~CRkTextEvaluator() override;

  /// Binds `cache`; null (or the process-wide cache) binds the process-wide
  /// one without a reference.
  virtual int MfCfg(CRkMsgCache* cache);
  int EvalCsText(char const* text, std::string& out, void* context) override;
  /// Describes the database reference; no database is consulted.
  int EvalDbText(char const* table, char const* field, std::vector<CRkTextDbKey*> const& keys,
                 std::string& out, void* context) override;
  /// The catalogue text with its placeholders left in place.
  int EvalMfText(char const* fileId, unsigned int number, std::string& out, void* context) override;
  /// The format's words with "%1".."%9" replaced by the parameters' words.
  int EvalFmText(IRkText const* pattern, std::vector<IRkText const*>& parameters, std::string& out,
                 void* context) override;
  /// Expands the escapes "%n", "%t", "%%" and "%1".."%9" of `pattern`.
  /// Without a parameter list "%<digit>" stays as it is; with one a
  /// missing entry gives "<NULL>" and "%0" fails the whole build (0).
  virtual int BuildMsg(std::string& out, char const* pattern,
                       std::vector<std::string> const* parameters) const;

  /// The IRkTextEvaluator face and the object itself; -20 for any other
  /// interface, -9 for a null `out`, -7 for the empty GUID.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  CRkMsgCache* GetMsgCache() const { return m_msgCache; }

 private:
  CRkTextEvaluator(const CRkTextEvaluator&) = delete;
  CRkTextEvaluator& operator=(const CRkTextEvaluator&) = delete;
  void ReleaseCache();

  CRkMsgCache* m_msgCache;
};

#endif
