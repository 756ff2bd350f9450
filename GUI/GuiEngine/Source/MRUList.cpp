// MRUList.cpp: the workspaces in the order they were last used.
#include "System/MRUList.h"

#include "System/DataStore.h"
#include "System/ZtMediaWidget.h"

#include <QLabel>

#include <algorithm>
#include <vector>

void CMRUList::AddWorkspaceToMRUList(QObject* workspace) {
  if (workspace == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  m_list.removeIf([workspace](const QPointer<QObject>& w) { return w.isNull() || w == workspace; });
  m_list.prepend(workspace);
}

void CMRUList::RemoveWorkspaceFromMRUList(QObject* workspace) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_list.removeIf([workspace](const QPointer<QObject>& w) { return w.isNull() || w == workspace; });
}

void CMRUList::UpdateMRUList() {
  IZtMediaWidget* current = CDataStore::Instance()->GetCurrentMediaWidget();
  UpdateMRUList(current != nullptr ? static_cast<QObject*>(static_cast<QLabel*>(current)) : nullptr);
}

void CMRUList::UpdateMRUList(QObject* widget) {
  // A copy of its own, not a shared one: the list's data must not be shared outside the lock.
  std::vector<QPointer<QObject>> listed;
  HolderTest test;
  {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_list.removeIf([](const QPointer<QObject>& w) { return w.isNull(); });
    listed.assign(m_list.cbegin(), m_list.cend());
    test = m_holderTest;
  }
  if (widget == nullptr) return;
  // The test runs without the lock: a workspace maker's test may well ask this list again.
  QObject* holder = nullptr;
  for (const QPointer<QObject>& w : listed) {
    if (w.isNull()) continue;
    if (test ? test(w.data(), widget) : IsAncestor(w.data(), widget)) {
      holder = w.data();
      break;
    }
  }
  if (holder == nullptr) return;
  std::lock_guard<std::mutex> lock(m_mutex);
  // Moved only while still listed: a removal meanwhile wins.
  const auto it = std::find(m_list.begin(), m_list.end(), holder);
  if (it == m_list.end()) return;
  m_list.erase(it);
  m_list.prepend(holder);
}

void CMRUList::SetHolderTest(HolderTest test) {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_holderTest = std::move(test);
}

QList<QObject*> CMRUList::GetMRUList() const {
  std::lock_guard<std::mutex> lock(m_mutex);
  QList<QObject*> out;
  for (const QPointer<QObject>& w : m_list)
    if (!w.isNull()) out.append(w.data());
  return out;
}

QObject* CMRUList::GetMostRecent() const {
  const QList<QObject*> list = GetMRUList();
  return list.isEmpty() ? nullptr : list.first();
}

bool CMRUList::IsAncestor(QObject* workspace, QObject* widget) {
  for (QObject* o = widget; o != nullptr; o = o->parent())
    if (o == workspace) return true;
  return false;
}
