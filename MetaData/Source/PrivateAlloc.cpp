// PrivateAlloc.cpp: the failure count of the private-object allocation seam.
#include "PrivateAlloc.h"

namespace VarnoAPI {
namespace detail {

std::atomic<int> g_failPrivateAllocations(0);

}  // namespace detail
}  // namespace VarnoAPI
