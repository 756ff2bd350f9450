// InfoBar.cpp: the information bar's entries with their priorities and lifetimes, and the strip of
// the main window that shows the one in front.
#include "System/InfoBar.h"

#include "System/Utility.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QProgressBar>
#include <QThread>
#include <QTimer>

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

// How often the strip looks at the entries: they change on any thread and expire on their own, so
// it reads them on the GUI thread rather than being told.
constexpr int kRefreshMs = 200;
constexpr int kStripHeight = 28;
constexpr int kProgressWidth = 160;
constexpr int kMargin = 4;

// The entry in front, in the main window's top right corner, above the tiles and below any dialog.
// Clicks and the keyboard go past it to what lies beneath.
class InfoBarStrip : public QFrame {
 public:
  explicit InfoBarStrip(QWidget* main)
      : QFrame(main), m_text(new QLabel(this)), m_progress(new QProgressBar(this)) {
    setObjectName(QStringLiteral("InfoBarView"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setFrameShape(QFrame::Box);
    setAutoFillBackground(true);
    QPalette look = palette();
    look.setColor(QPalette::Window, QColor(32, 32, 32));
    look.setColor(QPalette::WindowText, Qt::white);
    setPalette(look);
    m_text->setObjectName(QStringLiteral("InfoBarText"));
    // Entries carry names of devices and users: shown as written, never as markup.
    m_text->setTextFormat(Qt::PlainText);
    m_progress->setObjectName(QStringLiteral("InfoBarProgress"));
    m_progress->setRange(0, 100);
    m_progress->setFixedWidth(kProgressWidth);
    m_progress->setFocusPolicy(Qt::NoFocus);
    auto* row = new QHBoxLayout(this);  // NOLINT(cppcoreguidelines-owning-memory): the strip owns it
    row->setContentsMargins(kMargin * 2, 0, kMargin * 2, 0);
    row->addWidget(m_text, 1);
    row->addWidget(m_progress);
    hide();
  }

  void Show(const LMXInfoBar::Entry& entry) {
    m_text->setText(entry.text);
    const bool progress = entry.type == LMXInfoBar::INFO_BAR_PROGRESS;
    m_progress->setVisible(progress);
    if (progress) m_progress->setValue(entry.progressPercent);
    QWidget* main = parentWidget();
    const int wanted =
        m_text->sizeHint().width() + (progress ? kProgressWidth + kMargin * 2 : 0) + kMargin * 5;
    const int w = std::max(1, std::min(wanted, main->width() / 2));
    setGeometry(main->width() - w - kMargin, 1, w, kStripHeight);
    raise();
    show();
  }

 private:
  QLabel* m_text;
  QProgressBar* m_progress;
};

// The strip, made on the GUI thread once the console has its main window; the window owns it.
QPointer<InfoBarStrip> g_strip;
// Drives the strip; the application owns it.
QPointer<QTimer> g_refresh;

void RefreshStrip() {
  QWidget* main = CUtility::MainWidget();
  if (g_strip != nullptr && g_strip->parentWidget() != main) delete g_strip.data();
  if (main == nullptr) return;
  if (g_strip == nullptr) g_strip = new InfoBarStrip(main);
  LMXInfoBar::Entry entry{};
  if (LMXInfoBar::current(&entry) && !entry.text.isEmpty()) {
    g_strip->Show(entry);
  } else {
    g_strip->hide();
  }
}

}  // namespace

void LMXInfoBar::constructInfoBar() {
  closeAll();
  // Only a widget application's own thread can show the entries; elsewhere they are only kept.
  auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
  if (app == nullptr || QThread::currentThread() != app->thread() || g_refresh != nullptr) return;
  g_refresh = new QTimer(app);
  QObject::connect(g_refresh.data(), &QTimer::timeout, g_refresh.data(), &RefreshStrip);
  g_refresh->start(kRefreshMs);
}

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
