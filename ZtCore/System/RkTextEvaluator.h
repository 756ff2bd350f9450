// RkTextEvaluator.h: turns message texts into words against a catalogue cache.
#ifndef ZT_SYSTEM_RKTEXTEVALUATOR_H
#define ZT_SYSTEM_RKTEXTEVALUATOR_H

#include "System/RkText.h"
#include "System/Zentorr.h"
#include "ZtRuntimeExport.h"

#include <cstddef>
#include <string>
#include <vector>

class CRkMsgCache;

/// The evaluator that texts call back from their Eval. Bound to the
/// process-wide catalogue cache unless MfCfg binds another one (which it
/// then holds a reference on). Every Eval operation answers 1 with the words
/// in `out`, or 0 with `out` empty; EvalMfText passes negative cache
/// results through. Usually made on the stack for one evaluation; it runs
/// one evaluation at a time.
///
/// Texts come from peers, and a composite whose format names its parameter
/// many times, with a parameter that is again such a composite, grows
/// exponentially with its nesting. So every evaluation keeps within three
/// bounds while it runs: texts nested at most kMaxNesting deep, words of at
/// most kMaxLength bytes, and at most kMaxWork bytes made in all on the way.
/// Where a bound is met the evaluation goes no further: the words made up to
/// that point, a prefix of the full words, end with kCutMark within
/// kMaxLength; the evaluation still answers 1, and the cut is logged once,
/// as a warning.
class ZTRUNTIME_EXPORT CRkTextEvaluator : public Zentorr<DynamicRef<MultiLock>>, public IRkTextEvaluator {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  /// How deep texts may nest inside one another, the outermost counting 1. A catalogue message
  /// with its parameters nests 2 deep, and one handed as another's parameter 4; what the
  /// installation makes stays within 5.
  static constexpr unsigned kMaxNesting = 8;
  /// The longest words an evaluation gives, in bytes, the mark included. The longest catalogue
  /// message has 223 characters and its parameters are names, addresses and paths, except the
  /// operator's alarm note of at most 65,000 characters, up to 195,000 bytes in UTF-8, which the
  /// system log shows whole: 256 KiB leaves a third more again.
  static constexpr std::size_t kMaxLength = 256 * 1024;
  /// The bytes an evaluation may make in all, counting the words of every nested text where they
  /// are made: room for a text nested kMaxNesting deep with full-length words at every level.
  static constexpr std::size_t kMaxWork = kMaxNesting * kMaxLength;
  /// What ends words that a bound cut.
  static constexpr const char* kCutMark = " [...]";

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
  /// Words past kMaxLength are cut as an evaluation cuts them.
  virtual int BuildMsg(std::string& out, char const* pattern,
                       std::vector<std::string> const* parameters) const;

  /// The IRkTextEvaluator face and the object itself; -20 for any other
  /// interface, -9 for a null `out`, -7 for the empty GUID.
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  CRkMsgCache* GetMsgCache() const { return m_msgCache; }

 private:
  /// The bound an evaluation met, if any.
  enum class Bound { kNone, kNesting, kLength, kWork };

  CRkTextEvaluator(const CRkTextEvaluator&) = delete;
  CRkTextEvaluator& operator=(const CRkTextEvaluator&) = delete;
  void ReleaseCache();
  /// Runs `body(out, bound)` as one text's evaluation within the bounds; the outermost one
  /// starts the count of what is made and ends cut words with the mark.
  template <class Body>
  int Evaluate(std::string& out, Body body);
  /// BuildMsg within kMaxLength: `bound` tells where it stopped short, at its own length or at
  /// a parameter that was cut (`cut[i]` for parameter i + 1), which ends the words.
  int Build(std::string& out, char const* pattern, std::vector<std::string> const* parameters,
            std::vector<Bound> const* cut, Bound& bound) const;

  CRkMsgCache* m_msgCache;
  /// The evaluation under way: the texts open inside one another, the bytes made so far, and
  /// the bound the last text evaluated met.
  unsigned m_open = 0;
  std::size_t m_made = 0;
  Bound m_last = Bound::kNone;
};

#endif
