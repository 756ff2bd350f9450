// ZtDeviceWriter.cpp: the lamp writer a key event carries for the node of its key.
#include "System/IZtDeviceWriter.h"

#include "System/ZtDeviceEvents.h"
#include "System/ZtHIDWriteContext.h"

ZtDeviceWriter::ZtDeviceWriter(const ZTDEVICEHANDLE& deviceHandle, OstrelCtrlMapping* controlMap,
                               const uint32_t& cbControlMap)
    : m_deviceHandle(deviceHandle),
      m_pHIDWriteContext(new ZtHIDWriteContext(deviceHandle)),
      m_pControlMap(controlMap),
      m_cbControlMap(controlMap == nullptr ? 0 : cbControlMap) {}

ZtDeviceWriter::~ZtDeviceWriter() {
  if (m_pHIDWriteContext != nullptr) m_pHIDWriteContext->Release(-1);
}

uint32_t ZtDeviceWriter::ostrelButtonIDXFromInternalButtonID(const uint32_t& button) const {
  for (uint32_t i = 0; i < m_cbControlMap; ++i)
    if (m_pControlMap[i].internalKey == button) return i;
  return m_cbControlMap;
}

E_RESULT ZtDeviceWriter::SetLightOn(const uint32_t& button, const uint8_t& color, bool autoSync) {
  if (m_pHIDWriteContext == nullptr) return 0;
  const uint32_t index = ostrelButtonIDXFromInternalButtonID(button);
  if (index >= m_cbControlMap) return 0;
  OstrelCtrlMapping& row = m_pControlMap[index];
  // The raw code is kept even for an on/off lamp: the hardware lights it for any non-zero value.
  row.value = color;
  if (!HasLamp(row)) return 1;
  if (autoSync) {
    m_pHIDWriteContext->Execute(row.structureIndex, row.fieldIndex, row.value);
    m_pHIDWriteContext->GetReport();
    m_pHIDWriteContext->PopAll();
  } else {
    m_pHIDWriteContext->Push(row.structureIndex, row.fieldIndex, row.value);
  }
  return 1;
}

E_RESULT ZtDeviceWriter::SyncLights() {
  if (m_pHIDWriteContext == nullptr) return 1;
  for (uint32_t i = 0; i < m_cbControlMap; ++i) {
    const OstrelCtrlMapping& row = m_pControlMap[i];
    if (HasLamp(row)) m_pHIDWriteContext->Push(row.structureIndex, row.fieldIndex, row.value);
  }
  Apply();
  return 1;
}

E_RESULT ZtDeviceWriter::SetDeviceBrightness(const uint8_t& brightness, const int32_t&) {
  if (m_pHIDWriteContext == nullptr) return 1;
  // Only the writer's own node is addressed, whichever unit the caller names.
  m_pHIDWriteContext->Execute(0, 0, brightness);
  m_pHIDWriteContext->GetReport();
  return 1;
}

void ZtDeviceWriter::Apply() {
  if (m_pHIDWriteContext == nullptr) return;
  m_pHIDWriteContext->Execute();
  m_pHIDWriteContext->GetReport();
  m_pHIDWriteContext->PopAll();
}
