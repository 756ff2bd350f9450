// MainViewTestFiles.h: what the main view's test suites write into their device directories and read
// back from the recorded events, shared so that each suite builds its view on the same files.
#ifndef ZT_MAINVIEW_TESTS_MAINVIEWTESTFILES_H
#define ZT_MAINVIEW_TESTS_MAINVIEWTESTFILES_H

#include <QByteArray>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

namespace mainviewtest {

inline void WriteFile(const QString& path, const QByteArray& text) {
  QDir().mkpath(QFileInfo(path).absolutePath());
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(text);
}

/// The device types file of a store that knows cameras alone.
inline const char* const kCameraDeviceTypes =
    "<DeviceTypes>\n"
    "  <device type=\"urn:schemas-varno-com:device:Camera\" class=\"COnlineCameraDeviceObj\" "
    "file=\"Cam.xml\"\n"
    "          name=\"Camera\" onlineBM=\"c\" offlineBM=\"c\" onlineTN=\"c\" offlineTN=\"c\"/>\n"
    "  <text key=\"CAMERA\">urn:schemas-varno-com:device:Camera</text>\n"
    "</DeviceTypes>\n";

inline QByteArray MonitorDevice(const char* udn) {
  return QByteArray("<device><deviceType>urn:schemas-varno-com:device:Monitor:1</deviceType><UDN>") + udn +
         "</UDN></device>";
}

/// A console description whose decoder lists `monitors`.
inline QByteArray DecoderXml(const QByteArray& monitors) {
  return "<root><device><deviceType>urn:schemas-varno-com:device:Console:1</deviceType><deviceList>"
         "<device><deviceType>urn:schemas-varno-com:device:Varno:1</deviceType><deviceList>"
         "<device><deviceType>urn:schemas-varno-com:device:Decoder:1</deviceType><deviceList>" +
         monitors + "</deviceList></device></deviceList></device></deviceList></device></root>";
}

/// The two local boards' monitors.
inline QByteArray TwoBoardDecoderXml() {
  return DecoderXml(MonitorDevice("uuid:board-0") + MonitorDevice("uuid:board-1"));
}

/// The host's answers by question, set on the GUI thread and read from any; 0 for a question unset.
class Answers {
 public:
  void Set(const QString& question, int answer) {
    QMutexLocker lock(&m_mutex);
    m_answers[question] = answer;
  }
  int Get(const char* question) {
    QMutexLocker lock(&m_mutex);
    return m_answers.value(QString::fromUtf8(question), 0);
  }

 private:
  QMutex m_mutex;
  QMap<QString, int> m_answers;
};

/// Events of one kind ("bar:", "hid:") reported since the last take.
inline QStringList Only(const QStringList& events, const char* prefix) {
  QStringList out;
  for (const QString& e : events) {
    if (e.startsWith(QLatin1String(prefix))) out.append(e);
  }
  return out;
}

/// Runs the GUI thread until `done` holds or the bounded wait runs out.
template <class F>
bool WaitFor(F done, int ms = 10000) {
  QDeadlineTimer deadline(ms);
  while (!done()) {
    if (deadline.hasExpired()) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(5);
  }
  return true;
}

}  // namespace mainviewtest

#endif
