// IObjectParams.h: named parameters of media objects and devices, set in batches and read back in any form.
#ifndef MPF_SDK_IOBJECTPARAMS_H
#define MPF_SDK_IOBJECTPARAMS_H

#include "MPF/SDK/ICollection.h"
#include "MPF/SDK/IRkUnknown.h"

#include <string>

namespace MPF {

/// Values are stored as text; the typed setters and getters convert on the way in and
/// out, with the 32-bit meanings of the numbers. Setters work only between BeginParams
/// and EndParams.
class MEDIAFLOWSDK_EXPORT IObjectParams : public RK_BASE::IRkUnknown {
 public:
  static const _RK_UUID& Uuid() {
    static constexpr _RK_UUID kId = MPF_SDK::MakeUuid("69BD73EF-5CF3-4C67-8809-6AE99C02647B");
    return kId;
  }

  virtual void BeginParams() = 0;
  virtual void EndParams() = 0;
  /// `strict` nonzero asks the object to reject a name it does not know.
  virtual void SetString(std::string name, std::string value, int strict) = 0;
  virtual std::string GetString(std::string name) = 0;
  virtual void SetInt(std::string name, int value) = 0;
  virtual int GetInt(std::string name) = 0;
  virtual void SetUInt(std::string name, unsigned int value) = 0;
  virtual unsigned int GetUInt(std::string name) = 0;
  virtual void SetDouble(std::string name, double value) = 0;
  virtual double GetDouble(std::string name) = 0;
  /// A snapshot of the parameters as MPF::IObjectParam records in ascending byte order of
  /// the names, with a reference for the caller.
  virtual ICollection<RK_BASE::IRkUnknown>* GetParameters() = 0;
};

}  // namespace MPF

#endif
