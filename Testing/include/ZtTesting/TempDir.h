// TempDir.h: a private directory under /tmp for the files of one test.
#ifndef ZTTESTING_TEMPDIR_H
#define ZTTESTING_TEMPDIR_H

#include <string>

namespace zttest {

/// A fresh directory "/tmp/<prefix>XXXXXX" (mode 0700), removed with
/// everything in it when the object goes, so that tests running side by side
/// never share files. Path() is empty when the directory could not be made;
/// tests check that before they use it.
class TempDir {
 public:
  explicit TempDir(const std::string& prefix = "zt");
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& Path() const { return m_path; }
  /// The path of `relative` below the directory; nothing is made.
  std::string Path(const std::string& relative) const;
  /// Writes `content` to `relative` below the directory, making the
  /// directories on the way, and returns its path.
  std::string Write(const std::string& relative, const std::string& content) const;
  /// Removes the directory with everything in it now; true when it is gone.
  bool Remove();

 private:
  std::string m_path;
};

}  // namespace zttest

#endif
