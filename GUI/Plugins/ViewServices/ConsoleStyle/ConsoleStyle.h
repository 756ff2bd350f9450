// ConsoleStyle.h: the console's widget style: the Windows look with a pale window colour, a large bold
// font and raised boxes round every label.
#ifndef ZT_CONSOLESTYLE_CONSOLESTYLE_H
#define ZT_CONSOLESTYLE_CONSOLESTYLE_H

#include "System/ConsoleServices.h"

#include <QProxyStyle>

/// The style itself; every other operation is the Windows style's.
class CDUI_Style : public QProxyStyle {
 public:
  CDUI_Style();

  void polish(QWidget* widget) override;
  void polish(QApplication* application) override;
  int styleHint(StyleHint hint, const QStyleOption* option = nullptr, const QWidget* widget = nullptr,
                QStyleHintReturn* returnData = nullptr) const override;

  // The remaining overload stays the Windows style's.
  using QProxyStyle::polish;
};

class CDUIStyleWrapper;
using CDUIStyleWrapperBase = ZtProcessWidePlugin<CDUIStyleWrapper, CDUI_StyleWrpr>;

/// The plug-in "DUIStyle".
class CDUIStyleWrapper : public CDUIStyleWrapperBase {
 public:
  QString GetPluginName() override { return QStringLiteral("DUIStyle"); }
  QString GetPluginType() override { return QStringLiteral("Style"); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}

  QStyle* CreateDUIStyle() override;
};

#endif
