// BashProcess.h: runs a program with its arguments and reads the first line it prints.
#ifndef ZT_GUIENGINE_BASHPROCESS_H
#define ZT_GUIENGINE_BASHPROCESS_H

#include "GuiEngineExport.h"

#include <QString>
#include <QStringList>

class QProcess;

/// The program and its arguments are given one by one, the program first; they go to the program
/// as a list, never through a shell. The program runs on after start() and after this object:
/// its process object is deleted once it has finished.
class GUIENGINE_EXPORT BashProcess {
 public:
  BashProcess();
  ~BashProcess();
  BashProcess(const BashProcess&) = delete;
  BashProcess& operator=(const BashProcess&) = delete;

  void addArgument(const QString& arg);
  /// Starts the program and answers the first line of its standard output within 3 seconds,
  /// without its line end; the null text when it cannot start or writes no whole line.
  QString start();

 private:
  QStringList m_arguments;
  QProcess* m_process = nullptr;
};

#endif
