// RoadReceiver.cpp: the receiver plug-in "AdminPlugin" of the recording-schedule road: it keeps every
// schedule item it is handed, with its motion flag, until the test takes them.
#include "RecordingScheduleRoad.h"
#include "ViewServiceStubs.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

class RoadReceiver
    : public ZtProcessWidePlugin<RoadReceiver, ViewServiceStubs<rsroad::IRoadScheduleReceiver>> {
 public:
  QString GetPluginName() override { return QStringLiteral("AdminPlugin"); }
  QString GetPluginType() override { return QStringLiteral("ViewService"); }
  QString GetPluginSubType() override { return QString(); }

  void AddScheduleFromNVR(CScheduleItem* item, bool motionOnly) override {
    QMutexLocker lock(&m_mutex);
    rsroad::ReceivedItem received;
    received.item.reset(item);
    received.motionOnly = motionOnly;
    m_items.push_back(std::move(received));
  }
  std::vector<rsroad::ReceivedItem> TakeItems() override {
    QMutexLocker lock(&m_mutex);
    std::vector<rsroad::ReceivedItem> items;
    items.swap(m_items);
    return items;
  }

 private:
  QMutex m_mutex;
  std::vector<rsroad::ReceivedItem> m_items;
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(RoadReceiver)
