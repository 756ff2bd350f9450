// UITreeDrag.h: the drag that device trees start, and the one writer and reader of the device
// drag payloads ("x-UIDevice/x-drag" and "x-treeView/x-drag").
#ifndef ZT_GUIENGINE_UITREEDRAG_H
#define ZT_GUIENGINE_UITREEDRAG_H

#include "GuiEngineExport.h"
#include "System/ZtPlugin.h"

#include <QByteArray>
#include <QDataStream>
#include <QDrag>
#include <QString>

#include <memory>
#include <vector>

class COnlineDeviceObj;
class QMimeData;

inline constexpr const char* kUIDeviceDragFormat = "x-UIDevice/x-drag";
inline constexpr const char* kTreeViewDragFormat = "x-treeView/x-drag";

/// A drag of devices out of a tree: a main device and further ones, each a holder that the drag
/// owns. The devices themselves belong to the online list.
class GUIENGINE_EXPORT CUITreeDrag : public QDrag {
 public:
  /// `mainDevice` (may be null) becomes the drag's; `name` and `moveOnly` are kept for callers.
  CUITreeDrag(QObject* source, CUIDevice* mainDevice, const char* name, bool moveOnly);
  CUITreeDrag(const CUITreeDrag&) = delete;
  CUITreeDrag& operator=(const CUITreeDrag&) = delete;
  ~CUITreeDrag() override;

  CUIDevice* GetMainDevice() const { return m_main.get(); }
  /// Takes `device` as the main device, freeing the one held before.
  void SetMainDevice(CUIDevice* device);
  /// Takes `device` as the next further device.
  void AddDevice(CUIDevice* device);
  /// The number of further devices.
  int GetDeviceCount() const { return static_cast<int>(m_devices.size()); }
  /// The further devices in the order they were added.
  std::vector<CUIDevice*> GetDeviceList() const;
  bool IsMoveOnly() const { return m_bMoveOnly; }
  QString GetName() const { return m_strName; }

 private:
  std::unique_ptr<CUIDevice> m_main;
  std::vector<std::unique_ptr<CUIDevice>> m_devices;
  QString m_strName;
  bool m_bMoveOnly;
};

/// Writes one device record: the class name the store makes the object by, then its stream form.
GUIENGINE_EXPORT void ZtWriteDragRecord(QDataStream& out, const COnlineDeviceObj& device);
/// A payload: the record of `first`, then, when `further` is given, their count as decimal text
/// and one record each. Written in the engine's stream form.
GUIENGINE_EXPORT QByteArray ZtDragPayload(const COnlineDeviceObj& first,
                                          const std::vector<COnlineDeviceObj*>* further);

/// Reads device payloads. Drag data can come from any program, so it is read only when the drop
/// comes from a widget of this process, every read is checked, only known class names are made
/// and the record count is bounded. The objects decoded belong to the decoder and live until the
/// next decode or its end.
class GUIENGINE_EXPORT CUIDragDecoder {
 public:
  /// Most further devices one payload may carry.
  static constexpr int kMaxFurtherDevices = 256;
  /// Fewest bytes a record takes: an empty class name's length and a block's version and length.
  static constexpr qint64 kMinRecordBytes = 12;

  /// Decodes `format` of `data` dropped from `source`; `withFurther` reads the count and the
  /// further records too. False, with nothing held, when the source is not one of this process's
  /// widgets, the format is missing or the bytes are damaged in any way.
  bool Decode(const QMimeData* data, const QObject* source, const char* format, bool withFurther);
  /// The same for bytes already taken from the data.
  bool DecodeBytes(const QByteArray& bytes, bool withFurther);
  /// Whether a count of further records can stand in `remaining` bytes within the bound.
  static bool CountFits(qint64 count, qint64 remaining);

  /// The first device; null when nothing is held.
  COnlineDeviceObj* GetDevice() const { return m_devices.empty() ? nullptr : m_devices.front().get(); }
  /// Every device held, the first one first.
  const std::vector<std::unique_ptr<COnlineDeviceObj>>& GetDevices() const { return m_devices; }
  void Clear() { m_devices.clear(); }

 private:
  std::vector<std::unique_ptr<COnlineDeviceObj>> m_devices;
};

#endif
