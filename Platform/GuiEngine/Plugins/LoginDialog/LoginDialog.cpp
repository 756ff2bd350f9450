// LoginDialog.cpp: the keypad login dialog; the logon itself is the session store's.
#include "System/DataStore.h"
#include "System/LoginDialogPlugin.h"
#include "System/ZtIsoText.h"

#include <QDialog>
#include <QDir>
#include <QEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QTimer>
#include <QXmlStreamWriter>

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

class KeypadDialog : public QDialog {
 public:
  explicit KeypadDialog(int idleSeconds) {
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
    m_idle.start();
    installEventFilter(this);
    for (QObject* child : children()) child->installEventFilter(this);
    m_user->setFocus();
  }

 protected:
  // Any key or click counts as activity: the idle limit starts again.
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::MouseButtonPress) m_idle.start();
    return QDialog::eventFilter(watched, event);
  }

 private:
  void Type(const QString& digit) {
    m_idle.start();
    // Into the field that had the focus last (the keys themselves never take it).
    QLineEdit* field = focusWidget() == m_user ? m_user : m_password;
    field->insert(digit);
  }
  void TryLogon() {
    m_idle.start();
    const QString user = m_user->text().trimmed();
    if (CDataStore::Instance()->LogonUser(user, m_password->text())) {
      WriteLastLogin(user);
      accept();
      return;
    }
    m_password->clear();
    m_message->setText(QStringLiteral("Login failed"));
  }

  QLineEdit* m_user;
  QLineEdit* m_password;
  QLabel* m_message;
  QTimer m_idle;
};

class LoginDialog : public ZtProcessWidePlugin<LoginDialog, IZtLoginDialog> {
 public:
  QString GetPluginName() override { return QStringLiteral("LoginDialog"); }
  QString GetPluginType() override { return QStringLiteral("Dialog"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  bool RunLogin(int idleSeconds) override {
    KeypadDialog dialog(idleSeconds);
    return dialog.exec() == QDialog::Accepted;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(LoginDialog)
