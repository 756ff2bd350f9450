// Panel.h: the simulated console panel: the console keyboard's three units and the recorder's front
// panel as FIFOs in <root>/hid, each with the product text the console's hotplug finder reads, and
// the records a key or an axis sends.
#ifndef ZT_SIMINSTALL_PANEL_H
#define ZT_SIMINSTALL_PANEL_H

#include <cstdint>
#include <string>
#include <vector>

namespace siminstall {

/// One record of a unit, as its node delivers it: the usage and its value.
struct PanelRecord {
  std::uint32_t usage = 0;
  std::int32_t value = 0;
};

/// What one command sends: the unit's node name and its records, in order.
struct PanelInput {
  std::string unit;
  std::vector<PanelRecord> records;
};

/// The panel's directory of the state root `root`.
std::string PanelDir(const std::string& root);
/// Makes the directory and its units afresh (a FIFO and a product text each); false with `error`.
bool MakePanel(const std::string& dir, std::string* error);
/// Removes the units and the directory.
void RemovePanel(const std::string& dir);

/// `key <name> [down|up]`: the key's unit and its press, its release, or both (no `how`); false
/// with `error` for an unknown key or word.
bool PanelKey(const std::string& name, const std::string& how, PanelInput* input, std::string* error);
/// `axis x|y|twist|shuttle|jog|front-x|front-y|front-shuttle|front-jog <value>`: the axis's unit
/// and its one record; the value must fit in 16 bits (signed).
bool PanelAxis(const std::string& axis, const std::string& value, PanelInput* input, std::string* error);
/// Writes the records to the unit's FIFO at once; when no console has the unit open, fails
/// without waiting ("no console has the unit <unit> open").
bool SendToPanel(const std::string& dir, const PanelInput& input, std::string* error);

/// The key names `SimInstall key` takes, in usage order: the console keyboard's, then the front
/// panel's ("Front-F1" ...).
std::vector<std::string> PanelKeyNames();

}  // namespace siminstall

#endif
