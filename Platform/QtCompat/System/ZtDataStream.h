// ZtDataStream.h: binary streams in the byte form the console's stored files were written in.
#ifndef ZT_QTCOMPAT_ZTDATASTREAM_H
#define ZT_QTCOMPAT_ZTDATASTREAM_H

#include "ZtQtCompatExport.h"

#include <QByteArray>
#include <QDataStream>
#include <QIODevice>
#include <QMap>

/// A QDataStream pinned to the Qt 4.6 byte form, in which every stored blob
/// of the console is written and read; a newer Qt would otherwise choose its
/// own form for dates, texts and containers.
class ZTQTCOMPAT_EXPORT ZtDataStream : public QDataStream {
 public:
  /// Writes into (or reads from) `bytes`, as `mode` says.
  ZtDataStream(QByteArray* bytes, QIODevice::OpenMode mode);
  /// Reads `bytes`.
  explicit ZtDataStream(const QByteArray& bytes);
};

/// Writes `map` as the Qt 4.6 form stored it: the count, then the entries from
/// the largest key down (readers that insert in turn rebuild the same map).
template <class K, class V>
void ZtWriteMap(QDataStream& out, const QMap<K, V>& map) {
  out << static_cast<quint32>(map.size());
  auto it = map.constEnd();
  while (it != map.constBegin()) {
    --it;
    out << it.key() << it.value();
  }
}

/// Reads a map written by ZtWriteMap (or by Qt 4.6); false, with `map` emptied,
/// when the stream ends early or is damaged.
template <class K, class V>
bool ZtReadMap(QDataStream& in, QMap<K, V>& map) {
  map.clear();
  quint32 n = 0;
  in >> n;
  for (quint32 i = 0; i < n && in.status() == QDataStream::Ok; ++i) {
    K key;
    V value;
    in >> key >> value;
    if (in.status() != QDataStream::Ok) break;
    map.insert(key, value);
  }
  if (in.status() != QDataStream::Ok) {
    map.clear();
    return false;
  }
  return true;
}

#endif
