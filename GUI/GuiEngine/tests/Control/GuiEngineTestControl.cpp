// GuiEngineTestControl.cpp: the test-only control socket of a GUI test host. Never installed; libGuiEngine
// opens it only in test builds when GUIENGINE_CONTROL names a socket path.
//
// One client at a time, one command per line (at most 4 KiB), one answer line per command:
//   store | factory | infobar | ring    report the session store, the factory's registry, the
//                                       information bar's entries, the logger's ring
//   key <qt key> <device id>            posts a key press and release to the focus widget
//   axis jog|shuttle|twist <value> <device id>
//                                       posts one step of that axis (a signed 16-bit value) to the
//                                       focus widget, else the active window, else the main widget
//   alarm [<udn>]                       an alarm message to the message stack's receivers, about
//                                       the listed device of that UDN or none
//   device online|offline <udn>         a listed device's state changed, as the device manager
//                                       tells the session store (its views and the stack hear it)
//   device modified <udn> <how 0-2>     a listed device was modified (ZT_MODIFIED_STATE)
//   device list <type 0-18>             the device list of a type was loaded (ZT_DEVICE_TYPES)
//   device system <kind 0-3> <0|1>      a system device came (1) or went (0) (SYSTEM_DEVICE_TYPE)
//   focus                               the focus widget's and the active window's class and
//                                       object names, and the current media widget's
//   where <object name>                 the first visible widget of that name: "x y w h" on the screen
//   tree <object name>                  the rows of the first visible tree of that name, each as the
//                                       texts of column 0 from its top row down, '/'-joined, the
//                                       rows '|'-joined in tree order; "none" without such a tree
//   cells <object name>                 every row of the first visible tree of that name in tree
//                                       order, its columns' texts tab-joined, the rows '|'-joined
//   row <tree name> <row path>          the row of that path (as "tree" gives it) in the first visible
//                                       tree of that name: "x y w h" on the screen while it is in
//                                       view, "none" otherwise
//   tab <tab widget name> <tab text>    the tab of that text (its mnemonic '&' aside) in the first
//                                       visible tab widget of that name: "x y w h" on the screen;
//                                       "none" without such a tab
//   text <object name>                  the text of the first visible line edit, label, button,
//                                       spin box or combo box (its current item) of that name;
//                                       "none" without one
//   tile                                the current media widget's device: "<udn> <stream start text>",
//                                       "none" without a widget or a device
//   png                                 writes a PNG of each top-level window into the socket's directory
//   hooks                               the calls the recording stand-ins reported since the last
//                                       hooks, '|'-joined (the newest 256 kept), when the host
//                                       program has no GuiFixtureHook of its own
//   quit <code>                         ends the event loop with the code
// Anything else is answered "error"; the injections answer "ok" once the event is on its way.
#include "System/DataStore.h"
#include "System/DeviceEvents.h"
#include "System/Factory.h"
#include "System/GuiEvents.h"
#include "System/GuiInputEvents.h"
#include "System/InfoBar.h"
#include "System/MsgLogger.h"
#include "System/MsgStack.h"
#include "System/OnlineDeviceObj.h"
#include "System/StreamParameters.h"
#include "System/StreamSession.h"
#include "System/ZtMediaWidget.h"
#include "System/Utility.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QKeyEvent>
#include <QSocketNotifier>
#include <QTabBar>
#include <QTabWidget>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QWidget>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <deque>
#include <functional>
#include <dlfcn.h>
#include <fcntl.h>
#include <mutex>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

constexpr int kMaxLine = 4096;
constexpr std::size_t kMaxHooks = 256;

// The stand-ins may report from any thread.
std::mutex g_hookLock;
std::deque<QByteArray> g_hooks;

QByteArray TakeHooks() {
  std::lock_guard<std::mutex> held(g_hookLock);
  QList<QByteArray> events(g_hooks.begin(), g_hooks.end());
  g_hooks.clear();
  return events.join('|').replace('\n', ' ');
}

// The number `text` gives when it lies in [low, high].
bool InRange(const QString& text, int low, int high, int* out) {
  bool ok = false;
  const int value = text.toInt(&ok);
  if (!ok || value < low || value > high) return false;
  *out = value;
  return true;
}

// An area's answer: its top left corner on the screen, then its width and height.
QByteArray Geometry(const QPoint& at, const QSize& size) {
  return QStringLiteral("%1 %2 %3 %4").arg(at.x()).arg(at.y()).arg(size.width()).arg(size.height()).toUtf8();
}

// An alarm on its way out, posted by the control to itself.
class PendingAlarm : public QEvent {
 public:
  explicit PendingAlarm(const QString& udn) : QEvent(Type()), m_udn(udn) {}
  static QEvent::Type Type() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
  }
  QString m_udn;
};

class Control : public QObject {
 public:
  Control(int listenFd, const QString& dir, QObject* parent)
      : QObject(parent), m_listen(listenFd), m_dir(dir) {
    m_accept = new QSocketNotifier(listenFd, QSocketNotifier::Read, this);
    connect(m_accept, &QSocketNotifier::activated, this, [this] { Accept(); });
  }
  ~Control() override {
    if (m_client >= 0) ::close(m_client);
    ::close(m_listen);
  }
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // A pending alarm goes out to the message stack's receivers (see Alarm).
  bool event(QEvent* e) override {
    if (e->type() != PendingAlarm::Type()) return QObject::event(e);
    const QString& udn = static_cast<PendingAlarm*>(e)->m_udn;
    COnlineDeviceObj* device = nullptr;
    if (!udn.isEmpty()) {
      device = CDataStore::Instance()->FindOnlineDevice(udn);
      if (device == nullptr) return true;
    }
    CAppEvent alarm(ZtAppMessage::kAlarm, device);
    QCoreApplication::sendEvent(CMsgStack::Instance(), &alarm);
    return true;
  }

 private:
  void Accept() {
    const int fd = accept4(m_listen, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    if (fd < 0) return;
    if (m_client >= 0) {  // one client at a time
      ::close(fd);
      return;
    }
    m_client = fd;
    m_buffer.clear();
    m_out.clear();
    m_read = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_read, &QSocketNotifier::activated, this, [this] { Read(); });
    m_write = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    m_write->setEnabled(false);
    connect(m_write, &QSocketNotifier::activated, this, [this] {
      if (Flush()) RunLines();
    });
  }
  void Drop() {
    delete m_read;
    m_read = nullptr;
    delete m_write;
    m_write = nullptr;
    ::close(m_client);
    m_client = -1;
    m_out.clear();
  }
  void Read() {
    char chunk[1024];
    const ssize_t n = ::read(m_client, chunk, sizeof(chunk));
    if (n <= 0) {
      if (n < 0 && (errno == EAGAIN || errno == EINTR)) return;
      Drop();
      return;
    }
    m_buffer.append(chunk, static_cast<int>(n));
    RunLines();
  }
  // The whole lines read so far, each answered in turn; none while an answer is still going out,
  // so that the answers leave in the order of their questions.
  void RunLines() {
    for (qsizetype end = m_buffer.indexOf('\n'); end >= 0 && m_out.isEmpty(); end = m_buffer.indexOf('\n')) {
      const QByteArray line = m_buffer.left(end);
      m_buffer.remove(0, end + 1);
      if (line.size() > kMaxLine) {
        Answer("error");
        Drop();
        return;
      }
      Answer(Run(QString::fromUtf8(line).trimmed()));
      if (m_client < 0) return;
    }
    // A line that has not ended within the bound ends the connection.
    if (m_buffer.size() - (m_buffer.lastIndexOf('\n') + 1) > kMaxLine) {
      Answer("error");
      Drop();
    }
  }
  void Answer(const QByteArray& text) {
    m_out = text + '\n';
    Flush();
  }
  // A large answer (the rows of a tree of thousands) is more than the socket takes at once: what
  // is left goes out as the client reads, and the lines read meanwhile wait for it. True once the
  // answer is out whole; false while it waits for the client, or when the connection ended.
  bool Flush() {
    while (!m_out.isEmpty()) {
      const ssize_t sent =
          ::send(m_client, m_out.constData(), static_cast<size_t>(m_out.size()), MSG_NOSIGNAL);
      if (sent < 0 && errno == EINTR) continue;
      if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        // Nothing more is read meanwhile: a client that sends without reading fills its own socket.
        m_read->setEnabled(false);
        m_write->setEnabled(true);
        return false;
      }
      if (sent <= 0) {
        Drop();
        return false;
      }
      m_out.remove(0, sent);
    }
    m_write->setEnabled(false);
    m_read->setEnabled(true);
    return true;
  }
  QByteArray Run(const QString& command) {
    const QStringList words = command.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    if (verb == QLatin1String("store") && words.size() == 1) {
      CDataStore* store = CDataStore::Instance();
      CPreferences* prefs = store->GetPreferences();
      return QStringLiteral("loggedin=%1 user=%2 id=%3 language=%4 exit=%5 notices=%6")
          .arg(store->IsLoggedIn() ? 1 : 0)
          .arg(prefs->GetUserName(), prefs->GetUserID(), prefs->GetUserLanguage())
          .arg(store->GetExitCode())
          .arg(store->Notices().join(QLatin1Char(',')))
          .toUtf8();
    }
    if (verb == QLatin1String("factory") && words.size() == 1) {
      return CFactory::Instance()->Registry().join(QLatin1Char(';')).toUtf8();
    }
    if (verb == QLatin1String("infobar") && words.size() == 1) {
      QStringList out;
      for (const LMXInfoBar::Entry& e : LMXInfoBar::entries()) {
        out.append(QStringLiteral("%1:%2:%3").arg(e.id).arg(e.priority).arg(e.text));
      }
      return out.join(QLatin1Char(';')).toUtf8();
    }
    if (verb == QLatin1String("ring") && words.size() == 1) {
      return CMsgLogger::Instance()->Ring().join(QLatin1Char('|')).toUtf8().replace('\n', ' ');
    }
    if (verb == QLatin1String("key") && (words.size() == 3 || words.size() == 4)) {
      bool keyOk = false;
      bool deviceOk = false;
      const int key = words[1].toInt(&keyOk, 0);
      const int device = words[2].toInt(&deviceOk);
      // "press" or "release" alone lets a test hold a key; without it the key is pressed and let go.
      const QString phase = words.value(3);
      const bool press = phase.isEmpty() || phase == QLatin1String("press");
      const bool release = phase.isEmpty() || phase == QLatin1String("release");
      QWidget* target =
          QApplication::focusWidget() != nullptr ? QApplication::focusWidget() : QApplication::activeWindow();
      if (!keyOk || !deviceOk || device < 0 || (!press && !release) || target == nullptr) return "error";
      // As the input devices post them: the console's key events name their device.
      if (press)
        QCoreApplication::postEvent(target,
                                    new ZtExtendedKeyEvent(QEvent::KeyPress, key, Qt::NoModifier, device));
      if (release) {
        QCoreApplication::postEvent(target,
                                    new ZtExtendedKeyEvent(QEvent::KeyRelease, key, Qt::NoModifier, device));
      }
      return "ok";
    }
    if (verb == QLatin1String("axis") && words.size() == 4) {
      // In the order of the event's axis numbers.
      const auto axis =
          QStringList({QStringLiteral("jog"), QStringLiteral("shuttle"), QStringLiteral("twist")})
              .indexOf(words[1]);
      bool valueOk = false;
      bool deviceOk = false;
      const int value = words[2].toInt(&valueOk);
      const int device = words[3].toInt(&deviceOk);
      QWidget* target = QApplication::focusWidget();
      if (target == nullptr) target = QApplication::activeWindow();
      if (target == nullptr) target = CUtility::MainWidget();
      if (axis < 0 || !valueOk || value < INT16_MIN || value > INT16_MAX || !deviceOk || device < 0 ||
          target == nullptr)
        return "error";
      QCoreApplication::postEvent(
          target, new CKBOneAxisEvent(static_cast<std::int16_t>(value), static_cast<int>(axis), 0));
      return "ok";
    }
    if (verb == QLatin1String("alarm") && words.size() <= 2) return Alarm(words.value(1));
    if (verb == QLatin1String("device") && words.size() >= 3) return Device(words);
    // Whether a window holds an action of that object name: "1 <its text>", else "0".
    if (verb == QLatin1String("action") && words.size() == 2) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        for (QAction* a : w->findChildren<QAction*>()) {
          if (a->objectName() == words[1]) return (QStringLiteral("1 ") + a->text()).toUtf8();
        }
      }
      return "0";
    }
    if (verb == QLatin1String("focus") && words.size() == 1) {
      const auto name = [](const QObject* o) {
        return o == nullptr ? QStringLiteral("-")
                            : QStringLiteral("%1:%2").arg(QString::fromLatin1(o->metaObject()->className()),
                                                          o->objectName());
      };
      const QWidget* tile = CDataStore::Instance()->GetCurrentMediaWidget();
      return QStringLiteral("focus=%1 active=%2 current=%3")
          .arg(name(QApplication::focusWidget()), name(QApplication::activeWindow()), name(tile))
          .toUtf8();
    }
    if (verb == QLatin1String("png") && words.size() == 1) {
      int n = 0;
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        w->grab().save(m_dir + QStringLiteral("/window-%1.png").arg(n++));
      }
      return QByteArray::number(n);
    }
    if (verb == QLatin1String("where") && words.size() == 2) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        for (QWidget* c : w->findChildren<QWidget*>(words[1])) {
          if (!c->isVisible()) continue;
          const QPoint at = c->mapToGlobal(QPoint(0, 0));
          return Geometry(at, c->size());
        }
      }
      return "none";
    }
    if (verb == QLatin1String("row") && words.size() >= 3) {
      const QString path = QStringList(words.mid(2)).join(QLatin1Char(' '));
      for (QWidget* w : QApplication::topLevelWidgets()) {
        for (QTreeWidget* tree : w->findChildren<QTreeWidget*>(words[1])) {
          if (!tree->isVisible()) continue;
          QTreeWidgetItem* found = nullptr;
          std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item,
                                                                           const QString& up) {
            const QString here = up.isEmpty() ? item->text(0) : up + QLatin1Char('/') + item->text(0);
            if (here == path && found == nullptr) found = item;
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), here);
          };
          for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), QString());
          if (found == nullptr) return "none";
          const QRect r = tree->visualItemRect(found);
          if (!r.isValid() || !tree->viewport()->rect().intersects(r)) return "none";
          const QPoint at = tree->viewport()->mapToGlobal(r.topLeft());
          return Geometry(at, r.size());
        }
      }
      return "none";
    }
    if (verb == QLatin1String("tab") && words.size() >= 3) {
      const QString wanted = QStringList(words.mid(2)).join(QLatin1Char(' '));
      for (QWidget* w : QApplication::topLevelWidgets()) {
        for (QTabWidget* tabs : w->findChildren<QTabWidget*>(words[1])) {
          if (!tabs->isVisible()) continue;
          QTabBar* bar = tabs->tabBar();
          for (int i = 0; i < bar->count(); ++i) {
            if (QString(bar->tabText(i)).remove(QLatin1Char('&')) != wanted || !bar->isTabVisible(i))
              continue;
            const QRect r = bar->tabRect(i);
            const QPoint at = bar->mapToGlobal(r.topLeft());
            return Geometry(at, r.size());
          }
          return "none";
        }
      }
      return "none";
    }
    if (verb == QLatin1String("text") && words.size() == 2) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        for (QWidget* c : w->findChildren<QWidget*>(words[1])) {
          if (!c->isVisible()) continue;
          QString text;
          if (auto* edit = qobject_cast<QLineEdit*>(c)) {
            text = edit->text();
          } else if (auto* label = qobject_cast<QLabel*>(c)) {
            text = label->text();
          } else if (auto* button = qobject_cast<QAbstractButton*>(c)) {
            text = button->text();
          } else if (auto* spin = qobject_cast<QAbstractSpinBox*>(c)) {
            text = spin->text();
          } else if (auto* combo = qobject_cast<QComboBox*>(c)) {
            text = combo->currentText();
          } else {
            continue;
          }
          return text.toUtf8().replace('\n', ' ');
        }
      }
      return "none";
    }
    if (verb == QLatin1String("tree") && words.size() == 2) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        for (QTreeWidget* tree : w->findChildren<QTreeWidget*>(words[1])) {
          if (!tree->isVisible()) continue;
          QStringList rows;
          std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* item,
                                                                           const QString& up) {
            const QString here = up.isEmpty() ? item->text(0) : up + QLatin1Char('/') + item->text(0);
            rows << here;
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), here);
          };
          for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), QString());
          return rows.join(QLatin1Char('|')).toUtf8().replace('\n', ' ');
        }
      }
      return "none";
    }
    if (verb == QLatin1String("cells") && words.size() == 2) {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        for (QTreeWidget* tree : w->findChildren<QTreeWidget*>(words[1])) {
          if (!tree->isVisible()) continue;
          QStringList rows;
          std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
            QStringList cells;
            for (int c = 0; c < tree->columnCount(); ++c) cells << item->text(c);
            rows << cells.join(QLatin1Char('\t'));
            for (int i = 0; i < item->childCount(); ++i) walk(item->child(i));
          };
          for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
          return rows.join(QLatin1Char('|')).toUtf8().replace('\n', ' ');
        }
      }
      return "none";
    }
    if (verb == QLatin1String("tile") && words.size() == 1) return Tile();
    if (verb == QLatin1String("hooks") && words.size() == 1) return TakeHooks();
    if (verb == QLatin1String("quit") && words.size() == 2) {
      bool ok = false;
      const int code = words[1].toInt(&ok);
      if (!ok) return "error";
      QCoreApplication::exit(code);
      return "ok";
    }
    return "error";
  }

  // The device is looked up again when the alarm goes out, on the GUI thread where listed devices
  // are deleted: one removed meanwhile is never handed on.
  QByteArray Alarm(const QString& udn) {
    if (!udn.isEmpty() && CDataStore::Instance()->FindOnlineDevice(udn) == nullptr) return "error";
    QCoreApplication::postEvent(this, new PendingAlarm(udn));
    return "ok";
  }

  // Each device event takes the road its real sender takes: state changes and modifications
  // through the session store, list loads to the store's receiver, system devices to the stack.
  static QByteArray Device(const QStringList& words) {
    CDataStore* store = CDataStore::Instance();
    const QString& what = words[1];
    int a = 0;
    int b = 0;
    if ((what == QLatin1String("online") || what == QLatin1String("offline")) && words.size() == 3) {
      COnlineDeviceObj* device = store->FindOnlineDevice(words[2]);
      if (device == nullptr) return "error";
      store->SetDeviceState(device, what == QLatin1String("online") ? ONLINE : OFFLINE);
      return "ok";
    }
    if (what == QLatin1String("modified") && words.size() == 4) {
      COnlineDeviceObj* device = store->FindOnlineDevice(words[2]);
      if (device == nullptr || !InRange(words[3], MODIFIED_LOCALLY, MODIFIED_STATE_DM, &a)) return "error";
      store->NotifyDeviceModified(device, static_cast<ZT_MODIFIED_STATE>(a));
      return "ok";
    }
    if (what == QLatin1String("list") && words.size() == 3) {
      if (!InRange(words[2], ZT_ALL_TYPES, ZT_UNIVERSAL_DEVICE_TYPE, &a)) return "error";
      QCoreApplication::postEvent(store->DeviceEventReceiver(),
                                  new CDeviceListUpdated(static_cast<ZT_DEVICE_TYPES>(a)));
      return "ok";
    }
    if (what == QLatin1String("system") && words.size() == 4) {
      if (!InRange(words[2], DEVICE_MANAGER_TYPE, SYSTEM_LOG_TYPE, &a) || !InRange(words[3], 0, 1, &b))
        return "error";
      CMsgStack::Instance()->Post(new CSystemDeviceChanged(a, b));
      return "ok";
    }
    return "error";
  }

  static QByteArray Tile() {
    IZtMediaWidget* tile = CDataStore::Instance()->GetCurrentMediaWidget();
    COnlineDeviceObj* device = tile != nullptr ? tile->GetDevice() : nullptr;
    if (device == nullptr) return "none";
    StreamParameters* parameters = device->GetStreamParameters();
    StreamSession* session = parameters != nullptr ? parameters->GetStreamSession() : nullptr;
    const std::string start = session != nullptr ? session->GetStartTime() : std::string();
    if (session != nullptr) session->Release(-1);
    if (parameters != nullptr) parameters->Release(-1);
    return (device->GetUdn() + QLatin1Char(' ') + QString::fromStdString(start)).toUtf8();
  }

  int m_listen;
  QString m_dir;
  QSocketNotifier* m_accept = nullptr;
  QSocketNotifier* m_read = nullptr;
  QSocketNotifier* m_write = nullptr;
  int m_client = -1;
  QByteArray m_buffer;
  // The part of the last answer the socket has not taken yet.
  QByteArray m_out;
};

}  // namespace

/// The recording stand-ins' report, for a host program without one of its own (the installed
/// console): they look it up among the process's global symbols.
extern "C" __attribute__((visibility("default"))) int GuiFixtureHook(const char* event) {
  if (event == nullptr) return 0;
  std::lock_guard<std::mutex> held(g_hookLock);
  g_hooks.emplace_back(event);
  if (g_hooks.size() > kMaxHooks) g_hooks.pop_front();
  return 0;
}

/// Opens the control socket at `path` on the GUI thread: 1 when it listens, 0 when the path's
/// directory is not this user's with mode 0700, or the socket cannot be made.
extern "C" __attribute__((visibility("default"))) int GuiEngineTestControlStart(const char* path) {
  QCoreApplication* app = QCoreApplication::instance();
  if (app == nullptr || path == nullptr) return 0;
  const QString dir = QFileInfo(QString::fromLocal8Bit(path)).absolutePath();
  struct stat st {};
  if (lstat(QFile::encodeName(dir).constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid() ||
      (st.st_mode & 0777) != 0700) {
    return 0;
  }
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  if (std::strlen(path) >= sizeof(addr.sun_path)) return 0;
  std::strncpy(addr.sun_path, path, sizeof(addr.sun_path) - 1);
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd < 0) return 0;
  ::unlink(path);
  if (bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof(addr)) != 0 || chmod(path, 0600) != 0 ||
      listen(fd, 1) != 0) {
    ::close(fd);
    return 0;
  }
  new Control(fd, dir, app);  // owned by the application
  // Opened as a plug-in, its symbols are its own: made global, the stand-ins find its report. The
  // handle is kept, as the module stays for the process.
  Dl_info self{};
  if (dladdr(reinterpret_cast<void*>(&GuiFixtureHook), &self) != 0 && self.dli_fname != nullptr)
    dlopen(self.dli_fname, RTLD_NOW | RTLD_NOLOAD | RTLD_GLOBAL);
  return 1;
}
