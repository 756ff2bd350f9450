// DvrAdminModel.h: hands out new administration models; the caller owns each one.
#ifndef ZT_ADMINVIEW_DVRADMINMODEL_H
#define ZT_ADMINVIEW_DVRADMINMODEL_H

class DvrDeviceModel;
class DvrSystemConfigModel;

class DvrAdminModel {
 public:
  DvrAdminModel() = default;
  virtual ~DvrAdminModel() = default;
  /// A new system model; an exception of its construction goes to the caller.
  virtual DvrSystemConfigModel* GetSystemConfigModel();
  /// A new recorder device model with an empty name and parity.
  virtual DvrDeviceModel* GetDvrDeviceModel();
};

#endif
