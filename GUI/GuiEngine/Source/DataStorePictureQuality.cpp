// DataStorePictureQuality.cpp: the system's picture qualities in the session store.
#include "System/DataStore.h"
#include "System/OnlineDeviceObj.h"
#include "System/RkException.h"
#include "System/VideoPair.h"
#include "System/XMLDocument.h"
#include "System/XMLElement.h"
#include "System/ZtAutoRef.h"

#include <QComboBox>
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

void CDataStore::FillPictureQualities(QComboBox* combo) {
  if (combo == nullptr) return;
  for (const auto& entry : m_pictureQualities) combo->addItem(entry.first);
}

void CDataStore::SelectSystemPictureQuality(QComboBox* combo) {
  if (combo == nullptr) return;
  QString name;
  const QString stored = GetSystemVideoPairXml();
  if (!stored.isEmpty()) {
    try {
      XMLDocument document;
      const QByteArray text = stored.toUtf8();
      document.CreateFromString(text.constData());
      XMLElement first;
      if (document.GetFirstElement(first) != 0) {
        CZtAutoRef<VideoPair> pair(new VideoPair(), 0);
        if (pair->FromXML(first) != 0) name = GetVideoPairDisplayName(pair.Raw());
      }
    } catch (const CRkException&) {
      // A setting that does not read names no pair: the default stands in.
    }
  }
  if (name.isEmpty()) name = GetVideoPairDisplayName(m_defaultVideoPair);
  const int index = name.isEmpty() ? -1 : combo->findText(name);
  if (index >= 0) combo->setCurrentIndex(index);
}

void CDataStore::ResetDeviceConfigRead(const QString& className) {
  ZtOnlineListLocker lock(&m_onlineListMutex);
  for (int i = 0; i < m_onlineDeviceList.count(); ++i) {
    COnlineDeviceObj* device = m_onlineDeviceList.at(i);
    if (device != nullptr && device->GetClassName() == className) device->SetConfigRead(false);
  }
}
