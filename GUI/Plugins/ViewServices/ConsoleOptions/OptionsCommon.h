// OptionsCommon.h: what the option dialogs share: the translated texts, the change right, the reboot
// question after a clock change, the rounded outline, the function-key click, the stepping inside open combo
// lists and the key handling of the dialogs with OK and Cancel, with or without Apply.
#ifndef ZT_CONSOLEOPTIONS_OPTIONSCOMMON_H
#define ZT_CONSOLEOPTIONS_OPTIONSCOMMON_H

#include <QString>

class LMXEventFilter;
class QAbstractButton;
class QEvent;
class QObject;
class QWidget;
class ZtDlgBase;

namespace OptionsCommon {
/// The right to change the console's settings.
inline constexpr const char* kSysCfgSetRight =
    "urn:schemas-varno-com#action#SystemManagerDevice#DeviceRegistry#SysCfgSet";
/// The answer of the first button of a box with texts.
inline constexpr int kFirstButton = 1024;
/// The exit code that asks for a reboot.
inline constexpr int kRebootExitCode = 40;

/// The label `key` of the engine's translations; the key itself without one.
QString Tr(const QString& key);
bool MayChangeSettings();
/// Offers the reboot for the change `textKey`; on "Reboot" logs it and sets the exit code 40.
/// True when the reboot was chosen.
bool AskReboot(const QString& textKey);
/// Logs the reboot the operator chose and sets the exit code 40.
void LogRebootAndExit();
/// The error box of a change that did not happen.
void ShowChangeFailed(const QString& textKey, const QString& fallback);
/// Rounds `window`'s corners now and again at each of its resizes: the outline is a mask of one
/// size, and a window that grows with the texts filled in after it was made (on its first showing,
/// or when its texts change) would otherwise show only the part the mask covers.
void KeepCornersRound(QWidget* window);
/// Focus and a 100 ms animated click on `button`; nothing without one. True always.
bool ClickButton(QAbstractButton* button);
/// Up and Down on an open combo list move its current row when there is one to move to; true
/// (consumed) for those keys on such a list whether or not it moved.
bool StepComboList(QObject* watched, QEvent* event);
/// The event filter of a dialog with OK and Cancel: Cancel takes the focus as the window comes up,
/// F3 and F4 go to the dialog's own handlers, Up and Down step an open combo list, and the rest goes
/// to `keys` and then to the dialog base; whatever those consume repaints `form`. `dialog` and
/// `keys` are the same dialog seen through its two bases.
bool FilterOkCancelDialog(ZtDlgBase& dialog, LMXEventFilter& keys, QWidget* form, QWidget* cancelButton,
                          QObject* watched, QEvent* event);
/// The event filter of a dialog with Apply, OK and Cancel: Up and Down step an open combo list, F2,
/// F3 and F4 go to the dialog's own handlers, and the rest goes to `keys` and then to the dialog
/// base; whatever those consume repaints `form`. `dialog` and `keys` are the same dialog seen
/// through its two bases.
bool FilterApplyOkCancelDialog(ZtDlgBase& dialog, LMXEventFilter& keys, QWidget* form, QObject* watched,
                               QEvent* event);
}  // namespace OptionsCommon

#endif
