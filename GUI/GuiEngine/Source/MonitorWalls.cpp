// MonitorWalls.cpp: the importable monitor walls.
#include "System/MonitorWalls.h"

#include <mutex>

namespace {
// Passes monitor wall requests to one registered source, answering 0 when there is none. The lock
// is held throughout List and Import, so SetSource waits for a running call, and a source must not
// call back into these functions.
std::mutex g_mutex;
ZtMonitorWalls::Source* g_source = nullptr;
}  // namespace

namespace ZtMonitorWalls {

void SetSource(Source* source) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  g_source = source;
}

int GetMonitorWallList(QMap<QString, QString>* walls) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  if (g_source == nullptr || walls == nullptr) return 0;
  return g_source->List(walls);
}

int ImportMonitorWall(const QString& tag, const QString& file) {
  const std::lock_guard<std::mutex> lock(g_mutex);
  return g_source != nullptr ? g_source->Import(tag, file) : 0;
}

}  // namespace ZtMonitorWalls
