// OptionsSystem.cpp: the command runner and the system paths of the options plug-in.
#include "OptionsSystem.h"

#include <QByteArray>
#include <QDir>
#include <QMutex>
#include <QMutexLocker>

#include <cerrno>
#include <spawn.h>
#include <sys/wait.h>
#include <vector>

extern char** environ;  // NOLINT(readability-redundant-declaration): the spawned program's environment

namespace {

QMutex g_mutex;
IOptionsCommandRunner* g_runner = nullptr;
OptionsSystemPaths g_paths;

CSpawnCommandRunner& SpawnRunner() {
  static CSpawnCommandRunner runner;
  return runner;
}

}  // namespace

int CSpawnCommandRunner::run(const QString& program, const QStringList& argv) {
  // Only an absolute program path: nothing is looked up along PATH and no shell reads the words.
  if (!QDir::isAbsolutePath(program)) return -1;
  const QByteArray path = QFile::encodeName(program);
  std::vector<QByteArray> words;
  words.reserve(static_cast<size_t>(argv.size()) + 1);
  words.push_back(path);
  for (const QString& arg : argv) words.push_back(arg.toLocal8Bit());
  std::vector<char*> args;
  args.reserve(words.size() + 1);
  for (QByteArray& word : words) args.push_back(word.data());
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawn(&pid, path.constData(), nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

namespace OptionsSystem {

IOptionsCommandRunner* Runner() {
  QMutexLocker lock(&g_mutex);
  return g_runner != nullptr ? g_runner : &SpawnRunner();
}

void SetRunner(IOptionsCommandRunner* runner) {
  QMutexLocker lock(&g_mutex);
  g_runner = runner;
}

OptionsSystemPaths Paths() {
  QMutexLocker lock(&g_mutex);
  return g_paths;
}

void SetPaths(const OptionsSystemPaths& paths) {
  QMutexLocker lock(&g_mutex);
  g_paths = paths;
}

QString DeviceFile(const QString& relative) {
  const QString dir = Paths().deviceDirectory;
  return dir.isEmpty() ? relative : QDir(dir).filePath(relative);
}

}  // namespace OptionsSystem
