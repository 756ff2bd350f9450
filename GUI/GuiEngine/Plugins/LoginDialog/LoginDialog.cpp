// LoginDialog.cpp: the keypad login dialog; the logon itself is the session store's.
#include "System/DataStore.h"
#include "System/LoginDialogPlugin.h"
#include "System/ZtIsoText.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QXmlStreamWriter>

#include <algorithm>
#include <utility>

namespace {

// Records the user who logged in last; never the password.
void WriteLastLogin(const QString& user) {
  const QString path = QString::fromLatin1(CDataStore::kLastLoginFile);
  QDir().mkpath(QFileInfo(path).path());
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) return;
  QXmlStreamWriter xml(&file);
  xml.writeStartDocument();
  xml.writeStartElement(QStringLiteral("lastlogin"));
  xml.writeAttribute(QStringLiteral("user"), user);
  xml.writeAttribute(QStringLiteral("time"), ZtIsoText(QDateTime::currentDateTime()));
  xml.writeEndElement();
  xml.writeEndDocument();
  file.commit();
}

// The longest countdown a timer can hold in milliseconds.
constexpr int kMaxAutoLoginSeconds = 2147483;

// How long a login typed before the system manager is heard waits for it, from the OK: at the
// console's start its answer is a few seconds away, and the console's own users are no stand-in
// for the system manager's.
constexpr int kSystemManagerWaitMs = 15000;
// How often the waiting login looks again.
constexpr int kSystemManagerPollMs = 100;

// The automatic login "autologin.xml" asks for, when it names a user that can be logged on.
struct AutoLoginUser {
  bool on = false;
  int dbId = 0;
  QString name;
  int seconds = 0;
};

AutoLoginUser ReadAutoLoginUser() {
  CDataStore::AutoLogin settings;
  AutoLoginUser user;
  if (!CDataStore::ReadAutoLogin(QString::fromLatin1(CDataStore::kAutoLoginFile), &settings)) return user;
  bool isNumber = false;
  user.dbId = settings.userId.toInt(&isNumber);
  user.name = settings.userName;
  user.seconds = std::clamp(settings.timeout, 0, kMaxAutoLoginSeconds);
  user.on = settings.enabled && isNumber && user.dbId > 0 && CDataStore::IsBareUserName(user.name);
  return user;
}

class KeypadDialog : public QDialog {
 public:
  KeypadDialog(int idleSeconds, AutoLoginUser autoLogin) : m_autoLogin(std::move(autoLogin)) {
    setObjectName(QStringLiteral("LoginDialog"));
    setWindowTitle(QStringLiteral("Login"));
    setModal(true);
    auto* grid = new QGridLayout(this);
    m_user = new QLineEdit(this);
    m_user->setObjectName(QStringLiteral("user"));
    m_password = new QLineEdit(this);
    m_password->setObjectName(QStringLiteral("password"));
    m_password->setEchoMode(QLineEdit::Password);
    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("message"));
    grid->addWidget(new QLabel(QStringLiteral("User"), this), 0, 0);
    grid->addWidget(m_user, 0, 1, 1, 2);
    grid->addWidget(new QLabel(QStringLiteral("Password"), this), 1, 0);
    grid->addWidget(m_password, 1, 1, 1, 2);
    for (int digit = 0; digit <= 9; ++digit) {
      auto* key = new QPushButton(QString::number(digit), this);
      key->setObjectName(QStringLiteral("key%1").arg(digit));
      key->setFocusPolicy(Qt::NoFocus);
      const int row = digit == 0 ? 5 : 2 + (digit - 1) / 3;
      const int col = digit == 0 ? 1 : (digit - 1) % 3;
      grid->addWidget(key, row, col);
      connect(key, &QPushButton::clicked, this, [this, digit] { Type(QString::number(digit)); });
    }
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    grid->addWidget(cancel, 5, 0);
    grid->addWidget(ok, 5, 2);
    grid->addWidget(m_message, 6, 0, 1, 3);
    connect(ok, &QPushButton::clicked, this, [this] { TryLogon(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    m_idle.setSingleShot(true);
    m_idle.setInterval(idleSeconds * 1000);
    connect(&m_idle, &QTimer::timeout, this, &QDialog::reject);
    // An automatic login waits out its countdown instead of the idle limit: the dialog is not
    // abandoned while it stands for the user it will log on.
    m_auto.setSingleShot(true);
    m_auto.setInterval(m_autoLogin.seconds * 1000);
    connect(&m_auto, &QTimer::timeout, this, [this] { TryAutoLogon(); });
    m_managerPoll.setInterval(kSystemManagerPollMs);
    connect(&m_managerPoll, &QTimer::timeout, this, [this] { PollSystemManager(); });
    if (m_autoLogin.on) {
      m_message->setText(QStringLiteral("Automatic login of %1").arg(m_autoLogin.name));
      m_auto.start();
    } else {
      m_idle.start();
    }
    installEventFilter(this);
    for (QObject* child : children()) child->installEventFilter(this);
    m_user->setFocus();
  }

 protected:
  // Any key or click counts as activity: the idle limit starts again.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) Activity();
    return QDialog::eventFilter(watched, event);
  }

 private:
  // Input starts the running countdown again, the automatic login's or the idle limit's.
  void Activity() {
    // A login waiting for the system manager is not abandoned meanwhile.
    if (m_managerPoll.isActive()) return;
    if (m_auto.isActive()) {
      m_auto.start(m_autoLogin.seconds * 1000);
    } else {
      m_idle.start();
    }
  }
  void TryAutoLogon() {
    const int result = CDataStore::Instance()->LoginUserByDbId(m_autoLogin.dbId, m_autoLogin.name);
    if (result > 0) {
      WriteLastLogin(m_autoLogin.name);
      accept();
    } else if (result < 0) {
      m_message->setText(QStringLiteral("Waiting for the device manager"));
      m_auto.start(1000);
    } else {
      m_message->setText(QStringLiteral("Automatic login failed"));
      m_idle.start();
    }
  }
  void Type(const QString& digit) {
    Activity();
    // Into the field that had the focus last (the keys themselves never take it).
    QLineEdit* field = focusWidget() == m_user ? m_user : m_password;
    field->insert(digit);
  }
  void TryLogon() {
    Activity();
    // A second OK while waiting changes nothing: the first one's credentials are checked.
    if (m_managerPoll.isActive()) return;
    const QString user = m_user->text().trimmed();
    if (CDataStore::Instance()->AwaitsSystemManager()) {
      m_pendingUser = user;
      m_pendingPassword = m_password->text();
      m_message->setText(QStringLiteral("Waiting for the system manager"));
      m_idle.stop();
      m_waited.start();
      m_managerPoll.start();
      return;
    }
    Logon(user, m_password->text(), false);
  }
  void PollSystemManager() {
    const bool heard = !CDataStore::Instance()->AwaitsSystemManager();
    if (!heard && !m_waited.hasExpired(kSystemManagerWaitMs)) return;
    m_managerPoll.stop();
    const QString user = std::exchange(m_pendingUser, QString());
    const QString password = std::exchange(m_pendingPassword, QString());
    m_idle.start();
    Logon(user, password, !heard);
  }
  // Checks the credentials; `unheard` when the system manager never answered the wait.
  void Logon(const QString& user, const QString& password, bool unheard) {
    if (CDataStore::Instance()->LogonUser(user, password)) {
      WriteLastLogin(user);
      accept();
      return;
    }
    m_password->clear();
    m_message->setText(unheard ? QStringLiteral("Login failed: the system manager does not answer")
                               : QStringLiteral("Login failed"));
  }

  QLineEdit* m_user;
  QLineEdit* m_password;
  QLabel* m_message;
  QTimer m_idle;
  QTimer m_auto;
  QTimer m_managerPoll;
  QElapsedTimer m_waited;
  QString m_pendingUser;
  QString m_pendingPassword;
  AutoLoginUser m_autoLogin;
};

class LoginDialog : public ZtProcessWidePlugin<LoginDialog, IZtLoginDialog> {
 public:
  QString GetPluginName() override { return QStringLiteral("LoginDialog"); }
  QString GetPluginType() override { return QStringLiteral("Dialog"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  bool RunLogin(int idleSeconds) override {
    KeypadDialog dialog(idleSeconds, ReadAutoLoginUser());
    return dialog.exec() == QDialog::Accepted;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(LoginDialog)
