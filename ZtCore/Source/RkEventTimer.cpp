// RkEventTimer.cpp: the GUID-keyed event timer, built from the shared timer core.
#include "System/RkEventTimer.h"

template class CZtEventTimerCore<RK_EVENT_TIMER::CItem>;

CRkEventTimer::CRkEventTimer() {}

CRkEventTimer::~CRkEventTimer() {}
