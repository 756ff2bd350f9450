// RkDiagStateCom.cpp: the scoped holder that puts a taken-out state back.
#include "System/RkDiagStateCom.h"

#include "System/RkDiagStates.h"
#include "System/RkException.h"
#include "System/ZtOS.h"

CRkDiagStateCom::CRkDiagStateCom() : m_core{CRkDiagStateCore::EMPTY, nullptr, nullptr, nullptr} {}

CRkDiagStateCom::~CRkDiagStateCom() {
  if (m_core.mode == CRkDiagStateCore::EMPTY || m_core.store == nullptr) return;
  // A destructor that throws ends the process; the failed put-back has
  // already unlocked the node and emptied the core, so logging is enough.
  try {
    m_core.store->PutBack(m_core);
  } catch (const CRkException& e) {
    ZtOS::ZtWriteLog(3, e);
  } catch (...) {
    ZtOS::ZtWriteLog(3, "CRkDiagStateCom: a diagnostic state could not be put back.");
  }
}
