// DMLiteSave.cpp: the logged-in user's saved device list.
#include "DMAbstract.h"
#include "DMLite.h"

void CDMLite::SaveDevicesOnlineToFile() {}

bool CDMLite::GetDevicesfromDevicesOnlineFile(QStringList* /*list*/, bool /*flag*/) { return false; }
