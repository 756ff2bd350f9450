// RkTextEvaluator.cpp: evaluation of message texts and expansion of pattern escapes.
#include "System/RkTextEvaluator.h"

#include "Source/RkTextBound.h"
#include "System/RkMsgCache.h"
#include "System/ZtOS.h"
#include "System/RkTextDb.h"
#include "System/ZtResult.h"

#include <cstring>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kMarkLength = std::char_traits<char>::length(CRkTextEvaluator::kCutMark);
static_assert(kMarkLength < CRkTextEvaluator::kMaxLength, "the mark fits within the bound");

// "... cut to N bytes: " followed by these.
constexpr const char* kTooDeep = "its texts nest more than 8 deep";
constexpr const char* kTooLong = "its words are longer than 262144 bytes";
constexpr const char* kTooMuch = "making it takes more than 2097152 bytes";
static_assert(CRkTextEvaluator::kMaxNesting == 8 && CRkTextEvaluator::kMaxLength == 262144 &&
                  CRkTextEvaluator::kMaxWork == 2097152,
              "the reasons logged name the bounds");

}  // namespace

bool RkTextBound::Append(std::string& out, const char* text, std::size_t length) {
  // The test keeps the subtraction from wrapping around if `out` is already past the bound. With
  // 262140 bytes held and 10 to come, the room is 4: four bytes go in and the result is false.
  const std::size_t room =
      out.size() < CRkTextEvaluator::kMaxLength ? CRkTextEvaluator::kMaxLength - out.size() : 0;
  if (length <= room) {
    out.append(text, length);
    return true;
  }
  out.append(text, room);
  return false;
}

void RkTextBound::Finish(std::string& out, const char* why) {
  // `keep` counts the bytes of the words without the mark, and that is also the number logged.
  std::size_t keep = out.size();
  if (keep > CRkTextEvaluator::kMaxLength - kMarkLength) {
    keep = CRkTextEvaluator::kMaxLength - kMarkLength;
    // A cut before a continuation byte (10xxxxxx) would split a character: it moves back to the
    // character's first byte, at most three bytes away.
    for (int i = 0; i < 3 && keep > 0 && (static_cast<unsigned char>(out[keep]) & 0xC0) == 0x80; ++i) --keep;
  }
  // Shortening has to wait until the loop above is done, since that loop reads the byte at `keep`,
  // which this call removes.
  out.resize(keep);
  out += CRkTextEvaluator::kCutMark;
  ZtOS::ZtWriteLog(ZtOS::LevelWarning, "Message text cut to %zu bytes: %s", keep, why);
}

const char* RkTextBound::TooLong() { return kTooLong; }

CRkGuid IRkTextEvaluator::Guid() {
  // 35B3EDB3-8940-4f73-A661-1AB7357CF814
  return CRkGuid(0x35B3EDB3u, 0x8940, 0x4F73, 0xA6611AB7357CF814ull);
}

// The shared cache is used without taking a reference, which is why ReleaseCache releases a cache
// only when it differs from the shared one.
CRkTextEvaluator::CRkTextEvaluator() : m_msgCache(static_cast<CRkMsgCache*>(ZtOS::RkGetMsgCache())) {}

CRkTextEvaluator::~CRkTextEvaluator() { ReleaseCache(); }

void CRkTextEvaluator::ReleaseCache() {
  CRkMsgCache* global = static_cast<CRkMsgCache*>(ZtOS::RkGetMsgCache());
  if (m_msgCache && m_msgCache != global) m_msgCache->Release(-1);
  m_msgCache = global;
}

// Returns to the shared cache first, then takes a reference if another one is given. Null, or the
// shared cache itself, leaves the evaluator on the shared one.
int CRkTextEvaluator::MfCfg(CRkMsgCache* cache) {
  ReleaseCache();
  if (cache && cache != m_msgCache) {
    cache->AddRef(1);
    m_msgCache = cache;
  }
  return 1;
}

E_RESULT CRkTextEvaluator::QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) {
  if (!out) return ZT_RESULT::kNullArgument;
  if (iid.IsEmpty()) return ZT_RESULT::kInvalidArgument;
  if (iid.IsEqual(IRkTextEvaluator::Guid())) {
    *out = static_cast<IRkTextEvaluator*>(this);
    return ZT_RESULT::kOk;
  }
  // Whatever error the base class reports is turned into kUnavailable.
  E_RESULT result = Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  return result == ZT_RESULT::kOk ? ZT_RESULT::kOk : ZT_RESULT::kUnavailable;
}

template <class Body>
int CRkTextEvaluator::Evaluate(std::string& out, Body body) {
  out.clear();
  const bool outermost = m_open == 0;
  // The work total covers one whole outermost call, nested texts included, so it restarts only
  // there.
  if (outermost) m_made = 0;
  m_last = Bound::kNone;
  // Past a bound nothing more is evaluated: the text ends the words where it stands.
  if (m_open >= kMaxNesting) {
    m_last = Bound::kNesting;
    return 1;
  }
  // Tested before a text is made, not while it grows: at 2000000 bytes another text of 262144 may
  // still be added, and the one after that is refused. Refused texts return 1 with empty words, as
  // a cut and not as an error.
  if (m_made >= kMaxWork) {
    m_last = Bound::kWork;
    return 1;
  }
  ++m_open;
  Bound bound = Bound::kNone;
  int result = 0;
  try {
    result = body(out, bound);
  } catch (...) {
    result = 0;
  }
  // Stands after the catch so that the depth is also restored when the body throws; otherwise
  // later calls would start too deep.
  --m_open;
  if (result <= 0) {
    out.clear();
    bound = Bound::kNone;
  }
  // Words are counted again at each level they pass through: a text of 1000 bytes placed alone in
  // a format adds 1000 for itself and 1000 for the format's result.
  m_made += out.size();
  m_last = bound;
  // Only the outermost call adds the mark, so it appears once and at the end, not in the middle of
  // words that enclosing formats go on to use.
  if (outermost && bound != Bound::kNone) {
    try {
      RkTextBound::Finish(out, bound == Bound::kNesting ? kTooDeep
                               : bound == Bound::kWork  ? kTooMuch
                                                        : kTooLong);
    } catch (...) {
      out.clear();
      return 0;
    }
  }
  return result;
}

int CRkTextEvaluator::EvalCsText(char const* text, std::string& out, void* context) {
  return Evaluate(out, [text](std::string& words, Bound& bound) {
    if (!text) return 0;
    // One byte more than the bound is enough to know that the text is too long, without scanning
    // the rest of it: 262144 bytes fit, while a count of 262145 makes Append return false.
    if (!RkTextBound::Append(words, text, ::strnlen(text, kMaxLength + 1))) bound = Bound::kLength;
    return 1;
  });
}

int CRkTextEvaluator::EvalMfText(char const* fileId, unsigned int number, std::string& out, void* context) {
  return Evaluate(out, [this, fileId, number](std::string& words, Bound& bound) {
    if (!fileId) return 0;
    CRkTextMf text(fileId, number);
    std::string pattern;
    int result = m_msgCache->Get(&text, pattern);
    if (result < 0) return result;
    // Without parameters, placeholders such as %1 stay in the words, and an enclosing format can
    // fill them in.
    return Build(words, pattern.c_str(), nullptr, nullptr, bound);
  });
}

int CRkTextEvaluator::EvalFmText(IRkText const* pattern, std::vector<IRkText const*>& parameters,
                                 std::string& out, void* context) {
  return Evaluate(out, [&](std::string& words, Bound& bound) {
    if (!pattern) return 0;
    // Each part is evaluated once, however often the format names it. A text that calls no
    // operation back (an empty one) leaves m_last as it was set here.
    std::string format;
    m_last = Bound::kNone;
    if (pattern->Eval(this, format, context) == 0) return 0;
    const Bound formatBound = m_last;
    std::vector<std::string> values(parameters.size());
    std::vector<Bound> cut(parameters.size(), Bound::kNone);
    for (size_t i = 0; i < parameters.size(); ++i) {
      // Reset for each parameter, so that an empty one doesn't inherit the bound met by the one
      // before it.
      m_last = Bound::kNone;
      if (!parameters[i] || parameters[i]->Eval(this, values[i], context) == 0) return 0;
      cut[i] = m_last;
    }
    const int result = Build(words, format.c_str(), &values, &cut, bound);
    // A format cut short ends the words where it ends.
    if (bound == Bound::kNone) bound = formatBound;
    return result;
  });
}

int CRkTextEvaluator::EvalDbText(char const* table, char const* field, std::vector<CRkTextDbKey*> const& keys,
                                 std::string& out, void* context) {
  // No row is looked up: the words are the reference itself, for example "table(T) field(F) key0
  // field(K) value(V) ". A null key prints with empty parts.
  return Evaluate(out, [&](std::string& words, Bound& bound) {
    if (!table || !field) return 0;
    std::ostringstream s;
    s << "table(" << table << ") field(" << field << ") ";
    for (size_t i = 0; i < keys.size(); ++i) {
      const char* keyField = keys[i] ? keys[i]->GetField() : nullptr;
      const char* keyValue = keys[i] ? keys[i]->GetValue() : nullptr;
      s << "key" << i << " field(" << (keyField ? keyField : "") << ")"
        << " value(" << (keyValue ? keyValue : "") << ") ";
    }
    // As long as what the peer sent, no more: made whole, then held to the bound.
    const std::string made = s.str();
    if (!RkTextBound::Append(words, made.data(), made.size())) bound = Bound::kLength;
    return 1;
  });
}

// Expands a pattern outside the nesting and work counts. No cut list is passed, so length is the
// one bound Build can report, and the logged reason fits.
int CRkTextEvaluator::BuildMsg(std::string& out, char const* pattern,
                               std::vector<std::string> const* parameters) const {
  Bound bound = Bound::kNone;
  int result = 0;
  try {
    result = Build(out, pattern, parameters, nullptr, bound);
    if (result > 0 && bound != Bound::kNone) RkTextBound::Finish(out, kTooLong);
  } catch (...) {
    out.clear();
    return 0;
  }
  return result;
}

// With one value "a", the pattern "%1 of %2%n" gives "a of <NULL>" and a line break. Placeholders
// have a single digit, so "%12" is the first value followed by "2". "%%" gives one percent sign,
// and a lone one at the end is dropped.
int CRkTextEvaluator::Build(std::string& out, char const* pattern, std::vector<std::string> const* parameters,
                            std::vector<Bound> const* cut, Bound& bound) const {
  out.clear();
  bound = Bound::kNone;
  if (!pattern) return 0;
  try {
    const char* p = pattern;
    while (*p) {
      const char* percent = std::strchr(p, '%');
      if (!percent) {
        if (!RkTextBound::Append(out, p, std::strlen(p))) bound = Bound::kLength;
        break;
      }
      bool fits = RkTextBound::Append(out, p, static_cast<size_t>(percent - p));
      char next = percent[1];
      if (!fits || next == '\0') {
        if (!fits) bound = Bound::kLength;
        break;
      }
      p = percent + 2;
      if (next == 'n') {
        fits = RkTextBound::Append(out, "\n", 1);
      } else if (next == 't') {
        fits = RkTextBound::Append(out, "\t", 1);
      } else if (next >= '0' && next <= '9') {
        if (!parameters) {
          // A catalogue text alone keeps its placeholders, so that
          // a composite can fill them in later.
          fits = RkTextBound::Append(out, "%", 1);
          // Steps back to the digit, which the next round copies as ordinary text after the
          // percent sign just written.
          p = percent + 1;
        } else if (next == '0') {
          // Parameters count from 1, so %0 makes the whole pattern fail and what was built so far
          // is discarded.
          out.clear();
          bound = Bound::kNone;
          return 0;
        } else {
          size_t index = static_cast<size_t>(next - '0');
          if (index <= parameters->size()) {
            const std::string& value = (*parameters)[index - 1];
            fits = RkTextBound::Append(out, value.data(), value.size());
            // The words of a parameter that was cut go no further than it.
            if (fits && cut && (*cut)[index - 1] != Bound::kNone) {
              bound = (*cut)[index - 1];
              break;
            }
          } else {
            fits = RkTextBound::Append(out, "<NULL>", 6);
          }
        }
      } else {
        fits = RkTextBound::Append(out, &next, 1);
      }
      if (!fits) {
        bound = Bound::kLength;
        break;
      }
    }
  } catch (...) {
    out.clear();
    bound = Bound::kNone;
    return 0;
  }
  return 1;
}
