// Bandwidth.h: this console's share of the installation's bandwidth limit, and its entry in the
// shared list of every console's share ("ip:kbit/s" entries separated by "/").
#ifndef ZT_WORKSPACE_BANDWIDTH_H
#define ZT_WORKSPACE_BANDWIDTH_H

#include <QString>

namespace ztbandwidth {

/// A limit text as the administration writes it: "LAN" in any case is no limit (0), "T1" exactly
/// 1544, else its decimal value (0 when it is none).
int LimitValue(const QString& text);
/// The command-line cap: "LOCAL" in any case is none (0), otherwise as LimitValue.
int CapValue(const QString& text);
/// The kbit/s of this console: the highest step the share of the limit reaches, capped; 0 when
/// neither a shared limit nor a cap is known.
int ShareValue(int limit, int sessions, int cap);
/// The result text of a share: "LOCAL" for 0, "T1" for 1544, else the number.
QString ResultText(int value);
/// `list` with every entry of `ip` set to `value`, or the entry appended when there is none.
QString MergeEntry(const QString& list, const QString& ip, int value);

}  // namespace ztbandwidth

#endif
