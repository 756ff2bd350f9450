// ISoftwareUpdateAgent.h: the interface of the software update agent.
#ifndef ZT_AGENTS_ISOFTWAREUPDATEAGENT_H
#define ZT_AGENTS_ISOFTWAREUPDATEAGENT_H

#include "System/RkGuid.h"

class ModuleCatalog;

/// The software update agent as QueryInterface hands it out.
class ISoftwareUpdateAgent {
 public:
  virtual ~ISoftwareUpdateAgent() {}
  /// Sends "GetModules" and reads the reply's "moduleCatalog" into `catalog`; a failure throws
  /// CRkException.
  virtual void GetModulesSync(ModuleCatalog* catalog) = 0;

  /// 6F8B6FE2-C371-4238-874D-B73F66B15F29
  static CRkGuid Guid() { return CRkGuid(0x6F8B6FE2u, 0xC371, 0x4238, 0x874DB73F66B15F29ull); }
};

#endif
