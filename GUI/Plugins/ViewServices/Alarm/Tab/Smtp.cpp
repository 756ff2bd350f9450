// Smtp.cpp: the alarm tab's mail client.
#include "Smtp.h"

#include "System/DataStore.h"
#include "System/MsgLogger.h"
#include "System/Preferences.h"
#include "System/RkException.h"
#include "System/ZtTrans.h"

#include <QApplication>
#include <QDnsLookup>
#include <QMessageBox>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

std::atomic<int> Smtp::s_alive{0};
std::atomic<int> Smtp::s_stepMs{60000};
std::atomic<int> Smtp::s_lookupMs{5000};

namespace {
constexpr int kClosed = 6;
}  // namespace

Smtp::Smtp(const QString& strFrom, const QString& strTo, const QString& strSubject, const QString& strBody) {
  ++s_alive;
  m_strSmtpUrl = CDataStore::Instance()->GetPreferences()->GetSMTPServer();
  m_pSocket = new QTcpSocket(this);
  // A reply is read whole before it is acted on: the buffer holds one reply and one byte more, so
  // that a reply past the bound shows without the socket taking in more.
  m_pSocket->setReadBufferSize(kMaxReplyBytes + 1);
  connect(m_pSocket, &QTcpSocket::readyRead, this, &Smtp::readyRead);
  connect(m_pSocket, &QTcpSocket::connected, this, &Smtp::connected);
  connect(m_pSocket, &QAbstractSocket::errorOccurred, this, &Smtp::SocketError);
  connect(m_pSocket, &QAbstractSocket::disconnected, this, &Smtp::SocketClosed);
  m_pTimer = new QTimer(this);
  m_pTimer->setSingleShot(true);
  connect(m_pTimer, &QTimer::timeout, this, &Smtp::TimedOut);
  const qsizetype at = strTo.indexOf(QLatin1Char('@'));
  m_pMXLookup = new QDnsLookup(QDnsLookup::MX, at < 0 ? strTo : strTo.mid(at + 1), this);
  connect(m_pMXLookup, &QDnsLookup::finished, this, &Smtp::dnsLookupHelper);
  m_strMessage = BuildMessage(strFrom, strTo, strSubject, strBody);
  m_strFrom = strFrom;
  m_strRcpt = strTo;
  m_nState = 0;
  // The exchangers found are not used: a resolver that never answers only delays the connection.
  m_pTimer->start(s_lookupMs.load());
  m_pMXLookup->lookup();
}

Smtp::~Smtp() {
  delete m_pTStream;
  m_pTStream = nullptr;
  --s_alive;
}

void Smtp::SetTimeoutsForTest(int stepMs, int lookupMs) {
  s_stepMs.store(stepMs);
  s_lookupMs.store(lookupMs);
}

QString Smtp::BuildMessage(const QString& strFrom, const QString& strTo, const QString& strSubject,
                           const QString& strBody) {
  QString text = QStringLiteral("From: ") + strFrom + QStringLiteral("\nTo: ") + strTo +
                 QStringLiteral("\nSubject: ") + strSubject + QStringLiteral("\n\n") + strBody +
                 QStringLiteral("\n");
  // A CR LF already in a text would otherwise become CR CR LF, and a lone CR or LF is a line end to
  // some servers but not to the period rule: every line end leaves here as one CR LF.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  text.replace(QStringLiteral("\n"), QStringLiteral("\r\n"));
  if (text.startsWith(QLatin1Char('.'))) text.prepend(QLatin1Char('.'));
  text.replace(QStringLiteral("\r\n."), QStringLiteral("\r\n.."));
  return text;
}

bool Smtp::IsAcceptableAddress(const QString& address) {
  const qsizetype at = address.indexOf(QLatin1Char('@'));
  if (at <= 0 || at == address.size() - 1 || address.indexOf(QLatin1Char('@'), at + 1) >= 0) return false;
  for (const char32_t c : address.toUcs4())
    if (c == U'<' || c == U'>' || !QChar::isPrint(c)) return false;
  return true;
}

QString Smtp::Escaped(const QString& text) {
  QString out;
  for (const char32_t c : text.toUcs4()) {
    if (c == U'\\')
      out += QStringLiteral("\\\\");
    else if (c == U'\r')
      out += QStringLiteral("\\r");
    else if (c == U'\n')
      out += QStringLiteral("\\n");
    else if (QChar::isPrint(c))
      out += QString::fromUcs4(&c, 1);
    else
      out += QStringLiteral("\\u{%1}").arg(static_cast<uint>(c), 0, 16);
  }
  return out;
}

QString Smtp::Tr(const char* key) {
  QString text = QString::fromLatin1(key);
  try {
    CZtTrans::Instance()->GetResourceText(QStringLiteral("Labels"), QString::fromLatin1(key),
                                          QStringLiteral("text"), &text, QStringLiteral("Resources"));
  } catch (const CRkException& e) {
    CMsgLogger::Instance()->LogException(e, 1);
  }
  return text;
}

void Smtp::dnsLookupHelper() {
  if (m_bConnecting || m_nState == kClosed) return;
  m_bConnecting = true;
  if (m_pMXLookup != nullptr && !m_pMXLookup->isFinished()) m_pMXLookup->abort();
  emit status(Tr("CONNECTING") + m_strSmtpUrl);
  m_pTStream = new QTextStream(m_pSocket);
  m_pTimer->start(s_stepMs.load());
  m_pSocket->connectToHost(m_strSmtpUrl, kPort);
}

void Smtp::readyRead() {
  if (m_nState == kClosed) {
    m_pSocket->readAll();
    return;
  }
  while (m_pSocket->canReadLine()) {
    QByteArray line = m_pSocket->readLine();
    m_nReplyBytes += line.size();
    if (m_nReplyBytes > kMaxReplyBytes) {
      Fail(tr("The reply of the mail server is longer than %1 bytes.").arg(kMaxReplyBytes));
      return;
    }
    const qsizetype zero = line.indexOf('\0');
    if (zero >= 0) line.truncate(zero);
    m_strResponse += QString::fromLatin1(line);
    while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
    // The last line of a reply has a space after its code, or nothing at all.
    if (line.size() != 3 && (line.size() < 4 || line.at(3) != ' ')) continue;
    Step(QString::fromLatin1(line.left(3)));
    if (m_nState == kClosed) return;
    m_strResponse.clear();
    m_nReplyBytes = 0;
  }
  if (m_nReplyBytes + m_pSocket->bytesAvailable() > kMaxReplyBytes)
    Fail(tr("The reply of the mail server is longer than %1 bytes.").arg(kMaxReplyBytes));
}

void Smtp::Step(const QString& code) {
  const QChar digit = code.isEmpty() ? QChar() : code.at(0);
  const QChar expected = m_nState == 4 ? QLatin1Char('3') : QLatin1Char('2');
  if (digit != expected) {
    Fail(m_strResponse);
    return;
  }
  switch (m_nState) {
    case 0:
      Write(QStringLiteral("HELO there\r\n"));
      break;
    case 1:
      Write(QStringLiteral("MAIL FROM: <") + m_strFrom + QStringLiteral(">\r\n"));
      break;
    case 2:
      Write(QStringLiteral("RCPT TO: <") + m_strRcpt + QStringLiteral(">\r\n"));
      break;
    case 3:
      Write(QStringLiteral("DATA\r\n"));
      break;
    case 4:
      Write(m_strMessage + QStringLiteral(".\r\n"));
      break;
    default:
      Finish();
      return;
  }
  ++m_nState;
  m_pTimer->start(s_stepMs.load());
}

void Smtp::Write(const QString& text) {
  *m_pTStream << text;
  m_pTStream->flush();
  m_pSocket->flush();
}

void Smtp::Finish() {
  Write(QStringLiteral("QUIT\r\n"));
  m_nState = kClosed;
  m_pTimer->stop();
  emit status(tr("Message sent"));
  m_pSocket->disconnectFromHost();
  deleteLater();
}

void Smtp::Fail(const QString& detail) {
  if (m_nState == kClosed) return;
  // Closed before the box's own loop runs: nothing of this client may act meanwhile.
  m_nState = kClosed;
  m_pTimer->stop();
  if (m_pMXLookup != nullptr && !m_pMXLookup->isFinished()) m_pMXLookup->abort();
  m_pSocket->abort();
  QMessageBox box(QMessageBox::Warning, Tr("SMTP_SERVER_ERROR_TITLE"), Tr("ALARM_EMAIL_ERROR") + detail,
                  QMessageBox::Ok, QApplication::activeWindow());
  // The server's words are shown as they came.
  box.setTextFormat(Qt::PlainText);
  box.exec();
  deleteLater();
}

void Smtp::SocketError() {
  if (m_nState == kClosed) return;
  Fail(m_strResponse + m_pSocket->errorString());
}

void Smtp::SocketClosed() {
  if (m_nState == kClosed) return;
  Fail(m_strResponse + tr("The mail server closed the connection."));
}

void Smtp::TimedOut() {
  if (!m_bConnecting) {
    dnsLookupHelper();
    return;
  }
  Fail(m_strResponse + tr("The mail server did not answer within %1 seconds.").arg(s_stepMs.load() / 1000.0));
}
