// InfoBar.cpp: the information bar's entries with their priorities and lifetimes.
#include "System/InfoBar.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QMutexLocker>

#include <algorithm>

namespace {

struct Live {
  LMXInfoBar::Entry entry;
  QDeadlineTimer expiry;
  qint64 order;
};

QMutex g_mutex;
QList<Live> g_entries;
int g_nextId = 0;
qint64 g_nextOrder = 0;

// Under g_mutex.
void Purge() {
  g_entries.erase(
      std::remove_if(g_entries.begin(), g_entries.end(), [](const Live& l) { return l.expiry.hasExpired(); }),
      g_entries.end());
}
Live* Find(int id) {
  Purge();
  for (Live& l : g_entries) {
    if (l.entry.id == id) return &l;
  }
  return nullptr;
}

}  // namespace

void LMXInfoBar::constructInfoBar() { closeAll(); }

int LMXInfoBar::createInfoBar(int type, const QString& text, int priority, int secondsOrProgressMax) {
  if (type < INFO_BAR_MESSAGE || type > INFO_BAR_PROGRESS) return INVALID_INFO_BAR_ID;
  QMutexLocker lock(&g_mutex);
  Purge();
  Live l;
  // Ids wrap past the int range without ever handing out the invalid one.
  if (g_nextId < 0) g_nextId = 0;
  l.entry = Entry{g_nextId++, static_cast<Type>(type), text, priority, 0, 0};
  if (type == INFO_BAR_PROGRESS) {
    l.entry.progressMaximum = std::max(secondsOrProgressMax, 0);
    l.expiry = QDeadlineTimer(QDeadlineTimer::Forever);
  } else {
    l.expiry = secondsOrProgressMax > 0 ? QDeadlineTimer(qint64(secondsOrProgressMax) * 1000)
                                        : QDeadlineTimer(QDeadlineTimer::Forever);
  }
  l.order = g_nextOrder++;
  g_entries.append(l);
  return l.entry.id;
}

bool LMXInfoBar::update(int id, const QString& text, int priority) {
  QMutexLocker lock(&g_mutex);
  Live* l = Find(id);
  if (l == nullptr) return false;
  l->entry.text = text;
  l->entry.priority = priority;
  return true;
}

bool LMXInfoBar::setMessageText(int id, const QString& text) {
  QMutexLocker lock(&g_mutex);
  Live* l = Find(id);
  if (l == nullptr) return false;
  l->entry.text = text;
  return true;
}

bool LMXInfoBar::setProgressPercent(int id, int percent) {
  QMutexLocker lock(&g_mutex);
  Live* l = Find(id);
  if (l == nullptr || l->entry.type != INFO_BAR_PROGRESS) return false;
  l->entry.progressPercent = std::clamp(percent, 0, 100);
  return true;
}

bool LMXInfoBar::close(int id) {
  QMutexLocker lock(&g_mutex);
  Purge();
  const auto before = g_entries.size();
  g_entries.erase(
      std::remove_if(g_entries.begin(), g_entries.end(), [id](const Live& l) { return l.entry.id == id; }),
      g_entries.end());
  return g_entries.size() != before;
}

void LMXInfoBar::closeAll() {
  QMutexLocker lock(&g_mutex);
  g_entries.clear();
}

bool LMXInfoBar::current(Entry* shown) {
  QMutexLocker lock(&g_mutex);
  Purge();
  const Live* best = nullptr;
  for (const Live& l : g_entries) {
    if (best == nullptr || l.entry.priority > best->entry.priority ||
        (l.entry.priority == best->entry.priority && l.order > best->order)) {
      best = &l;
    }
  }
  if (best == nullptr) return false;
  *shown = best->entry;
  return true;
}

QList<LMXInfoBar::Entry> LMXInfoBar::entries() {
  QMutexLocker lock(&g_mutex);
  Purge();
  QList<Entry> out;
  for (const Live& l : g_entries) out.append(l.entry);
  return out;
}
