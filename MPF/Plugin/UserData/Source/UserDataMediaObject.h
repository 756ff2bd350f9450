// UserDataMediaObject.h: copies the stream metadata carried in a frame's user data into the buffer's
// metadata.
#ifndef USERDATA_USERDATAMEDIAOBJECT_H
#define USERDATA_USERDATAMEDIAOBJECT_H

#include "MPF/SDK/BaseMediaObject.h"
#include "MPF/SDK/IMetaData.h"
#include "StreamMetadata/MetaDataParser.h"

#include <string>

namespace VARNO_USER_DATA_PLUGIN {

/// A transform without a worker: on the delivering thread each buffer's metadata blocks
/// are read and their time stamp, motion and drawing sections written as named buffer
/// metadata ("timestamp_*", "motion_data", "drawing_data"; "user_data_offset" for
/// G.711 mu-law frames); then the buffer goes on unchanged. A failure while reading
/// leaves the buffer unlocked and not passed on, and the exception goes to the writer.
class UserDataMediaObject : public MPF_SDK::BaseMediaObject {
 public:
  UserDataMediaObject(MPF::IFactory* factory, RkAutoRef<MPF::IMemoryAllocator> allocator);
  ~UserDataMediaObject() override;

  int PeekBuffer(MPF::IInputLink* link, MPF::IBuffer* buffer) override;

 private:
  void CopyMetadata(MPF::IBuffer* buffer, MPF::IMetaData* meta, unsigned char* data, unsigned length);

  // Used only on the delivering thread, cleared after every buffer.
  VarnoAPI::MetaDataParser m_parser;
};

}  // namespace VARNO_USER_DATA_PLUGIN

#endif
