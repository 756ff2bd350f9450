// VW_Export.cpp: a tile's recording and export. Not built yet: each operation does nothing and answers its
// failure value (false: the event is not consumed).
#include "VW_Export.h"

void CVW_Export::StopExport(bool /*bForce*/) {}
void CVW_Export::ReleaseDevice() {}
void CVW_Export::record(bool /*bOn*/) {}
bool CVW_Export::StartManualRecord() { return false; }
void CVW_Export::StopManualRecord() {}
bool CVW_Export::StartRecord() { return false; }
bool CVW_Export::StopRecord() { return false; }
void CVW_Export::DrawTextOnSnapshot(QImage* /*image*/) {}
bool CVW_Export::HandleEvent(QEvent* /*e*/) { return false; }
