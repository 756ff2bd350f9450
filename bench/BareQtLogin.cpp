// BareQtLogin.cpp: the login benchmark's outside baseline for the step from OK to the main view: a
// bare Qt application with one dialog titled "Login" (user, password) that, at Return in the
// password, logs in at the system manager VARNO_SM_NET_CONFIG names through the SDK's client and
// reads the user's language, as the console's login does, then shows one main window and prints
// "bare: main view event loop" on standard error at its event loop's first turn. It then runs until
// it is ended; a refused login ends it with status 1.
#include "SystemManagerWrapperPrivate.h"

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QMainWindow>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  VarnoAPI::SystemManagerWrapperPrivate client;
  if (client.AutoDiscoverSM(0) == 0) {
    std::fprintf(stderr, "bare: no system manager in VARNO_SM_NET_CONFIG\n");
    return 1;
  }
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Login"));
  auto* layout = new QVBoxLayout(&dialog);  // NOLINT(cppcoreguidelines-owning-memory): the dialog owns it
  auto* user = new QLineEdit(&dialog);      // NOLINT(cppcoreguidelines-owning-memory)
  auto* password = new QLineEdit(&dialog);  // NOLINT(cppcoreguidelines-owning-memory)
  layout->addWidget(user);
  layout->addWidget(password);
  QObject::connect(password, &QLineEdit::returnPressed, &dialog, [&] {
    const QByteArray name = user->text().trimmed().toUtf8();
    const int loginId = client.UserLogin(name.constData(), password->text().toUtf8().constData());
    if (loginId < 0) {
      dialog.reject();
      return;
    }
    VarnoAPI::xstring language{nullptr, 0};
    client.GetUserAttribute(loginId, name.constData(), "language", &language);
    VarnoAPI::xfree(&language);
    dialog.accept();
  });
  if (dialog.exec() != QDialog::Accepted) {
    std::fprintf(stderr, "bare: login refused\n");
    return 1;
  }
  QMainWindow window;
  window.setCentralWidget(new QTabWidget(&window));  // NOLINT(cppcoreguidelines-owning-memory)
  window.showFullScreen();
  // A timer of the stack's, as the bare window has: the first turn of the main view's event loop.
  QTimer first;
  first.setSingleShot(true);
  QObject::connect(&first, &QTimer::timeout, &app, [] {
    std::fprintf(stderr, "bare: main view event loop\n");
    std::fflush(stderr);
  });
  first.start(0);
  return QApplication::exec();
}
