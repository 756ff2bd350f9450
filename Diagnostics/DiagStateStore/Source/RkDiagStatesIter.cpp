// RkDiagStatesIter.cpp: the listing of a store's states, which holds the store's map lock while it lives.
#include "System/RkDiagStatesIter.h"

#include "DiagStoreCommon.h"
#include "System/RkThrow.h"
#include "System/ZtResult.h"

namespace {

const char kSrc[] = "Source/RkDiagStatesIter";

}  // namespace

CRkDiagStatesIter::CRkDiagStatesIter(CRkDiagStates* store, CRkDiagStates::position at, CRkDiagnostic* current)
    : m_pStore(store), m_at(at), m_pCurrent(current) {}

CRkDiagStatesIter::~CRkDiagStatesIter() {
  try {
    Clear();
  } catch (...) {
  }
}

int CRkDiagStatesIter::First() {
  if (m_pStore == nullptr) return 0;
  m_pCurrent = nullptr;
  m_pCurrent = m_pStore->IterFirst(m_at);
  return m_pCurrent != nullptr ? 1 : 0;
}

int CRkDiagStatesIter::Next() {
  if (m_pStore == nullptr) return 0;
  m_pCurrent = nullptr;
  m_pCurrent = m_pStore->IterNext(m_at);
  return m_pCurrent != nullptr ? 1 : 0;
}

const std::string& CRkDiagStatesIter::GetContext() const {
  if (m_pCurrent == nullptr)
    RkThrow<0x0300753C>(ZT_RESULT::kUnavailable, RK_DIAG_STORE::kCatalogue, __LINE__, kSrc);
  return m_at->first->m_context;
}

CRkDiagnostic* CRkDiagStatesIter::GetDiag() {
  if (m_pCurrent == nullptr)
    RkThrow<0x0300753C>(ZT_RESULT::kUnavailable, RK_DIAG_STORE::kCatalogue, __LINE__, kSrc);
  return m_pCurrent;
}

void CRkDiagStatesIter::Clear() {
  if (m_pStore == nullptr) return;
  // Forgotten first, so that the map lock is given back once only.
  CRkDiagStates* store = m_pStore;
  m_pStore = nullptr;
  m_pCurrent = nullptr;
  store->IterUnlock(m_at);
}
