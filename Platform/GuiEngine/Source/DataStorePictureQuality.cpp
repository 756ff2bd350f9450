// DataStorePictureQuality.cpp: the system's picture qualities in the session store.
#include "System/DataStore.h"
#include "System/VideoPair.h"

#include <QMutexLocker>

#include <string>

namespace {

QString NameOf(VideoPair* pair) { return QString::fromStdString(pair->GetName()); }

}  // namespace

void CDataStore::AddPictureQuality(const QString& displayName, VideoPair* pair) {
  if (pair == nullptr) return;
  pair->AddRef(1);
  for (auto& entry : m_pictureQualities) {
    if (entry.first == displayName) {
      entry.second->Release(-1);
      entry.second = pair;
      return;
    }
  }
  m_pictureQualities.append(qMakePair(displayName, pair));
}

void CDataStore::ClearPictureQualities() {
  for (auto& entry : m_pictureQualities) entry.second->Release(-1);
  m_pictureQualities.clear();
  SetDefaultVideoPair(nullptr);
}

VideoPair* CDataStore::GetVideoPair(const QString& displayName) {
  for (const auto& entry : m_pictureQualities) {
    if (entry.first == displayName) return entry.second;
  }
  return nullptr;
}

VideoPair* CDataStore::GetVideoPairByName(const QString& pairName) {
  for (const auto& entry : m_pictureQualities) {
    if (NameOf(entry.second) == pairName) return entry.second;
  }
  return nullptr;
}

QString CDataStore::GetVideoPairDisplayName(VideoPair* pair) {
  if (pair == nullptr) return QString();
  const QString name = NameOf(pair);
  for (const auto& entry : m_pictureQualities) {
    if (NameOf(entry.second) == name) return entry.first;
  }
  return QString();
}

VideoPair* CDataStore::GetDefaultVideoPair() { return m_defaultVideoPair; }

void CDataStore::SetDefaultVideoPair(VideoPair* pair) {
  if (pair != nullptr) pair->AddRef(1);
  if (m_defaultVideoPair != nullptr) m_defaultVideoPair->Release(-1);
  m_defaultVideoPair = pair;
}

QString CDataStore::GetSystemVideoPairXml() const {
  QMutexLocker lock(&m_mutex);
  return QString(m_systemVideoPairXml.constData(), m_systemVideoPairXml.size());
}

void CDataStore::SetSystemVideoPairXml(const QString& xml) {
  QMutexLocker lock(&m_mutex);
  m_systemVideoPairXml = QString(xml.constData(), xml.size());
}
