// LMXSetOutputType.h: the output type dialog "LMXSetOutputType": the operator picks the console's
// video output standard (VGA, NTSC or PAL) with the function keys; the caller applies the code.
#ifndef ZT_LMXSOT_LMXSETOUTPUTTYPE_H
#define ZT_LMXSOT_LMXSETOUTPUTTYPE_H

#include "System/ZtDlgBase.h"
#include "System/ZtPlugin.h"

#include <QObject>
#include <QString>

class QAbstractButton;
class QWidget;

namespace LMXSetOutputTypeDlgUI {
constexpr const char* BtnVGA = "BtnVGA";
constexpr const char* BtnNTSC = "BtnNTSC";
constexpr const char* BtnPAL = "BtnPAL";
constexpr const char* BtnCancel = "BtnCancel";
constexpr const char* LblVGA = "LblVGA";
constexpr const char* LblNTSC = "LblNTSC";
constexpr const char* LblPAL = "LblPAL";
constexpr const char* LblCancel = "LblCancel";
}  // namespace LMXSetOutputTypeDlgUI

/// The display-type codes the dialog base picks form variants by; 0 is no choice.
enum LMXOutputTypeCode : RK_INT32 {
  LMXOutputNone = 0,
  LMXOutputNTSC = 1,
  LMXOutputPAL = 2,
  LMXOutputVGA = 5,
  LMXOutputCancel = 999,
};

/// One dialog per question. GUI thread.
class LMXSetOutputTypeDlg : public ZtDlgBase {
  Q_OBJECT

 public:
  explicit LMXSetOutputTypeDlg(QWidget* parent);
  ~LMXSetOutputTypeDlg() override;
  LMXSetOutputTypeDlg(const LMXSetOutputTypeDlg&) = delete;
  LMXSetOutputTypeDlg& operator=(const LMXSetOutputTypeDlg&) = delete;

  bool eventFilter(QObject* object, QEvent* event) override;
  /// This dialog chooses the standard, so its own form has no NTSC or PAL variant.
  void initializeUIFileName(RK_BUFFER uiFileNameBase) override;
  RK_BOOL setKeyboardLightsOnEnter() override;

  using ZtDlgBase::Show;
  /// The chosen code after the modal run: 5, 1 or 2; 0 for Cancel, a closed window or no form.
  virtual RK_INT32 Show();

  /// The dialog applies nothing: false whatever the code.
  bool setOutputFormat(const int& code);
  /// Binds the four buttons in the order VGA, NTSC, PAL, Cancel; a missing one stops the binding.
  bool initializeControls();
  /// The code of a button by its object name; -1 for null or another name.
  static RK_INT32 nameToID(const QObject* button);
  RK_INT32 Result() const { return m_InternalResult; }

 private slots:
  void handleButtonClick();

 private:
  RK_INT32 m_InternalResult = LMXOutputNone;
};

/// One per process. GUI thread.
class LMXSetOutputType : public ZtProcessWidePlugin<LMXSetOutputType, IZtPlugin, ZtTearDown::AtZero> {
 public:
  LMXSetOutputType() = default;

  QString GetPluginName() override { return QStringLiteral("LMXSetOutputType"); }
  QString GetPluginType() override { return QStringLiteral("helper"); }
  QString GetPluginSubType() override { return QStringLiteral("LMXSetOutputType"); }
  void InitPlugin() override {}

  /// Asks the operator in a dialog of its own for this call; the chosen code, 0 for none.
  virtual RK_INT32 Show(QWidget* parent);
};

#endif
