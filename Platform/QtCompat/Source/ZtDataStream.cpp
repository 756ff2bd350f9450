// ZtDataStream.cpp: the stream pinned to the stored files' byte form.
#include "System/ZtDataStream.h"

ZtDataStream::ZtDataStream(QByteArray* bytes, QIODevice::OpenMode mode) : QDataStream(bytes, mode) {
  setVersion(QDataStream::Qt_4_6);
}

ZtDataStream::ZtDataStream(const QByteArray& bytes) : QDataStream(bytes) { setVersion(QDataStream::Qt_4_6); }
