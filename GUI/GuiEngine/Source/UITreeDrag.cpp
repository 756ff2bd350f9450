// UITreeDrag.cpp: the tree drag and the device payloads.
#include "System/UITreeDrag.h"

#include "System/OnlineDeviceObj.h"
#include "System/ZtDataStream.h"

#include <QMimeData>

// Carries devices through a drag and turns their payload back into objects. The drag owns the
// CUIDevice objects given to it. ZtDragPayload writes a first record and, if asked, a count and
// further records. CUIDragDecoder reads the same layout, and withFurther must match how the
// payload was written, as the bytes do not say.
CUITreeDrag::CUITreeDrag(QObject* source, CUIDevice* mainDevice, const char* name, bool moveOnly)
    : QDrag(source),
      m_main(mainDevice),
      m_strName(QString::fromUtf8(name != nullptr ? name : "")),
      m_bMoveOnly(moveOnly) {}

CUITreeDrag::~CUITreeDrag() = default;

void CUITreeDrag::SetMainDevice(CUIDevice* device) { m_main.reset(device); }

void CUITreeDrag::AddDevice(CUIDevice* device) {
  if (device != nullptr) m_devices.emplace_back(device);
}

// The pointers are lent: they stay valid while the drag holds the devices, and the main device is
// not among them.
std::vector<CUIDevice*> CUITreeDrag::GetDeviceList() const {
  std::vector<CUIDevice*> list;
  list.reserve(m_devices.size());
  for (const auto& d : m_devices) list.push_back(d.get());
  return list;
}

void ZtWriteDragRecord(QDataStream& out, const COnlineDeviceObj& device) {
  // The class name goes first because ReadRecord needs it to create the object that then reads the
  // rest.
  out << device.GetClassName();
  device.WriteToStream(out);
}

QByteArray ZtDragPayload(const COnlineDeviceObj& first, const std::vector<COnlineDeviceObj*>* further) {
  QByteArray bytes;
  ZtDataStream out(&bytes, QIODevice::WriteOnly);
  ZtWriteDragRecord(out, first);
  if (further != nullptr) {
    out << QString::number(static_cast<qulonglong>(further->size()), 10);
    for (const COnlineDeviceObj* d : *further) {
      if (d != nullptr) ZtWriteDragRecord(out, *d);
    }
  }
  return bytes;
}

bool CUIDragDecoder::CountFits(qint64 count, qint64 remaining) {
  // The upper limit is tested before the multiplication, which bounds the product. A count whose
  // records could not fit in the remaining bytes is refused before any of them is read.
  return count >= 0 && count <= kMaxFurtherDevices && count * kMinRecordBytes <= remaining;
}

namespace {

// One record; null when the class is unknown or any read fails.
std::unique_ptr<COnlineDeviceObj> ReadRecord(QDataStream& in) {
  QString className;
  in >> className;
  if (in.status() != QDataStream::Ok || className.isEmpty()) return nullptr;
  const bool known =
      className == QLatin1String("COnlineDeviceObj") || DeviceKindClassNames().contains(className);
  if (!known) return nullptr;
  std::unique_ptr<COnlineDeviceObj> device(CreateDeviceObjOfClass(className));
  if (device == nullptr) return nullptr;
  if (!device->ReadFromStream(in) || in.status() != QDataStream::Ok) return nullptr;
  return device;
}

}  // namespace

bool CUIDragDecoder::DecodeBytes(const QByteArray& bytes, bool withFurther) {
  // Emptied first, and filled only after every record was read, so a failure leaves no devices
  // rather than some of them.
  m_devices.clear();
  if (bytes.isEmpty()) return false;
  ZtDataStream in(bytes);
  std::vector<std::unique_ptr<COnlineDeviceObj>> devices;
  std::unique_ptr<COnlineDeviceObj> first = ReadRecord(in);
  if (first == nullptr) return false;
  devices.push_back(std::move(first));
  if (withFurther) {
    QString countText;
    in >> countText;
    if (in.status() != QDataStream::Ok) return false;
    bool ok = false;
    const qint64 count = countText.toLongLong(&ok, 10);
    if (!ok || !CountFits(count, in.device()->bytesAvailable())) return false;
    for (qint64 i = 0; i < count; ++i) {
      std::unique_ptr<COnlineDeviceObj> next = ReadRecord(in);
      if (next == nullptr) return false;
      devices.push_back(std::move(next));
    }
  }
  m_devices = std::move(devices);
  return true;
}

bool CUIDragDecoder::Decode(const QMimeData* data, const QObject* source, const char* format,
                            bool withFurther) {
  // Cleared here as well, because the early returns below never reach DecodeBytes.
  m_devices.clear();
  if (data == nullptr || source == nullptr || format == nullptr) return false;
  const QString name = QString::fromLatin1(format);
  if (!data->hasFormat(name)) return false;
  return DecodeBytes(data->data(name), withFurther);
}
