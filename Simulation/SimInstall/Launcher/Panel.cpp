// Panel.cpp: the simulated console panel.
#include "Panel.h"

#include "Children.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace siminstall {

namespace {

// The units by node name, with the product text each is announced by: the key unit's and the
// joystick's nodes are named crosswise, as the console's have always been. The recorder's front
// panel is one unit of its own, which its plug-in opens by its fixed node, not through the finder.
struct Unit {
  // Names both the FIFO in the panel's directory and, with ".product" appended, the text file
  // beside it.
  const char* node;
  const char* product;
};
constexpr Unit kUnits[] = {{"kbd-keyboard", "DUI joystick"},
                           {"kbd-joystick", "DUI keyboard"},
                           {"kbd-shuttle", "DUI jog shuttle"},
                           {"dvr-ctrl", "DVR front panel"}};
constexpr const char* kFrontPanelNode = "dvr-ctrl";

// The keys from usage 0x90001 on, and the node whose reader passes each range.
constexpr const char* kKeys[] = {"1",     "2",     "3",      "4",      "5",    "6",    "7",   "8",
                                 "9",     "0",     "Camera", "Single", "Quad", "Nine", "Hex", "Monitor",
                                 "LMenu", "RMenu", "Play",   "Record", "Live", "F1",   "F2",  "F3",
                                 "F4",    "Plus",  "Minus",  "Aux",    "Help", "Enter"};
// A key's usage is this plus its index in kKeys, so the order of the table is part of the
// protocol: "Camera" at index 10 is 0x9000b, and "Enter" at index 29 is 0x9001e.
constexpr std::uint32_t kFirstKey = 0x90001;
// The front panel's eight lit keys from usage 0x90011 on, named apart from the console keyboard's.
constexpr const char* kFrontKeys[] = {"Front-F1",   "Front-F2",    "Front-F3",    "Front-F4",
                                      "Front-Plus", "Front-Minus", "Front-Enter", "Front-Menu"};
// These usages overlap those of the console keyboard: Front-F1 and LMenu are both 0x90011. Only
// the unit the record is written to tells them apart, so PanelKey passes kFrontPanelNode for these
// and doesn't ask NodeOfKey.
constexpr std::uint32_t kFirstFrontKey = 0x90011;

// Serves usages from kKeys only. "1" to "Monitor" (up to 0x90010) go to kbd-keyboard, "LMenu" to
// "F4" (up to 0x90019) to kbd-shuttle, and the rest, "Plus" to "Enter", to kbd-joystick. Inserting
// a name in kKeys moves the keys behind it across these bounds.
const char* NodeOfKey(std::uint32_t usage) {
  if (usage <= 0x90010) return "kbd-keyboard";
  if (usage <= 0x90019) return "kbd-shuttle";
  return "kbd-joystick";
}

// An axis is identified by usage and node together: shuttle and front-shuttle share usage 0x10037
// and differ only in their node.
struct Axis {
  const char* name;
  std::uint32_t usage;
  const char* node;
};
constexpr Axis kAxes[] = {{"x", 0x10030, "kbd-joystick"},         {"y", 0x10031, "kbd-joystick"},
                          {"twist", 0x10032, "kbd-joystick"},     {"shuttle", 0x10037, "kbd-shuttle"},
                          {"jog", 0x10038, "kbd-shuttle"},        {"front-x", 0x10043, kFrontPanelNode},
                          {"front-y", 0x10044, kFrontPanelNode},  {"front-shuttle", 0x10037, kFrontPanelNode},
                          {"front-jog", 0x10038, kFrontPanelNode}};

// True only when the whole text was written and the close succeeded too. O_NOFOLLOW makes the open
// fail if the last path component is a symbolic link.
bool WriteText(const std::string& path, const std::string& text) {
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
  return ::close(fd) == 0 && written;
}

}  // namespace

std::string PanelDir(const std::string& root) { return root + "/hid"; }

std::vector<std::string> PanelKeyNames() {
  std::vector<std::string> names(std::begin(kKeys), std::end(kKeys));
  names.insert(names.end(), std::begin(kFrontKeys), std::end(kFrontKeys));
  return names;
}

// Can be run over an old panel, since each unit is removed and made again. A failure part way
// leaves the units made so far; Run::Go then clears them with RemovePanel.
bool MakePanel(const std::string& dir, std::string* error) {
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = "cannot make " + dir + ": " + ErrnoText(errno);
    return false;
  }
  // EEXIST only says that the name is taken. lstat looks at the entry itself, so a symbolic link
  // is refused here even when it leads to a directory.
  struct stat st {};
  if (::lstat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) {
    *error = dir + " is not a directory";
    return false;
  }
  for (const Unit& unit : kUnits) {
    const std::string node = dir + "/" + unit.node;
    ::unlink(node.c_str());
    // mkfifo fails on an existing name, which is why the old node is unlinked first.
    if (::mkfifo(node.c_str(), 0600) != 0) {
      *error = "cannot make the unit " + node + ": " + ErrnoText(errno);
      return false;
    }
    const std::string product = node + ".product";
    ::unlink(product.c_str());
    if (!WriteText(product, std::string(unit.product) + "\n")) {
      *error = "cannot write " + product;
      return false;
    }
  }
  return true;
}

// Results are ignored on purpose of the cleanup path: Run::Go also calls this when the panel was
// never made. rmdir removes only an empty directory, so a foreign file in it keeps the directory.
void RemovePanel(const std::string& dir) {
  for (const Unit& unit : kUnits) {
    ::unlink((dir + "/" + unit.node).c_str());
    ::unlink((dir + "/" + unit.node + ".product").c_str());
  }
  ::rmdir(dir.c_str());
}

// Checks the word first, then looks the name up in both key tables; `input` is filled only on a
// match. "Camera" with "down" gives unit kbd-keyboard and the one record {0x9000b, 1}.
bool PanelKey(const std::string& name, const std::string& how, PanelInput* input, std::string* error) {
  if (!how.empty() && how != "down" && how != "up") {
    *error = "key takes <key> [down|up]";
    return false;
  }
  const auto press = [&](std::uint32_t usage, const char* unit) {
    input->unit = unit;
    input->records.clear();
    // The two tests overlap for an empty `how`: it is neither "up" nor "down", so both records are
    // added, press before release.
    if (how != "up") input->records.push_back({usage, 1});
    if (how != "down") input->records.push_back({usage, 0});
    return true;
  };
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    const std::uint32_t usage = kFirstKey + static_cast<std::uint32_t>(i);
    if (name == kKeys[i]) return press(usage, NodeOfKey(usage));
  }
  for (std::size_t i = 0; i < std::size(kFrontKeys); ++i) {
    if (name == kFrontKeys[i]) return press(kFirstFrontKey + static_cast<std::uint32_t>(i), kFrontPanelNode);
  }
  *error = "no key \"" + name + "\" on the panel";
  return false;
}

bool PanelAxis(const std::string& axis, const std::string& value, PanelInput* input, std::string* error) {
  const Axis* found = nullptr;
  for (const Axis& a : kAxes) {
    if (axis == a.name) found = &a;
  }
  if (found == nullptr) {
    *error = "axis takes x|y|twist|shuttle|jog|front-x|front-y|front-shuttle|front-jog <value>";
    return false;
  }
  errno = 0;
  char* end = nullptr;
  // strtol stops at the first character that is no digit, so "12x" leaves `end` at the x and is
  // refused, as is "0x10" in base 10. errno was cleared above because strtol sets it only on
  // overflow. An empty value skips the call and is refused by the first test below.
  const long number = value.empty() ? 0 : std::strtol(value.c_str(), &end, 10);
  if (value.empty() || end == nullptr || *end != '\0' || errno != 0 || number < -32768 || number > 32767) {
    *error = "an axis value is a whole number from -32768 to 32767";
    return false;
  }
  input->unit = found->node;
  input->records = {{found->usage, static_cast<std::int32_t>(number)}};
  return true;
}

bool SendToPanel(const std::string& dir, const PanelInput& input, std::string* error) {
  const std::string node = dir + "/" + input.unit;
  // Not waiting for a reader: without one, opening fails at once.
  const int fd = ::open(node.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    *error = errno == ENXIO ? "no console has the unit " + input.unit + " open"
                            : "cannot open the unit " + node + ": " + ErrnoText(errno);
    return false;
  }
  // Opening a regular file for writing would succeed without any reader, so the records could end
  // up in a plain file; only a FIFO is accepted.
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISFIFO(st.st_mode)) {
    ::close(fd);
    *error = node + " is not a unit of the panel";
    return false;
  }
  // Eight bytes a record in the machine's own byte order: the usage in the first four, the value
  // in the last four. A press with its release makes 16 bytes.
  std::string bytes;
  for (const PanelRecord& r : input.records) {
    char record[8];
    std::memcpy(record, &r.usage, 4);
    std::memcpy(record + 4, &r.value, 4);
    bytes.append(record, sizeof record);
  }
  // Far below the pipe's atomic size: all records arrive together or none.
  const ssize_t written = ::write(fd, bytes.data(), bytes.size());
  // Kept before close, which may change errno.
  const int saved = errno;
  ::close(fd);
  if (written != static_cast<ssize_t>(bytes.size())) {
    *error = "cannot write to the unit " + input.unit + (written < 0 ? ": " + ErrnoText(saved) : "");
    return false;
  }
  return true;
}

}  // namespace siminstall
