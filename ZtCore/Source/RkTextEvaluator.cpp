// RkTextEvaluator.cpp: evaluation of message texts and expansion of pattern escapes.
#include "System/RkTextEvaluator.h"

#include "System/RkMsgCache.h"
#include "System/ZtOS.h"
#include "System/RkTextDb.h"
#include "System/ZtResult.h"

#include <cstring>
#include <sstream>

CRkGuid IRkTextEvaluator::Guid() {
  // 35B3EDB3-8940-4f73-A661-1AB7357CF814
  return CRkGuid(0x35B3EDB3u, 0x8940, 0x4F73, 0xA6611AB7357CF814ull);
}

CRkTextEvaluator::CRkTextEvaluator() : m_msgCache(static_cast<CRkMsgCache*>(ZtOS::RkGetMsgCache())) {}

CRkTextEvaluator::~CRkTextEvaluator() { ReleaseCache(); }

void CRkTextEvaluator::ReleaseCache() {
  CRkMsgCache* global = static_cast<CRkMsgCache*>(ZtOS::RkGetMsgCache());
  if (m_msgCache && m_msgCache != global) m_msgCache->Release(-1);
  m_msgCache = global;
}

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
  E_RESULT result = Zentorr<DynamicRef<MultiLock>>::QueryInterface(iid, out);
  return result == ZT_RESULT::kOk ? ZT_RESULT::kOk : ZT_RESULT::kUnavailable;
}

int CRkTextEvaluator::EvalCsText(char const* text, std::string& out, void* context) {
  out.clear();
  if (!text) return 0;
  try {
    out = text;
  } catch (...) {
    out.clear();
    return 0;
  }
  return 1;
}

int CRkTextEvaluator::EvalMfText(char const* fileId, unsigned int number, std::string& out, void* context) {
  out.clear();
  if (!fileId) return 0;
  CRkTextMf text(fileId, number);
  std::string pattern;
  int result = m_msgCache->Get(&text, pattern);
  if (result < 0) return result;
  return BuildMsg(out, pattern.c_str(), nullptr);
}

int CRkTextEvaluator::EvalFmText(IRkText const* pattern, std::vector<IRkText const*>& parameters,
                                 std::string& out, void* context) {
  out.clear();
  if (!pattern) return 0;
  try {
    std::string format;
    if (pattern->Eval(this, format, context) == 0) return 0;
    std::vector<std::string> values(parameters.size());
    for (size_t i = 0; i < parameters.size(); ++i) {
      if (!parameters[i] || parameters[i]->Eval(this, values[i], context) == 0) return 0;
    }
    return BuildMsg(out, format.c_str(), &values);
  } catch (...) {
    out.clear();
    return 0;
  }
}

int CRkTextEvaluator::EvalDbText(char const* table, char const* field, std::vector<CRkTextDbKey*> const& keys,
                                 std::string& out, void* context) {
  out.clear();
  if (!table || !field) return 0;
  try {
    std::ostringstream s;
    s << "table(" << table << ") field(" << field << ") ";
    for (size_t i = 0; i < keys.size(); ++i) {
      const char* keyField = keys[i] ? keys[i]->GetField() : nullptr;
      const char* keyValue = keys[i] ? keys[i]->GetValue() : nullptr;
      s << "key" << i << " field(" << (keyField ? keyField : "") << ")"
        << " value(" << (keyValue ? keyValue : "") << ") ";
    }
    out = s.str();
    return 1;
  } catch (...) {
    out.clear();
    return 0;
  }
}

int CRkTextEvaluator::BuildMsg(std::string& out, char const* pattern,
                               std::vector<std::string> const* parameters) const {
  out.clear();
  if (!pattern) return 0;
  try {
    const char* p = pattern;
    while (*p) {
      const char* percent = std::strchr(p, '%');
      if (!percent) {
        out.append(p);
        break;
      }
      out.append(p, static_cast<size_t>(percent - p));
      char next = percent[1];
      if (next == '\0') break;
      p = percent + 2;
      if (next == 'n') {
        out += '\n';
      } else if (next == 't') {
        out += '\t';
      } else if (next >= '0' && next <= '9') {
        if (!parameters) {
          // A catalogue text alone keeps its placeholders, so that
          // a composite can fill them in later.
          out += '%';
          p = percent + 1;
        } else if (next == '0') {
          out.clear();
          return 0;
        } else {
          size_t index = static_cast<size_t>(next - '0');
          if (index <= parameters->size())
            out += (*parameters)[index - 1];
          else
            out += "<NULL>";
        }
      } else {
        out += next;
      }
    }
  } catch (...) {
    out.clear();
    return 0;
  }
  return 1;
}
