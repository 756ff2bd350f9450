// ZtMediaWidget.cpp: the base of the video tiles and of the search timeline.
#include "System/ZtMediaWidget.h"

#include "System/DataStore.h"

#include <QDrag>
#include <QMimeData>
#include <QPainter>

const char* const IZtMediaWidget::kLiveVideoToken = "urn:schemas-varno-com#action#Camera#VideoOutput#Connect";
const char* const IZtMediaWidget::kSearchPlaybackToken =
    "urn:schemas-varno-com#action#Camera#VideoOutput#SearchPlayback";
const char* const IZtMediaWidget::kAudioToken = "urn:schemas-varno-com#action#Camera#AudioOutput#Connect";
const char* const IZtMediaWidget::kDeviceUdnAttribute = "SYS_PERM_DeviceUdn";

namespace {
void FreeNothing(COnlineDeviceObj* /*device*/) {}
}  // namespace

IZtMediaWidget::IZtMediaWidget(QWidget* parent)
    : QLabel(parent), m_overlays(this), m_deviceCopy(nullptr, &FreeNothing) {}

IZtMediaWidget::~IZtMediaWidget() {
  // The copy's own free operation runs: the tile's overrides are gone by now.
  CUIDevice::SetDevice(nullptr);
  m_deviceCopy.reset();
}

IZtMediaWidget::DeviceCopy IZtMediaWidget::CopyDevice(COnlineDeviceObj* /*device*/) {
  return DeviceCopy(nullptr, &FreeNothing);
}

QString IZtMediaWidget::DeviceUdn(COnlineDeviceObj* /*device*/) { return QString(); }

void IZtMediaWidget::startDrag(bool bCopy) {
  const QString udn = DeviceUdn(GetDevice());
  if (udn.isEmpty()) return;
  // Qt deletes the drag, with its data, once the drop is done.
  auto* drag = new QDrag(static_cast<QLabel*>(this));
  auto* data = new QMimeData();
  data->setText(udn);
  drag->setMimeData(data);
  drag->exec(bCopy ? Qt::CopyAction : Qt::MoveAction);
}

void IZtMediaWidget::SetDevice(COnlineDeviceObj* device) {
  if (device != m_deviceCopy.get()) {
    CUIDevice::SetDevice(nullptr);
    m_deviceCopy.reset();
  }
  CUIDevice::SetDevice(device);
}

void IZtMediaWidget::SetNewDevice(COnlineDeviceObj* device, bool /*bSetOverlays*/) {
  // The copy is made before the old one goes: `device` may be the one shown.
  DeviceCopy copy = device != nullptr ? CopyDevice(device) : DeviceCopy(nullptr, &FreeNothing);
  const QString udn = copy ? DeviceUdn(copy.get()) : QString();
  CUIDevice::SetDevice(nullptr);
  m_deviceCopy = std::move(copy);
  CUIDevice::SetDevice(m_deviceCopy.get());
  SetUdn(udn, true);
}

void IZtMediaWidget::AddPrefVideoQuality(CZtVideoQuality* quality) {
  if (quality != nullptr) m_prefQualities.emplace_back(quality);
}

CZtVideoQuality* IZtMediaWidget::GetPrefVideoQualityAt(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= m_prefQualities.size()) return nullptr;
  return m_prefQualities[static_cast<size_t>(index)].get();
}

void IZtMediaWidget::SetCanBeCurrentMediaWidget(int bCanBe) {
  m_bCanBeCurrent = bCanBe != 0;
  if (!m_bCanBeCurrent) m_bCurrent = false;
}

void IZtMediaWidget::AddSlaveWidget(IZtMediaWidget* slave) {
  if (slave == nullptr || slave == this) return;
  for (const QPointer<QLabel>& s : m_slaves) {
    if (s == slave) return;
  }
  m_slaves.emplace_back(slave);
}

QList<IZtMediaWidget*> IZtMediaWidget::GetSlaveWidgetList() const {
  QList<IZtMediaWidget*> list;
  // Only media widgets are ever added.
  for (const QPointer<QLabel>& s : m_slaves) {
    if (!s.isNull()) list.append(static_cast<IZtMediaWidget*>(s.data()));
  }
  return list;
}

void IZtMediaWidget::SetUdn(const QString& udn, bool bKeepPrev) {
  if (bKeepPrev && !m_strUdn.isEmpty()) m_strUdnPrev = m_strUdn;
  m_strUdn = udn;
}

bool IZtMediaWidget::HasRight(const char* token, COnlineDeviceObj* device) {
  if (device == nullptr) return false;
  const QString udn = DeviceUdn(device);
  if (udn.isEmpty()) return false;
  return CDataStore::Instance()->CheckAccess(QString::fromLatin1(token),
                                             QString::fromLatin1(kDeviceUdnAttribute), udn);
}

bool IZtMediaWidget::HasVideoAccess(COnlineDeviceObj* device, bool bPlayback) {
  return HasRight(bPlayback ? kSearchPlaybackToken : kLiveVideoToken, device);
}

bool IZtMediaWidget::HasAudioAccess(COnlineDeviceObj* device) { return HasRight(kAudioToken, device); }

void IZtMediaWidget::paintEvent(QPaintEvent* e) {
  QLabel::paintEvent(e);
  QPainter painter(this);
  m_overlays.PaintLabels(painter);
}

void IZtMediaWidget::resizeEvent(QResizeEvent* e) {
  QLabel::resizeEvent(e);
  m_overlays.resizeEventHandler(width(), height());
}

void IZtMediaWidget::customEvent(QEvent* e) {
  if (!m_overlays.customEventHandler(e)) QLabel::customEvent(e);
}
