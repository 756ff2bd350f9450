// PlaylistFiles.cpp: the playlist export's directories, segment files and playlist text.
#include "PlaylistFiles.h"

#include "KvfWriter/AppFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdio>

namespace VarnoAPI {
namespace PlaylistFiles {

namespace {

std::string EscapeAttribute(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&':
        out += "&amp;";
        break;
      case '<':
        out += "&lt;";
        break;
      case '>':
        out += "&gt;";
        break;
      case '"':
        out += "&quot;";
        break;
      case '\'':
        out += "&apos;";
        break;
      default:
        out += c;
        break;
    }
  }
  return out;
}

}  // namespace

std::string OutputFormat(const std::string& fileName) {
  const size_t dot = fileName.rfind('.');
  std::string extension = dot == std::string::npos ? fileName : fileName.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  for (const char* known : {"KVF", "AVI", "3GP", "MP4"}) {
    if (extension == known) return extension;
  }
  return std::string();
}

std::string SafeCameraName(const std::string& name) {
  std::string safe = KVF_EXPORT::CAppFile::CleanupFriendlyName(name);
  for (char& c : safe) {
    if (c == '\0') c = '_';
  }
  for (size_t i = 0; i < safe.size() && safe[i] == '.'; ++i) safe[i] = '_';
  return safe.empty() ? "_" : safe;
}

std::string SegmentFileName(const std::string& cameraName, int group, int segment, int segmentCount) {
  std::string name = cameraName + "_" + std::to_string(group);
  if (segmentCount > 1) name += "_" + std::to_string(segment);
  return name + ".kvf";
}

std::string ContainedPath(const std::string& dataDir, const std::string& file) {
  if (file.empty() || file == "." || file == ".." || file.find('/') != std::string::npos ||
      file.find('\0') != std::string::npos) {
    return std::string();
  }
  return dataDir + "/" + file;
}

std::string MakeDataDirectory(const std::string& playlistFile) {
  const size_t dot = playlistFile.rfind('.');
  if (dot == std::string::npos) return std::string();
  const std::string base = playlistFile.substr(0, dot);
  std::string data = base + "/data";
  // Failures show when the segment files are created.
  ::mkdir(base.c_str(), 0755);
  ::mkdir(data.c_str(), 0755);
  return data;
}

bool CreateSegmentFiles(const std::string& dataDir, const std::string& cameraName, int group, int count,
                        std::string* failed) {
  for (int segment = 1; segment <= count; ++segment) {
    const std::string file = SegmentFileName(cameraName, group, segment, count);
    const std::string path = ContainedPath(dataDir, file);
    const int fd =
        path.empty() ? -1 : ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
      if (failed) *failed = path.empty() ? dataDir + "/" + file : path;
      return false;
    }
    ::close(fd);
  }
  return true;
}

std::string PlaylistText(const std::vector<PlaylistClip>& clips) {
  std::string text = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<playlist version=\"1.0.0\">\n";
  bool open = false;
  for (size_t i = 0; i < clips.size(); ++i) {
    const PlaylistClip& clip = clips[i];
    if (!open) {
      text += "\t<clip_group order=\"" + std::to_string(clip.group) + "\">\n";
      open = true;
    }
    text += "\t\t<clip>\n";
    for (int segment = 1; segment <= clip.segments; ++segment) {
      text += "\t\t\t<segment order=\"" + std::to_string(segment) + "\" name=\"" +
              EscapeAttribute(SegmentFileName(clip.cameraName, clip.group, segment, clip.segments)) +
              "\" />\n";
    }
    text += "\t\t</clip>\n";
    if (i + 1 == clips.size() || clips[i + 1].group != clip.group) {
      text += "\t</clip_group>\n";
      open = false;
    }
  }
  return text + "</playlist>\n";
}

bool WritePlaylist(const std::string& dataDir, const std::string& text) {
  const std::string path = ContainedPath(dataDir, "playlist.xml");
  FILE* file = std::fopen(path.c_str(), "w+");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  return std::fclose(file) == 0 && written;
}

}  // namespace PlaylistFiles
}  // namespace VarnoAPI
