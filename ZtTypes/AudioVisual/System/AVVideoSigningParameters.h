// AVVideoSigningParameters.h: the video-signing parameters as an item of the stream user-data block.
#ifndef ZT_AVTYPES_AVVIDEOSIGNINGPARAMETERS_H
#define ZT_AVTYPES_AVVIDEOSIGNINGPARAMETERS_H

#include "System/AVUserData.h"

/// Three words carried unchanged under data id 1270 as 12 big-endian bytes.
/// `SetValue(null)` throws CRkException -7.
class ZTAVTYPES_EXPORT AVVideoSigningParameters : public Zentorr<DynamicRef<MultiLock>>, public IAVUserData {
 public:
  using Zentorr<DynamicRef<MultiLock>>::QueryInterface;

  struct PARAMETERS {
    RK_UINT32 word1;
    RK_UINT32 word2;
    RK_UINT32 word3;
  };

  AVVideoSigningParameters();
  ~AVVideoSigningParameters() override;

  /// C59BC480-C399-4d5c-9C45-E76A5C4E0081
  static CRkGuid Guid() { return CRkGuid(0xC59BC480u, 0xC399, 0x4D5C, 0x9C45E76A5C4E0081ull); }
  CRkGuid ObjGuid() const override { return Guid(); }
  E_RESULT QueryInterface(const CRkGuid& iid, INTERFACE_ZT* out) override;

  virtual void SetValue(PARAMETERS* parameters);
  virtual void GetValue(PARAMETERS* parameters);
  int ToData(unsigned char** data, unsigned int* length) override;
  int FromData(const unsigned char* data, unsigned int length) override;
  virtual int GetDataId();

 private:
  AVVideoSigningParameters(const AVVideoSigningParameters&) = delete;
  AVVideoSigningParameters& operator=(const AVVideoSigningParameters&) = delete;

  unsigned char* m_buffer;
  PARAMETERS m_parameters;
};

#endif
