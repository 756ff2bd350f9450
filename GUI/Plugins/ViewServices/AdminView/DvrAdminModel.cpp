// DvrAdminModel.cpp: the administration model factory.
#include "DvrAdminModel.h"

#include "DvrDeviceModel.h"
#include "DvrSystemConfigModel.h"

DvrSystemConfigModel* DvrAdminModel::GetSystemConfigModel() { return new DvrSystemConfigModel(); }

DvrDeviceModel* DvrAdminModel::GetDvrDeviceModel() { return new DvrDeviceModel(); }
