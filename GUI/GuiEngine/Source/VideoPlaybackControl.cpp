// VideoPlaybackControl.cpp: the bar's own state; its buttons' look is drawn from it.
#include "System/VideoPlaybackControl.h"

CVideoPlaybackControl::CVideoPlaybackControl(QWidget* parent) : QWidget(parent) {}
CVideoPlaybackControl::~CVideoPlaybackControl() = default;

void CVideoPlaybackControl::SetDigitalZoomButtonsVisible(bool bVisible) { m_bDigitalZoomVisible = bVisible; }
bool CVideoPlaybackControl::GetDigitalZoomButtonsVisible() const { return m_bDigitalZoomVisible; }
void CVideoPlaybackControl::SetDigitalZoomOn(bool bOn) { m_bDigitalZoomOn = bOn; }
bool CVideoPlaybackControl::GetDigitalZoomOn() const { return m_bDigitalZoomOn; }

bool CVideoPlaybackControl::HasPTZModeButtons() const { return m_bHasPTZModeButtons; }
void CVideoPlaybackControl::SetHasPTZModeButtons(bool bHas) { m_bHasPTZModeButtons = bHas; }
void CVideoPlaybackControl::SetPTZButtonGroupHidden(bool bHidden) { m_bPTZHidden = bHidden; }
bool CVideoPlaybackControl::GetPTZButtonGroupHidden() const { return m_bPTZHidden; }
void CVideoPlaybackControl::SetPTZClickDragChecked(bool bChecked) { m_bClickDrag = bChecked; }
void CVideoPlaybackControl::SetPTZClickCenterChecked(bool bChecked) { m_bClickCenter = bChecked; }
void CVideoPlaybackControl::SetPTZResizeBoxChecked(bool bChecked) { m_bResizeBox = bChecked; }

void CVideoPlaybackControl::ResetButton(int /*button*/) {}
void CVideoPlaybackControl::StartButton(int /*button*/) {}
void CVideoPlaybackControl::ForceExportButtonToggle() {}

void CVideoPlaybackControl::SetZOIMode(bool bOn) { m_bZOIMode = bOn; }
void CVideoPlaybackControl::SetZOIListMode(bool bOn) { m_bZOIListMode = bOn; }
void CVideoPlaybackControl::SetZOITotal(const QString& cameraUid) { m_zoiCamera = cameraUid; }
void CVideoPlaybackControl::SetZOIButtonsVisible(bool bVisible) { m_bZOIVisible = bVisible; }
