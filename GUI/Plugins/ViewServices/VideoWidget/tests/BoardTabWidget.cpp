// BoardTabWidget.cpp: the board's tab widget "ZtTabWidget" for the board test: one page, the render
// surface the main view hands out for its board.
#include "System/ZtPlugin.h"
#include "System/ZtTabWidget.h"

#include <QWidget>

namespace {

class BoardTabWidget : public ZtPerRequestPlugin<BoardTabWidget, CZtTabWidget> {
 public:
  BoardTabWidget() {
    auto* page = new QWidget();  // NOLINT(cppcoreguidelines-owning-memory): the tab widget owns it
    page->setObjectName(QStringLiteral("RenderSurface"));
    addTab(page, QStringLiteral("Video"));
  }
  QString GetPluginName() override { return QStringLiteral("ZtTabWidget"); }
  QString GetPluginType() override { return QString(); }
  QString GetPluginSubType() override { return QString(); }
  void InitPlugin() override {}
  IZtPlugin* Clone(IPluginParams* params) override {
    IZtPlugin* made = ZtPerRequestPlugin<BoardTabWidget, CZtTabWidget>::Clone(params);
    QWidget* parent = params != nullptr ? params->GetParent() : nullptr;
    if (made != nullptr && parent != nullptr) static_cast<BoardTabWidget*>(made)->setParent(parent);
    return made;
  }
};

}  // namespace

ZT_GUI_PLUGIN_ENTRY(BoardTabWidget)
