// VideoWidgetInput.cpp: keys, mouse, wheel and focus of the tile, its polarity menu and the green
// border's end. Not built yet: input goes to the widget's own handling.
#include "VideoWidget.h"

#include "System/LMXStyle.h"
#include "System/Utility.h"
#include "System/ZtPopupMenu.h"

void CVideoWidget::keyPressEvent(QKeyEvent* e) { QLabel::keyPressEvent(e); }
void CVideoWidget::keyReleaseEvent(QKeyEvent* e) { QLabel::keyReleaseEvent(e); }
void CVideoWidget::mousePressEvent(QMouseEvent* e) { QLabel::mousePressEvent(e); }
void CVideoWidget::mouseDoubleClickEvent(QMouseEvent* e) { QLabel::mouseDoubleClickEvent(e); }
void CVideoWidget::mouseMoveEvent(QMouseEvent* e) { QLabel::mouseMoveEvent(e); }
void CVideoWidget::mouseReleaseEvent(QMouseEvent* e) { QLabel::mouseReleaseEvent(e); }
void CVideoWidget::focusOutEvent(QFocusEvent* e) { QLabel::focusOutEvent(e); }
void CVideoWidget::focusInEvent(QFocusEvent* e) { QLabel::focusInEvent(e); }
void CVideoWidget::wheelEvent(QWheelEvent* e) { QLabel::wheelEvent(e); }
void CVideoWidget::setAcceptDrops(bool bAccept) { QLabel::setAcceptDrops(bAccept); }
bool CVideoWidget::HandleKeyEvents(QKeyEvent* /*e*/) { return false; }

namespace {

// The colour palettes of a thermal camera.
constexpr int kWhiteHotPalette = 0;
constexpr int kRainbowPalette = 1;
constexpr int kBlackHotPalette = 2;

}  // namespace

void CVideoWidget::AddPolarityContextMenu() {
  if (m_pPolarityCtrlMenu == nullptr) {
    // Made once; the tile deletes it.
    m_pPolarityCtrlMenu = new ZtPopupMenu(nullptr, "");
    LMXStyle::customFont(m_pPolarityCtrlMenu);
  }
  m_pPolarityCtrlMenu->clear();
  m_pPolarityCtrlMenu->disconnect();
  m_pPolarityCtrlMenu->insertItem(CUtility::GetWhiteHotText(), this, SLOT(SelectWhiteHotPolarity()));
  m_pPolarityCtrlMenu->insertItem(CUtility::GetBlackHotText(), this, SLOT(SelectBlackHotPolarity()));
  m_pPolarityCtrlMenu->insertItem(CUtility::GetRainbowText(), this, SLOT(SelectRainbowPolarity()));
  m_VWMenu.AddPolarityContextMenu(m_pPolarityCtrlMenu);
}

void CVideoWidget::GreenBorderTimeOut() {}
void CVideoWidget::SelectWhiteHotPolarity() { CUtility::SetColorPalette(GetDevice(), kWhiteHotPalette); }
void CVideoWidget::SelectBlackHotPolarity() { CUtility::SetColorPalette(GetDevice(), kBlackHotPalette); }
void CVideoWidget::SelectRainbowPolarity() { CUtility::SetColorPalette(GetDevice(), kRainbowPalette); }
