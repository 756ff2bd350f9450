// AudioVisualTypesFactory.h: the factory of the audio-visual types library.
#ifndef ZT_AVTYPES_AUDIOVISUALTYPESFACTORY_H
#define ZT_AVTYPES_AUDIOVISUALTYPESFACTORY_H

#include "System/RkTypeAllocMap.h"
#include "System/ZentorrFactory.h"
#include "ZtAvTypesExport.h"

/// The audio-visual types library's factory: creation by class GUID and the
/// lookups are the base's over the library's type map (it has no
/// comparators); this class adds creation by object id for the user-data
/// items of the library, constructed directly. Handed out by the library's
/// exported entry `NewZentorrFactory` (loaded through ZentorrLoader from
/// "libZtAvTypes.so"). Takes no lock.
class ZTAVTYPES_EXPORT AudioVisualTypesFactory : public ZentorrFactory {
 public:
  using ZentorrFactory::CreateObject;

  AudioVisualTypesFactory();
  AudioVisualTypesFactory(const CRkTypeAllocMap* typeMap, const CRkTypeAllocMap* comparatorMap);
  ~AudioVisualTypesFactory() override;

  /// Stores a new object of `objectId` in `*object` (one reference, the
  /// caller's) and returns it. Every failure is thrown as CRkException of
  /// "System/MsgZentorrTypes" 0x13000BB8 with the id: -1 caused by the
  /// framework exception met (-7 for an id the library does not know), -21
  /// for another standard exception, -6 for anything else.
  Zentorr<DynamicRef<MultiLock>>* CreateObject(int objectId,
                                               Zentorr<DynamicRef<MultiLock>>** object) override;
  /// The same creation without the wrapping of failures.
  Zentorr<DynamicRef<MultiLock>>* CreateObjectAux(int objectId, Zentorr<DynamicRef<MultiLock>>** object);
};

#endif
