// DiagTypesCommon.h: the steps that the diagnostic classes of this library share (internal).
#ifndef DIAGTYPES_SOURCE_DIAGTYPESCOMMON_H
#define DIAGTYPES_SOURCE_DIAGTYPESCOMMON_H

#include "System/RkDiagnostic.h"
#include "System/RkText.h"
#include "System/RkTypes.h"
#include "System/ZtAutoRef.h"
#include "System/ZtResult.h"

#include <charconv>
#include <cstddef>
#include <cstdio>
#include <initializer_list>
#include <string>

namespace RK_DIAG_TYPES {

/// The catalogue of every report text and of most failures of the library.
constexpr const char* kCatalogue = "System/MsgRkDiagnostics";

/// Decimal texts of numbers, made on the stack so that a report of a failed
/// allocation can still be built.
struct Decimal {
  explicit Decimal(int value) { std::snprintf(text, sizeof text, "%d", value); }
  explicit Decimal(unsigned int value) { std::snprintf(text, sizeof text, "%u", value); }
  explicit Decimal(unsigned long value) { std::snprintf(text, sizeof text, "%lu", value); }
  char text[24];
};

/// Empties `text` and sets it to message `Msg` of the catalogue with the
/// given parameter texts, whose number the message number announces in its
/// top four bits. 1 when the message and every parameter were stored, else
/// 0 (a text that could not be made counts as missing). The texts made here
/// are released once `text` holds its own references.
template <RK_UINT32 Msg>
int ReplaceMsg(CRkTextFm& text);

template <RK_UINT32 Msg>
int ReplaceMsgOf(const char* catalogue, CRkTextFm& text);

template <RK_UINT32 Msg>
int SetMsg(CRkTextFm& text) {
  text.Clear();
  return ReplaceMsg<Msg>(text);
}

/// As SetMsg without parameters, leaving `text` to `Set`, which replaces
/// what it held only when the message text could be made.
template <RK_UINT32 Msg>
int ReplaceMsg(CRkTextFm& text) {
  return ReplaceMsgOf<Msg>(kCatalogue, text);
}

/// ReplaceMsg and SetMsg with a message of another catalogue.
template <RK_UINT32 Msg>
int ReplaceMsgOf(const char* catalogue, CRkTextFm& text) {
  static_assert((Msg >> 28) == 0, "the message takes parameters");
  CZtAutoRef<CRkText> message(CRkTextMf::NewInst(catalogue, Msg), 0);
  return text.Set(0, message.Raw());
}

template <RK_UINT32 Msg>
int SetMsgOf(const char* catalogue, CRkTextFm& text) {
  text.Clear();
  return ReplaceMsgOf<Msg>(catalogue, text);
}

template <RK_UINT32 Msg>
int SetMsg(CRkTextFm& text, const std::string& first) {
  static_assert((Msg >> 28) == 1, "the message takes another number of parameters");
  text.Clear();
  CZtAutoRef<CRkText> message(CRkTextMf::NewInst(kCatalogue, Msg), 0);
  CZtAutoRef<CRkText> p1(CRkTextCs::NewInst(first), 0);
  return text.Set(0, message.Raw(), p1.Raw());
}

template <RK_UINT32 Msg>
int SetMsg(CRkTextFm& text, const std::string& first, const std::string& second) {
  static_assert((Msg >> 28) == 2, "the message takes another number of parameters");
  text.Clear();
  CZtAutoRef<CRkText> message(CRkTextMf::NewInst(kCatalogue, Msg), 0);
  CZtAutoRef<CRkText> p1(CRkTextCs::NewInst(first), 0);
  CZtAutoRef<CRkText> p2(CRkTextCs::NewInst(second), 0);
  return text.Set(0, message.Raw(), p1.Raw(), p2.Raw());
}

/// `QueryInterface` by GUID of a diagnostic whose own interfaces are `I...`,
/// tested in that order (the order of its bases); every other GUID goes to
/// the diagnostic base.
template <class... I, class T>
E_RESULT QueryOwn(T& self, const CRkGuid& iid, INTERFACE_ZT* out) {
  if (out == nullptr) return ZT_RESULT::kNullArgument;
  bool found = false;
  ((found = found || (iid.IsEqual(I::Guid()) && (*out = static_cast<I*>(&self), true))), ...);
  return found ? ZT_RESULT::kOk : self.CRkDiagnostic::QueryInterface(iid, out);
}

/// One value a threshold lookup can hand out: its bit and the number.
struct Threshold {
  unsigned int bit;
  double value;
};

/// The threshold lookup of IRkDiagThresholds over the bits set in `flags`:
/// 0 and 0.0 when `which` shares no bit with them; 1 for a null `value`;
/// else the value of exactly one carried bit, or 0 and 0.0 for several bits
/// or one the object does not carry.
inline int ThresholdGet(unsigned int flags, unsigned int which, double* value,
                        std::initializer_list<Threshold> carried) {
  if ((which & flags) == 0) {
    if (value != nullptr) *value = 0.0;
    return 0;
  }
  if (value == nullptr) return 1;
  for (const Threshold& t : carried) {
    if (t.bit == which) {
      *value = t.value;
      return 1;
    }
  }
  *value = 0.0;
  return 0;
}

/// `value` with four decimals and a point, whatever the process locale
/// (which a GUI program takes from its environment).
inline std::string FourDecimals(double value) {
  char text[400];
  const std::to_chars_result r = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 4);
  return std::string(text, r.ptr);
}

/// A per-state table of the list diagnostics: one row per state of the
/// enumeration, each the alarm flag, the message priority (0 for none) and
/// one report flag per state changed to. Looked up only inside its rows: a
/// state outside the enumeration counts as in alarm, any change to or from
/// it reports, and it has no message of its own.
template <std::size_t N>
struct StateTable {
  int rows[N][N + 2];

  static bool Has(int state) { return state >= 0 && static_cast<std::size_t>(state) < N; }

  bool InAlarm(int state) const { return !Has(state) || rows[state][0] != 0; }

  bool Reports(int from, int to) const {
    if (!Has(from) || !Has(to)) return from != to;
    return rows[from][2 + to] != 0;
  }

  /// The first state of the table in alarm with `priority`; -1 for none.
  int StateOfPriority(int priority) const {
    for (std::size_t s = 0; s < N; ++s)
      if (rows[s][0] != 0 && rows[s][1] == priority) return static_cast<int>(s);
    return -1;
  }
};

}  // namespace RK_DIAG_TYPES

#endif
