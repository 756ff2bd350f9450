// Smtp.h: the alarm tab's mail client: one mail to one recipient over plain SMTP to the mail server of
// the preferences, driven by the socket's notifications on the GUI thread. It frees itself once the
// exchange has ended, sent or failed.
#ifndef ZT_ALARM_SMTP_H
#define ZT_ALARM_SMTP_H

#include "AlarmTabExport.h"

#include <QObject>
#include <QString>

#include <atomic>

class QDnsLookup;
class QTcpSocket;
class QTextStream;
class QTimer;

class ALARMTAB_EXPORT Smtp : public QObject {
  Q_OBJECT

 public:
  /// The mail server's port.
  static constexpr quint16 kPort = 25;
  /// The most bytes one reply of the server may take, its line ends included; a longer one fails
  /// the mail rather than filling the memory.
  static constexpr qint64 kMaxReplyBytes = 65536;

  /// Prepares the mail from `strFrom` to `strTo` and starts the look-up of the recipient domain's
  /// mail exchangers; the connection starts once it has answered or after the look-up time.
  Smtp(const QString& strFrom, const QString& strTo, const QString& strSubject, const QString& strBody);
  ~Smtp() override;
  Smtp(const Smtp&) = delete;
  Smtp& operator=(const Smtp&) = delete;

  /// The mail as it goes on the wire: line ends as CR LF (a CR LF, a lone CR and a lone LF of the
  /// texts each count as one line end) and every line that begins with a period given one more.
  static QString BuildMessage(const QString& strFrom, const QString& strTo, const QString& strSubject,
                              const QString& strBody);
  /// Whether `address` may be put between "<" and ">" of a command: printable, without "<" or ">",
  /// with exactly one "@" that has text on both sides.
  static bool IsAcceptableAddress(const QString& address);
  /// `text` with every character that is not printable, and the backslash, written as an escape.
  static QString Escaped(const QString& text);

  /// How long the client waits for each reply and for the look-up; tests shorten them.
  static void SetTimeoutsForTest(int stepMs, int lookupMs);
  /// Clients alive in the process.
  static int Alive() { return s_alive.load(); }

  int State() const { return m_nState; }

 signals:
  void status(const QString& text);

 public slots:
  void dnsLookupHelper();
  void readyRead();
  void connected() {}

 private:
  // Acts on a complete reply whose last line begins with `code`.
  void Step(const QString& code);
  void Write(const QString& text);
  // Ends the exchange with the warning box: `detail` follows the error text when no reply came.
  void Fail(const QString& detail);
  // Ends the exchange after the last command.
  void Finish();
  void SocketError();
  void SocketClosed();
  void TimedOut();
  static QString Tr(const char* key);

  QString m_strMessage;
  QString m_strFrom;
  QString m_strRcpt;
  QTcpSocket* m_pSocket = nullptr;
  QTextStream* m_pTStream = nullptr;
  int m_nState = 0;
  QString m_strResponse;
  QDnsLookup* m_pMXLookup = nullptr;
  QString m_strSmtpUrl;
  // The bytes of the reply being read.
  qint64 m_nReplyBytes = 0;
  QTimer* m_pTimer = nullptr;
  bool m_bConnecting = false;

  static std::atomic<int> s_alive;
  static std::atomic<int> s_stepMs;
  static std::atomic<int> s_lookupMs;
};

#endif
