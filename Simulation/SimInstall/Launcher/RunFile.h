// RunFile.h: what a running installation leaves in its state root for the commands: its lock, devices and
// sockets.
#ifndef ZT_SIMINSTALL_RUNFILE_H
#define ZT_SIMINSTALL_RUNFILE_H

#include "InstallCore.h"

#include <sys/types.h>

#include <string>
#include <vector>

namespace siminstall {

/// One running device as the commands find it.
struct RunDevice {
  std::string name;
  std::string kind;  // "camera", "alarmarray", "recorder"
  std::string dir;
  std::string udn;
  std::string descriptionUrl;
  std::string rtspUrl;  // cameras only
};

/// The run: where its system manager answers and its devices.
struct RunRecord {
  std::string smNetConfig;  // "A:P"
  std::string smUdn;
  std::string smDescriptionUrl;
  std::vector<RunDevice> devices;
};

/// The record's file in the root ("SimInstall.run").
std::string RunRecordPath(const std::string& root);
bool WriteRunRecord(const std::string& root, const RunRecord& record, std::string* error);
/// False with `error` when no run's record is there or it is malformed.
bool ReadRunRecord(const std::string& root, RunRecord* record, std::string* error);
void RemoveRunRecord(const std::string& root);

/// Takes the root's lock ("SimInstall.lock", held while the run lasts);
/// its descriptor, -1 with `error` when another launcher holds it.
int LockRoot(const std::string& root, std::string* error);
/// The pid of the launcher holding the root's lock; 0 with `error` when none.
pid_t RootHolder(const std::string& root, std::string* error);
/// Removes what a run keeps in the root (the system manager's and the
/// devices' directories, the control point's, console.env) and nothing else;
/// symbolic links are removed, never followed.
bool ResetRoot(const std::string& root, std::string* error);

/// An alarm input number from 1 to kMaxIo.
bool ParseInputNumber(const std::string& text, int* input);
/// The device of `record` named `name` (its friendly name or its directory's); nullptr when none.
const RunDevice* FindDevice(const RunRecord& record, const std::string& name);

/// One line to a device's control socket and its one-line answer, bounded
/// to 1 KiB and 10 s; false with `error` when it could not be had.
bool ControlExchange(const std::string& socketPath, const std::string& line, std::string* answer,
                     std::string* error);

}  // namespace siminstall

#endif
