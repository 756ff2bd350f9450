// BareQtDialog.cpp: the login benchmark's outside baseline: a bare Qt application that opens one
// dialog titled "Login" and runs until it is ended.
#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QVBoxLayout>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QDialog dialog;
  dialog.setWindowTitle(QStringLiteral("Login"));
  auto* layout = new QVBoxLayout(&dialog);    // NOLINT(cppcoreguidelines-owning-memory): the dialog owns it
  layout->addWidget(new QLineEdit(&dialog));  // NOLINT(cppcoreguidelines-owning-memory)
  layout->addWidget(new QLineEdit(&dialog));  // NOLINT(cppcoreguidelines-owning-memory)
  dialog.show();
  return QApplication::exec();
}
