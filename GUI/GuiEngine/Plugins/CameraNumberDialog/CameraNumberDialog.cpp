// CameraNumberDialog.cpp: the keypad dialogs of "DisplayCameraNumDlg".
#include "CameraNumberDialog.h"

#include "System/GuiTestScript.h"

#include <QDateTimeEdit>
#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

namespace {

// A scripted time: exactly "yyyy-MM-ddTHH:mm:ss", read as wall time without a zone.
bool ParseWallTime(const QString& text, QDate* date, QTime* time) {
  if (text.size() != 19 || text.at(10) != QLatin1Char('T')) return false;
  *date = QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
  *time = QTime::fromString(text.mid(11), QStringLiteral("HH:mm:ss"));
  return date->isValid() && time->isValid();
}

bool IsDigits(const QString& word) {
  if (word.isEmpty()) return false;
  for (const QChar c : word) {
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return false;
  }
  return true;
}

}  // namespace

CCameraNumberDialog::CCameraNumberDialog(QWidget* parent, bool withStart, int number, const QDateTime& start)
    : ZtDlgBase(parent), m_number(number), m_start(start) {
  auto* dialog = new QDialog(parent);  // NOLINT(cppcoreguidelines-owning-memory): deleted with this object
  dialog->setObjectName(QLatin1String(withStart ? kNumberStartDialogName : kNumberDialogName));
  dialog->setWindowTitle(withStart ? QStringLiteral("Jump to recording") : QStringLiteral("Camera number"));
  auto* grid = new QGridLayout(dialog);  // NOLINT(cppcoreguidelines-owning-memory): the dialog owns it
  int row = 0;
  grid->addWidget(new QLabel(QStringLiteral("Camera"), dialog), row,
                  0);                    // NOLINT(cppcoreguidelines-owning-memory)
  m_numberEdit = new QLineEdit(dialog);  // NOLINT(cppcoreguidelines-owning-memory): the dialog owns it
  m_numberEdit->setObjectName(QStringLiteral("number"));
  m_numberEdit->setMaxLength(kMaxDigits);
  // NOLINTNEXTLINE(cppcoreguidelines-owning-memory): the field owns it
  m_numberEdit->setValidator(
      new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_numberEdit));
  if (number >= 1) m_numberEdit->setText(QString::number(number));
  grid->addWidget(m_numberEdit, row, 1, 1, 2);
  ++row;
  if (withStart) {
    grid->addWidget(new QLabel(QStringLiteral("Start"), dialog), row,
                    0);                       // NOLINT(cppcoreguidelines-owning-memory)
    m_startEdit = new QDateTimeEdit(dialog);  // NOLINT(cppcoreguidelines-owning-memory): the dialog owns it
    m_startEdit->setObjectName(QStringLiteral("start"));
    m_startEdit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // The editor shows the wall time as it is given: carried as UTC, the computer's own zone (and
    // its daylight-saving gaps) never moves it.
    m_startEdit->setTimeSpec(Qt::UTC);
    if (start.isValid()) m_startEdit->setDateTime(QDateTime(start.date(), start.time(), Qt::UTC));
    grid->addWidget(m_startEdit, row, 1, 1, 2);
    ++row;
  }
  for (int digit = 0; digit <= 9; ++digit) {
    auto* key = new QPushButton(QString::number(digit), dialog);  // NOLINT(cppcoreguidelines-owning-memory)
    key->setObjectName(QStringLiteral("key%1").arg(digit));
    key->setFocusPolicy(Qt::NoFocus);
    key->setAutoDefault(false);
    const int keyRow = digit == 0 ? row + 3 : row + (digit - 1) / 3;
    const int keyColumn = digit == 0 ? 1 : (digit - 1) % 3;
    grid->addWidget(key, keyRow, keyColumn);
    QObject::connect(key, &QPushButton::clicked, dialog, [this, digit] { TypeDigit(digit); });
    m_digitKeys[digit] = key;
  }
  m_clear = new QPushButton(QStringLiteral("Clear"), dialog);  // NOLINT(cppcoreguidelines-owning-memory)
  m_clear->setObjectName(QStringLiteral("clear"));
  m_clear->setFocusPolicy(Qt::NoFocus);
  m_clear->setAutoDefault(false);
  grid->addWidget(m_clear, row + 3, 0);
  QObject::connect(m_clear, &QPushButton::clicked, dialog, [this] { m_numberEdit->backspace(); });
  m_cancel = new QPushButton(QStringLiteral("Cancel"), dialog);  // NOLINT(cppcoreguidelines-owning-memory)
  m_cancel->setObjectName(QStringLiteral("cancel"));
  m_ok = new QPushButton(QStringLiteral("OK"), dialog);  // NOLINT(cppcoreguidelines-owning-memory)
  m_ok->setObjectName(QStringLiteral("ok"));
  // Enter on the console keypad confirms.
  m_ok->setDefault(true);
  grid->addWidget(m_cancel, row + 4, 0);
  grid->addWidget(m_ok, row + 4, 2);
  m_message = new QLabel(dialog);  // NOLINT(cppcoreguidelines-owning-memory): the dialog owns it
  m_message->setObjectName(QStringLiteral("message"));
  grid->addWidget(m_message, row + 5, 0, 1, 3);
  QObject::connect(m_ok, &QPushButton::clicked, dialog, [this] { Confirm(); });
  QObject::connect(m_cancel, &QPushButton::clicked, dialog, &QDialog::reject);

  // Without the input-device manager the keypad still works; only the key lights stay dark.
  Initialize(dialog, ZTDLGINIT_MapWidgets);
  dialog->installEventFilter(this);
  for (QWidget* child : dialog->findChildren<QWidget*>()) child->installEventFilter(this);
  m_numberEdit->setFocus();
}

CCameraNumberDialog::~CCameraNumberDialog() {
  // The dialog has a parent, which the base leaves it to; it is this object's all the same.
  delete m_pDlg;
  m_pDlg = nullptr;
}

bool CCameraNumberDialog::IsStartEditor(QObject* object) const {
  if (m_startEdit == nullptr || object == nullptr) return false;
  // The editor's own line edit takes its keys.
  return object == m_startEdit ||
         (object->isWidgetType() && m_startEdit->isAncestorOf(static_cast<QWidget*>(object)));
}

bool CCameraNumberDialog::handlePlus(QObject* object) {
  if (!IsStartEditor(object)) return ZtDlgBase::handlePlus(object);
  m_startEdit->stepBy(1);
  return true;
}

bool CCameraNumberDialog::handleMinus(QObject* object) {
  if (!IsStartEditor(object)) return ZtDlgBase::handleMinus(object);
  m_startEdit->stepBy(-1);
  return true;
}

void CCameraNumberDialog::TypeDigit(int digit) {
  if (m_numberEdit->text().size() >= kMaxDigits) return;
  m_numberEdit->insert(QString::number(digit));
}

void CCameraNumberDialog::Confirm() {
  bool isNumber = false;
  const int number = m_numberEdit->text().toInt(&isNumber);
  if (!isNumber || number < 1) {
    m_message->setText(QStringLiteral("Enter a camera number"));
    m_numberEdit->setFocus();
    return;
  }
  m_number = number;
  if (m_startEdit != nullptr) {
    // The caller's own time spec is kept: only the wall date and time are the operator's.
    const QDateTime shown = m_startEdit->dateTime();
    if (m_start.isValid()) {
      m_start.setDate(shown.date());
      m_start.setTime(shown.time());
    } else {
      m_start = QDateTime(shown.date(), shown.time());
    }
  }
  m_accepted = true;
  m_pDlg->accept();
}

bool CCameraNumberDialog::Run() {
  for (const QStringList& answer : CGuiTestScript::Lines("answer")) {
    if (answer.value(0) == m_pDlg->objectName()) return Answer(answer.mid(1));
  }
  Show(true);
  return m_accepted;
}

bool CCameraNumberDialog::Answer(const QStringList& words) {
  if (!m_pDlg->isVisible()) m_pDlg->open();
  for (const QString& word : words) {
    QDate date;
    QTime time;
    if (word == QLatin1String("OK")) {
      m_ok->click();
      break;
    }
    if (word == QLatin1String("Cancel")) {
      m_cancel->click();
      break;
    }
    if (IsDigits(word)) {
      m_numberEdit->clear();
      for (const QChar c : word) m_digitKeys[c.digitValue()]->click();
    } else if (m_startEdit != nullptr && ParseWallTime(word, &date, &time)) {
      m_startEdit->setDateTime(QDateTime(date, time, Qt::UTC));
    }
  }
  if (m_pDlg->isVisible()) m_pDlg->reject();
  return m_accepted;
}

bool CCameraNumberDialogPlugin::AskCameraNumber(QWidget* parent, int& number) {
  CCameraNumberDialog dialog(parent, false, number, QDateTime());
  if (!dialog.Run()) return false;
  number = dialog.Number();
  return true;
}

bool CCameraNumberDialogPlugin::AskCameraNumberAndStart(QWidget* parent, int& number, QDateTime& start) {
  CCameraNumberDialog dialog(parent, true, number, start);
  if (!dialog.Run()) return false;
  number = dialog.Number();
  start = dialog.Start();
  return true;
}
