// RkDiagStateNode.cpp: the key and the two objects of one stored diagnostic state.
#include "System/RkDiagStateNode.h"

#include "DiagStoreCommon.h"
#include "System/RkDiagnostic.h"
#include "System/RkThrow.h"
#include "System/ZentorrLoader.h"
#include "System/ZtAutoRef.h"
#include "System/ZtResult.h"

#include <cstring>

namespace {

const char kSrc[] = "Source/RkDiagStateNode";

typedef Zentorr<DynamicRef<MultiLock>> Object;

// A new object of class `guid`. Checked through the framework base before
// it is taken for a diagnostic: a library map that names the wrong library
// fails here instead of in a cast.
CRkDiagnostic* NewState(const CRkGuid& guid) {
  CZtAutoRef<Object> made;
  ZentorrLoader::LoadClass(guid, &made.Raw(), 1);
  const CRkGuid got = made.IsEmpty() ? CRkGuid() : made->ObjGuid();
  if (!got.IsEqual(guid)) RK_DIAG_STORE::ThrowClassMismatch(got, guid, __LINE__, kSrc);
  CRkDiagnostic* state = static_cast<CRkDiagnostic*>(made.Raw());
  made.Raw() = nullptr;
  return state;
}

}  // namespace

CRkDiagStateNode::CRkDiagStateNode() : m_pCurrent(nullptr), m_pScratch(nullptr), m_lock(0) {}

CRkDiagStateNode::~CRkDiagStateNode() { Clear(); }

void CRkDiagStateNode::Init(const CRkGuid& guid, const char* context) {
  Clear();
  try {
    try {
      m_context = context;
    } catch (const std::exception&) {
      RkThrow<0x03007531>(ZT_RESULT::kStdException, RK_DIAG_STORE::kCatalogue, __LINE__, kSrc);
    }
    m_guid = guid;
    m_pCurrent = NewState(guid);
    m_pScratch = NewState(guid);
    if (context[0] != '\0') m_pCurrent->SetContext(context);
  } catch (...) {
    Clear();
    throw;
  }
}

void CRkDiagStateNode::Clear() {
  if (m_pCurrent != nullptr) m_pCurrent->Release(-1);
  if (m_pScratch != nullptr) m_pScratch->Release(-1);
  m_pCurrent = nullptr;
  m_pScratch = nullptr;
  m_context.clear();
  m_guid.Clear();
}

bool CRkDiagStateNode::operator<(const CRkDiagStateNode& other) const {
  if (m_guid < other.m_guid) return true;
  if (other.m_guid < m_guid) return false;
  return m_context < other.m_context;
}
